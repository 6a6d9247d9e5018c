#pragma once
// What every command does before it reads an archive: a journal beside it tells of a touch
// that a kill, a crash or a lost share cut short, and the old bytes go back first.
#include <string>

#include "platform/FileHandle.h"
#include "touch/TouchOutcome.h"

enum class TRecoveryState {
  Clean,       // no journal, or one of a touch that never began to write (removed)
  RolledBack,  // the old bytes are back and on the disk, the journal removed
  Mismatch,    // the archive changed since: neither it nor the journal was touched
  Failed,      // the journal or the archive could not be read or written; the journal stays
};

struct TRecovery {
  TRecoveryState State = TRecoveryState::Clean;
  TSystemError Reason;
};

// Opens the archive for writing only when a journal is there.
TRecovery RecoverArchive(const std::string& ArchivePath);
// The same on the archive, already open for reading and writing.
TRecovery RecoverArchive(const std::string& ArchivePath, TFileHandle& Archive);

// Whether what was found stops a touch or an undo: a journal that does not fit, or one that
// could not be put back.
bool StopsTouch(TRecoveryState State);
// The outcome of a touch that it stops.
TTouchOutcome OutcomeOf(TRecoveryState State);
