#include "windowrules/FileTypeKey.h"

#include <algorithm>

namespace {

char LowerAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// The part of Name its key is made of, as it stands in Name.
std::string_view KeyPart(std::string_view Name) {
  if (!Name.empty() && Name.back() == '\\') return "\\";
  // The last dot, unless a folder's: one with a separator after it. (Looked for character
  // by character: find_last_of costs a call for each under Wine.)
  const size_t Dot = Name.rfind('.');
  if (Dot == std::string_view::npos) return {};
  const std::string_view Part = Name.substr(Dot);
  if (std::any_of(Part.begin(), Part.end(), [](char C) { return C == '\\' || C == ':'; })) return {};
  return Part;
}

}  // namespace

std::string FileTypeKey(std::string_view Name) {
  std::string Key(KeyPart(Name));
  for (char& C : Key) C = LowerAscii(C);
  return Key;
}

bool HasFileTypeKey(std::string_view Name, std::string_view Key) {
  const std::string_view Part = KeyPart(Name);
  if (Part.size() != Key.size()) return false;
  for (size_t I = 0; I < Part.size(); ++I)
    if (LowerAscii(Part[I]) != Key[I]) return false;
  return true;
}
