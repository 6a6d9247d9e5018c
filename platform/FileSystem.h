#pragma once
// File existence and a file's last-write time in local time; removing and renaming the
// files a touch keeps beside an archive.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/SystemError.h"

// Name as a full path against the current folder, so that a later change of folder
// cannot make it name another file; Name itself when the system cannot say.
std::string FullPathName(const std::string& Name);

// Name as a full path with every symbolic link on the way resolved: the one name of the
// file itself, whichever name it was reached by. FullPathName(Name) when the system cannot
// say (a file that is not there).
std::string ResolvedPathName(const std::string& Name);

// What tells a file from every other on the system, whatever its name: the device and the
// inode (on Windows the volume's serial number and the file index), and how many names
// (hard links) it has.
struct TFileIdentity {
  uint64_t Device = 0, Index = 0;
  uint32_t Links = 0;
  bool SameFile(const TFileIdentity& Other) const { return Device == Other.Device && Index == Other.Index; }
};
// Nothing when the path names nothing the system can tell.
std::optional<TFileIdentity> FileIdentityOf(const std::string& Name);

// What a path names. Other is anything but a file or a folder (a device, a pipe, a socket),
// from which a read may never return; it is told without reading a byte.
enum class TPathKind { Missing, Folder, RegularFile, Other };
TPathKind PathKindOf(const std::string& FileName);

// Whether the file is there and may not be written: no write permission for anyone on
// POSIX, the read-only attribute on Windows (which the backends' writers both refuse).
bool IsReadOnlyFile(const std::string& FileName);

// The file's last-write time in local time as a date-time value (milliseconds kept),
// or nothing when it cannot be read.
std::optional<double> FileLastWriteLocal(const std::string& FileName);

// Removes a file. True when it is gone, also when it was not there.
bool RemoveFile(const std::string& FileName, TSystemError& Error);
// What was created or removed in the folder that holds FileName is on the disk, not only in
// the system's cache.
bool FlushFolderOf(const std::string& FileName);
// A new, empty file of a name no other has, in the user's folder for temporary files,
// its name starting with Prefix; empty when none can be made.
std::string NewTemporaryFile(const std::string& Prefix);

// Room for up to Count files open at once, made while one thread runs: how many may be
// open, after the system's limit for the process. (A POSIX system grows a process's table
// of descriptors by waiting for all its threads, some milliseconds each time.)
size_t RoomForOpenFiles(size_t Count);

// Renames From to To, replacing To; across volumes, a copy and a removal.
bool MoveFileReplacing(const std::string& From, const std::string& To, TSystemError& Error);
