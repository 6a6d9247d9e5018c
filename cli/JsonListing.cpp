#include "cli/JsonListing.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <variant>

#include "cli/Report.h"

// Laid out as the JSON library lays out a whole document (two blanks a level), but by
// hand: a listing of a million entries is ten million members. The text between one
// string value and the next is fixed but for numbers, so an entry goes out in a few
// appends rather than one or more for each member.

using namespace std::string_view_literals;

namespace {

// Value's characters as they stand between the quotes of a JSON string. ASCII is escaped
// here as the library escapes it; anything else goes through the library, which also
// replaces what is no UTF-8.
void AppendEscaped(std::string& Text, const std::string& Value) {
  const size_t Start = Text.size();
  const char* Run = Value.data();
  const char* const End = Run + Value.size();
  for (const char* At = Run; At != End; ++At) {
    const auto C = static_cast<unsigned char>(*At);
    if (C >= 0x20 && C < 0x80 && C != '"' && C != '\\') continue;
    if (C >= 0x80) {
      Text.resize(Start);
      const std::string Quoted = JsonText(Value);
      Text.append(Quoted, 1, Quoted.size() - 2);
      return;
    }
    Text.append(Run, At);
    Run = At + 1;
    switch (C) {
      case '"': Text += "\\\""sv; break;
      case '\\': Text += "\\\\"sv; break;
      case '\b': Text += "\\b"sv; break;
      case '\f': Text += "\\f"sv; break;
      case '\n': Text += "\\n"sv; break;
      case '\r': Text += "\\r"sv; break;
      case '\t': Text += "\\t"sv; break;
      default: {
        static constexpr char Hex[] = "0123456789abcdef";
        const char Escape[] = {'\\', 'u', '0', '0', Hex[C >> 4], Hex[C & 15]};
        Text.append(Escape, sizeof Escape);
      }
    }
  }
  Text.append(Run, End);
}

// The members from the end of one string value to the start of the next, composed where
// they stand: each piece is copied at a length known when compiling.
class TFields {
public:
  void Put(std::string_view Piece) {
    std::memcpy(End, Piece.data(), Piece.size());
    End += Piece.size();
  }
  void Put(uint64_t Value) { End = std::to_chars(End, Buffer + sizeof Buffer, Value).ptr; }
  void PutStamp(uint32_t FileDate) {
    if (StampDigits(End + 1, FileDate, 'T')) {
      *End = '"';
      End[StampLength + 1] = '"';
      End += StampLength + 2;
    } else {
      Put("null"sv);
    }
  }
  std::string_view Text() const { return {Buffer, static_cast<size_t>(End - Buffer)}; }

private:
  // The members between the name and the short name at their widest: about 210 characters
  // of member names and layout, four numbers of at most 20 digits, a quoted stamp.
  char Buffer[384];
  char* End = Buffer;
};

// The numbers docs/json.md gives the results, which scripts compare.
uint64_t ResultNumber(const TLoadResult& Result) {
  if (const auto* Refusal = std::get_if<TJournalRefusal>(&Result)) {
    switch (*Refusal) {
      case TJournalRefusal::Unfinished: break;
      case TJournalRefusal::Mismatch: return 7;
      case TJournalRefusal::Damaged: return 9;
      case TJournalRefusal::Stays: return 10;
    }
    return 6;
  }
  switch (std::get<TReadResult>(Result)) {
    case TReadResult::OK: break;
    case TReadResult::OpenFailed: return 1;
    case TReadResult::ReadFailed: return 2;
    case TReadResult::NotZIP: return 3;
    case TReadResult::NotFound: return 4;
    case TReadResult::NotRegular: return 5;
    case TReadResult::Cancelled: return 8;
  }
  return 0;
}

}  // namespace

TJsonListing::TJsonListing(std::string& Text) : Text(Text) {
  static_assert(JsonFormat == 1, "the document's opening names the format");
  Text += "{\n  \"format\": 1,\n  \"archives\": ["sv;
}

void TJsonListing::BeginArchive(const std::string& Archive) {
  Text += FirstArchive ? "\n    {\n      \"archive\": \""sv : ",\n    {\n      \"archive\": \""sv;
  FirstArchive = false;
  AppendEscaped(Text, Archive);
  Text += "\",\n      \"entries\": ["sv;
  FirstEntry = true;
}

void TJsonListing::AddEntry(const TZIPFile& E) {
  Text += FirstEntry ? "\n        {\n          \"name\": \""sv : ",\n        {\n          \"name\": \""sv;
  FirstEntry = false;
  AppendEscaped(Text, E.FileName);
  TFields Fields;
  Fields.Put("\",\n          \"size\": "sv);
  Fields.Put(E.Size);
  Fields.Put(",\n          \"packed_size\": "sv);
  Fields.Put(E.PackedSize);
  Fields.Put(",\n          \"method\": "sv);
  Fields.Put(E.Method);
  Fields.Put(",\n          \"dos_stamp\": "sv);
  Fields.Put(E.FileDate);
  Fields.Put(",\n          \"time\": "sv);
  Fields.PutStamp(E.FileDate);
  Fields.Put(",\n          \"has_path\": "sv);
  Fields.Put(E.HasPath ? "true"sv : "false"sv);
  Fields.Put(",\n          \"long_name\": "sv);
  Fields.Put(E.LongName ? "true"sv : "false"sv);
  Fields.Put(",\n          \"short_name\": \""sv);
  Text += Fields.Text();
  AppendEscaped(Text, E.ShortName);
  Text += "\",\n          \"short_ext\": \""sv;
  AppendEscaped(Text, E.ShortExt);
  Text += E.Listed ? "\",\n          \"listed\": true\n        }"sv : "\",\n          \"listed\": false\n        }"sv;
}

void TJsonListing::EndArchive(const TLoadResult& Result, const TReadReport& Report) {
  Text += FirstEntry ? "]"sv : "\n      ]"sv;
  Text += ",\n      \"result\": "sv;
  char Digits[24];
  const auto Number = [&](uint64_t Value) {
    Text.append(Digits, std::to_chars(Digits, Digits + sizeof Digits, Value).ptr);
  };
  Number(ResultNumber(Result));
  Text += ",\n      \"detail\": "sv;
  if (Report.Damage.Found()) {
    Text += '"';
    AppendEscaped(Text, Report.Damage.Text());
    Text += '"';
  } else {
    Text += "null"sv;
  }
  Text += ",\n      \"offset\": "sv;
  if (Report.Damage.Offset) Number(*Report.Damage.Offset);
  else Text += "null"sv;
  Text += Report.Signed ? ",\n      \"signed\": true"sv : ",\n      \"signed\": false"sv;
  Text += ",\n      \"unnamed_records\": "sv;
  Number(Report.UnnamedRecords);
  Text += "\n    }"sv;
}

void TJsonListing::Finish() { Text += FirstArchive ? "]\n}\n"sv : "\n  ]\n}\n"sv; }
