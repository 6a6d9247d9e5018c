#include "platform/CodePage.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "platform/win32/WidePath.h"

namespace {

constexpr wchar_t Replacement = 0xFFFD;

// The user locale's: GetOEMCP answers 65001 under the UTF-8 code page, which says
// nothing of how the user's DOS tools wrote names.
UINT OemCodePage() {
  static const UINT CodePage = [] {
    wchar_t Digits[8] = L"";
    const UINT Value = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTCODEPAGE, Digits, 8)
                           ? static_cast<UINT>(std::wcstoul(Digits, nullptr, 10))
                           : 0;
    return Value != 0 && Value != CP_UTF8 ? Value : 437u;
  }();
  return CodePage;
}

bool Widen(UINT CodePage, const char* Text, int Length, std::wstring& Out) {
  const int Wide = MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Text, Length, nullptr, 0);
  if (Wide <= 0) return false;
  const size_t At = Out.size();
  Out.resize(At + Wide);
  MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, Text, Length, Out.data() + At, Wide);
  return true;
}

}  // namespace

std::string ConvertOemToUtf8(std::string_view Text) {
  const UINT CodePage = OemCodePage();
  const int Length = static_cast<int>(Text.size());
  std::wstring Wide;
  if (Length > 0 && !Widen(CodePage, Text.data(), Length, Wide)) {
    // Character by character, so that only what does not decode is lost.
    Wide.clear();
    for (int I = 0; I < Length;) {
      const int Char = IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(Text[I])) && I + 1 < Length ? 2 : 1;
      if (!Widen(CodePage, Text.data() + I, Char, Wide)) Wide += Replacement;
      I += Char;
    }
  }
  return Utf8FromWide(Wide);
}

std::vector<std::string> ProgramArguments(int, char**) {
  // From the UTF-16 command line: the ANSI forms of the arguments lose what the code page
  // cannot hold, where that is not UTF-8.
  std::vector<std::string> Arguments;
  int Count = 0;
  wchar_t** Wide = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Wide) return Arguments;
  for (int I = 1; I < Count; ++I) Arguments.push_back(Utf8FromWide(Wide[I]));
  LocalFree(Wide);
  return Arguments;
}

// Windows takes its code pages from the system, never from a variable.
std::string UnknownCodePageSetting() { return {}; }
