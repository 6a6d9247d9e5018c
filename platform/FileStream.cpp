#include "platform/FileStream.h"

#include <algorithm>
#include <cstring>

#include "platform/FaultInjection.h"

bool TFileStream::Open(const std::string& FileName, TOpenMode Mode) {
  Close();
  Pos = FilePos = 0;
  FilePosKnown = true;
  return File.Open(FileName, Mode);
}

void TFileStream::Close() {
  if (IsOpen()) Flush();
  File.Close();
  BufferLength = 0;
  Gather = false;
}

bool TFileStream::Buffered(uint64_t Offset, size_t Count) const {
  return Offset >= BufferStart && Offset - BufferStart <= BufferLength &&
         Count <= BufferLength - (Offset - BufferStart);
}

bool TFileStream::SeekFile(uint64_t Offset) {
  if (FilePosKnown && FilePos == Offset) return true;
  FilePosKnown = FaultAllowsMove(TFaultLayer::System) && File.SeekTo(Offset);
  FilePos = Offset;
  return FilePosKnown;
}

size_t TFileStream::ReadAt(uint64_t Offset, void* Data, size_t Count) {
  if (!SeekFile(Offset)) return 0;
  const size_t Done = File.Read(Data, FaultLimit(Count, TFaultLayer::System));
  FilePos = Offset + Done;
  FilePosKnown = Done == Count;  // after a failure the system's position is not known
  return Done;
}

size_t TFileStream::WriteAt(uint64_t Offset, const void* Data, size_t Count) {
  if (!SeekFile(Offset)) return 0;
  const size_t Done = File.Write(Data, FaultLimit(Count, TFaultLayer::System));
  FilePos = Offset + Done;
  FilePosKnown = Done == Count;
  return Done;
}

bool TFileStream::Fill() {
  if (!Flush()) return false;
  Buffer.resize(ReadAhead);
  BufferStart = Pos;
  BufferLength = ReadAt(Pos, Buffer.data(), Buffer.size());
  return BufferLength > 0;
}

size_t TFileStream::Read(void* Data, size_t Count) {
  Count = FaultLimit(Count);
  auto* Out = static_cast<uint8_t*>(Data);
  size_t Done = 0;
  while (Done < Count) {
    if (Buffered(Pos, 1)) {
      const size_t Offset = static_cast<size_t>(Pos - BufferStart);
      const size_t Part = std::min(Count - Done, BufferLength - Offset);
      std::memcpy(Out + Done, Buffer.data() + Offset, Part);
      Done += Part;
      Pos += Part;
    } else if (Count - Done >= ReadAhead) {
      // A read as large as the buffer gains nothing from it.
      if (!Flush()) break;
      const size_t Part = ReadAt(Pos, Out + Done, Count - Done);
      Done += Part;
      Pos += Part;
      break;
    } else if (!Fill()) {
      break;
    }
  }
  return Done;
}

size_t TFileStream::Write(const void* Data, size_t Count) {
  Count = FaultLimit(Count);
  if (Gather && Count > 0 && Buffered(Pos, Count)) {
    const size_t Offset = static_cast<size_t>(Pos - BufferStart);
    std::memcpy(Buffer.data() + Offset, Data, Count);
    if (DirtyBegin == DirtyEnd) DirtyBegin = DirtyEnd = Offset;
    DirtyBegin = std::min(DirtyBegin, Offset);
    DirtyEnd = std::max(DirtyEnd, Offset + Count);
    Pos += Count;
    return Count;
  }
  if (!Flush()) return 0;
  const size_t Done = WriteAt(Pos, Data, Count);
  // The buffered copy of the bytes just written takes their new values.
  const uint64_t Begin = std::max(Pos, BufferStart);
  const uint64_t End = std::min(Pos + Done, BufferStart + BufferLength);
  if (Begin < End)
    std::memcpy(Buffer.data() + (Begin - BufferStart), static_cast<const uint8_t*>(Data) + (Begin - Pos),
                static_cast<size_t>(End - Begin));
  Pos += Done;
  return Done;
}

bool TFileStream::Flush() {
  if (DirtyBegin == DirtyEnd) return true;
  const size_t Length = DirtyEnd - DirtyBegin;
  const bool Whole = WriteAt(BufferStart + DirtyBegin, Buffer.data() + DirtyBegin, Length) == Length;
  DirtyBegin = DirtyEnd = 0;
  // Bytes that did not reach the file must not be read back as if they had.
  if (!Whole) BufferLength = 0;
  return Whole;
}

bool TFileStream::Move(int64_t Delta) {
  if (!FaultAllowsMove()) return false;
  if (Delta < 0 && static_cast<uint64_t>(-Delta) > Pos) return false;
  return Reposition(Pos + static_cast<uint64_t>(Delta));
}

bool TFileStream::MoveTo(uint64_t Offset) { return FaultAllowsMove() && Reposition(Offset); }

bool TFileStream::Reposition(uint64_t Offset) {
  if (Offset > static_cast<uint64_t>(INT64_MAX)) return false;
  Pos = Offset;
  return true;
}
