#pragma once
// A change to an archive made whole or not at all: the journal finished and flushed, then
// the archive written and flushed; a write that fails puts the old bytes back. A kill on
// the way leaves the journal, and the next open of the archive puts them back.
#include <cstdint>
#include <functional>

#include "touch/JournalFile.h"
#include "touch/TouchOutcome.h"

// Completed: the archive holds every new byte, on the disk, and the journal is still there.
// JournalFailure: the journal could not be finished, and the archive was not written.
// WriteFailure, Cancelled: the old bytes are back, the journal gone. Unfinished: they could
// not be put back, and the journal stays for the next open.
struct TChange {
  TTouchOutcome Outcome = TTouchOutcome::Completed;
  TSystemError Reason;
};

// Progress hears the offset of each span before it is written, and may ask to stop.
TChange ApplyJournal(TFileHandle& Archive, TJournalFile& Journal,
                     const std::function<bool(uint64_t Offset)>& Progress = {});
