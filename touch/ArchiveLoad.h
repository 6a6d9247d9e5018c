#pragma once
// How the front ends read an archive: an unfinished touch goes back first, then the scanner
// reads what is on disk.
#include <cstdint>
#include <string>
#include <variant>

#include "archive/Archives.h"

// An unfinished touch that stands in the way of the read: nothing is read.
enum class TJournalRefusal : uint8_t {
  Unfinished,  // its journal could not be read or put back
  Mismatch,    // its journal does not fit the archive any more
  Damaged,     // the file at its journal's name is no sound journal
  Stays,       // its unfinished touch was put back, but the journal could not be removed
};

// The scanner's result, or why the load did not get as far as the scanner.
using TLoadResult = std::variant<TReadResult, TJournalRefusal>;

struct TArchiveLoad {
  TLoadResult Result = TReadResult::OK;
  bool RolledBack = false;  // an unfinished touch was rolled back before the read
  TReadReport Read;         // the system's reason, the damage, and what else the scanner found
};

TArchiveLoad LoadZIPFile(const std::string& FileName, const TEntryVisitor& OnEntry, const TScanOptions& Options = {});
