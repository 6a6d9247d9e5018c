#include "platform/CodePage.h"

#include <array>
#include <cstdlib>
#include <iconv.h>

// The two code pages: CP437 and CP1252 unless STAMPORA_OEM_CODEPAGE and
// STAMPORA_ANSI_CODEPAGE name others (iconv names). Terminals and arguments are UTF-8.
static std::string Setting(const char* Name, const char* Default) {
  const char* Value = std::getenv(Name);
  return Value && *Value ? Value : Default;
}

using TByteTable = std::array<std::string, 256>;

// What each OEM byte becomes in the code page To; a byte without a counterpart becomes
// '?', and a single-byte target keeps only one-byte answers, as OemToCharA maps.
static TByteTable BuildTable(const std::string& To, bool SingleByte) {
  TByteTable Table;
  for (int B = 0; B < 256; ++B) Table[B] = std::string(1, static_cast<char>(B));
  iconv_t Cd = iconv_open(To.c_str(), Setting("STAMPORA_OEM_CODEPAGE", "CP437").c_str());
  if (Cd == reinterpret_cast<iconv_t>(-1)) return Table;
  for (int B = 128; B < 256; ++B) {
    char In = static_cast<char>(B), Out[8];
    char* InPtr = &In;
    char* OutPtr = Out;
    size_t InLeft = 1, OutLeft = sizeof Out;
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    const bool Done = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<size_t>(-1);
    const size_t Length = static_cast<size_t>(OutPtr - Out);
    Table[B] = Done && Length > 0 && (!SingleByte || Length == 1) ? std::string(Out, Length) : "?";
  }
  iconv_close(Cd);
  return Table;
}

static std::string Convert(const std::string& Text, const TByteTable& Table) {
  std::string Result;
  Result.reserve(Text.size());
  // The table keeps bytes below 128 as they are, and names are mostly such bytes: they go
  // over in runs.
  size_t Run = 0;
  for (size_t I = 0;; ++I) {
    const auto Byte = I < Text.size() ? static_cast<unsigned char>(Text[I]) : 0;
    if (Byte != 0 && Byte < 128) continue;
    Result.append(Text, Run, I - Run);
    if (Byte == 0) return Result;
    Result += Table[Byte];
    Run = I + 1;
  }
}

std::string ConvertOemToAnsi(const std::string& Text) {
  static const TByteTable Table = BuildTable(Setting("STAMPORA_ANSI_CODEPAGE", "CP1252"), true);
  return Convert(Text, Table);
}

std::string ConvertOemToUtf8(const std::string& Text) {
  static const TByteTable Table = BuildTable("UTF-8", false);
  return Convert(Text, Table);
}

std::string ConvertOemToConsole(const std::string& Text) { return ConvertOemToUtf8(Text); }

std::string ConvertArgumentToUtf8(const std::string& Text) { return Text; }
