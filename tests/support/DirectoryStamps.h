#pragma once
// How careful readers find an archive's headers, for the tests and the fuzz targets, without
// the code under test: the last end record (the ZIP64 one when its locator stands in front),
// the directory right before it, each local header at the directory's offset counted past
// any data in front. And archives reshaped as real tools leave them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/Bytes.h"

// The offsets of the stamps of every header the central directory names, in file order;
// nothing when the end records and the directory do not read.
std::vector<size_t> DirectoryStampOffsets(const TBytes& Archive);

// Count bytes in front, which the archive's offsets do not count (a launcher, a CRX header).
TBytes WithDataInFront(const TBytes& Archive, size_t Count);
// An update appended after the end record: the first entry's local header and data again,
// with Stamp, then a new directory that names the copy instead; the old directory and end
// record stay in the middle. The archive as it was when it has no such entry to copy.
TBytes WithAppendedUpdate(const TBytes& Archive, uint32_t Stamp);
