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

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

struct TConverter {
  std::string OpenedFor;
  iconv_t Cd = NoConverter;
  ~TConverter() {
    if (Cd != NoConverter) iconv_close(Cd);
  }
};

// One converter per thread and setting, opened when first needed: a converter keeps state
// between calls, and workers convert side by side. An unknown name reads as CP437.
iconv_t Converter() {
  thread_local TConverter Converter;
  const std::string Setting = OemSetting();
  if (Setting != Converter.OpenedFor) {
    if (Converter.Cd != NoConverter) iconv_close(Converter.Cd);
    Converter.Cd = iconv_open("UTF-8", Setting.c_str());
    if (Converter.Cd == NoConverter) Converter.Cd = iconv_open("UTF-8", "CP437");
    Converter.OpenedFor = Setting;
  }
  return Converter.Cd;
}

}  // namespace

std::string ConvertOemToUtf8(std::string_view Text) {
  const iconv_t Cd = Converter();
  if (Cd == NoConverter) return std::string(Text);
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

std::string UnknownCodePageSetting() {
  const char* Value = std::getenv("STAMPORA_OEM_CODEPAGE");
  if (!Value || !*Value) return {};
  const iconv_t Cd = iconv_open("UTF-8", OemSetting().c_str());
  if (Cd == NoConverter) return std::string("STAMPORA_OEM_CODEPAGE=") + Value;
  iconv_close(Cd);
  return {};
}
