#pragma once
// Undoing a completed touch from the record it kept (TTouchSettings::UndoFile): the old
// bytes go back, but only into an archive that still holds exactly what that touch wrote;
// and the archive's last-write time before that touch, unless it was written since.
#include <cstdint>
#include <optional>
#include <string>

#include "touch/MessageTexts.h"
#include "touch/TouchEntries.h"

struct TUndoResult {
  TTouchOutcome Outcome = TTouchOutcome::Completed;
  TSystemError Reason;
  bool NotARecord = false;      // with OpenFailure or ReadFailure: the record, not the archive
  bool ArchiveChanged = false;  // refused: the archive does not hold what the touch wrote
  std::string Archive;          // the archive the record is of
  bool RolledBack = false;      // an unfinished touch of the archive was rolled back first
  bool TimeKept = false;        // written since the touch: it keeps the undo's own time
};

// Archive, when not empty, stands for the one the record names (the archive was moved).
// The undo itself goes through a journal, as a touch does. TouchedAt, when the caller kept
// it (ArchiveStateOf's right after the touch): an archive whose time differs now was
// written by another program since, and the old time would hide that change behind it (a
// copy's quick check would pass it over), so the archive keeps the time of the undo's write.
TUndoResult UndoTouch(const std::string& UndoFile, const std::string& Archive = {},
                      std::optional<int64_t> TouchedAt = std::nullopt);

// The message for an undo that did not complete: the record that is no record or is gone,
// the archive that changed, is gone or is no file, or the failure of the change itself.
// UndoFile is the record the undo was given.
TArchiveMessage UndoMessage(const TUndoResult& Result, const std::string& UndoFile);
