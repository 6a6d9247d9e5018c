#pragma once
// Passes an entry's data after its local header, for the walk. The directory's sizes count:
// a header that leaves its sizes to the data descriptor (flag bit 3) or to ZIP64 (the
// marker) holds none of its own.
#include "archive/CentralIndex.h"
#include "archive/ZipRecords.h"

// The sizes a listing shows: the local header's, or the directory's where it defers them.
TEntrySizes ListedSizes(const TLocalHeader& Header, const TEntrySizes& Central);

// From right after the name to the next record: past the extra field, PackedSize bytes of
// data and the data descriptor, in whichever of its forms (12, 16, 20 or 24 bytes) ends on
// a header signature, or else at Bound, where the next record the directory names stands.
// False when the stream failed or no form fits.
bool SkipEntryData(TFileStream& Stream, const TLocalHeader& Header, uint64_t PackedSize, uint64_t Bound);
