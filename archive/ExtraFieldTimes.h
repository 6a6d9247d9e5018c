#pragma once
// The modification times that a header's extra field keeps of its own ("UT", NTFS, "UX"),
// which most readers show and extract in preference to the DOS stamp, and the bytes that
// give them a new moment.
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

// One patch for each modification time in the field that is well formed, lies wholly
// inside the field and can hold the moment (seconds since 1970, UTC). A malformed sub-field
// gets none; nothing outside the Length bytes is read.
std::vector<TExtraTimePatch> ModificationTimePatches(const uint8_t* Extra, size_t Length,
                                                     THeaderKind Kind, int64_t UnixSeconds);
