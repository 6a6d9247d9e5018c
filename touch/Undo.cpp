#include "touch/Undo.h"

#include "touch/JournalRegions.h"
#include "touch/JournaledChange.h"
#include "touch/Recovery.h"

TUndoResult UndoTouch(const std::string& UndoFile, const std::string& ArchivePath, std::optional<int64_t> TouchedAt) {
  TUndoResult Result;
  TFileHandle RecordFile;
  if (!RecordFile.Open(UndoFile, TOpenMode::Read))
    return {.Outcome = TTouchOutcome::OpenFailure, .Reason = RecordFile.Error(), .NotARecord = true};
  TJournalReader Record(RecordFile);
  TJournalReader::TState State;
  if (!Record.Check(State) || State != TJournalReader::TState::Complete)
    return {.Outcome = TTouchOutcome::ReadFailure, .Reason = Record.Error(), .NotARecord = true};
  Result.Archive = ArchivePath.empty() ? Record.Head().Archive : ArchivePath;

  TFileHandle Archive;
  if (!Archive.Open(Result.Archive, TOpenMode::ReadWrite))
    return {.Outcome = TTouchOutcome::OpenFailure, .Reason = Archive.Error(), .Archive = Result.Archive};
  const TRecovery Recovery = RecoverArchive(Result.Archive, Archive);
  if (StopsTouch(Recovery.State)) {
    Result.Outcome = OutcomeOf(Recovery.State);
    Result.Reason = Recovery.Reason;
    return Result;
  }
  Result.RolledBack = Recovery.State == TRecoveryState::RolledBack;
  if (HasOtherNames(Result.Archive)) {
    Result.Outcome = TTouchOutcome::HardLinked;
    return Result;
  }

  uint64_t Length = 0;
  TRegionsHold Holds = TRegionsHold::Other;
  if (!Archive.Size(Length) || (Length == Record.Head().ArchiveLength && !RegionsHold(Archive, Record, Holds))) {
    Result.Outcome = TTouchOutcome::ReadFailure;
    Result.Reason = Archive.Error();
    return Result;
  }
  // A touch that changed nothing holds its new bytes and its old alike.
  const bool HoldsTouch = Holds == TRegionsHold::New || (Holds == TRegionsHold::Old && Record.Regions() == 0);
  if (Length != Record.Head().ArchiveLength || !HoldsTouch) {
    Result.ArchiveChanged = true;
    Result.Outcome = TTouchOutcome::JournalMismatch;
    return Result;
  }

  Result.TimeKept = TouchedAt && Archive.LastWriteTime() != TouchedAt;

  // The undo is a change like a touch: its own journal, with the sides the other way round.
  TJournaledChange Change(Result.Archive, Archive, TJournalPolicy::Beside);
  bool Written = Change.Begin();
  TJournalRegion Region;
  for (Record.Rewind(); Written && Record.Next(Region);)
    Written = Change.Add(Region.Offset, Region.New.data(), Region.Old.data(), Region.Length);
  if (!Written || !Record.AtEnd()) {
    Result.Outcome = TTouchOutcome::JournalFailure;
    Result.Reason = Change.Error() ? Change.Error() : Record.Error();
    return Result;
  }
  const TChange Done = Change.Commit();
  Result.Outcome = Done.Outcome;
  Result.Reason = Done.Reason;
  if (Result.Outcome != TTouchOutcome::Completed) return Result;
  if (!Result.TimeKept && !Archive.SetLastWriteTime(Record.Head().LastWrite)) Result.Reason = Archive.Error();
  return Result;
}

TArchiveMessage UndoMessage(const TUndoResult& Result, const std::string& UndoFile) {
  if (Result.NotARecord) {
    if (Result.Outcome == TTouchOutcome::ReadFailure) return TArchiveMessage::NotARecord;
    if (PathMessage(UndoFile) == TArchiveMessage::NotFound) return TArchiveMessage::RecordGone;
  } else if (Result.ArchiveChanged) {
    return TArchiveMessage::ArchiveChanged;
  } else if (Result.Outcome == TTouchOutcome::OpenFailure) {
    if (const TArchiveMessage NoFile = PathMessage(Result.Archive); NoFile != TArchiveMessage::None) return NoFile;
  }
  return TouchMessage(Result.Outcome);
}
