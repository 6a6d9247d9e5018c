#include "windowrules/FileTypeKey.h"

#include "archive/Archives.h"

std::string FileTypeKey(std::string_view Name) {
  if (!Name.empty() && Name.back() == '\\') return "\\";
  // The last dot of the name part (NameStart: no find_last_of, which costs a call for each
  // character under Wine).
  const size_t Dot = Name.rfind('.');
  if (Dot == std::string_view::npos || Dot < NameStart(Name)) return {};
  std::string Key(Name.substr(Dot));
  for (char& C : Key)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Key;
}
