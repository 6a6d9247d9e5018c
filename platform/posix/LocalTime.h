#pragma once
// Unix times and local date-time values, by the local-time rules of localtime_r and
// mktime (so TZ is honoured).
#include <ctime>
#include <optional>

std::optional<double> UnixTimeToLocalDateTime(time_t Seconds, long Milliseconds);
// The local date-time value to the whole second, or nothing outside what time_t and the
// Windows file time both hold (1601 onward).
std::optional<time_t> LocalDateTimeToUnixTime(double Value);
