#pragma once
// File existence and a file's last-write time in local time.
#include <cstdint>
#include <optional>
#include <string>

// Name as a full path against the current folder, so that a later change of folder
// cannot make it name another file; Name itself when the system cannot say.
std::string FullPathName(const std::string& Name);

// What a path names. Other is anything but a file or a folder (a device, a pipe, a socket),
// from which a read may never return; it is told without reading a byte.
enum class TPathKind { Missing, Folder, RegularFile, Other };
TPathKind PathKindOf(const std::string& FileName);

// The file's last-write time in local time as a date-time value (milliseconds kept),
// or nothing when it cannot be read.
std::optional<double> FileLastWriteLocal(const std::string& FileName);
