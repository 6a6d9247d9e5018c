#pragma once
// The walk that gives an archive's entries new stamps, in place, in the local and the
// central headers.
#include <cstddef>
#include <string>
#include <vector>

#include "touch/StampComposition.h"

enum class TTouchOutcome { Completed, OpenFailure, ReadFailure };

struct TTouchResult {
  TTouchOutcome Outcome = TTouchOutcome::Completed;
  size_t Rewritten = 0;  // headers whose stamp was (or, in a dry run, would be) rewritten
  size_t Kept = 0;       // touched headers that keep their stamp (see the .cpp for why)
};

// What the command line adds to the window's choices; the window passes the defaults.
struct TTouchSettings {
  bool DryRun = false;        // check and count, write nothing
  bool DosOnly = false;       // leave the extra fields' times alone
  bool OnlyIfNewer = false;   // touch a header only when its stamp is later than the new one
};

// SelectedNames are the names as the list shows them: path and file name, "\" separated,
// ANSI code page. Used only when OnlySelected is set.
TTouchResult TouchEntries(const std::string& ArchivePath, const StampOptions& Options,
                          bool OnlySelected, const std::vector<std::string>& SelectedNames,
                          const TTouchSettings& Settings = {});
