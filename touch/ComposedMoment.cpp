/*
 * Gives a composed stamp as UTC seconds; only a choice without an instant needs converting.
 */
#include "touch/ComposedMoment.h"

#include "platform/UtcTime.h"

std::optional<int64_t> ComposedMoment(const TStampChoice& Choice, double Value) {
  if (const auto* Instant = std::get_if<TStampInstant>(&Choice)) return Instant->Seconds;
  return LocalDateTimeToUtcUnix(Value);
}
