#pragma once
// The exit status of the whole run.
#include <cstddef>

enum TExitStatus : int {
  esSuccess = 0,  // every archive succeeded
  esFailure = 1,  // some archive failed; the others were still processed
  esUsage = 2,    // the command line itself is wrong
};

TExitStatus ExitStatusFor(size_t FailedArchives);
