/*
 * Matches a file name's extension against a fixed table. Only the file name's letters are lowered,
 * so a table entry with a capital would never match.
 */
#include "archive/ZipBasedFormats.h"

#include <algorithm>
#include <array>

namespace {

// The count must fit the list: a spare slot would be an empty entry, matching a name that ends in
// a dot.
constexpr std::array<std::string_view, 30> Extensions = {
    "zip",  "jar",  "war",  "ear",  "aar",  "apk", "aab", "whl", "egg", "nupkg", "vsix", "xpi",  "crx",  "epub", "docx",
    "docm", "xlsx", "xlsm", "pptx", "pptm", "odt", "ods", "odp", "odg", "ott",   "ipa",  "appx", "msix", "kmz",  "3mf",
};

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

}  // namespace

std::span<const std::string_view> ZipBasedExtensions() { return Extensions; }

bool HasZipBasedExtension(std::string_view FileName) {
  // Separators are searched for too, so a folder's dot does not count: "a.zip/b" stops at the
  // slash.
  const size_t Dot = FileName.find_last_of("./\\");
  if (Dot == std::string_view::npos || FileName[Dot] != '.') return false;
  const std::string_view Ext = FileName.substr(Dot + 1);
  return std::any_of(Extensions.begin(), Extensions.end(), [&](std::string_view Known) {
    return Known.size() == Ext.size() &&
           std::equal(Known.begin(), Known.end(), Ext.begin(), [](char K, char E) { return K == Lower(E); });
  });
}
