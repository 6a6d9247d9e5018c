#pragma once
// The rule that composes a new stamp from an old one and the user's choices, and the
// conversions between a header's DOS date-time and a date-time value.
#include <cstdint>
#include <optional>
#include <variant>

#include "platform/Calendar.h"

// A new date, a new time of day, or both, as the window's pickers give them: what is not
// chosen stays as the old stamp has it.
struct TStampParts {
  bool ModifyDate = false;
  double NewDate = 0;  // only its whole days are used
  bool ModifyTime = false;
  double NewTime = 0;  // only its fraction is used
};

// Each old stamp moved by this many seconds (a clock that ran in the wrong zone).
struct TStampShift {
  int64_t Seconds = 0;
};

// A moment given as such: the stamps get DateTime, its UTC wall-clock time; the times that
// count from 1970 in UTC, in the extra fields and on the archive file, carry the moment
// itself (Seconds since 1970), whatever the local zone.
struct TStampInstant {
  double DateTime = 0;
  int64_t Seconds = 0;
};

using TStampChoice = std::variant<TStampParts, TStampShift, TStampInstant>;

// Whether ComposeStamp gives the same value whatever the old stamp: a stamp that cannot be
// read can still take such a one.
bool IgnoresOldStamp(const TStampChoice& Choice);

// x truncated toward zero, and x minus that.
double WholeDays(double Value);
double DayFraction(double Value);

double ComposeStamp(double Old, const TStampChoice& Choice);

// Nothing when a field of the stamp is out of range (an invalid date or time).
std::optional<double> DosStampToDateTime(uint32_t Stamp);
// DosStampToCalendar (platform/Calendar.h) gives the same stamp as calendar fields.
// Nothing for a value whose year lies outside 1980 to 2099.
std::optional<uint32_t> DateTimeToDosStamp(double Value);
