#pragma once
// A file's times as the system keeps them, read and set without the code under test.
#include <cstdint>
#include <string>

#include "platform/Calendar.h"

// In the system's own units (100 ns on Windows, nanoseconds on POSIX), UTC. POSIX keeps no
// creation time: it stays 0 there.
struct TFileTimes {
  int64_t Creation = 0, Access = 0, LastWrite = 0;
  bool operator==(const TFileTimes&) const = default;
};
TFileTimes ReadFileTimes(const std::string& FileName);

// Sets the last-write time to a local calendar time (milliseconds kept) by the system's
// own local-time rule, and the access time to 1 January 2001 00:00 UTC, so that a change
// to the access time shows.
bool SetLastWriteLocal(const std::string& FileName, const TCalendarTime& Local);

// The last-write time in seconds since 1970, UTC, milliseconds dropped.
int64_t LastWriteUnixSeconds(const std::string& FileName);
