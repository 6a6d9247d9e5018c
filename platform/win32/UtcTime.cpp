#include "platform/UtcTime.h"

#include <windows.h>

#include "platform/SystemTime.h"

// TzSpecificLocalTimeToSystemTime applies the rules of the given date, as mktime does on
// POSIX; LocalFileTimeToFileTime would apply today's daylight-saving bias to every date.
std::optional<int64_t> LocalDateTimeToUtcUnix(double Value) {
  auto Local = DateTimeToSystemTime(Value);
  if (!Local) return std::nullopt;
  Local->wMilliseconds = 0;
  SYSTEMTIME Utc;
  FILETIME Time;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &*Local, &Utc) || !SystemTimeToFileTime(&Utc, &Time))
    return std::nullopt;
  const int64_t Ticks = static_cast<int64_t>(static_cast<uint64_t>(Time.dwHighDateTime) << 32 | Time.dwLowDateTime);
  constexpr int64_t TicksPerSecond = 10'000'000, UnixEpochTicks = 116'444'736'000'000'000;
  return (Ticks - UnixEpochTicks) / TicksPerSecond;
}
