#pragma once
// SYSTEMTIME and date-time values, for the Windows layers (the Windows backend only builds it).
#include <windows.h>

#include <optional>

// Nothing for a year after 9999, which no date-time value holds.
std::optional<double> SystemTimeToDateTime(const SYSTEMTIME& Time);
// Rounded to whole milliseconds; nothing outside the years a SYSTEMTIME can hold.
std::optional<SYSTEMTIME> DateTimeToSystemTime(double Value);
