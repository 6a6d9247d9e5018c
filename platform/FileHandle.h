#pragma once
// The operating system's open file, owned once. A call that fails keeps the system's reason
// (Error); a read or a write clears it first, so that after a short read it tells a failure
// from the end of the file. The rules are the same on every system and kept here once (the
// fault seam's turn before a call, the retry of a transfer until it is whole, a short write
// as a failure, the disk log); each backend gives the system calls under them, one a call.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/SystemError.h"

enum class TOpenMode {
  Read,       // others may read, not write
  ReadWrite,  // existing file only; others may read, not write
  // A new file only, never one that is there, nor one a symbolic link points to; read and
  // write; others may read.
  Create
};

class TFileHandle {
public:
  TFileHandle() = default;
  ~TFileHandle();
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  // A regular file only; the open never waits.
  bool Open(const std::string& FileName, TOpenMode Mode);
  // A new file in the system's folder for temporary files, gone once it is closed.
  bool OpenTemporary();
  bool IsOpen() const { return Handle != Invalid; }
  void Close();

  // Each reports how many bytes it moved; none throws for missing data. Each names its
  // offset, so no seek goes before it and the handle keeps no position that matters. A
  // write that moves fewer bytes than asked failed, with the system's reason kept.
  size_t ReadAt(uint64_t Offset, void* Buffer, size_t Count);
  size_t WriteAt(uint64_t Offset, const void* Buffer, size_t Count);
  bool Size(uint64_t& Result) const;
  // The file's length as the open found it.
  uint64_t SizeAtOpen() const { return OpenSize; }
  // What was written is on the disk, not only in the system's cache: the data, and what
  // reading it back needs (its length), not the times.
  bool Flush();
  // Starts writing what was written to the disk, without waiting: the flushes of several
  // files that follow then wait for their writes together, not one after the other. Where
  // the system has no such call, nothing.
  void StartFlush();
  // The last-write time in nanoseconds since 1970 (UTC), and setting it back alone.
  std::optional<int64_t> LastWriteTime();
  bool SetLastWriteTime(int64_t Nanoseconds);

  TSystemError Error() const { return LastError; }

  // The raw descriptor or HANDLE, for the file time services of the same backend.
  intptr_t Native() const { return Handle; }

private:
  static constexpr intptr_t Invalid = -1;
  intptr_t Handle = Invalid;
  uint64_t OpenSize = 0;
  TSystemError LastError;

  bool Failed() {
    LastError = LastSystemError();
    return false;
  }
  bool Injected() {
    LastError = InjectedSystemError();
    return false;
  }

  // The backend's calls, each one call of the system (an open with the checks that keep
  // only a regular file): each tells whether it succeeded, a failure with the system's
  // reason in LastError.
  bool SystemOpen(const std::string& FileName, TOpenMode Mode);  // sets Handle and OpenSize
  bool SystemOpenTemporary();
  void SystemClose();
  // One transfer at Offset: the bytes it moved (none at the file's end), or a failure, or
  // a signal that came before any byte moved (asked again). A write that moves nothing
  // without a reason fails as a full disk.
  struct TTransfer {
    size_t Bytes = 0;
    bool Failed = false;
    bool Interrupted = false;
  };
  TTransfer SystemRead(uint64_t Offset, void* Buffer, size_t Count);
  TTransfer SystemWrite(uint64_t Offset, const void* Buffer, size_t Count);
  bool SystemFlush();
  bool SystemSetLastWriteTime(int64_t Nanoseconds);
};
