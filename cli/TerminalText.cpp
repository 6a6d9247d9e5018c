#include "cli/TerminalText.h"

namespace {

constexpr char Digits[] = "0123456789abcdef";

void AppendEscape(std::string& Result, const char* Prefix, unsigned Code) {
  Result += Prefix;
  Result += Digits[Code >> 4];
  Result += Digits[Code & 15];
}

void AppendCodeEscape(std::string& Result, unsigned Code) {
  Result += "\\u";
  for (int Shift = 12; Shift >= 0; Shift -= 4) Result += Digits[Code >> Shift & 15];
}

bool IsC1Continuation(unsigned char Byte) { return Byte >= 0x80 && Byte < 0xA0; }

// Characters that show nothing or turn the text around it: the bidirectional controls,
// which can make a name read as another (an "exe" that shows as "txt"), the line and
// paragraph separators, and the invisible format characters. The joiners (U+200C, U+200D)
// stay: scripts and emoji need them.
bool IsInvisible(unsigned Code) {
  return Code == 0x061C || Code == 0x180E || Code == 0x200B || Code == 0x200E || Code == 0x200F ||
         (Code >= 0x2028 && Code <= 0x202E) || (Code >= 0x2060 && Code <= 0x2064) ||
         (Code >= 0x2066 && Code <= 0x206F) || Code == 0xFEFF || (Code >= 0xFFF9 && Code <= 0xFFFB);
}

// The code point of a 2- or 3-byte UTF-8 sequence at Text[I], and its length; 0 for anything else.
size_t SequenceAt(std::string_view Text, size_t I, unsigned& Code) {
  const auto B = [&](size_t K) { return static_cast<unsigned char>(Text[I + K]); };
  const auto Continues = [&](size_t K) { return I + K < Text.size() && (B(K) & 0xC0) == 0x80; };
  if ((B(0) & 0xE0) == 0xC0 && Continues(1)) {
    Code = (B(0) & 0x1Fu) << 6 | (B(1) & 0x3Fu);
    return 2;
  }
  if ((B(0) & 0xF0) == 0xE0 && Continues(1) && Continues(2)) {
    Code = (B(0) & 0x0Fu) << 12 | (B(1) & 0x3Fu) << 6 | (B(2) & 0x3Fu);
    return 3;
  }
  return 0;
}

}  // namespace

std::string EscapeControls(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Text[I]);
    unsigned Code = 0;
    if (Byte < 0x20 || Byte == 0x7F) {
      AppendEscape(Result, "\\x", Byte);
    } else if (Byte == 0xC2 && I + 1 < Text.size() && IsC1Continuation(static_cast<unsigned char>(Text[I + 1]))) {
      // U+0080 to U+009F: CSI and its kin for a terminal that reads UTF-8.
      AppendEscape(Result, "\\u00", static_cast<unsigned char>(Text[++I]));
    } else if (const size_t Length = Byte >= 0xC0 ? SequenceAt(Text, I, Code) : 0; Length && IsInvisible(Code)) {
      AppendCodeEscape(Result, Code);
      I += Length - 1;
    } else {
      Result += Text[I];
    }
  }
  return Result;
}

std::string EscapeName(std::string_view Text, char Separator) {
  if (Separator == '\\') return EscapeControls(Text);
  std::string Result;
  for (size_t Start = 0;;) {
    const size_t Backslash = Text.find('\\', Start);
    Result += EscapeControls(Text.substr(Start, Backslash - Start));
    if (Backslash == std::string_view::npos) return Result;
    Result += "\\\\";
    Start = Backslash + 1;
  }
}
