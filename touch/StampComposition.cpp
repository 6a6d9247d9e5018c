#include "touch/StampComposition.h"

#include <cmath>

#include "platform/Calendar.h"

double WholeDays(double Value) {
  if (!std::isfinite(Value) || std::fabs(Value) >= 9.0e18) return std::trunc(Value);
  return static_cast<double>(static_cast<int64_t>(Value));
}

double DayFraction(double Value) { return Value - WholeDays(Value); }

double ComposeStamp(double Old, const StampOptions& Options) {
  if (Options.Shift) return Old + static_cast<double>(Options.ShiftSeconds) / 86400;
  if (Options.ModifyDate && !Options.ModifyTime) return WholeDays(Options.NewDate) + DayFraction(Old);
  if (!Options.ModifyDate && Options.ModifyTime) return WholeDays(Old) + DayFraction(Options.NewTime);
  return WholeDays(Options.NewDate) + DayFraction(Options.NewTime);
}

bool IgnoresOldStamp(const StampOptions& Options) { return !Options.Shift && Options.ModifyDate == Options.ModifyTime; }

std::optional<double> DosStampToDateTime(uint32_t Stamp) {
  const auto C = DosStampToCalendar(Stamp);
  if (!C) return std::nullopt;
  return CalendarToDateTime(*C);
}

std::optional<uint32_t> DateTimeToDosStamp(double Value) {
  const auto C = DateTimeToCalendar(Value);
  if (!C || C->Year < 1980 || C->Year > 2099) return std::nullopt;
  const uint32_t Time = static_cast<uint32_t>(C->Second / 2 | C->Minute << 5 | C->Hour << 11);
  const uint32_t Date = static_cast<uint32_t>(C->Day | C->Month << 5 | (C->Year - 1980) << 9);
  return Date << 16 | Time;
}
