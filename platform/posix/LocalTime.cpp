#include "platform/posix/LocalTime.h"

#include "platform/Calendar.h"

std::optional<double> UnixTimeToLocalDateTime(time_t Seconds, long Milliseconds) {
  struct tm Local {};
  if (localtime_r(&Seconds, &Local) == nullptr) return std::nullopt;
  TCalendarTime Time;
  Time.Year = Local.tm_year + 1900;
  Time.Month = Local.tm_mon + 1;
  Time.Day = Local.tm_mday;
  Time.Hour = Local.tm_hour;
  Time.Minute = Local.tm_min;
  Time.Second = Local.tm_sec > 59 ? 59 : Local.tm_sec;
  Time.Millisecond = static_cast<int>(Milliseconds);
  if (Time.Year > 9999) return std::nullopt;
  return CalendarToDateTime(Time);
}

std::optional<time_t> LocalDateTimeToUnixTime(double Value) {
  const auto Time = DateTimeToCalendar(Value);
  if (!Time || Time->Year < 1601 || Time->Year > 30827) return std::nullopt;
  struct tm Local {};
  Local.tm_year = Time->Year - 1900;
  Local.tm_mon = Time->Month - 1;
  Local.tm_mday = Time->Day;
  Local.tm_hour = Time->Hour;
  Local.tm_min = Time->Minute;
  Local.tm_sec = Time->Second;
  Local.tm_isdst = -1;
  Local.tm_wday = -1;  // mktime fills it in on success only; -1 is also a valid time
  const time_t Result = mktime(&Local);
  if (Local.tm_wday < 0) return std::nullopt;
  return Result;
}
