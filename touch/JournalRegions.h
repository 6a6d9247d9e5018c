#pragma once
// A journal's regions against the archive they belong to: written with one side's bytes,
// or compared with what the archive holds. Regions near each other make one span, read and
// written in one call each: the headers of small entries share a few.
#include <cstdint>
#include <functional>

#include "touch/Journal.h"

// The archive's bytes from Offset on, where a reader that has them at hand still holds them
// as the file does (Count says how many); null elsewhere, and they are read from the file.
using THeldBytes = std::function<const uint8_t*(uint64_t Offset, size_t& Count)>;

// Writes every region's new bytes, in the journal's order, from where the journal stands;
// Progress hears each span's offset and may stop the writes. The bytes between the regions
// of a span go back as they are: from Held where it has them, else read. False when a
// write, a read or the journal failed (Archive.Error() or Journal.Error() tells why), or
// Progress stopped.
bool WriteRegions(TFileHandle& Archive, TJournalReader& Journal,
                  const std::function<bool(uint64_t Offset)>& Progress = {}, const THeldBytes& Held = {});

// Puts the old bytes back wherever the archive holds others, from where the journal stands.
// A span that already holds them is not written: the regions a failed touch never reached
// cost no write, which may fail again (a file size limit, a full disk). True when every
// region holds its old bytes.
bool RestoreRegions(TFileHandle& Archive, TJournalReader& Journal);

// What the archive holds where the regions are, taken over all of them.
enum class TRegionsHold {
  Old,       // the old bytes everywhere
  New,       // the new bytes everywhere
  OldOrNew,  // each byte its old or its new value: a touch cut short
  Other,     // something else somewhere: not the file the journal was written for
};
// False when the archive or the journal could not be read. With AsFarAsItGoes, of a journal
// cut short: the regions it holds.
bool RegionsHold(TFileHandle& Archive, TJournalReader& Journal, TRegionsHold& Holds, bool AsFarAsItGoes = false);
