#include "platform/FileStream.h"

#include <algorithm>
#include <cstring>

#include "platform/FaultInjection.h"

bool TFileStream::Open(const std::string& FileName, TOpenMode Mode) {
  Close();
  Pos = 0;
  Delivered = 0;
  WriteFailed = false;
  BufferStart = BufferLength = 0;
  // The first reads take only what they need: the first header may be all that is read
  // before its entry's data is passed over.
  Exact = true;
  ExactRead = 0;
  return File.Open(FileName, Mode);
}

bool TFileStream::Close() {
  const bool Whole = !IsOpen() || Flush();
  File.Close();
  BufferLength = 0;
  Gather = false;
  return Whole;
}

size_t TFileStream::ReadAt(uint64_t Offset, void* Data, size_t Count) {
  return File.ReadAt(Offset, Data, FaultLimit(Count, TFaultLayer::System));
}

size_t TFileStream::WriteAt(uint64_t Offset, const void* Data, size_t Count) {
  const size_t Done = File.WriteAt(Offset, Data, FaultLimit(Count, TFaultLayer::System));
  if (Done < Count) WriteFailed = true;
  return Done;
}

bool TFileStream::Fill(size_t Asked) {
  if (!WriteGathered()) return false;
  size_t Want = ReadAhead;
  if (Exact) {
    // What was announced from here comes in the same call as what is asked.
    const size_t Announced = Pos >= AnnouncedStart && Pos < AnnouncedEnd ? AnnouncedEnd - Pos : 0;
    Want = std::min(std::max(Asked, Announced), ReadAhead);
    if (ExactRead + Want <= ExactReads) {
      ExactRead += Want;
    } else {
      Exact = false;
      Want = ReadAhead;
    }
  }
  Buffer.resize(ReadAhead);
  BufferStart = Pos;
  BufferLength = ReadAt(Pos, Buffer.data(), Want);
  return BufferLength > 0;
}

size_t TFileStream::ReadPastBuffer(void* Data, size_t Count) {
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
      if (!WriteGathered()) break;
      const size_t Part = ReadAt(Pos, Out + Done, Count - Done);
      Done += Part;
      Pos += Part;
      break;
    } else if (!Fill(Count - Done)) {
      break;
    }
  }
  return Done;
}

size_t TFileStream::ReadElsewhere(uint64_t Offset, void* Data, size_t Count) {
  Count = FaultLimit(Count);
  // The file must hold what was gathered before it is read past the buffer.
  if (!WriteGathered()) return 0;
  return ReadAt(Offset, Data, Count);
}

size_t TFileStream::Write(const void* Data, size_t Count) {
  if (WriteFailed) return 0;
  const size_t Allowed = FaultLimit(Count);
  if (Gather && Count > 0 && Allowed == Count && Buffered(Pos, Count)) {
    const size_t Offset = static_cast<size_t>(Pos - BufferStart);
    std::memcpy(Buffer.data() + Offset, Data, Count);
    if (DirtyBegin == DirtyEnd) DirtyBegin = DirtyEnd = Offset;
    DirtyBegin = std::min(DirtyBegin, Offset);
    DirtyEnd = std::max(DirtyEnd, Offset + Count);
    GatheredEnds.push_back(Pos + Count);
    Pos += Count;
    return Count;
  }
  if (!WriteGathered()) return 0;
  const size_t Done = WriteAt(Pos, Data, Allowed);
  if (Done < Count) WriteFailed = true;
  else if (Count > 0) ++Delivered;
  // The buffered copy of the bytes just written takes their new values.
  const uint64_t Begin = std::max(Pos, BufferStart);
  const uint64_t End = std::min(Pos + Done, BufferStart + BufferLength);
  if (Begin < End)
    std::memcpy(Buffer.data() + (Begin - BufferStart), static_cast<const uint8_t*>(Data) + (Begin - Pos),
                static_cast<size_t>(End - Begin));
  Pos += Done;
  return Done;
}

// Nothing is gathered once a write failed: the write that failed came first.
bool TFileStream::Flush() { return WriteGathered() && !WriteFailed; }

bool TFileStream::WriteGathered() {
  if (DirtyBegin == DirtyEnd) return true;
  const uint64_t Start = BufferStart + DirtyBegin;
  const size_t Length = DirtyEnd - DirtyBegin;
  const size_t Done = WriteAt(Start, Buffer.data() + DirtyBegin, Length);
  for (const uint64_t End : GatheredEnds)
    if (End <= Start + Done) ++Delivered;
  GatheredEnds.clear();
  DirtyBegin = DirtyEnd = 0;
  // Bytes that did not reach the file must not be read back as if they had.
  if (Done < Length) BufferLength = 0;
  return Done == Length;
}

bool TFileStream::DropBuffer(uint64_t Offset) {
  if (!WriteGathered()) return false;
  BufferStart = Offset;
  BufferLength = 0;
  Exact = true;
  ExactRead = 0;
  return true;
}
