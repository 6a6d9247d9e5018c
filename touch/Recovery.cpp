#include "touch/Recovery.h"

#include "platform/FileSystem.h"
#include "touch/Journal.h"
#include "touch/JournalRegions.h"

namespace {

TRecovery Failed(TSystemError Reason) { return {TRecoveryState::Failed, Reason}; }

// The journal at Path, seen to be there: gone since, it is none.
TRecovery RecoverFrom(const std::string& Path, TFileHandle& Archive) {
  TFileHandle File;
  if (!File.Open(Path, TOpenMode::Read))
    return PathKindOf(Path) == TPathKind::Missing ? TRecovery{} : Failed(File.Error());
  TJournalReader Journal(File);
  TJournalReader::TState State;
  if (!Journal.Check(State)) return Failed(Journal.Error());
  TSystemError Reason;
  if (State == TJournalReader::TState::Incomplete) {
    // Cut short while it was written: the archive was not written yet.
    File.Close();
    return RemoveFile(Path, Reason) ? TRecovery{} : Failed(Reason);
  }
  uint64_t Length = 0;
  if (!Archive.Size(Length)) return Failed(Archive.Error());
  TRegionsHold Holds;
  if (Length != Journal.Head().ArchiveLength) return {TRecoveryState::Mismatch};
  if (!RegionsHold(Archive, Journal, Holds)) return Failed(Archive.Error() ? Archive.Error() : Journal.Error());
  if (Holds == TRegionsHold::Other) return {TRecoveryState::Mismatch};
  // Killed before its first write, the touch changed nothing: there is nothing to tell.
  const bool Written = Holds != TRegionsHold::Old;
  if (Written) {
    Journal.Rewind();
    if (!RestoreRegions(Archive, Journal) || !Archive.Flush()) return Failed(Archive.Error());
    // Its time as it was, too: the file is then as the touch found it.
    Archive.SetLastWriteTime(Journal.Head().LastWrite);
  }
  File.Close();
  // Not flushed: a removal lost in a crash leaves a journal whose regions hold their old bytes.
  if (!RemoveFile(Path, Reason)) return Failed(Reason);
  return {Written ? TRecoveryState::RolledBack : TRecoveryState::Clean};
}

}  // namespace

// One look for the journal, which mostly is not there; only then is anything opened.
TRecovery RecoverArchive(const std::string& ArchivePath) {
  const std::string Path = JournalPathOf(ArchivePath);
  if (PathKindOf(Path) == TPathKind::Missing) return {};
  TFileHandle Archive;
  if (!Archive.Open(ArchivePath, TOpenMode::ReadWrite)) return Failed(Archive.Error());
  return RecoverFrom(Path, Archive);
}

TRecovery RecoverArchive(const std::string& ArchivePath, TFileHandle& Archive) {
  const std::string Path = JournalPathOf(ArchivePath);
  return PathKindOf(Path) == TPathKind::Missing ? TRecovery{} : RecoverFrom(Path, Archive);
}

bool StopsTouch(TRecoveryState State) { return State == TRecoveryState::Mismatch || State == TRecoveryState::Failed; }

TTouchOutcome OutcomeOf(TRecoveryState State) {
  return State == TRecoveryState::Mismatch ? TTouchOutcome::JournalMismatch : TTouchOutcome::Unfinished;
}
