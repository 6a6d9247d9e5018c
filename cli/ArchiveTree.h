#pragma once
// The archives a command works on: its arguments, with folders walked when asked.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

struct TArchiveSet {
  std::vector<std::string> Archives;
  std::vector<bool> FoundInFolder;  // for each of Archives: found below a folder argument
  bool Complete = true;             // false when a folder could not be read whole
};

// Without Recursive, the arguments as given. With it, a folder argument gives way to the
// ZIP-based files below it, sorted: by the extension table, or with AnyFile every file
// that starts as a ZIP archive. A file of the table that is not a ZIP archive is told on
// Err and left out; symbolic links below a folder are left out unless FollowLinks.
TArchiveSet FindArchives(const TCommandLine& Line, std::ostream& Err);
