#include "cli/ExitStatus.h"

TExitStatus ExitStatusFor(size_t FailedArchives) {
  return FailedArchives == 0 ? esSuccess : esFailure;
}
