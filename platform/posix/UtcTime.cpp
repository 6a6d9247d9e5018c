/*
 * Converts a local date-time value to Unix seconds, or nothing where LocalDateTimeToUnixTime gives
 * nothing.
 */
#include "platform/UtcTime.h"

#include "platform/posix/LocalTime.h"

std::optional<int64_t> LocalDateTimeToUtcUnix(double Value) {
  const auto Seconds = LocalDateTimeToUnixTime(Value);
  if (!Seconds) return std::nullopt;
  return static_cast<int64_t>(*Seconds);
}
