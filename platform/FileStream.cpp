#include "platform/FileStream.h"

#include <algorithm>
#include <cstring>

#include "platform/FaultInjection.h"

bool TFileStream::Open(const std::string& FileName, TOpenMode Mode) {
  Close();
  Pos = 0;
  Failure = {};
  BufferStart = BufferLength = 0;
  SetInlineBytes();
  if (!File.Open(FileName, Mode)) {
    Failure = File.Error();
    return false;
  }
  // The first read of a large file takes a few headers' worth: the first header may be all
  // that is read before its entry's data is passed over. A small one comes in whole.
  Exact = File.SizeAtOpen() > SmallFile;
  Capacity = Exact ? ReadAhead : std::max<size_t>(ReadAhead, static_cast<size_t>(File.SizeAtOpen()));
  return true;
}

void TFileStream::Close() {
  File.Close();
  BufferLength = 0;
  SetInlineBytes();
}

void TFileStream::SetInlineBytes() {
  if (FaultsPlanned()) {
    InlineStart = 1;
    InlineEnd = 0;
  } else {
    InlineStart = BufferStart;
    InlineEnd = BufferStart + BufferLength;
  }
}

size_t TFileStream::ReadAt(uint64_t Offset, void* Data, size_t Count) {
  const size_t Done = File.ReadAt(Offset, Data, Count);
  if (!Failure) Failure = File.Error();
  return Done;
}

bool TFileStream::Fill(size_t Asked) {
  size_t Want = Capacity;
  if (Exact) {
    // What was announced from here comes in the same call as what is asked.
    const size_t Announced = Pos >= AnnouncedStart && Pos < AnnouncedEnd ? AnnouncedEnd - Pos : 0;
    Want = std::min(std::max({Asked, Announced, ExactReads}), ReadAhead);
    Exact = false;
  }
  if (Allocated < Capacity) {
    Buffer = std::make_unique_for_overwrite<uint8_t[]>(Capacity);
    Allocated = Capacity;
  }
  // A small file comes in whole from its first byte, wherever it is first read: its end
  // records and its directory, read first, then serve its headers too.
  const bool Small = File.SizeAtOpen() <= SmallFile;
  BufferStart = Small && Pos < Capacity ? 0 : Pos;
  // No more of a small file than it holds: a read past its end would cost a call of its own.
  if (Small && BufferStart < File.SizeAtOpen()) Want = std::min<size_t>(Want, File.SizeAtOpen() - BufferStart);
  BufferLength = ReadAt(BufferStart, Buffer.get(), Want);
  SetInlineBytes();
  return BufferLength > Pos - BufferStart;
}

size_t TFileStream::ReadPastBuffer(void* Data, size_t Count) {
  SetInlineBytes();
  const size_t Allowed = FaultLimit(Count);
  if (Allowed < Count && !Failure) Failure = InjectedSystemError();
  Count = Allowed;
  auto* Out = static_cast<uint8_t*>(Data);
  size_t Done = 0;
  while (Done < Count) {
    if (Buffered(Pos, 1)) {
      const size_t Offset = static_cast<size_t>(Pos - BufferStart);
      const size_t Part = std::min(Count - Done, BufferLength - Offset);
      std::memcpy(Out + Done, Buffer.get() + Offset, Part);
      Done += Part;
      Pos += Part;
    } else if (Count - Done >= Capacity) {
      // A read as large as the buffer gains nothing from it.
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
  SetInlineBytes();
  const size_t Allowed = FaultLimit(Count);
  if (Allowed < Count && !Failure) Failure = InjectedSystemError();
  // What the buffer holds comes from there: a small file's tail is read with its start.
  if (Buffered(Offset, Allowed)) {
    std::memcpy(Data, Buffer.get() + (Offset - BufferStart), Allowed);
    return Allowed;
  }
  return ReadAt(Offset, Data, Allowed);
}

bool TFileStream::MovePastBuffer(int64_t Delta) {
  SetInlineBytes();
  if (!FaultAllowsMove()) return false;
  if (Delta < 0 && static_cast<uint64_t>(-Delta) > Pos) return false;
  return Reposition(Pos + static_cast<uint64_t>(Delta));
}

bool TFileStream::MoveToPastBuffer(uint64_t Offset) {
  SetInlineBytes();
  return FaultAllowsMove() && Reposition(Offset);
}

bool TFileStream::Reposition(uint64_t Offset) {
  if (Offset > static_cast<uint64_t>(INT64_MAX)) return false;
  // Well back before the buffer, or past it over more than a few headers' worth.
  if (Offset + ExactReads < BufferStart || (Offset > BufferStart + BufferLength && Offset > Pos + ExactReads))
    DropBuffer(Offset);
  Pos = Offset;
  return true;
}

const uint8_t* TFileStream::HeldAt(uint64_t Offset, size_t& Count) const {
  if (FaultsPlanned() || !Buffered(Offset, 1)) return nullptr;
  Count = BufferLength - static_cast<size_t>(Offset - BufferStart);
  return Buffer.get() + (Offset - BufferStart);
}

void TFileStream::DropBuffer(uint64_t Offset) {
  BufferStart = Offset;
  BufferLength = 0;
  Exact = File.SizeAtOpen() > SmallFile;
  SetInlineBytes();
}
