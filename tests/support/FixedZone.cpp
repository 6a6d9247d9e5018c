/*
 * On POSIX, swaps TZ for the object's lifetime, calling tzset after each change so the C library
 * takes it up.
 */
#include "tests/support/FixedZone.h"

#include <cstdlib>
#include <ctime>

#ifdef _WIN32
TFixedZone::TFixedZone(const char*) {}
TFixedZone::~TFixedZone() {}
#else
TFixedZone::TFixedZone(const char* Rule) {
  if (const char* Old = std::getenv("TZ")) Saved = Old;
  setenv("TZ", Rule, 1);
  tzset();
}

TFixedZone::~TFixedZone() {
  if (Saved) setenv("TZ", Saved->c_str(), 1);
  else unsetenv("TZ");
  tzset();
}
#endif
