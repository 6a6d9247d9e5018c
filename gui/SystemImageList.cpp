#include "gui/SystemImageList.h"

#include <shellapi.h>

#include <utility>

HIMAGELIST SystemSmallImages() {
  SHFILEINFOA Info{};
  return reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("", FILE_ATTRIBUTE_NORMAL, &Info, sizeof Info,
                                                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON |
                                                         SHGFI_USEFILEATTRIBUTES));
}

TFileTypeInfo ShellFileType(const std::string& Name) {
  SHFILEINFOA Info{};
  Info.iIcon = -1;
  if (!SHGetFileInfoA(Name.c_str(), FILE_ATTRIBUTE_NORMAL, &Info, sizeof Info,
                      SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
    return {};
  Info.szTypeName[sizeof Info.szTypeName - 1] = '\0';
  return {Info.iIcon, Info.szTypeName};
}

std::string FileTypeKey(const std::string& Name) {
  const size_t Dot = Name.find_last_of(".\\:");
  if (Dot == std::string::npos || Name[Dot] != '.') return {};
  std::string Key = Name.substr(Dot);
  for (char& C : Key)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Key;
}

TFileTypeCache::TFileTypeCache(TLookup Lookup) : Lookup(std::move(Lookup)) {}

const TFileTypeInfo& TFileTypeCache::Find(const std::string& Name) {
  const std::string Key = FileTypeKey(Name);
  auto Found = Known.find(Key);
  if (Found == Known.end()) Found = Known.emplace(Key, Lookup(Name)).first;
  return Found->second;
}
