#include "cli/Report.h"

#include <charconv>
#include <string_view>

#include "archive/Ratio.h"
#include "platform/Calendar.h"
#include "platform/CodePage.h"
#include "touch/StampComposition.h"

namespace {

// Lines are laid out by hand rather than by snprintf: a listing of 100,000 entries is
// 100,000 lines, and the format strings cost more than the scan.
std::string_view Digits(char (&Buffer)[24], uint64_t Value) {
  return {Buffer, static_cast<size_t>(std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr - Buffer)};
}

enum class TAlign { Left, Right };

// As printf's %-Ns and %Ns: blanks up to Width, nothing cut.
void AppendColumn(std::string& Line, std::string_view Text, size_t Width, TAlign Align) {
  const size_t Fill = Text.size() < Width ? Width - Text.size() : 0;
  if (Align == TAlign::Right) Line.append(Fill, ' ');
  Line += Text;
  if (Align == TAlign::Left) Line.append(Fill, ' ');
}

// YYYY-MM-DD, Between, HH:MM:SS; false, with nothing appended, for a stamp that does not convert.
bool AppendStamp(std::string& Text, uint32_t FileDate, char Between) {
  const auto C = DosStampToCalendar(FileDate);
  if (!C) return false;
  char Stamp[] = "0000-00-00 00:00:00";
  const auto Put = [&Stamp](size_t End, int Value) {
    for (size_t At = End; Value > 0; Value /= 10) Stamp[--At] = static_cast<char>('0' + Value % 10);
  };
  Put(4, C->Year);
  Put(7, C->Month);
  Put(10, C->Day);
  Stamp[10] = Between;
  Put(13, C->Hour);
  Put(16, C->Minute);
  Put(19, C->Second);
  Text.append(Stamp, sizeof Stamp - 1);
  return true;
}

std::string FormatStamp(uint32_t FileDate, char Between) {
  std::string Text;
  AppendStamp(Text, FileDate, Between);
  return Text;
}

std::string RatioText(uint64_t Size, uint64_t PackedSize) {
  const auto Ratio = RatioPercent(Size, PackedSize);
  return Ratio ? std::to_string(*Ratio) + "%" : "-";
}

const char* OutcomeName(TTouchOutcome Outcome) {
  switch (Outcome) {
    case TTouchOutcome::Completed: return "completed";
    case TTouchOutcome::OpenFailure: return "open failure";
    case TTouchOutcome::ReadFailure: break;
  }
  return "read failure";
}

}  // namespace

std::string StampText(uint32_t FileDate) {
  const std::string Text = FormatStamp(FileDate, ' ');
  return Text.empty() ? "invalid" : Text;
}

std::optional<std::string> IsoStampText(uint32_t FileDate) {
  std::string Text = FormatStamp(FileDate, 'T');
  if (Text.empty()) return std::nullopt;
  return Text;
}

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

std::string EntryLine(const TZIPFile& Entry) {
  constexpr size_t StampWidth = 19;
  std::string Line;
  Line.reserve(72 + Entry.FileName.size());
  if (!AppendStamp(Line, Entry.FileDate, ' ')) AppendColumn(Line, StampText(Entry.FileDate), StampWidth, TAlign::Left);
  Line += ' ';
  char Number[24];
  AppendColumn(Line, Digits(Number, Entry.Size), 12, TAlign::Right);
  Line += ' ';
  AppendColumn(Line, Digits(Number, Entry.PackedSize), 12, TAlign::Right);
  Line += ' ';
  AppendColumn(Line, RatioText(Entry.Size, Entry.PackedSize), 5, TAlign::Right);
  Line += "  ";
  AppendColumn(Line, MethodName(Entry.Method), 9, TAlign::Left);
  Line += ' ';
  Line += ConvertOemToConsole(Entry.FileName);
  return Line;
}

nlohmann::ordered_json ListingJson(const std::string& Archive, int ReadResult, const TEntryList& Entries) {
  nlohmann::ordered_json List = nlohmann::ordered_json::array();
  for (const auto& E : Entries) {
    const auto Time = IsoStampText(E.FileDate);
    List.push_back({
        {"name", ConvertOemToUtf8(E.FileName)},
        {"size", E.Size},
        {"packed_size", E.PackedSize},
        {"method", E.Method},
        {"dos_stamp", E.FileDate},
        {"time", Time ? nlohmann::ordered_json(*Time) : nlohmann::ordered_json(nullptr)},
        {"has_path", E.HasPath},
        {"long_name", E.LongName},
        {"short_name", ConvertOemToUtf8(E.ShortName)},
        {"short_ext", ConvertOemToUtf8(E.ShortExt)},
    });
  }
  return {{"archive", ConvertArgumentToUtf8(Archive)}, {"result", ReadResult}, {"entries", List}};
}

std::string TouchLine(const TArchiveTouch& Touch, bool DryRun) {
  std::string Line = Touch.Archive + ": " + std::to_string(Touch.Result.Rewritten) +
                     (DryRun ? " headers would be rewritten, " : " headers rewritten, ") +
                     std::to_string(Touch.Result.Kept) + " kept";
  if (Touch.ArchiveTime)
    Line += !*Touch.ArchiveTime ? "; archive time not set"
            : DryRun            ? "; archive time would be set"
                                : "; archive time set";
  return DryRun ? Line + " (dry run)" : Line;
}

nlohmann::ordered_json TouchJson(const TArchiveTouch& Touch) {
  return {
      {"archive", ConvertArgumentToUtf8(Touch.Archive)},
      {"outcome", OutcomeName(Touch.Result.Outcome)},
      {"rewritten", Touch.Result.Rewritten},
      {"kept", Touch.Result.Kept},
      {"archive_time", Touch.ArchiveTime ? nlohmann::ordered_json(*Touch.ArchiveTime) : nlohmann::ordered_json(nullptr)},
  };
}

std::string JsonText(const nlohmann::ordered_json& Document) {
  return Document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
