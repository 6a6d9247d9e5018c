#pragma once
// A local date-time value as the UTC moment it names, by the local-time rules in force on
// that date (daylight saving included).
#include <cstdint>
#include <optional>

// Seconds since 1970 UTC, the milliseconds rounded and then dropped; nothing before 1601
// or where the system cannot convert.
std::optional<int64_t> LocalDateTimeToUtcUnix(double Value);
