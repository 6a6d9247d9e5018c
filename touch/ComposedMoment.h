#pragma once
// The moment a composed stamp stands for where times count seconds from 1970 in UTC (the
// extra fields' times, the archive file's own time).
#include <cstdint>
#include <optional>

#include "touch/StampComposition.h"

// The choice's instant when it is one; else Value, a local date and time, by the local-time
// rules of its date. Nothing where the system cannot convert.
std::optional<int64_t> ComposedMoment(const TStampChoice& Choice, double Value);
