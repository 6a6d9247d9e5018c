#include "platform/CodePage.h"

#include <array>
#include <cstdlib>
#include <iconv.h>

// The two code pages: CP437 and CP1252 unless STAMPORA_OEM_CODEPAGE and
// STAMPORA_ANSI_CODEPAGE name others (iconv names).
static std::string Setting(const char* Name, const char* Default) {
  const char* Value = std::getenv(Name);
  return Value && *Value ? Value : Default;
}

// One byte in, one byte out, as OemToCharA maps; bytes without a counterpart become '?'.
static std::array<char, 256> BuildTable() {
  std::array<char, 256> Table{};
  for (int B = 0; B < 256; ++B) Table[B] = static_cast<char>(B);
  const std::string To = Setting("STAMPORA_ANSI_CODEPAGE", "CP1252");
  const std::string From = Setting("STAMPORA_OEM_CODEPAGE", "CP437");
  iconv_t Cd = iconv_open(To.c_str(), From.c_str());
  if (Cd == reinterpret_cast<iconv_t>(-1)) return Table;
  for (int B = 128; B < 256; ++B) {
    char In = static_cast<char>(B), Out[8];
    char* InPtr = &In;
    char* OutPtr = Out;
    size_t InLeft = 1, OutLeft = sizeof Out;
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    const bool Done = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<size_t>(-1);
    Table[B] = Done && OutPtr - Out == 1 ? Out[0] : '?';
  }
  iconv_close(Cd);
  return Table;
}

std::string ConvertOemToAnsi(const std::string& Text) {
  static const std::array<char, 256> Table = BuildTable();
  std::string Result;
  Result.reserve(Text.size());
  for (const char C : Text) {
    if (C == '\0') break;
    Result += Table[static_cast<unsigned char>(C)];
  }
  return Result;
}
