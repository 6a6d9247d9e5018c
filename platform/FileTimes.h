#pragma once
// Sets a file's last-write time from its current one, in local time, or to a moment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Opens the file for reading and writing (others may read), reads its last-write time,
// turns it into local time as a date-time value, asks Compose for the new value and sets
// the last-write time to that value in local time, to the whole second (milliseconds
// dropped after rounding). Creation and access times stay. False when any step fails;
// the file then keeps its old time.
bool ReplaceLastWriteTime(const std::string& FileName, const std::function<double(double)>& Compose);

// The file's last-write time as whole seconds since 1970 UTC (a fraction dropped), or
// nothing when it cannot be read.
std::optional<int64_t> FileLastWriteUnix(const std::string& FileName);
// Sets the last-write time to UnixSeconds, opening the file as ReplaceLastWriteTime does;
// creation and access times stay. False when it cannot.
bool SetLastWriteUnix(const std::string& FileName, int64_t UnixSeconds);
