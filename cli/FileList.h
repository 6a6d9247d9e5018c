#pragma once
// Archive names handed over in a file or a pipe (--files-from), as find and xargs do.
#include <optional>
#include <string>
#include <vector>

// The names in Source ("-": standard input), one a line, or with NullSeparated each ended
// by a NUL; empty names are left out. Nothing when Source cannot be read whole, with the
// reason in Why.
std::optional<std::vector<std::string>> ReadFileList(const std::string& Source, bool NullSeparated, std::string& Why);
