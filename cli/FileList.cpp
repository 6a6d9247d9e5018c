#include "cli/FileList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/Utf8Path.h"

std::optional<std::vector<std::string>> ReadFileList(const std::string& Source, bool NullSeparated, std::string& Why) {
  std::ifstream File;
  if (Source != "-") {
    File.open(PathOf(Source), std::ios::binary);
    if (!File) {
      Why = std::strerror(errno);
      return std::nullopt;
    }
  }
  std::istream& In = Source == "-" ? std::cin : File;
  std::vector<std::string> Names;
  for (std::string Name; std::getline(In, Name, NullSeparated ? '\0' : '\n');) {
#ifdef _WIN32
    // A list written on Windows ends its lines with CR LF; no Windows name ends with CR.
    if (!NullSeparated && Name.ends_with('\r')) Name.pop_back();
#endif
    if (!Name.empty()) Names.push_back(std::move(Name));
  }
  if (In.bad()) {
    Why = "a read failed";
    return std::nullopt;
  }
  return Names;
}
