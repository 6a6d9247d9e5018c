#include "platform/posix/LocalTime.h"

#include <array>
#include <atomic>
#include <ctime>
#include <limits>
#include <mutex>

#include "platform/Calendar.h"
#include "platform/ZoneRules.h"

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

// mktime consults the zone's rules afresh on every call (glibc looks at the zone file each
// time), and a touch converts a value for nearly every header. Away from a change of the
// rules the offset from UTC stays the same for a whole local hour, so each thread keeps the
// offsets of the hours it has met and asks mktime only for new hours, and for every value of
// an hour in which the offset changes. The zone (TZ) is the run's: it is not looked up again
// for each conversion, only when FollowZoneSetting says it changed.
//
// In a repeated hour mktime picks whichever moment lies nearer its previous answer; here
// it always gets an answer of the hour before first, so the earlier moment comes out,
// whatever was converted before.

namespace {

constexpr int64_t SecondsPerHour = 3600;
constexpr int64_t UnixEpochDay = 25569;  // 1 January 1970 as a day number

// glibc's mktime keeps its last answer as the next guess: calls from several threads
// must not mix, or the repeated hour's answer would depend on them.
std::mutex MktimeLock;

std::optional<time_t> CallMktime(int64_t LocalAsUtc) {
  const time_t Seconds = static_cast<time_t>(LocalAsUtc);
  struct tm Local {};
  if (gmtime_r(&Seconds, &Local) == nullptr) return std::nullopt;
  Local.tm_isdst = -1;
  Local.tm_wday = -1;  // mktime fills it in on success only; -1 is also a valid time
  const time_t Result = mktime(&Local);
  if (Local.tm_wday < 0) return std::nullopt;
  return Result;
}

// The answer for LocalAsUtc right after one for the hour before.
std::optional<time_t> MktimeAfterHourBefore(int64_t LocalAsUtc) {
  CallMktime(LocalAsUtc - SecondsPerHour);
  return CallMktime(LocalAsUtc);
}

struct THourOffset {
  int64_t Hour = std::numeric_limits<int64_t>::min();
  bool Steady = false;  // one offset for the whole hour
  int64_t Offset = 0;   // local minus UTC, when Steady
};

// Bumped when the zone is to be looked up again (FollowZoneSetting).
std::atomic<unsigned> ZoneSetting{1};

struct TZoneCache {
  unsigned Seen = 0;  // the ZoneSetting the offsets were found under
  std::array<THourOffset, 256> Hours;

  void Follow() {
    const unsigned Now = ZoneSetting.load(std::memory_order_acquire);
    if (Seen == Now) return;
    Seen = Now;
    Hours.fill({});
  }
};

THourOffset FindHourOffset(int64_t Hour) {
  const int64_t First = Hour * SecondsPerHour, Last = First + SecondsPerHour - 1;
  std::lock_guard<std::mutex> Guard(MktimeLock);
  const auto AtFirst = MktimeAfterHourBefore(First);
  const auto AtLast = AtFirst ? CallMktime(Last) : std::nullopt;
  if (!AtLast || First - *AtFirst != Last - *AtLast) return {Hour, false};
  return {Hour, true, First - *AtFirst};
}

int64_t FloorDiv(int64_t A, int64_t B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

}  // namespace

std::optional<time_t> LocalDateTimeToUnixTime(double Value) {
  const auto Time = DateTimeToCalendar(Value);
  if (!Time || Time->Year < 1601 || Time->Year > 30827) return std::nullopt;
  // The local fields counted as if they were UTC.
  const int64_t Local = (DayNumber(Time->Year, Time->Month, Time->Day) - UnixEpochDay) * 86'400 +
                        Time->Hour * SecondsPerHour + Time->Minute * 60 + Time->Second;
  const int64_t Hour = FloorDiv(Local, SecondsPerHour);

  thread_local TZoneCache Cache;
  Cache.Follow();
  THourOffset& Slot = Cache.Hours[static_cast<size_t>(Hour) % Cache.Hours.size()];
  if (Slot.Hour != Hour) Slot = FindHourOffset(Hour);
  if (Slot.Steady) return static_cast<time_t>(Local - Slot.Offset);
  std::lock_guard<std::mutex> Guard(MktimeLock);
  return MktimeAfterHourBefore(Local);
}

void FollowZoneSetting() {
  tzset();
  ZoneSetting.fetch_add(1, std::memory_order_acq_rel);
}
