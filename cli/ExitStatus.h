#pragma once
// The exit status of the whole run.
#include <cstddef>
#include <string>

enum TExitStatus : int {
  esSuccess = 0,  // every archive succeeded
  esFailure = 1,  // some archive failed; the others were still processed
  esUsage = 2,    // the command line itself is wrong
};

// A folder, a device or a pipe named as an archive: refused before a byte is read. A run
// that met one ends with the usage status.
bool IsNoArchiveFile(const std::string& Path);
// A message that refuses the archive as it is (no file, a journal that no longer fits it or
// is none, a rollback due before a dry run, a hard-linked archive) rather than failing on
// the way: the usage status too.
enum class TArchiveMessage;
bool IsRefusal(TArchiveMessage Message);

TExitStatus ExitStatusFor(size_t FailedArchives, size_t Refused = 0);

// A check's status, for a pipeline's gate: 0 when every archive is as asked, 1 when some
// would change, 2 when some could not be checked.
int CheckStatusFor(size_t FailedArchives, size_t ChangingArchives);
