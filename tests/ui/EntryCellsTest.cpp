// The texts of the list's cells, in regional settings made for the test.
#include <gtest/gtest.h>

#include "tests/support/WindowTesting.h"
#include "ui/EntryCells.h"

namespace {

// Packs a DOS time stamp: years since 1980 in the top seven bits, then month, day, hour, minute
// and the seconds halved. Nothing is range-checked, so the cases below can build a month 13 or an
// hour 24, which still fit their fields.
uint32_t Stamp(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  return static_cast<uint32_t>(Year - 1980) << 25 | Month << 21 | Day << 16 | Hour << 11 | Minute << 5 | Second / 2;
}

// 8 bytes packed to 3 save 62.5 percent, which goes down to the even 62; packed to 5 they save
// 37.5, which goes up to the even 38.
TEST(RatioText, SpaceSavedRoundedHalfToEven) {
  const struct {
    uint64_t Size, PackedSize;
    const char* Text;
  } Cases[] = {
      {8, 3, "62 %"},                                                                  // 62.5
      {8, 5, "38 %"},                                                                  // 37.5
      {1000, 1000, "0 %"}, {100, 103, "-3 %"}, {200, 1, "100 %"},                      // 99.5
      {200, 3, "98 %"},                                                                // 98.5
      {3, 1, "67 %"},      {1, 3, "-200 %"},   {4294967295u, 0, "100 %"}, {0, 0, ""},  // nothing to save: no ratio
      {0, 9, ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(RatioText(C.Size, C.PackedSize), C.Text) << C.Size << "/" << C.PackedSize;
}

// A closing ";0" repeats the last group and is dropped, so "3;2;0" gives 32. Without it the
// grouping stops, which the number says with a 0 at its end: "3" gives 30.
TEST(NumberGrouping, FromTheRegionalPicture) {
  const struct {
    const char* Picture;
    UINT Grouping;
  } Cases[] = {
      {"3;0", 3}, {"3;2;0", 32}, {"3", 30}, {"3;2", 320}, {"4;0", 4}, {"0;0", 0}, {"0", 0}, {"", 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(NumberGrouping(C.Picture), C.Grouping) << C.Picture;
}

// The last case sets the seconds field to 30, which stands for second 60, one past the last valid
// value.
TEST(RegionalCells, StampAsShortDateAndShortTimeWithoutSeconds) {
  const TRegionalSettings German(GermanStyle());
  const TRegionalCells Cells;
  const struct {
    uint32_t Stamp;
    const char* Text;
  } Cases[] = {
      {Stamp(1999, 12, 31, 23, 59, 58), "31.12.1999 23:59"},
      {Stamp(1980, 1, 1, 0, 0, 0), "01.01.1980 00:00"},
      {Stamp(2000, 2, 29, 7, 5, 0), "29.02.2000 07:05"},
      {Stamp(2107, 12, 31, 12, 0, 0), "31.12.2107 12:00"},
      // Stamps that hold no date and time: an empty cell.
      {0, ""},
      {Stamp(2001, 13, 1, 0, 0, 0), ""},
      {Stamp(2001, 2, 29, 0, 0, 0), ""},
      {Stamp(2001, 1, 1, 24, 0, 0), ""},
      {Stamp(2001, 1, 1, 0, 60, 0), ""},
      {Stamp(2001, 1, 1, 0, 0, 0) | 30, ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(Cells.StampText(C.Stamp), C.Text) << std::hex << C.Stamp;
}

// 23:59:58 shows as 11:59 PM: the seconds are cut off, not rounded up to the next minute.
TEST(RegionalCells, StampOnATwelveHourClock) {
  const TRegionalSettings American(
      {{LOCALE_SSHORTDATE, "M/d/yyyy"}, {LOCALE_STIMEFORMAT, "h:mm:ss tt"}, {LOCALE_SSHORTTIME, "h:mm tt"}});
  const TRegionalCells Cells;
  EXPECT_EQ(Cells.StampText(Stamp(1999, 12, 31, 23, 59, 58)), "12/31/1999 11:59 PM");
  EXPECT_EQ(Cells.StampText(Stamp(2003, 7, 5, 9, 5, 0)), "7/5/2003 9:05 AM");
}

// "3;2;0" takes three digits and then twos, so 1234567 reads 12,34,567. A "3" without ";0" groups
// only once and leaves 1234 whole.
TEST(RegionalCells, SizesWithTheRegionalGroupingAndNoDecimals) {
  const struct {
    const char *Separator, *Grouping;
    uint64_t Value;
    const char* Text;
  } Cases[] = {
      {".", "3;0", 0, "0"},
      {".", "3;0", 999, "999"},
      {".", "3;0", 1000, "1.000"},
      {".", "3;0", 1234567, "1.234.567"},
      {".", "3;0", 4294967295u, "4.294.967.295"},
      {".", "3;0", 18446744073709551615u, "18.446.744.073.709.551.615"},
      {",", "3;2;0", 1234567, "12,34,567"},
      {"'", "3", 1234567, "1234'567"},
      {" ", "3;0", 65536, "65 536"},
  };
  for (const auto& C : Cases) {
    // Region has to outlive the cells made on the next line, so each case is formatted under its
    // own settings.
    const TRegionalSettings Region(
        {{LOCALE_STHOUSAND, C.Separator}, {LOCALE_SGROUPING, C.Grouping}, {LOCALE_SDECIMAL, ","}});
    EXPECT_EQ(TRegionalCells().SizeText(C.Value), C.Text) << C.Grouping << " " << C.Value;
  }
}

}  // namespace
