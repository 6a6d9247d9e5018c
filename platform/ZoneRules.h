#pragma once
// Whether the local-time rules asked for can be found.
#include <string>

// The TZ setting, as TZ=VALUE, when it names a zone whose rules are not on this system (the
// C library then counts local time as UTC, and says nothing); empty otherwise.
std::string MissingZoneSetting();
