#include "cli/Report.h"

#include <charconv>
#include <cstring>
#include <set>
#include <string_view>

#include "archive/Ratio.h"
#include "cli/NameForm.h"
#include "cli/TerminalText.h"
#include "platform/Calendar.h"
#include "touch/StampComposition.h"

namespace {

constexpr std::string_view InvalidStamp = "invalid";
const char PlainSeparator = CommandLineNames(false).Separator;

enum class TAlign { Left, Right };

// A listing line's columns, laid out by hand rather than by snprintf: a listing of 100,000
// entries is 100,000 lines, and the format strings cost more than the scan. The buffer
// holds every column at its widest (a stamp, two 20-digit sizes, a ratio of 20 characters
// and its sign, a method).
class TColumns {
public:
  // As printf's %-Ns and %Ns: blanks up to Width, nothing cut.
  void Add(std::string_view Text, size_t Width, TAlign Align) {
    // The test comes before the subtraction because the sizes are unsigned: a text wider than its
    // column would otherwise wrap round to a huge fill. Such a text pushes the later columns
    // right.
    const size_t Fill = Text.size() < Width ? Width - Text.size() : 0;
    if (Align == TAlign::Right) Blanks(Fill);
    std::memcpy(End, Text.data(), Text.size());
    End += Text.size();
    if (Align == TAlign::Left) Blanks(Fill);
  }
  void Blanks(size_t Count) {
    std::memset(End, ' ', Count);
    End += Count;
  }
  void Add(uint64_t Value, size_t Width) {
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room; it writes no
    // terminator, hence the length taken from its end pointer.
    char Digits[24];
    Add({Digits, static_cast<size_t>(std::to_chars(Digits, Digits + sizeof Digits, Value).ptr - Digits)}, Width,
        TAlign::Right);
  }
  std::string_view Text() const { return {Buffer, static_cast<size_t>(End - Buffer)}; }

private:
  char Buffer[160];
  // Points into this object's own Buffer, so a TColumns must not be copied: the copy would go on
  // writing into the original. Nothing checks the room left either, so a new or wider column has
  // to be counted against the size of Buffer.
  char* End = Buffer;
};

// The listing's column: "12%", and "-" for an empty entry.
std::string RatioColumn(uint64_t Size, uint64_t PackedSize) {
  const auto Ratio = RatioPercent(Size, PackedSize);
  return Ratio ? std::to_string(*Ratio) + "%" : "-";
}

}  // namespace

bool StampDigits(char* Text, uint32_t FileDate, char Between) {
  const auto C = DosStampToCalendar(FileDate);
  if (!C) return false;
  // The template supplies the leading zeros and the separators, since Put writes just the
  // significant digits, from the right. For July, Put(7, 7) sets Text[6] to "7" and leaves the "0"
  // in Text[5]. No terminator is written, so callers pass StampLength along.
  std::memcpy(Text, "0000-00-00 00:00:00", StampLength);
  const auto Put = [Text](size_t End, int Value) {
    for (size_t At = End; Value > 0; Value /= 10) Text[--At] = static_cast<char>('0' + Value % 10);
  };
  Put(4, C->Year);
  Put(7, C->Month);
  Put(10, C->Day);
  Text[10] = Between;
  Put(13, C->Hour);
  Put(16, C->Minute);
  Put(19, C->Second);
  return true;
}

std::string StampText(uint32_t FileDate) {
  char Text[StampLength];
  return StampDigits(Text, FileDate, ' ') ? std::string(Text, StampLength) : std::string(InvalidStamp);
}

// The longest name, "deflate64", fills the listing's method column of 9 exactly; an unknown code
// has at most 5 digits.
std::string MethodName(uint16_t Method) {
  switch (Method) {
    case 0: return "stored";
    case 8: return "deflate";
    case 9: return "deflate64";
    case 12: return "bzip2";
    case 14: return "lzma";
    case 93: return "zstd";
    case 95: return "xz";
    case 98: return "ppmd";
    case 99: return "aes";
  }
  return std::to_string(Method);
}

void AppendEntryLine(std::string& Text, const TZIPFile& Entry, bool MarkListed) {
  TColumns Columns;
  char Stamp[StampLength];
  Columns.Add(StampDigits(Stamp, Entry.FileDate, ' ') ? std::string_view(Stamp, StampLength) : InvalidStamp,
              StampLength, TAlign::Left);
  Columns.Blanks(1);
  Columns.Add(Entry.Size, 12);
  Columns.Blanks(1);
  Columns.Add(Entry.PackedSize, 12);
  Columns.Blanks(1);
  Columns.Add(RatioColumn(Entry.Size, Entry.PackedSize), 5, TAlign::Right);
  Columns.Blanks(2);
  Columns.Add(MethodName(Entry.Method), 9, TAlign::Left);
  Columns.Blanks(1);
  if (MarkListed) {
    Columns.Add(Entry.Listed ? "" : "unlisted", 8, TAlign::Left);
    Columns.Blanks(1);
  }
  Text += Columns.Text();
  Text += EscapeName(Entry.FileName, PlainSeparator);
}

