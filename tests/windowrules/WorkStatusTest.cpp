/*
 * Pins the wording for work under way and for a read that was cancelled or failed. One table
 * checks percentage and progress line from the same counts; direct calls then check how a notice
 * joins earlier text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "windowrules/WorkStatus.h"

TEST(WorkStatus, TextsAndShares) {
  // Done * 100 would wrap in 64 bits here. Huge is odd, so Huge / 2 is a hair under half, yet 50
  // is expected.
  constexpr uint64_t Huge = std::numeric_limits<uint64_t>::max();
  const struct {
    TWork Work;
    uint64_t Done, Total;
    // Rounded down: 999 of 1000 gives 99. A zero total gives 0, and the text then carries no
    // percentage.
    int Percent;
    const char* Text;
  } Cases[] = {
      {TWork::Reading, 0, 0, 0, "Reading the archive..."},
      {TWork::Reading, 50, 200, 25, "Reading the archive... 25%"},
      {TWork::Touching, 0, 1000, 0, "Touching the entries... 0%"},
      {TWork::Touching, 999, 1000, 99, "Touching the entries... 99%"},
      {TWork::Touching, 1000, 1000, 100, "Touching the entries... 100%"},
      {TWork::Undoing, 0, 0, 0, "Undoing the last touch..."},
      {TWork::Undoing, Huge / 2, Huge, 50, "Undoing the last touch... 50%"},
      {TWork::Sorting, 3, 12, 25, "Sorting the list... 25%"},
      {TWork::Reading, Huge, Huge, 100, "Reading the archive... 100%"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(WorkPercent(C.Done, C.Total), C.Percent) << C.Text;
    EXPECT_EQ(WorkText(C.Work, C.Done, C.Total), C.Text);
  }
  EXPECT_EQ(ReadCancelledText(""), "Reading cancelled: the list is as it was");
  EXPECT_EQ(ReadCancelledText("2 entries touched, 4 headers"),
            "2 entries touched, 4 headers; reading cancelled: the list is as it was");
  // A second cancel must not append the notice again.
  EXPECT_EQ(ReadCancelledText(ReadCancelledText("Done")), "Done; reading cancelled: the list is as it was");
  EXPECT_EQ(ReadCancelledText(ReadCancelledText("")), "Reading cancelled: the list is as it was");
  EXPECT_EQ(ReadFailedText(""), "Reading failed: the list is as it was");
  EXPECT_EQ(ReadFailedText("2 entries touched, 4 headers"),
            "2 entries touched, 4 headers; reading failed: the list is as it was");
}
