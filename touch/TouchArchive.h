#pragma once
// The touch of one archive, for the window's Touch command and the command line alike: the
// walk over the archive and, after a completed walk only, the archive file's own time. It
// shows and prints nothing; its result says what happened and which message applies.
#include <optional>
#include <string>

#include "touch/MessageTexts.h"
#include "touch/TouchEntries.h"

struct TTouchRequest {
  std::string ArchivePath;
  TStampChoice Stamp;
  TEntryChoice Entries;
  bool ArchiveTime = false;  // the archive file's own last-write time too
  TTouchSettings Settings;   // the command line's additions; the window keeps the defaults
};

struct TArchiveTouchResult : TTouchResult {
  // When asked for and the walk completed: whether the archive's time was (in a dry run:
  // would be) set.
  std::optional<bool> ArchiveTime;
  bool ArchiveTimeChanges = false;  // in a dry run: whether setting it would change it
  TArchiveMessage Message = TArchiveMessage::None;
};

TArchiveTouchResult TouchArchive(const TTouchRequest& Request);

// Its halves, for a batch that makes the changes of several archives between them
// (TTouchBatch): the walk, which leaves its change in Pending (Before: the archive's time as
// the walk found it), and, once the change is made and the archive closed, the message and
// the archive's own time. A result with a message is already whole.
TArchiveTouchResult WalkArchive(const TTouchRequest& Request, TPendingChange& Pending, std::optional<double>& Before);
void EndArchiveTouch(const TTouchRequest& Request, std::optional<double> Before, TArchiveTouchResult& Result);
