#include "cli/ExitStatus.h"

TExitStatus ExitStatusFor(size_t FailedArchives) {
  return FailedArchives == 0 ? esSuccess : esFailure;
}

int CheckStatusFor(size_t FailedArchives, size_t ChangingArchives) {
  if (FailedArchives > 0) return 2;
  return ChangingArchives > 0 ? 1 : 0;
}
