#include "platform/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

std::string OemSetting() {
  const char* Value = std::getenv("STAMPORA_OEM_CODEPAGE");
  if (!Value || !*Value) return "CP437";
  // A Windows code page number names the iconv table of the same number.
  return std::strspn(Value, "0123456789") == std::strlen(Value) ? std::string("CP") + Value : Value;
}

// One converter per setting, opened when first needed; an unknown name reads as CP437.
iconv_t Converter() {
  static std::string OpenedFor;
  static iconv_t Cd = reinterpret_cast<iconv_t>(-1);
  const std::string Setting = OemSetting();
  if (Setting != OpenedFor) {
    if (Cd != reinterpret_cast<iconv_t>(-1)) iconv_close(Cd);
    Cd = iconv_open("UTF-8", Setting.c_str());
    if (Cd == reinterpret_cast<iconv_t>(-1)) Cd = iconv_open("UTF-8", "CP437");
    OpenedFor = Setting;
  }
  return Cd;
}

}  // namespace

std::string ConvertOemToUtf8(std::string_view Text) {
  const iconv_t Cd = Converter();
  if (Cd == reinterpret_cast<iconv_t>(-1)) return std::string(Text);
  iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  // A byte of a single- or double-byte code page takes at most 3 bytes of UTF-8; the
  // rest is room to spare.
  std::string Result(Text.size() * 4 + Replacement.size(), '\0');
  char* In = const_cast<char*>(Text.data());
  size_t InLeft = Text.size();
  char* Out = Result.data();
  size_t OutLeft = Result.size();
  while (InLeft > 0 && iconv(Cd, &In, &InLeft, &Out, &OutLeft) == static_cast<size_t>(-1)) {
    // A byte that starts no character is replaced and passed; a cut character ends the text.
    if (OutLeft < Replacement.size()) break;
    std::memcpy(Out, Replacement.data(), Replacement.size());
    Out += Replacement.size();
    OutLeft -= Replacement.size();
    if (errno != EILSEQ) break;
    ++In;
    --InLeft;
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  }
  Result.resize(Result.size() - OutLeft);
  return Result;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

TUtf8Console::TUtf8Console() = default;
TUtf8Console::~TUtf8Console() = default;
