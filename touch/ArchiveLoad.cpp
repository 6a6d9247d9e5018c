/*
 * Settles a journal left beside the archive, then hands the file to the scanner. Recovery comes
 * first because it can change the bytes to be scanned; a state that blocks the read returns before
 * OnEntry is ever called.
 */
#include "touch/ArchiveLoad.h"

#include "platform/FileSystem.h"
#include "touch/Recovery.h"

TArchiveLoad LoadZIPFile(const std::string& FileName, const TEntryVisitor& OnEntry, const TScanOptions& Options) {
  TArchiveLoad Load;
  // Other kinds of path skip recovery, and the scanner's result stands for them.
  if (PathKindOf(FileName) == TPathKind::RegularFile) {
    const TRecovery Recovery = RecoverArchive(FileName);
    switch (Recovery.State) {
      case TRecoveryState::Clean: break;
      case TRecoveryState::RolledBack: Load.RolledBack = true; break;
      case TRecoveryState::Mismatch: return {TJournalRefusal::Mismatch};
      case TRecoveryState::Damaged: return {TJournalRefusal::Damaged};
      // A running touch's journal: the archive is in use, as for any file held open.
      case TRecoveryState::InUse: return {TReadResult::OpenFailed, false, {Recovery.Reason}};
      case TRecoveryState::JournalStays: return {TJournalRefusal::Stays, false, {Recovery.Reason}};
      case TRecoveryState::Pending:
      case TRecoveryState::Failed: return {TJournalRefusal::Unfinished, false, {Recovery.Reason}};
    }
  }
  // RolledBack stays set even if this read fails.
  Load.Result = ReadZIPFile(FileName, OnEntry, &Load.Read, Options);
  return Load;
}
