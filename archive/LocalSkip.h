#pragma once
// Passes an entry's data after its local header, for both walks. A header that leaves its
// sizes to the data descriptor (flag bit 3) or to ZIP64 (the marker) is passed by the sizes
// of the central directory, found only when such a header is met. Where the
// directory cannot tell, the header's own sizes are taken as they stand.
#include <optional>

#include "archive/CentralIndex.h"
#include "archive/ZipRecords.h"

class TLocalSkip {
public:
  explicit TLocalSkip(TFileStream& Stream) : Stream(Stream), Index(Stream) {}

  // Both from right after the local header's name, and false when the stream failed.
  bool Sizes(const TLocalHeader& Header, TEntrySizes& Sizes);
  // To the next record's signature: past the extra field, the data and the data descriptor,
  // in whichever of its forms (12, 16, 20 or 24 bytes) ends on a header signature.
  bool SkipToNextRecord(const TLocalHeader& Header);

private:
  TFileStream& Stream;
  TCentralIndex Index;
  bool IndexTried = false;
  TDirectoryRead IndexState = TDirectoryRead::Absent;

  bool CentralSizes(const TLocalHeader& Header, std::optional<TEntrySizes>& Central);
  bool SkipDataDescriptor();
};