namespace {

struct TKeepReasonName {
  const char* Key;     // in JSON
  const char* Text;    // for the terminal, of one header
  const char* Plural;  // of more
};

// In the order of TKeepReason.
constexpr TKeepReasonName KeepReasonNames[KeepReasonCount] = {
    {"out_of_range", "stamp outside 1980-2099", "stamps outside 1980-2099"},
    {"password_check", "encrypted, its password checked against the old time",
     "encrypted, their passwords checked against the old time"},
    {"not_later", "not later than the new stamp", "not later than the new stamp"},
    {"unreadable", "old stamp unreadable, and the new one keeps part of it",
     "old stamps unreadable, and the new ones keep part of them"},
};

// "1 header", "2 headers".
std::string Headers(size_t Count) { return std::to_string(Count) + (Count == 1 ? " header" : " headers"); }

// The enum's value is the index, so reordering the enum or the table alone would attach the wrong
// reason to kept headers.
const TKeepReasonName& NameOf(TKeepReason Reason) { return KeepReasonNames[static_cast<size_t>(Reason)]; }

// The kept count, with its reasons when there are any.
std::string KeptText(const TTouchResult& Result) {
  std::string Text = std::to_string(Result.Kept) + " kept";
  const char* Between = ": ";
  for (size_t R = 0; R < KeepReasonCount; ++R) {
    if (Result.KeptFor[R] == 0) continue;
    const size_t Count = Result.KeptFor[R];
    Text += Between + std::to_string(Count) + " " + (Count == 1 ? KeepReasonNames[R].Text : KeepReasonNames[R].Plural);
    Between = ", ";
  }
  return Text;
}

// A touch's or a dry run's counts.
std::string WriteLine(const TArchiveTouch& Touch, bool DryRun) {
  std::string Line = EscapeControls(Touch.Archive) + ": " + Headers(Touch.Result.Rewritten) +
                     (DryRun ? " would be rewritten, " : " rewritten, ") + KeptText(Touch.Result);
  if (Touch.Result.ArchiveTime)
    Line += !*Touch.Result.ArchiveTime ? "; archive time not set"
            : DryRun                   ? "; archive time would be set"
                                       : "; archive time set";
  return DryRun ? Line + " (dry run)" : Line;
}

// A check's: what would change.
std::string CheckLine(const TArchiveTouch& Touch) {
  std::string Line =
      EscapeControls(Touch.Archive) + ": " + Headers(Touch.Result.Changed) + " would change, " + KeptText(Touch.Result);
  if (Touch.Result.ArchiveTime)
    Line += !*Touch.Result.ArchiveTime        ? "; archive time not read"
            : Touch.Result.ArchiveTimeChanges ? "; archive time would change"
                                              : "; archive time as asked";
  return Line + " (check)";
}

}  // namespace

std::string TouchLine(const TArchiveTouch& Touch, TWriteMode Mode) {
  return Mode == TWriteMode::Check ? CheckLine(Touch) : WriteLine(Touch, Mode == TWriteMode::DryRun);
}

std::string NoteLines(const TTouchResult& Result, TWriteMode Mode, bool Verbose) {
  const bool Kept = Verbose, Changes = Mode == TWriteMode::Check;
  std::string Lines;
  // An entry has two headers, which mostly fare alike.
  std::set<std::pair<std::string, std::optional<TKeepReason>>> Told;
  for (const TEntryNote& Note : Result.Notes) {
    if (!(Note.Kept ? Kept : Changes) || !Told.emplace(Note.Name, Note.Kept).second) continue;
    Lines += Note.Kept ? "  kept: " + EscapeName(Note.Name, PlainSeparator) + " (" + NameOf(*Note.Kept).Text + ")\n"
                       : "  would change: " + EscapeName(Note.Name, PlainSeparator) + "\n";
  }
  if (Verbose && Result.UnnamedRecords > 0)
    Lines += "  " + std::to_string(Result.UnnamedRecords) +
             " records an update left, which the directory does not name (superseded headers, an old directory)\n";
  return Lines;
}

nlohmann::ordered_json TouchJson(const TArchiveTouch& Touch, TWriteMode Mode, bool Verbose) {
  const bool WritesNothing = !Writes(Mode), Kept = Verbose, Changes = Mode == TWriteMode::Check;
  const TArchiveTouchResult& R = Touch.Result;
  nlohmann::ordered_json KeptFor = nlohmann::ordered_json::object();
  for (size_t I = 0; I < KeepReasonCount; ++I) KeptFor[KeepReasonNames[I].Key] = R.KeptFor[I];
  nlohmann::ordered_json Document = {
      {"archive", Touch.Archive},
      {"outcome", OutcomeName(R.Outcome)},
      {"reason", R.Reason ? nlohmann::ordered_json(SystemErrorText(R.Reason)) : nlohmann::ordered_json(nullptr)},
      {"detail", R.Damage.Found() ? nlohmann::ordered_json(R.Damage.Text()) : nlohmann::ordered_json(nullptr)},
      {"offset", R.Damage.Offset ? nlohmann::ordered_json(*R.Damage.Offset) : nlohmann::ordered_json(nullptr)},
      {"rolled_back", R.RolledBack},
      {WritesNothing ? "would_rewrite" : "rewritten", R.Rewritten},
      {WritesNothing ? "would_change" : "changed", R.Changed},
      {"kept", R.Kept},
      {"kept_for", KeptFor},
      {"archive_time", R.ArchiveTime ? nlohmann::ordered_json(*R.ArchiveTime) : nlohmann::ordered_json(nullptr)},
      {"unnamed_records", R.UnnamedRecords},
  };
  if (Changes) Document["archive_time_changes"] = R.ArchiveTimeChanges;
  if (!Kept && !Changes) return Document;
  auto Entries = nlohmann::ordered_json::array();
  for (const TEntryNote& Note : R.Notes)
    if (Note.Kept ? Kept : Changes)
      Entries.push_back(
          {{"name", Note.Name},
           {"kept", Note.Kept ? nlohmann::ordered_json(NameOf(*Note.Kept).Key) : nlohmann::ordered_json(nullptr)}});
  Document["entries"] = Entries;
  return Document;
}

std::string JsonText(const nlohmann::ordered_json& Document) {
  return Document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
