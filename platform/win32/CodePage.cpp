#include "platform/CodePage.h"

#include <windows.h>

#include <vector>

std::string ConvertOemToAnsi(const std::string& Text) {
  std::vector<char> Buffer(Text.size() + 1);
  Buffer[0] = '\0';
  OemToCharA(Text.c_str(), Buffer.data());
  return std::string(Buffer.data());
}

// From one code page to another through UTF-16, up to the first zero byte.
static std::string Recode(const std::string& Text, UINT From, UINT To) {
  const std::string Source(Text.c_str());
  if (Source.empty()) return Source;
  const int Length = static_cast<int>(Source.size());
  const int Wide = MultiByteToWideChar(From, 0, Source.data(), Length, nullptr, 0);
  if (Wide <= 0) return Source;
  std::vector<wchar_t> Utf16(Wide);
  MultiByteToWideChar(From, 0, Source.data(), Length, Utf16.data(), Wide);
  const int Narrow = WideCharToMultiByte(To, 0, Utf16.data(), Wide, nullptr, 0, nullptr, nullptr);
  if (Narrow <= 0) return Source;
  std::string Result(Narrow, '\0');
  WideCharToMultiByte(To, 0, Utf16.data(), Wide, Result.data(), Narrow, nullptr, nullptr);
  return Result;
}

std::string ConvertOemToUtf8(const std::string& Text) { return Recode(Text, CP_OEMCP, CP_UTF8); }

std::string ConvertOemToConsole(const std::string& Text) {
  // A console usually shows the OEM code page itself; without a console (0) the bytes
  // go out as stored, which is what a console would have shown.
  const UINT Console = GetConsoleOutputCP();
  if (Console == 0 || Console == GetOEMCP()) return std::string(Text.c_str());
  return Recode(Text, CP_OEMCP, Console);
}

std::string ConvertArgumentToUtf8(const std::string& Text) { return Recode(Text, CP_ACP, CP_UTF8); }
