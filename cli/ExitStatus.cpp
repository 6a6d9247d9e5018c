#include "cli/ExitStatus.h"

#include "archive/Archives.h"
#include "touch/MessageTexts.h"

// The same texts the window shows for the same results.
const char* ListFailureText(int ReadResult) {
  switch (ReadResult) {
    case rrOK: return nullptr;
    case rrOpenFailed: return OpenErrorText;
    case rrNotFound: return NotFoundText;
    default: return ReadErrorText;
  }
}

const char* TouchFailureText(TTouchOutcome Outcome) {
  switch (Outcome) {
    case TTouchOutcome::Completed: return nullptr;
    case TTouchOutcome::OpenFailure: return OpenErrorText;
    case TTouchOutcome::ReadFailure: break;
  }
  return ReadErrorText;
}

TExitStatus ExitStatusFor(size_t FailedArchives) {
  return FailedArchives == 0 ? esSuccess : esFailure;
}
