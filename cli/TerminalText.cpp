#include "cli/TerminalText.h"

namespace {

void AppendEscape(std::string& Result, const char* Prefix, unsigned Code) {
  constexpr char Digits[] = "0123456789abcdef";
  Result += Prefix;
  Result += Digits[Code >> 4];
  Result += Digits[Code & 15];
}

bool IsC1Continuation(unsigned char Byte) { return Byte >= 0x80 && Byte < 0xA0; }

}  // namespace

std::string EscapeControls(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Text[I]);
    if (Byte < 0x20 || Byte == 0x7F) {
      AppendEscape(Result, "\\x", Byte);
    } else if (Byte == 0xC2 && I + 1 < Text.size() && IsC1Continuation(static_cast<unsigned char>(Text[I + 1]))) {
      // U+0080 to U+009F: CSI and its kin for a terminal that reads UTF-8.
      AppendEscape(Result, "\\u00", static_cast<unsigned char>(Text[++I]));
    } else {
      Result += Text[I];
    }
  }
  return Result;
}
