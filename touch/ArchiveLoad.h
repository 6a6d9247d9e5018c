#pragma once
// How the front ends read an archive: an unfinished touch goes back first, then the scanner
// reads what is on disk.
#include <string>

#include "archive/Archives.h"

struct TArchiveLoad {
  int Result = rrOK;        // the scanner's code, or rrUnfinishedTouch / rrJournalMismatch
  bool RolledBack = false;  // an unfinished touch was rolled back before the read
  TReadReport Read;         // the system's reason, the damage, and what else the scanner found
};

TArchiveLoad LoadZIPFile(const std::string& FileName, const TEntryVisitor& OnEntry, const TScanOptions& Options = {});
