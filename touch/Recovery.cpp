#include "touch/Recovery.h"

#include "platform/FileSystem.h"
#include "touch/Journal.h"
#include "touch/JournalRegions.h"
#include "touch/JournaledChange.h"

namespace {

TRecovery Failed(TSystemError Reason) {
  return {IsInUse(Reason) ? TRecoveryState::InUse : TRecoveryState::Failed, Reason};
}

// A journal cut short comes from a touch killed while it wrote it, before the archive's first
// write, only when the archive still is as the head says: its length, its time and, in every
// region the journal holds, its old bytes. Short of a head, the archive must not have been
// written after the journal.
bool ArchiveUntouched(TFileHandle& Archive, TFileHandle& File, TJournalReader& Journal, bool& Untouched) {
  Untouched = false;
  if (!Journal.HasHead()) {
    const auto ArchiveTime = Archive.LastWriteTime(), JournalTime = File.LastWriteTime();
    Untouched = ArchiveTime && JournalTime && *ArchiveTime <= *JournalTime;
    return true;
  }
  uint64_t Length = 0;
  if (!Archive.Size(Length)) return false;
  if (Length != Journal.Head().ArchiveLength || Archive.LastWriteTime() != Journal.Head().LastWrite) return true;
  TRegionsHold Holds;
  Journal.Rewind();
  if (!RegionsHold(Archive, Journal, Holds, true)) return false;
  Untouched = Holds == TRegionsHold::Old;
  return true;
}

// Gone: the journal's work is done, or it had none.
TRecovery RemoveJournal(const std::string& Path, TFileHandle& File, TRecoveryState Done) {
  File.Close();
  TSystemError Reason;
  // Not flushed: a removal lost in a crash leaves a journal whose regions hold their old bytes.
  return RemoveFile(Path, Reason) ? TRecovery{Done} : TRecovery{TRecoveryState::JournalStays, Reason};
}

// The journal at Path, seen to be there: gone since, it is none.
TRecovery RecoverFrom(const std::string& Path, TFileHandle& Archive, bool Writes) {
  TFileHandle File;
  if (!File.Open(Path, TOpenMode::Read)) {
    if (PathKindOf(Path) == TPathKind::Missing) return {};
    // A folder or a device at the journal's name is no journal either.
    return PathKindOf(Path) == TPathKind::RegularFile ? Failed(File.Error()) : TRecovery{TRecoveryState::Damaged};
  }
  TJournalReader Journal(File);
  TJournalReader::TState State;
  if (!Journal.Check(State)) return Failed(Journal.Error());
  const auto ArchiveError = [&] { return Failed(Archive.Error() ? Archive.Error() : Journal.Error()); };
  if (State == TJournalReader::TState::CutShort) {
    bool Untouched = false;
    if (!ArchiveUntouched(Archive, File, Journal, Untouched)) return ArchiveError();
    if (!Untouched) return {TRecoveryState::Damaged};
    return Writes ? RemoveJournal(Path, File, TRecoveryState::Clean) : TRecovery{};
  }
  if (State != TJournalReader::TState::Complete) return {TRecoveryState::Damaged};
  uint64_t Length = 0;
  if (!Archive.Size(Length)) return Failed(Archive.Error());
  TRegionsHold Holds;
  if (Length != Journal.Head().ArchiveLength) return {TRecoveryState::Mismatch};
  if (!RegionsHold(Archive, Journal, Holds)) return ArchiveError();
  if (Holds == TRegionsHold::Other) return {TRecoveryState::Mismatch};
  // Killed before its first write, the touch changed nothing: there is nothing to tell. A
  // rollback killed after its bytes left the time to put back.
  const bool Written = Holds != TRegionsHold::Old || Archive.LastWriteTime() != Journal.Head().LastWrite;
  if (!Writes) return {Written ? TRecoveryState::Pending : TRecoveryState::Clean};
  if (Written) {
    Journal.Rewind();
    // Its time as it was, too: the file is then as the touch found it.
    if (!PutBackRegions(Archive, Journal, Journal.Head().LastWrite, true)) return ArchiveError();
  }
  return RemoveJournal(Path, File, Written ? TRecoveryState::RolledBack : TRecoveryState::Clean);
}

}  // namespace

// One look for the journal, which mostly is not there; only then is anything opened.
TRecovery RecoverArchive(const std::string& ArchivePath, bool Writes) {
  const std::string Path = JournalPathOf(ArchivePath);
  if (PathKindOf(Path) == TPathKind::Missing) return {};
  TFileHandle Archive;
  if (!Archive.Open(ArchivePath, Writes ? TOpenMode::ReadWrite : TOpenMode::Read)) return Failed(Archive.Error());
  return RecoverFrom(Path, Archive, Writes);
}

TRecovery RecoverArchive(const std::string& ArchivePath, TFileHandle& Archive) {
  const std::string Path = JournalPathOf(ArchivePath);
  return PathKindOf(Path) == TPathKind::Missing ? TRecovery{} : RecoverFrom(Path, Archive, true);
}

bool StopsTouch(TRecoveryState State) { return State != TRecoveryState::Clean && State != TRecoveryState::RolledBack; }

TTouchOutcome OutcomeOf(TRecoveryState State) {
  switch (State) {
    case TRecoveryState::Clean:
    case TRecoveryState::RolledBack: break;
    case TRecoveryState::Mismatch: return TTouchOutcome::JournalMismatch;
    case TRecoveryState::Damaged: return TTouchOutcome::JournalDamaged;
    case TRecoveryState::InUse: return TTouchOutcome::OpenFailure;
    case TRecoveryState::Pending: return TTouchOutcome::RollbackDue;
    case TRecoveryState::JournalStays: return TTouchOutcome::JournalStays;
    case TRecoveryState::Failed: return TTouchOutcome::Unfinished;
  }
  return TTouchOutcome::Completed;
}
