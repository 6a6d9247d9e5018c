#pragma once
// The space an entry's compression saved, as a whole percentage of its size.
#include <cstdint>
#include <optional>

// (Size - PackedSize) / Size x 100 with a 64-bit mantissa, a half rounded to the even
// neighbour; negative when the packed size is the larger; nothing when Size is 0.
std::optional<int64_t> RatioPercent(uint64_t Size, uint64_t PackedSize);
