/*
 * Converts text between UTF-8 and UTF-16 and readies paths for the W functions: WidePath widens
 * the text, then has FullWidePath make a long path absolute before it adds the prefix.
 */
#include "platform/win32/WidePath.h"

#include <windows.h>

std::wstring WideFromUtf8(std::string_view Text) {
  const int Length = static_cast<int>(Text.size());
  // The first call measures and the second fills; the API fails on a length of 0, so empty text
  // skips both.
  const int Wide = Length > 0 ? MultiByteToWideChar(CP_UTF8, 0, Text.data(), Length, nullptr, 0) : 0;
  std::wstring Result(Wide > 0 ? Wide : 0, L'\0');
  if (Wide > 0) MultiByteToWideChar(CP_UTF8, 0, Text.data(), Length, Result.data(), Wide);
  return Result;
}

std::string Utf8FromWide(std::wstring_view Text) {
  const int Length = static_cast<int>(Text.size());
  const int Narrow =
      Length > 0 ? WideCharToMultiByte(CP_UTF8, 0, Text.data(), Length, nullptr, 0, nullptr, nullptr) : 0;
  std::string Result(Narrow > 0 ? Narrow : 0, '\0');
  if (Narrow > 0) WideCharToMultiByte(CP_UTF8, 0, Text.data(), Length, Result.data(), Narrow, nullptr, nullptr);
  return Result;
}

std::wstring WidePath(const std::string& Path) {
  std::wstring Wide = WideFromUtf8(Path);
  // MAX_PATH, 260, counts the ending null, so 259 characters still pass unchanged.
  if (Wide.size() < MAX_PATH || Wide.rfind(L"\\\\?\\", 0) == 0) return Wide;
  // The long form takes the path as it stands: no "/" for "\", no "." or "..".
  const std::optional<std::wstring> Full = FullWidePath(Wide);
  if (!Full) return Wide;
  // "\\server\share\f" becomes "\\?\UNC\server\share\f".
  if (Full->rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + Full->substr(2);
  return L"\\\\?\\" + *Full;
}

std::optional<std::wstring> FullWidePath(const std::wstring& Path) {
  std::wstring Full(GetFullPathNameW(Path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD Length =
      Full.empty() ? 0 : GetFullPathNameW(Path.c_str(), static_cast<DWORD>(Full.size()), Full.data(), nullptr);
  // The measured size counts the null and the filled length does not, so a length that reaches
  // Full.size() means the path did not fit.
  if (Length == 0 || Length >= Full.size()) return std::nullopt;
  Full.resize(Length);
  return Full;
}
