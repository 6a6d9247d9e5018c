/*
 * Checks the percentage saved by packing, 100 - 100 * PackedSize / Size, over a table of exact
 * halves, growth and extremes.
 */
#include <gtest/gtest.h>

#include "archive/Ratio.h"

// Packing 100 bytes into 103 gives -3; an empty Size has no ratio, whatever PackedSize is.
TEST(RatioPercent, Table) {
  const struct {
    uint64_t Size, PackedSize;
    std::optional<int64_t> Percent;
  } Cases[] = {
      {8, 3, 62},                                                 // 62.5: a half goes to the even neighbour
      {8, 5, 38},                                                 // 37.5
      {1000, 1000, 0},      {100, 103, -3},       {200, 1, 100},  // 99.5
      {200, 3, 98},                                               // 98.5
      {1, 0, 100},          {3, 6, -100},         {4294967295u, 1, 100}, {1, 4294967295u, -429496729400},
      {0, 0, std::nullopt}, {0, 5, std::nullopt},
  };
  for (const auto& C : Cases) EXPECT_EQ(RatioPercent(C.Size, C.PackedSize), C.Percent) << C.Size << "/" << C.PackedSize;
}
