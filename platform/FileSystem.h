#pragma once
// File existence and a file's last-write time in local time.
#include <cstdint>
#include <optional>
#include <string>

// True for an existing file; a directory counts as not existing.
bool FileExists(const std::string& FileName);

// The file's last-write time in local time as a date-time value (milliseconds kept),
// or nothing when it cannot be read.
std::optional<double> FileLastWriteLocal(const std::string& FileName);
