/*
 * Date-times here are doubles that count days, with the time of day as the fraction. ComposeStamp
 * splits or shifts them, and the DOS conversions go through calendar fields.
 */
#include "touch/StampComposition.h"

#include <cmath>

#include "platform/Calendar.h"

double WholeDays(double Value) {
  // Casting NaN, an infinity or a value beyond int64_t's range is undefined, so these take trunc
  // instead.
  if (!std::isfinite(Value) || std::fabs(Value) >= 9.0e18) return std::trunc(Value);
  return static_cast<double>(static_cast<int64_t>(Value));
}

double DayFraction(double Value) { return Value - WholeDays(Value); }

double ComposeStamp(double Old, const TStampChoice& Choice) {
  if (const auto* Shift = std::get_if<TStampShift>(&Choice)) return Old + static_cast<double>(Shift->Seconds) / 86400;
  if (const auto* Instant = std::get_if<TStampInstant>(&Choice))
    return WholeDays(Instant->DateTime) + DayFraction(Instant->DateTime);
  const auto& Parts = std::get<TStampParts>(Choice);
  if (Parts.ModifyDate && !Parts.ModifyTime) return WholeDays(Parts.NewDate) + DayFraction(Old);
  if (!Parts.ModifyDate && Parts.ModifyTime) return WholeDays(Old) + DayFraction(Parts.NewTime);
  return WholeDays(Parts.NewDate) + DayFraction(Parts.NewTime);
}

bool IgnoresOldStamp(const TStampChoice& Choice) {
  if (std::holds_alternative<TStampShift>(Choice)) return false;
  const auto* Parts = std::get_if<TStampParts>(&Choice);
  // Must agree with ComposeStamp's branches: parts with equal flags reach its last line, which
  // takes nothing from Old.
  return !Parts || Parts->ModifyDate == Parts->ModifyTime;
}

std::optional<double> DosStampToDateTime(uint32_t Stamp) {
  const auto C = DosStampToCalendar(Stamp);
  if (!C) return std::nullopt;
  return CalendarToDateTime(*C);
}

std::optional<uint32_t> DateTimeToDosStamp(double Value) {
  const auto C = DateTimeToCalendar(Value);
  if (!C || C->Year < 1980 || C->Year > 2099) return std::nullopt;
  // Five bits hold the seconds, so they are halved and an odd one is lost: 13:45:31 gives 15 +
  // 1440 + 26624 = 0x6DAF.
  const uint32_t Time = static_cast<uint32_t>(C->Second / 2 | C->Minute << 5 | C->Hour << 11);
  const uint32_t Date = static_cast<uint32_t>(C->Day | C->Month << 5 | (C->Year - 1980) << 9);
  return Date << 16 | Time;
}
