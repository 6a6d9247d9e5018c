/*
 * Checks the unpacking of 32-bit DOS stamps into date-times, the packing back, and the composing
 * of a new date-time from an old one and a choice of parts. Date-times are doubles: whole days
 * before the point, the time of day as the fraction. Either conversion can come back empty, and
 * their ranges differ: years up to 2107 can be read, but none after 2099 is written.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Calendar.h"
#include "tests/support/DateTimes.h"
#include "touch/StampComposition.h"

namespace {

// Composes and packs in one go; value() throws if the result has no stamp, so use it only where
// one is expected.
uint32_t Stored(double Old, const TStampParts& O) { return DateTimeToDosStamp(ComposeStamp(Old, O)).value(); }

}  // namespace

TEST(DosStamp, ReadsFields) {
  EXPECT_DOUBLE_EQ(DosStampToDateTime(0x00210000).value(), 29221.0);
  EXPECT_DOUBLE_EQ(DosStampToDateTime(0x2EEF72D2).value(), Date(2003, 7, 15) + Time(14, 22, 36));
  // 2107-12-31 23:59:58, the last stamp the fields can hold, still reads.
  EXPECT_TRUE(DosStampToDateTime(0xFF9FBF7D).has_value());
  EXPECT_TRUE(DosStampToDateTime(0x28590000).has_value());  // 29 February 2000
}

TEST(DosStamp, RejectsFieldsOutOfRange) {
  // A valid date under the time rows, so that only the hour, minute or second can be the cause of
  // a refusal.
  const uint32_t Date2001Jan1 = (21u << 9 | 1 << 5 | 1) << 16;
  const uint32_t Invalid[] = {
      0,                                // month 0, day 0
      (21u << 9 | 0 << 5 | 1) << 16,    // month 0
      (21u << 9 | 13 << 5 | 1) << 16,   // month 13
      (21u << 9 | 15 << 5 | 1) << 16,   // month 15
      (21u << 9 | 1 << 5 | 0) << 16,    // day 0
      (20u << 9 | 2 << 5 | 30) << 16,   // 30 February 2000
      (21u << 9 | 2 << 5 | 29) << 16,   // 29 February 2001
      (120u << 9 | 2 << 5 | 29) << 16,  // 29 February 2100, no leap year
      Date2001Jan1 | 24u << 11,         // hour 24
      Date2001Jan1 | 31u << 11,         // hour 31
      Date2001Jan1 | 60u << 5,          // minute 60
      Date2001Jan1 | 63u << 5,          // minute 63
      Date2001Jan1 | 30u,               // 60 seconds
      Date2001Jan1 | 31u,               // 62 seconds
  };
  for (const uint32_t Stamp : Invalid) EXPECT_FALSE(DosStampToDateTime(Stamp)) << std::hex << Stamp;
}

TEST(DosStamp, WritesWithTwoSecondGrainAndRounding) {
  EXPECT_EQ(DateTimeToDosStamp(29221.0), 0x00210000u);
  EXPECT_EQ(DateTimeToDosStamp(Date(2003, 7, 15) + Time(9, 5, 7)), 0x2EEF48A3u);  // 09:05:06
  // 23:59:59.9996 rounds to whole milliseconds into the next day.
  EXPECT_EQ(DateTimeToDosStamp(Date(2003, 7, 15) + (86'399'999.6 / 86'400'000.0)),
            DateTimeToDosStamp(Date(2003, 7, 16)));
  // The last stamp that is written; the next midnight, in 2100, already gives none, though the
  // fields could hold it.
  EXPECT_EQ(DateTimeToDosStamp(Date(2099, 12, 31) + Time(23, 59, 58)), 0xEF9FBF7Du);
  EXPECT_FALSE(DateTimeToDosStamp(Date(2100, 1, 1)));
  EXPECT_FALSE(DateTimeToDosStamp(Date(1979, 12, 31) + Time(23, 59, 59)));
  EXPECT_FALSE(DateTimeToDosStamp(-1.25));
  // NaN compares false with every bound, so a check that only rejects values below or above the
  // range would let it through.
  EXPECT_FALSE(DateTimeToDosStamp(std::nan("")));
}

TEST(DosStamp, EveryValidStampOfEveryDayRoundTrips) {
  // One stamp per day from 1980 to 2099 and every time of one day.
  for (uint32_t Date = 0x0021; Date < (120u << 9); ++Date) {
    const uint32_t Stamp = Date << 16 | 0xBF7D;  // 23:59:58
    // The loops count through raw bit patterns, and those that are no date or time, such as month
    // 13 or minute 60, read as empty and are skipped.
    if (const auto V = DosStampToDateTime(Stamp)) {
      EXPECT_EQ(DateTimeToDosStamp(*V), Stamp);
    }
  }
  for (uint32_t T = 0; T < 0x10000; ++T) {
    const uint32_t Stamp = 0x2EEF0000 | T;
    if (const auto V = DosStampToDateTime(Stamp)) {
      EXPECT_EQ(DateTimeToDosStamp(*V), Stamp);
    }
  }
}

TEST(ComposeStamp, TakesTheChosenParts) {
  const double Old = DosStampToDateTime(0x2EEF72D2).value();  // 15 July 2003 14:22:36
  // Each picked value also carries a half that must not show when only the other is chosen:
  // 17:01:03.456 here, 5 May 1995 in the next.
  const double PickedDate = Date(2010, 1, 2) + Time(17, 1, 3, 456);
  const double PickedTime = Date(1995, 5, 5) + Time(9, 5, 7, 250);

  EXPECT_EQ(Stored(Old, {true, PickedDate, false, PickedTime}), 0x3C2272D2u);
  // The date half 0x2EEF stays, and 09:05:07.250 packs as 0x48A3, which is 09:05:06 in two-second
  // steps.
  EXPECT_EQ(Stored(Old, {false, PickedDate, true, PickedTime}), 0x2EEF48A3u);
  const uint32_t Both = DateTimeToDosStamp(Date(2010, 1, 2) + Time(9, 5, 7, 250)).value();
  EXPECT_EQ(Stored(Old, {true, PickedDate, true, PickedTime}), Both);
  EXPECT_EQ(Stored(0.5, {true, PickedDate, true, PickedTime}), Both);
  // Both clear composes like both set: the old stamp plays no part.
  EXPECT_EQ(Stored(Old, {false, PickedDate, false, PickedTime}), Both);
}

// Only a choice of both parts, and no shift, owes the old stamp nothing.
TEST(ComposeStamp, IgnoresTheOldStampOnlyWhenBothPartsAreChosen) {
  EXPECT_TRUE(IgnoresOldStamp(DateAndTime(2010, 1, 2, 3, 4, 6)));
  EXPECT_FALSE(IgnoresOldStamp(DateOnly(2010, 1, 2)));
  EXPECT_FALSE(IgnoresOldStamp(TimeOnly(3, 4, 6)));
  EXPECT_FALSE(IgnoresOldStamp(TStampShift{60}));
  for (const double Old : {0.0, 29'221.5, 70'000.25})
    EXPECT_EQ(ComposeStamp(Old, DateAndTime(2010, 1, 2, 3, 4, 6)), ComposeStamp(0, DateAndTime(2010, 1, 2, 3, 4, 6)));
}

TEST(ComposeStamp, CutsNegativeValuesTowardZero) {
  EXPECT_DOUBLE_EQ(WholeDays(-1.25), -1.0);
  EXPECT_DOUBLE_EQ(DayFraction(-1.25), -0.25);
  // Day -1 from the picked value plus 0.75 from the old one gives -0.25. Rounding down would take
  // day -2 and end at -1.25.
  EXPECT_DOUBLE_EQ(ComposeStamp(100.75, TStampParts{true, -1.25, false, 0}), -0.25);
}

TEST(ComposeStamp, TimeOnlyOnAYearBeyond2099KeepsItsYear) {
  const double Old = DosStampToDateTime((125u << 9 | 3 << 5 | 4) << 16).value();  // 2105
  const double New = ComposeStamp(Old, TStampParts{false, 0, true, Time(8, 0, 0)});
  EXPECT_DOUBLE_EQ(WholeDays(New), WholeDays(Old));
  // The composed value stays in 2105, so packing refuses it rather than storing another year.
  EXPECT_FALSE(DateTimeToDosStamp(New));
}
