#pragma once
// The central directory's sizes of every entry, found by the offset of its local header:
// what a walk asks when a local header does not carry its entry's sizes (streaming
// writers leave them zero, ZIP64 puts its marker there).
#include <cstdint>
#include <vector>

#include "platform/FileStream.h"

struct TEntrySizes {
  uint64_t PackedSize = 0;
  uint64_t Size = 0;
};

enum class TDirectoryRead {
  Read,
  Absent,  // none found, or it does not fit the file
  Failed   // the stream did not deliver what the file holds
};

// Where the central directory stands, as the end records tell it.
struct TDirectoryPlace {
  uint64_t Offset = 0, Size = 0, Entries = 0;
  uint64_t Limit = 0;  // the directory ends before the end record that describes it
};

// Finds the end record from the end of the file, following a ZIP64 locator: where the
// directory stands and where the archive's end records begin (Limit). The stream's position
// is left anywhere.
TDirectoryRead FindDirectory(TFileStream& Stream, TDirectoryPlace& Place);

// A cursor over the directory that moves on as the walk's local headers do: writers put
// the directory in the order of the local headers, so a walk finds each entry at or just
// after the last one found, and memory does not grow with the number of entries. A
// directory in any other order is gathered into a sorted index the first time the cursor
// misses.
class TCentralIndex {
public:
  explicit TCentralIndex(TFileStream& Stream) : Stream(Stream) {}

  // Finds the end record, follows a ZIP64 locator, and checks every record of the
  // directory; Read only for a directory whose records all fit it. The stream's position
  // is left anywhere.
  TDirectoryRead Open();
  // After Open read it: the sizes of the entry whose local header starts at Offset; Absent
  // when the directory has none. The stream's position and buffer stay as they were.
  TDirectoryRead Find(uint64_t Offset, TEntrySizes& Sizes);

private:
  struct TIndexed {
    uint64_t LocalHeaderOffset;
    TEntrySizes Sizes;
  };

  TFileStream& Stream;
  TDirectoryPlace Place;
  uint64_t Next = 0;  // where the next record starts, within the directory
  uint64_t LastAsked = 0;
  TIndexed LastFound{UINT64_MAX, {}};  // asked again for the sizes and for the skip
  std::vector<uint8_t> Chunk;          // the directory's bytes from ChunkStart, as last read
  uint64_t ChunkStart = 0;
  bool Sorted = false;
  std::vector<TIndexed> Entries;  // when Sorted: every record, by LocalHeaderOffset

  TDirectoryRead Hold(uint64_t At, size_t Count);
  TDirectoryRead NextRecord(TIndexed& Entry);
  TDirectoryRead SortAll();
};
