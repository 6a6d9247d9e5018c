#include "platform/FileStream.h"

#include "platform/FaultInjection.h"

bool TFileStream::Open(const std::string& FileName, TOpenMode Mode) {
  Pos = 0;
  Synced = true;
  return File.Open(FileName, Mode);
}

bool TFileStream::Sync() {
  if (!Synced) Synced = File.SeekTo(Pos);
  return Synced;
}

size_t TFileStream::Read(void* Buffer, size_t Count) {
  Count = FaultLimit(Count);
  if (!Sync()) return 0;
  const size_t Done = File.Read(Buffer, Count);
  Pos += Done;
  return Done;
}

size_t TFileStream::Write(const void* Buffer, size_t Count) {
  Count = FaultLimit(Count);
  if (!Sync()) return 0;
  const size_t Done = File.Write(Buffer, Count);
  Pos += Done;
  return Done;
}

bool TFileStream::Move(int64_t Delta) {
  if (!FaultAllowsMove()) return false;
  if (Delta < 0 && static_cast<uint64_t>(-Delta) > Pos) return false;
  return Reposition(Pos + static_cast<uint64_t>(Delta));
}

bool TFileStream::MoveTo(uint64_t Offset) { return FaultAllowsMove() && Reposition(Offset); }

bool TFileStream::Reposition(uint64_t Offset) {
  if (Offset > static_cast<uint64_t>(INT64_MAX)) return false;
  if (Offset != Pos) Synced = false;
  Pos = Offset;
  return true;
}
