#pragma once
// A journal's regions against the archive they belong to: written with one side's bytes,
// or compared with what the archive holds. Regions near each other make one span, read and
// written in one call each: the headers of small entries share a few.
#include <cstdint>
#include <functional>

#include "touch/Journal.h"

enum class TRegionSide { Old, New };

// Writes every region's bytes of Side, in the journal's order, from where the journal
// stands; Progress hears each span's offset. False when a write, a read or the journal
// failed: Archive.Error() or Journal.Error() tells why.
bool WriteRegions(TFileHandle& Archive, TJournalReader& Journal, TRegionSide Side,
                  const std::function<bool(uint64_t Offset)>& Progress = {});

// What the archive holds where the regions are, taken over all of them.
enum class TRegionsHold {
  Old,       // the old bytes everywhere
  New,       // the new bytes everywhere
  OldOrNew,  // each byte its old or its new value: a touch cut short
  Other,     // something else somewhere: not the file the journal was written for
};
// False when the archive or the journal could not be read.
bool RegionsHold(TFileHandle& Archive, TJournalReader& Journal, TRegionsHold& Holds);
