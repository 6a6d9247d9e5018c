#include "platform/Clock.h"

#include "platform/win32/SystemTime.h"

double NowLocal() {
  SYSTEMTIME Now;
  GetLocalTime(&Now);
  return SystemTimeToDateTime(Now).value_or(0.0);
}
