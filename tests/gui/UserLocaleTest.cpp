/*
 * Writes dates and times with the system's own formatting for the current user and expects a
 * reader built from that user's formats to return the same moments. Both sides follow the locale
 * of the machine, so no format is spelled out here.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "gui/UserLocale.h"
#include "platform/Calendar.h"

namespace {

std::string DateText(const SYSTEMTIME& Time) {
  char Buffer[100] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &Time, nullptr, Buffer, sizeof Buffer);
  return Buffer;
}

std::string TimeText(const SYSTEMTIME& Time, DWORD Flags) {
  char Buffer[100] = {};
  GetTimeFormatA(LOCALE_USER_DEFAULT, Flags, &Time, nullptr, Buffer, sizeof Buffer);
  return Buffer;
}

}  // namespace

// The cells the listing writes in the user's formats read back as the moments they show.
TEST(UserRegionalFormats, ReadWhatTheSystemWrites) {
  const TSmartCellReader Reader(UserRegionalFormats());
  // SYSTEMTIME puts the weekday between month and day: 1999, 12, 5, 31 is Friday, 31 December
  // 1999.
  const SYSTEMTIME Times[] = {
      {1999, 12, 5, 31, 23, 59, 58, 0}, {2000, 1, 6, 1, 0, 0, 0, 0},    {2000, 2, 2, 29, 12, 0, 0, 0},
      {1980, 1, 2, 1, 0, 30, 0, 0},     {2099, 12, 4, 31, 11, 5, 2, 0}, {2024, 7, 3, 4, 13, 7, 44, 0},
  };
  for (const SYSTEMTIME& T : Times) {
    const int64_t Day = DayNumber(T.wYear, T.wMonth, T.wDay) * 86'400;
    const int64_t Minutes = T.wHour * 3'600 + T.wMinute * 60;
    const std::string Date = DateText(T);
    EXPECT_EQ(Reader.ReadDateTime(Date), Day) << Date;
    // Without seconds the text can only give the whole minute: 23:59:58 reads as 86,340, and with
    // seconds as 86,398.
    for (const auto& [Flags, Time] :
         {std::pair{DWORD{TIME_NOSECONDS}, Minutes}, std::pair{DWORD{0}, Minutes + T.wSecond}}) {
      const std::string Clock = TimeText(T, Flags);
      EXPECT_EQ(Reader.ReadDateTime(Clock), Time) << Clock;
      const std::string Cell = Date + " " + Clock;
      EXPECT_EQ(Reader.ReadDateTime(Cell), Day + Time) << Cell;
    }
  }
}
