#include "archive/Ratio.h"

#include <algorithm>
#include <cmath>

std::optional<int64_t> RatioPercent(uint64_t Size, uint64_t PackedSize) {
  if (Size == 0) return std::nullopt;
  const long double Saved = static_cast<long double>(Size) - static_cast<long double>(PackedSize);
  // rint rounds as nearbyint does in the default mode, without saving and restoring the
  // floating-point state around it: a listing asks this once per entry.
  const long double Percent = std::rint(Saved / static_cast<long double>(Size) * 100);
  // Only a packed size beyond any real one comes near this bound.
  constexpr long double Bound = 1e18L;
  return static_cast<int64_t>(std::clamp(Percent, -Bound, Bound));
}
