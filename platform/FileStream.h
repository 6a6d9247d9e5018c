#pragma once
// A positioned stream over one open file: the reads, writes and relative moves
// that the record operations use. Short data is a value: every call reports
// what it moved, and a move past the end of the file is allowed.
#include "platform/FileHandle.h"

class TFileStream {
public:
  bool Open(const std::string& FileName, TOpenMode Mode);
  bool IsOpen() const { return File.IsOpen(); }
  void Close() { File.Close(); }

  size_t Read(void* Buffer, size_t Count);
  size_t Write(const void* Buffer, size_t Count);
  // Moves by Delta from the current position; false when the result would lie before 0.
  bool Move(int64_t Delta);
  bool MoveTo(uint64_t Offset);
  uint64_t Position() const { return Pos; }
  bool Size(uint64_t& Result) const { return File.Size(Result); }

private:
  TFileHandle File;
  uint64_t Pos = 0;
  bool Synced = true;  // the OS position equals Pos
  bool Sync();
  bool Reposition(uint64_t Offset);
};
