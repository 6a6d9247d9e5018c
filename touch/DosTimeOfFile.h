#pragma once
// A file's last-write time as its DOS stamp holds it, for a stamp taken from a file (the
// window's dropped file, the command line's --from).
#include <optional>
#include <string>

// Local time, the seconds rounded down to even; nothing for a folder, a missing file or a
// time outside 1980 to 2099.
std::optional<double> DosTimeOfFile(const std::string& FileName);
