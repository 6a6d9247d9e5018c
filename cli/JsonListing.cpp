#include "cli/JsonListing.h"

#include <charconv>
#include <string_view>

#include "cli/Report.h"

// Laid out as the JSON library lays out a whole document (two blanks a level), but by
// hand: a listing of a million entries is ten million members.

namespace {

void AppendNumber(std::string& Text, uint64_t Value) {
  char Digits[24];
  Text.append(Digits, static_cast<size_t>(std::to_chars(Digits, Digits + sizeof Digits, Value).ptr - Digits));
}

// ASCII is escaped here as the library escapes it; anything else goes through the library,
// which also replaces what is no UTF-8.
void AppendString(std::string& Text, const std::string& Value) {
  const size_t Start = Text.size();
  Text += '"';
  size_t Run = 0;
  for (size_t I = 0; I < Value.size(); ++I) {
    const auto C = static_cast<unsigned char>(Value[I]);
    if (C >= 0x20 && C < 0x80 && C != '"' && C != '\\') continue;
    if (C >= 0x80) {
      Text.resize(Start);
      Text += JsonText(Value);
      return;
    }
    Text.append(Value, Run, I - Run);
    Run = I + 1;
    switch (C) {
      case '"': Text += "\\\""; break;
      case '\\': Text += "\\\\"; break;
      case '\b': Text += "\\b"; break;
      case '\f': Text += "\\f"; break;
      case '\n': Text += "\\n"; break;
      case '\r': Text += "\\r"; break;
      case '\t': Text += "\\t"; break;
      default: {
        static constexpr char Hex[] = "0123456789abcdef";
        Text += "\\u00";
        Text += Hex[C >> 4];
        Text += Hex[C & 15];
      }
    }
  }
  Text.append(Value, Run, std::string::npos);
  Text += '"';
}

}  // namespace

TJsonListing::TJsonListing(std::string& Text) : Text(Text) { Text += "{\n  \"archives\": ["; }

void TJsonListing::BeginArchive(const std::string& Archive) {
  Text += FirstArchive ? "\n    {\n      \"archive\": " : ",\n    {\n      \"archive\": ";
  FirstArchive = false;
  AppendString(Text, Archive);
  Text += ",\n      \"entries\": [";
  FirstEntry = true;
}

void TJsonListing::AddEntry(const TZIPFile& E) {
  Text += FirstEntry ? "\n        {" : ",\n        {";
  FirstEntry = false;
  // Each member but the last followed by its comma.
  const auto Put = [this](std::string_view Name) {
    Text += "\n          \"";
    Text += Name;
    Text += "\": ";
  };
  const auto Name = [&](std::string_view Member, const std::string& Shown, const char* After) {
    Put(Member);
    AppendString(Text, Shown);
    Text += After;
  };
  const auto Number = [&](std::string_view Member, uint64_t Value) {
    Put(Member);
    AppendNumber(Text, Value);
    Text += ',';
  };
  const auto Flag = [&](std::string_view Member, bool Value) {
    Put(Member);
    Text += Value ? "true," : "false,";
  };
  Name("name", E.FileName, ",");
  Number("size", E.Size);
  Number("packed_size", E.PackedSize);
  Number("method", E.Method);
  Number("dos_stamp", E.FileDate);
  Put("time");
  char Time[StampLength];
  if (StampDigits(Time, E.FileDate, 'T')) {
    Text += '"';
    Text.append(Time, StampLength);
    Text += "\",";
  } else {
    Text += "null,";
  }
  Flag("has_path", E.HasPath);
  Flag("long_name", E.LongName);
  Name("short_name", E.ShortName, ",");
  Name("short_ext", E.ShortExt, "");
  Text += "\n        }";
}

void TJsonListing::EndArchive(int ReadResult) {
  Text += FirstEntry ? "]" : "\n      ]";
  Text += ",\n      \"result\": ";
  AppendNumber(Text, static_cast<uint64_t>(ReadResult));
  Text += "\n    }";
}

void TJsonListing::Finish() { Text += FirstArchive ? "]\n}\n" : "\n  ]\n}\n"; }
