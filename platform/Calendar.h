#pragma once
// The proleptic Gregorian calendar over date-time values: a double day count from
// 30 December 1899 whose whole days are the date and whose fraction is the time of day.
#include <cstdint>
#include <optional>

struct TCalendarTime {
  int Year = 0, Month = 0, Day = 0;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  int DayOfWeek = 0;  // 0 = Sunday
};

constexpr int64_t MillisecondsPerDay = 86'400'000;

bool IsLeapYear(int64_t Year);
bool IsValidCalendarDate(int64_t Year, int Month, int Day);
// Days since 30 December 1899 of a valid date.
int64_t DayNumber(int64_t Year, int Month, int Day);

// Fields as they stand; DayOfWeek is ignored.
double CalendarToDateTime(const TCalendarTime& Time);

// Milliseconds rounded to the nearest (a half to the even neighbour), split into whole
// days toward zero and the milliseconds of the day; a negative value's time of day is
// its fraction's magnitude. Nothing for values no calendar date fits.
std::optional<TCalendarTime> DateTimeToCalendar(double Value);

// A ZIP header's DOS date-time as calendar fields (DayOfWeek left 0), for showing it
// without the round trip through a value; nothing when a field is out of range.
std::optional<TCalendarTime> DosStampToCalendar(uint32_t Stamp);
