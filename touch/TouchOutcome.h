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
  JournalDamaged,   // the file at the journal's name is no sound journal; nothing was changed
  RollbackDue,      // a dry run or a check beside a journal whose rollback is due; nothing was changed
  JournalStays,     // an unfinished touch was put back, but its journal could not be removed
  HardLinked,       // the archive has other names, whose journal a command through them would miss
  Signed,           // a signed APK, left as it is: a touch would break its signature
};

// Its name in the command line's JSON, as "read failure".
const char* OutcomeName(TTouchOutcome Outcome);
