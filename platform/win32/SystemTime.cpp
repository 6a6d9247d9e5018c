/*
 * Converts between Win32 SYSTEMTIME and the double date value, both ways by way of separate
 * calendar fields; a year out of bounds or a failed calendar conversion gives nullopt.
 */
#include "platform/SystemTime.h"

#include "platform/Calendar.h"

std::optional<double> SystemTimeToDateTime(const SYSTEMTIME& Time) {
  if (Time.wYear > 9999) return std::nullopt;
  TCalendarTime C;
  C.Year = Time.wYear;
  C.Month = Time.wMonth;
  C.Day = Time.wDay;
  C.Hour = Time.wHour;
  C.Minute = Time.wMinute;
  C.Second = Time.wSecond;
  C.Millisecond = Time.wMilliseconds;
  return CalendarToDateTime(C);
}

std::optional<SYSTEMTIME> DateTimeToSystemTime(double Value) {
  const auto C = DateTimeToCalendar(Value);
  // Year 0 or a negative year would wrap in the cast to the unsigned WORD; 30827 is the last year
  // a SYSTEMTIME can hold.
  if (!C || C->Year < 1 || C->Year > 30827) return std::nullopt;
  SYSTEMTIME Time{};
  Time.wYear = static_cast<WORD>(C->Year);
  Time.wMonth = static_cast<WORD>(C->Month);
  Time.wDayOfWeek = static_cast<WORD>(C->DayOfWeek);
  Time.wDay = static_cast<WORD>(C->Day);
  Time.wHour = static_cast<WORD>(C->Hour);
  Time.wMinute = static_cast<WORD>(C->Minute);
  Time.wSecond = static_cast<WORD>(C->Second);
  Time.wMilliseconds = static_cast<WORD>(C->Millisecond);
  return Time;
}
