#include "touch/ComposedMoment.h"

#include "platform/UtcTime.h"

std::optional<int64_t> ComposedMoment(const StampOptions& Options, double Value) {
  return Options.Instant ? Options.Instant : LocalDateTimeToUtcUnix(Value);
}
