#pragma once
// What every command does before it reads an archive: a journal beside it tells of a touch
// that a kill, a crash or a lost share cut short, and the old bytes go back first.
#include <string>

#include "platform/FileHandle.h"
#include "touch/TouchOutcome.h"

enum class TRecoveryState {
  Clean,       // no journal, or one of a touch that never began to write (removed)
  RolledBack,  // the old bytes and time are back and on the disk, the journal removed
  Mismatch,    // the archive changed since: neither it nor the journal was touched
  // The file at the journal's name is no sound journal, or one cut short beside an archive
  // written since: neither it nor the archive was touched.
  Damaged,
  InUse,    // a running touch holds the archive, and the journal is its own
  Pending,  // asked not to write: the journal's rollback is due, and nothing was done
  // The archive is whole and as before the touch, but the journal could not be removed.
  JournalStays,
  Failed,  // the journal or the archive could not be read or written; the journal stays
};

struct TRecovery {
  TRecoveryState State = TRecoveryState::Clean;
  TSystemError Reason;
};

// Opens the archive for writing only when a journal is there. With Writes false (a dry run,
// a check) nothing is written or removed: a journal that calls for a rollback is Pending.
TRecovery RecoverArchive(const std::string& ArchivePath, bool Writes = true);
// The same on the archive, already open for reading and writing.
TRecovery RecoverArchive(const std::string& ArchivePath, TFileHandle& Archive);

// Whether what was found stops a touch or an undo: anything but no journal, or one put back.
bool StopsTouch(TRecoveryState State);
// The outcome of a touch that it stops.
TTouchOutcome OutcomeOf(TRecoveryState State);
