#include "touch/TouchArchive.h"

#include "platform/FileSystem.h"
#include "touch/TouchArchiveFile.h"

namespace {

// A file gone or replaced by a folder since it was listed is named so, not as one that
// would not open.
bool Missing(const TTouchRequest& Request, TArchiveTouchResult& Result) {
  const TArchiveMessage NoFile = PathMessage(Request.ArchivePath);
  if (NoFile == TArchiveMessage::None) return false;
  Result.Outcome = TTouchOutcome::OpenFailure;
  Result.Message = NoFile;
  return true;
}

// A shift moves the archive's time as it was, not the time of the walk's own writes.
std::optional<double> TimeBefore(const TTouchRequest& Request) {
  return Request.ArchiveTime && std::holds_alternative<TStampShift>(Request.Stamp)
             ? FileLastWriteLocal(Request.ArchivePath)
             : std::nullopt;
}

}  // namespace

TArchiveTouchResult TouchArchive(const TTouchRequest& Request) {
  TArchiveTouchResult Result;
  if (Missing(Request, Result)) return Result;
  const std::optional<double> Before = TimeBefore(Request);
  static_cast<TTouchResult&>(Result) =
      TouchEntries(Request.ArchivePath, Request.Stamp, Request.Entries, Request.Settings);
  EndArchiveTouch(Request, Before, Result);
  return Result;
}

TArchiveTouchResult WalkArchive(const TTouchRequest& Request, TPendingChange& Pending, std::optional<double>& Before) {
  TArchiveTouchResult Result;
  if (Missing(Request, Result)) return Result;
  Before = TimeBefore(Request);
  static_cast<TTouchResult&>(Result) =
      WalkForChange(Pending, Request.ArchivePath, Request.Stamp, Request.Entries, Request.Settings);
  return Result;
}

void EndArchiveTouch(const TTouchRequest& Request, std::optional<double> Before, TArchiveTouchResult& Result) {
  if (Result.Message != TArchiveMessage::None) return;
  Result.Message = Result.NotZIP ? TArchiveMessage::NotZIP : TouchMessage(Result.Outcome);
  if (Result.Outcome == TTouchOutcome::OpenFailure && IsReadOnlyFile(Request.ArchivePath))
    Result.Message = TArchiveMessage::ReadOnly;
  // Without a journal beside the archive, the one that failed was in the temporary folder.
  if (Result.Message == TArchiveMessage::JournalError && !Request.Settings.Journal && Request.Settings.UndoFile.empty())
    Result.Message = TArchiveMessage::TemporaryJournalError;
  if (Result.Outcome != TTouchOutcome::Completed) return;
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
}
