/*
 * Gives the current local time, or 0.0 if it does not convert.
 */
#include "platform/Clock.h"

#include "platform/SystemTime.h"

double NowLocal() {
  SYSTEMTIME Now;
  GetLocalTime(&Now);
  return SystemTimeToDateTime(Now).value_or(0.0);
}
