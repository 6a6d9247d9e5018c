#pragma once
// What the command line makes of each archive's result: the window's text for a failure,
// and the exit status of the whole run.
#include <cstddef>

#include "touch/TouchEntries.h"

enum TExitStatus : int {
  esSuccess = 0,  // every archive succeeded
  esFailure = 1,  // some archive failed; the others were still processed
  esUsage = 2,    // the command line itself is wrong
};

// The text for a scanner result code, or null for success.
const char* ListFailureText(int ReadResult);
// The text for a touch outcome, or null for a completed walk.
const char* TouchFailureText(TTouchOutcome Outcome);

TExitStatus ExitStatusFor(size_t FailedArchives);
