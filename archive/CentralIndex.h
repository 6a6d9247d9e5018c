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

class TCentralIndex {
public:
  // Finds the end record, follows a ZIP64 locator, and reads the whole central directory in
  // one piece; the index stays empty unless it was read. The stream's position is left
  // anywhere.
  TDirectoryRead Read(TFileStream& Stream);
  // The sizes of the entry whose local header starts at Offset, or nullptr.
  const TEntrySizes* Find(uint64_t Offset) const;

private:
  TDirectoryRead ReadEntries(TFileStream& Stream);

  struct TIndexed {
    uint64_t LocalHeaderOffset;
    TEntrySizes Sizes;
  };
  std::vector<TIndexed> Entries;  // sorted by LocalHeaderOffset
};
