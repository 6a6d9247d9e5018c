#pragma once
// The operating system's open file, owned once; one backend per OS.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TOpenMode {
  Read,      // others may read, not write
  ReadWrite  // existing file only; others may read, not write
};

class TFileHandle {
public:
  TFileHandle() = default;
  ~TFileHandle();
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  // A regular file only; the open never waits.
  bool Open(const std::string& FileName, TOpenMode Mode);
  bool IsOpen() const { return Handle != Invalid; }
  void Close();

  // Each reports how many bytes it moved; none throws for missing data. Each names its
  // offset, so no seek goes before it and the handle keeps no position that matters.
  size_t ReadAt(uint64_t Offset, void* Buffer, size_t Count);
  size_t WriteAt(uint64_t Offset, const void* Buffer, size_t Count);
  bool Size(uint64_t& Result) const;

  // The raw descriptor or HANDLE, for the file time services of the same backend.
  intptr_t Native() const { return Handle; }

private:
  static constexpr intptr_t Invalid = -1;
  intptr_t Handle = Invalid;
};
