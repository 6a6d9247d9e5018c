/*
 * Reduces a name to the key its file type is looked up by.
 */
#include "windowrules/FileTypeKey.h"

std::string FileTypeKey(std::string_view Name) {
  if (!Name.empty() && Name.back() == '\\') return "\\";
  const size_t Dot = Name.find_last_of(".\\:");
  // In "a.b\\c" the backslash is found last, so the directory's dot gives no extension.
  if (Dot == std::string_view::npos || Name[Dot] != '.') return {};
  std::string Key(Name.substr(Dot));
  for (char& C : Key)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Key;
}
