#pragma once
// The walk that gives an archive's entries new stamps, in place, in the local and the
// central headers.
#include <cstddef>
#include <string>

#include "archive/EntryIdentity.h"
#include "touch/StampComposition.h"

enum class TTouchOutcome { Completed, OpenFailure, ReadFailure };

struct TTouchResult {
  TTouchOutcome Outcome = TTouchOutcome::Completed;
  // Headers whose stamp was (in a dry run: would be) rewritten. After a read failure, the
  // headers rewritten before it: none, unless a write failed.
  size_t Rewritten = 0;
  // Headers chosen for touching that keep their stamp: a composed stamp outside 1980-2099,
  // an encrypted entry whose password check needs the old time, or, with OnlyIfNewer, a
  // stamp not later than the new one.
  size_t Kept = 0;
};

// What the command line adds to the window's choices; the window passes the defaults.
struct TTouchSettings {
  bool DryRun = false;        // check and count, write nothing
  bool DosOnly = false;       // leave the extra fields' times alone
  bool OnlyIfNewer = false;   // touch a header only when its stamp is later than the new one
};

// The entries a touch is for: every one, or only those chosen. A local header is chosen by
// its stored name and its own offset, a central header by its stored name and the offset
// of the local header it points to.
struct TEntryChoice {
  bool OnlySelected = false;
  TEntryIdentities Selected;  // used only when OnlySelected is set
};

// Any failure but a failing write is found before the first byte is written, and then the
// file is left as it was.
TTouchResult TouchEntries(const std::string& ArchivePath, const StampOptions& Options,
                          const TEntryChoice& Entries, const TTouchSettings& Settings = {});
