#include "platform/ZoneRules.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

// A rule written out, as EST5EDT or <+03>-3, needs no file: a name of three letters or
// more, or one in angle brackets, and then its offset.
bool IsWrittenRule(std::string_view Value) {
  size_t NameEnd = 0;
  if (Value.starts_with('<')) {
    NameEnd = Value.find('>');
    if (NameEnd == std::string_view::npos) return false;
    ++NameEnd;
  } else {
    while (NameEnd < Value.size() && std::isalpha(static_cast<unsigned char>(Value[NameEnd]))) ++NameEnd;
    if (NameEnd < 3) return false;
  }
  if (NameEnd == Value.size()) return Value == "UTC" || Value == "GMT" || Value == "UCT";
  const char Next = Value[NameEnd];
  return Next == '+' || Next == '-' || std::isdigit(static_cast<unsigned char>(Next));
}

}  // namespace

std::string MissingZoneSetting() {
  const char* Setting = std::getenv("TZ");
  // Unset or empty: the system's own zone, or UTC where it has none, as it should be.
  if (!Setting || !*Setting) return {};
  std::string_view Zone = Setting;
  if (Zone.starts_with(':')) Zone.remove_prefix(1);
  if (Zone.empty() || IsWrittenRule(Zone)) return {};
  std::string File(Zone);
  if (!Zone.starts_with('/')) {
    const char* Folder = std::getenv("TZDIR");
    File = std::string(Folder && *Folder ? Folder : "/usr/share/zoneinfo") + "/" + File;
  }
  if (access(File.c_str(), R_OK) == 0) return {};
  return std::string("TZ=") + Setting;
}
