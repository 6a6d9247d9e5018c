#pragma once
// How a touch, or an undo, ended.

enum class TTouchOutcome {
  Completed,
  OpenFailure,      // the archive cannot be opened (for writing, unless a dry run)
  ReadFailure,      // not read whole: damaged, cut short, not a ZIP archive, or a read that failed
  WriteFailure,     // a write or the flush failed; the old bytes are back
  JournalFailure,   // no journal could be written beside the archive; nothing was changed
  JournalMismatch,  // a journal of an unfinished touch is there, and the archive changed since
  Unfinished,       // an unfinished touch could not be rolled back; its journal stays
  Cancelled,        // asked to stop while it wrote; the old bytes are back
};

// Its name in the command line's JSON, as "read failure".
const char* OutcomeName(TTouchOutcome Outcome);
