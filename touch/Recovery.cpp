#include "touch/Recovery.h"

#include "touch/JournaledChange.h"

namespace {

TRecovery Failed(TSystemError Reason) {
  return {IsInUse(Reason) ? TRecoveryState::InUse : TRecoveryState::Failed, Reason};
}

// Gone: the journal's work is done, or it had none.
TRecovery Removed(TLeftChange& Left, TRecoveryState Done) {
  return Left.Remove() ? TRecovery{Done} : TRecovery{TRecoveryState::JournalStays, Left.Reason()};
}

// The journal beside the archive, seen to be there, as the journaled change judges it.
TRecovery RecoverFrom(const std::string& ArchivePath, TFileHandle& Archive, bool Writes) {
  TLeftChange Left = TJournaledChange::Left(ArchivePath, Archive);
  switch (Left.Meaning()) {
    case TLeftJournal::None: break;
    case TLeftJournal::Unused: return Writes ? Removed(Left, TRecoveryState::Clean) : TRecovery{};
    case TLeftJournal::Written:
      if (!Writes) return {TRecoveryState::Pending};
      return Left.PutBack() ? Removed(Left, TRecoveryState::RolledBack) : Failed(Left.Reason());
    case TLeftJournal::Mismatch: return {TRecoveryState::Mismatch};
    case TLeftJournal::Damaged: return {TRecoveryState::Damaged};
    case TLeftJournal::Unreadable: return Failed(Left.Reason());
  }
  return {};
}

}  // namespace

// One look for the journal, which mostly is not there; only then is anything opened.
TRecovery RecoverArchive(const std::string& ArchivePath, bool Writes) {
  if (!TJournaledChange::AnyLeft(ArchivePath)) return {};
  TFileHandle Archive;
  if (!Archive.Open(ArchivePath, Writes ? TOpenMode::ReadWrite : TOpenMode::Read)) return Failed(Archive.Error());
  return RecoverFrom(ArchivePath, Archive, Writes);
}

TRecovery RecoverArchive(const std::string& ArchivePath, TFileHandle& Archive) {
  return TJournaledChange::AnyLeft(ArchivePath) ? RecoverFrom(ArchivePath, Archive, true) : TRecovery{};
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
