#include "touch/TouchCommand.h"

#include "touch/TouchArchiveFile.h"

TTouchCommandResult TouchCommand(const TTouchRequest& Request) {
  TTouchCommandResult Result{
      TouchEntries(Request.ArchivePath, Request.Options, Request.Entries, Request.Settings)};
  switch (Result.Outcome) {
    case TTouchOutcome::OpenFailure: Result.Message = TArchiveMessage::OpenError; return Result;
    case TTouchOutcome::ReadFailure: Result.Message = TArchiveMessage::ReadError; return Result;
    case TTouchOutcome::Completed: break;
  }
  // Only now: the walk's writes set the file's time, and its open file kept others out.
  if (Request.TouchArchive) {
    Result.ArchiveTime =
        Request.Settings.DryRun || TouchArchiveFile(Request.ArchivePath, Request.Options);
    if (!*Result.ArchiveTime) Result.Message = TArchiveMessage::TouchError;
  }
  return Result;
}
