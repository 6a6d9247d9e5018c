#include "platform/ZoneRules.h"

// Windows keeps its zones' rules itself; TZ plays no part in the program's local time.
std::string MissingZoneSetting() { return {}; }
void FollowZoneSetting() {}
