#pragma once
// The times that a header's extra field keeps of its own ("UT", NTFS, "UX"): modification
// times, which most readers show and extract in preference to the DOS stamp, and access and
// creation times, which follow them; and the bytes that give them a new moment.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class THeaderKind { Local, Central };

struct TExtraTimePatch {
  size_t Offset = 0;  // within the extra field
  size_t Width = 0;
  std::array<uint8_t, 8> Bytes{};
};

// One patch for each time in the field that is well formed, lies wholly inside the field
// and can hold the moment (seconds since 1970, UTC); with OnlyLater, only for the times now
// later than the moment, each judged on its own. A malformed sub-field gets none; nothing
// outside the Length bytes is read.
std::vector<TExtraTimePatch> TimePatches(const uint8_t* Extra, size_t Length, THeaderKind Kind, int64_t UnixSeconds,
                                         bool OnlyLater = false);
