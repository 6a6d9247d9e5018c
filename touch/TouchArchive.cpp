#include "touch/TouchArchive.h"

#include "platform/FileSystem.h"
#include "touch/TouchArchiveFile.h"

TArchiveTouchResult TouchArchive(const TTouchRequest& Request) {
  // A file gone or replaced by a folder since it was listed is named so, not as one that
  // would not open.
  if (const TArchiveMessage NoFile = PathMessage(Request.ArchivePath); NoFile != TArchiveMessage::None) {
    TArchiveTouchResult Result;
    Result.Outcome = TTouchOutcome::OpenFailure;
    Result.Message = NoFile;
    return Result;
  }
  // A shift moves the archive's time as it was, not the time of the walk's own writes.
  const std::optional<double> Before = Request.ArchiveTime && std::holds_alternative<TStampShift>(Request.Stamp)
                                           ? FileLastWriteLocal(Request.ArchivePath)
                                           : std::nullopt;
  TArchiveTouchResult Result{TouchEntries(Request.ArchivePath, Request.Stamp, Request.Entries, Request.Settings)};
  Result.Message = Result.NotZIP ? TArchiveMessage::NotZIP : TouchMessage(Result.Outcome);
  if (Result.Outcome == TTouchOutcome::OpenFailure && IsReadOnlyFile(Request.ArchivePath))
    Result.Message = TArchiveMessage::ReadOnly;
  // Without a journal beside the archive, the one that failed was in the temporary folder.
  if (Result.Message == TArchiveMessage::JournalError && !Request.Settings.Journal && Request.Settings.UndoFile.empty())
    Result.Message = TArchiveMessage::TemporaryJournalError;
  if (Result.Outcome != TTouchOutcome::Completed) return Result;
  // Only now: the walk's writes set the file's time, and its open file kept others out.
  if (Request.ArchiveTime) {
    if (!Writes(Request.Settings.Mode)) {
      const auto Changes = ArchiveFileTimeChanges(Request.ArchivePath, Request.Stamp);
      Result.ArchiveTime = Changes.has_value();
      Result.ArchiveTimeChanges = Changes.value_or(false);
    } else {
      Result.ArchiveTime = TouchArchiveFile(Request.ArchivePath, Request.Stamp, Before);
    }
    if (!*Result.ArchiveTime) Result.Message = TArchiveMessage::TouchError;
  }
  return Result;
}
