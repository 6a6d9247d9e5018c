/*
 * Asks the shell about file names through SHGetFileInfoW and remembers its answers. The cache
 * reduces a name to a key and calls its lookup, by default the shell query, when that key is new.
 */
#include "gui/SystemImageList.h"

#include <shellapi.h>

#include <iterator>
#include <utility>

#include "platform/WideText.h"

HIMAGELIST SystemSmallImages() {
  SHFILEINFOW Info{};
  // With SHGFI_SYSICONINDEX the return value is the image list itself, not a success flag.
  return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(L"", FILE_ATTRIBUTE_NORMAL, &Info, sizeof Info,
                                                     SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
}

TFileTypeInfo ShellFileType(const std::string& Name) {
  SHFILEINFOW Info{};
  // A call that succeeds without setting an icon thus still reads as -1.
  Info.iIcon = -1;
  const bool Folder = !Name.empty() && Name.back() == '\\';
  if (!SHGetFileInfoW(WideFromUtf8(Name).c_str(), Folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &Info,
                      sizeof Info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
    return {};
  Info.szTypeName[std::size(Info.szTypeName) - 1] = L'\0';
  return {Info.iIcon, Utf8FromWide(Info.szTypeName)};
}

TFileTypeCache::TFileTypeCache(TLookup Lookup) : Lookup(std::move(Lookup)) {}

const TFileTypeInfo& TFileTypeCache::Find(const std::string& Name) {
  const std::string Key = FileTypeKey(Name);
  auto Found = Known.find(Key);
  // A failed lookup's empty answer is kept too. Map nodes stay put, so references handed out
  // earlier survive later insertions.
  if (Found == Known.end()) Found = Known.emplace(Key, Lookup(Name)).first;
  return Found->second;
}
