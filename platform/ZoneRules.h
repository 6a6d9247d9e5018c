#pragma once
// Whether the local-time rules asked for can be found, and when they are looked up.
#include <string>

// The TZ setting, as TZ=VALUE, when it names a zone whose rules are not on this system (the
// C library then counts local time as UTC, and says nothing); empty otherwise.
std::string MissingZoneSetting();

// The local-time rules are looked up once, at a run's first conversion, and kept: TZ does
// not change under a program. One that changes it (a test of several zones) calls this, and
// the conversions follow the new zone.
void FollowZoneSetting();
