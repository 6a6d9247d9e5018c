/*
 * Swaps the process's TZ for the given rule, then restores the old value or its absence; on
 * Windows it does nothing.
 */
#include "tests/support/FixedZone.h"

#include <cstdlib>

#include "platform/ZoneRules.h"

#ifdef _WIN32
TFixedZone::TFixedZone(const char*) {}
TFixedZone::~TFixedZone() {}
#else
TFixedZone::TFixedZone(const char* Rule) {
  if (const char* Old = std::getenv("TZ")) Saved = Old;
  setenv("TZ", Rule, 1);
  FollowZoneSetting();
}

TFixedZone::~TFixedZone() {
  if (Saved) setenv("TZ", Saved->c_str(), 1);
  else unsetenv("TZ");
  FollowZoneSetting();
}
#endif
