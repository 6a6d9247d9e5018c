#pragma once
// Where an extra field keeps times of its own ("UT", NTFS, "UX"), found by the
// fuzz targets' own plain parse, and what such a time holds for a moment: the judge of
// which extra-field bytes a touch may change.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/FuzzInputs.h"

struct TModTimeSlot {
  size_t Offset = 0;  // within the extra field
  size_t Width = 0;   // 4: seconds since 1970; 8: 100 ns since 1601
  bool operator==(const TModTimeSlot&) const = default;
};

// Every time (modification, access, creation) in the first sub-field of each kind, when it is well formed and lies
// before any sub-field that runs past the end; in offset order.
std::vector<TModTimeSlot> TimeSlots(const uint8_t* Extra, size_t Length, bool Central);

// The bytes a slot of Width holds for a moment (seconds since 1970, UTC), or none when it
// cannot hold it.
std::optional<TFuzzBytes> SlotBytes(size_t Width, int64_t Moment);
