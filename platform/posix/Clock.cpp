/*
 * Cuts the realtime clock to milliseconds, giving 0.0 when local conversion yields nothing.
 */
#include "platform/Clock.h"

#include <ctime>

#include "platform/posix/LocalTime.h"

double NowLocal() {
  struct timespec Now {};
  clock_gettime(CLOCK_REALTIME, &Now);
  return UnixTimeToLocalDateTime(Now.tv_sec, Now.tv_nsec / 1'000'000).value_or(0.0);
}
