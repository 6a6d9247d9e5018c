#pragma once
// The rule that composes a new stamp from an old one and the user's choices, and the
// conversions between a header's DOS date-time and a date-time value.
#include <cstdint>
#include <optional>

#include "platform/Calendar.h"

struct StampOptions {
  bool ModifyDate = false;
  double NewDate = 0;  // only its whole days are used
  bool ModifyTime = false;
  double NewTime = 0;  // only its fraction is used
  // Instead of a new date or time, each old stamp moved by this many seconds (a clock
  // that ran in the wrong zone).
  bool Shift = false;
  int64_t ShiftSeconds = 0;
  // A moment given as such (seconds since 1970, UTC), with NewDate and NewTime its UTC
  // wall-clock time: the times that count from 1970 in UTC, in the extra fields and on the
  // archive file, carry the moment itself, whatever the local zone.
  std::optional<int64_t> Instant;
};

// Whether ComposeStamp gives the same value whatever the old stamp: a stamp that cannot be
// read can still take such a one.
bool IgnoresOldStamp(const StampOptions& Options);

// x truncated toward zero, and x minus that.
double WholeDays(double Value);
double DayFraction(double Value);

double ComposeStamp(double Old, const StampOptions& Options);

// Nothing when a field of the stamp is out of range (an invalid date or time).
std::optional<double> DosStampToDateTime(uint32_t Stamp);
// DosStampToCalendar (platform/Calendar.h) gives the same stamp as calendar fields.
// Nothing for a value whose year lies outside 1980 to 2099.
std::optional<uint32_t> DateTimeToDosStamp(double Value);
