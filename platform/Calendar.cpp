/*
 * Converts between calendar fields, date-time values and DOS stamps. Two helpers turn dates into
 * days since 1970 and back, and one constant shifts those counts to the 1899 base. DayNumber and
 * CalendarToDateTime check nothing and rely on a valid date, while the two functions returning an
 * optional refuse bad input themselves.
 */
#include "platform/Calendar.h"

#include <cmath>
#include <cstdlib>

namespace {

// Days from 1 January 1970 of a civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months count from March, so the leap day ends the year and needs no special case: April is 1,
  // and (153 * 1 + 2) / 5 gives March's 31 days.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing. The last term matters only on an era's final day:
  // 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

constexpr int64_t UnixDayOfDelphiEpoch = -25569;  // 30 December 1899

}  // namespace

bool IsLeapYear(int64_t Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

bool IsValidCalendarDate(int64_t Year, int Month, int Day) {
  static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12 || Day < 1) return false;
  const int Length = Lengths[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
  return Day <= Length;
}

int64_t DayNumber(int64_t Year, int Month, int Day) { return DaysFromCivil(Year, Month, Day) - UnixDayOfDelphiEpoch; }

double CalendarToDateTime(const TCalendarTime& Time) {
  const double Ms = Time.Hour * 3'600'000.0 + Time.Minute * 60'000.0 + Time.Second * 1'000.0 + Time.Millisecond;
  return static_cast<double>(DayNumber(Time.Year, Time.Month, Time.Day)) + Ms / MillisecondsPerDay;
}

std::optional<TCalendarTime> DateTimeToCalendar(double Value) {
  // Far beyond any year a file or an archive can hold; keeps the arithmetic exact.
  constexpr double Limit = 3.0e6;
  if (!std::isfinite(Value) || std::fabs(Value) > Limit) return std::nullopt;
  // Rounding comes before the split, so a time just short of midnight carries into the next day
  // instead of showing 24:00. -1.25 gives day -1 and 06:00.
  const int64_t Ms = static_cast<int64_t>(std::nearbyint(Value * MillisecondsPerDay));
  const int64_t Days = Ms / MillisecondsPerDay;
  const int64_t OfDay = std::llabs(Ms % MillisecondsPerDay);

  TCalendarTime Result;
  int64_t Year = 0;
  CivilFromDays(Days + UnixDayOfDelphiEpoch, Year, Result.Month, Result.Day);
  Result.Year = static_cast<int>(Year);
  Result.Hour = static_cast<int>(OfDay / 3'600'000);
  Result.Minute = static_cast<int>(OfDay / 60'000 % 60);
  Result.Second = static_cast<int>(OfDay / 1'000 % 60);
  Result.Millisecond = static_cast<int>(OfDay % 1'000);
  // Day 0 was a Saturday, hence 6; the second modulo lifts negative remainders, so day -8 gives 5,
  // a Friday.
  Result.DayOfWeek = static_cast<int>(((Days + 6) % 7 + 7) % 7);
  return Result;
}

std::optional<TCalendarTime> DosStampToCalendar(uint32_t Stamp) {
  const uint32_t Time = Stamp & 0xFFFF, Date = Stamp >> 16;
  TCalendarTime C;
  C.Year = 1980 + static_cast<int>(Date >> 9);
  C.Month = static_cast<int>(Date >> 5 & 15);
  C.Day = static_cast<int>(Date & 31);
  C.Hour = static_cast<int>(Time >> 11);
  C.Minute = static_cast<int>(Time >> 5 & 63);
  C.Second = static_cast<int>(2 * (Time & 31));
  if (!IsValidCalendarDate(C.Year, C.Month, C.Day)) return std::nullopt;
  // The bit fields can hold more than a clock shows: a stored second of 30 doubles to 60 and is
  // refused.
  if (C.Hour >= 24 || C.Minute >= 60 || C.Second >= 60) return std::nullopt;
  return C;
}
