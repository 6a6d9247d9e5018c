#include "touch/Journal.h"

#include <algorithm>
#include <cstring>

#include "archive/Crc32.h"
#include "archive/ZipRecords.h"
#include "platform/FileSystem.h"

namespace {

constexpr uint8_t Magic[8] = {'S', 'T', 'A', 'M', 'P', 'J', 'N', 'L'};
constexpr uint32_t Version = 1;
constexpr size_t FixedHeadSize = sizeof Magic + 4 + 8 + 8 + 2;
constexpr uint8_t LengthBits = 0x3F, SameOld = 0x40, SameNew = 0x80;
constexpr size_t ChunkSize = 64 * 1024;

}  // namespace

// Beside the file itself, whichever name it was reached by: a touch through a symbolic link
// and a later look through the real name meet the same journal.
std::string JournalPathOf(const std::string& ArchivePath) {
  return ResolvedPathName(ArchivePath) + ".stampora-journal";
}

TJournalWriter::TJournalWriter(TFileHandle& File, const TJournalHead& Head) : File(File) {
  Buffer.reserve(ChunkSize + 2 * MaxRegionLength + 16);
  uint8_t Bytes[FixedHeadSize];
  const size_t PathLength = std::min<size_t>(Head.Archive.size(), 0xFFFF);
  std::memcpy(Bytes, Magic, sizeof Magic);
  WriteLE32(Bytes + 8, Version);
  WriteLE64(Bytes + 12, Head.ArchiveLength);
  WriteLE64(Bytes + 20, static_cast<uint64_t>(Head.LastWrite));
  Bytes[28] = static_cast<uint8_t>(PathLength);
  Bytes[29] = static_cast<uint8_t>(PathLength >> 8);
  Put(Bytes, FixedHeadSize);
  Put(reinterpret_cast<const uint8_t*>(Head.Archive.data()), PathLength);
}

bool TJournalWriter::Spill() {
  if (Failed) return false;
  if (File.WriteAt(Written, Buffer.data(), Buffer.size()) != Buffer.size()) return Failed = true, false;
  Crc = Crc32(Buffer.data(), Buffer.size(), Crc);
  Written += Buffer.size();
  Buffer.clear();
  return true;
}

bool TJournalWriter::Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length) {
  if (Failed || Length == 0 || Length > MaxRegionLength || Offset < PreviousEnd) return false;
  const bool LengthAsBefore = Count > 0 && Length == Previous.Length;
  const bool OldAsBefore = LengthAsBefore && std::equal(Old, Old + Length, Previous.Old.data());
  const bool NewAsBefore = LengthAsBefore && std::equal(New, New + Length, Previous.New.data());
  // The record is laid out here, then appended in one piece.
  uint8_t Record[1 + 10 + 2 * MaxRegionLength];
  size_t Size = 0;
  Record[Size++] = static_cast<uint8_t>(Length | (OldAsBefore ? SameOld : 0) | (NewAsBefore ? SameNew : 0));
  for (uint64_t Gap = Offset - PreviousEnd;; Gap >>= 7) {
    Record[Size++] = static_cast<uint8_t>((Gap & 0x7F) | (Gap >= 0x80 ? 0x80 : 0));
    if (Gap < 0x80) break;
  }
  if (!OldAsBefore) Size = static_cast<size_t>(std::copy(Old, Old + Length, Record + Size) - Record);
  if (!NewAsBefore) Size = static_cast<size_t>(std::copy(New, New + Length, Record + Size) - Record);
  Put(Record, Size);
  Previous.Length = Length;
  std::copy(Old, Old + Length, Previous.Old.data());
  std::copy(New, New + Length, Previous.New.data());
  PreviousEnd = Offset + Length;
  ++Count;
  return Buffer.size() < ChunkSize || Spill();
}

bool TJournalWriter::Finish(bool Durable) {
  uint8_t End[1 + 8];
  End[0] = 0;
  WriteLE64(End + 1, Count);
  Put(End, sizeof End);
  // The sum goes out with what it sums: a small journal is one write.
  uint8_t Sum[4];
  WriteLE32(Sum, Crc32(Buffer.data(), Buffer.size(), Crc));
  Put(Sum, sizeof Sum);
  return Spill() && (!Durable || File.Flush());
}

bool TJournalReader::Bytes(uint8_t* Data, size_t Length) {
  // Most regions lie wholly in the buffer: one copy, no loop.
  if (Length <= Held - At) {
    std::copy(Buffer.get() + At, Buffer.get() + At + Length, Data);
    At += Length;
    return true;
  }
  while (Length > 0) {
    if (At == Held) {
      if (ReadFailed || Exhausted) return false;
      BufferStart += Held;
      if (!Buffer) Buffer = std::make_unique_for_overwrite<uint8_t[]>(ChunkSize);
      Held = File.ReadAt(BufferStart, Buffer.get(), ChunkSize);
      At = 0;
      // A read that failed stays failed: no later byte may stand in for the missing ones.
      if (File.Error()) {
        ReadFailed = true;
        ReadError = File.Error();
        Held = 0;
      }
      if (Held == 0) {
        Exhausted = !ReadFailed;
        return false;
      }
    }
    const size_t Part = std::min(Length, Held - At);
    std::memcpy(Data, Buffer.get() + At, Part);
    At += Part;
    Data += Part;
    Length -= Part;
  }
  return true;
}

// An unsigned LEB128 number of at most 64 bits, in its ten bytes at most.
bool TJournalReader::Number(uint64_t& Value) {
  Value = 0;
  for (unsigned Shift = 0; Shift < 64; Shift += 7) {
    uint8_t B = 0;
    if (!Byte(B)) return false;
    const uint64_t Bits = B & 0x7F;
    if (Shift == 63 && Bits > 1) return Fault = true, false;
    Value |= Bits << Shift;
    if (!(B & 0x80)) return true;
  }
  return Fault = true, false;
}

TJournalReader::TState TJournalReader::ReadHead() {
  TJournalHead& Head = HeadRead;
  Held = 0;
  BufferStart = 0;
  At = 0;
  ReadFailed = false;
  ReadError = {};
  EndReached = false;
  Exhausted = false;
  Fault = false;
  HeadKnown = false;
  PreviousEnd = 0;
  Previous = {};
  Positioned = false;
  // The mark byte by byte: a file that ends inside it may be a journal cut short, one that
  // differs from it is none.
  uint8_t Fixed[FixedHeadSize];
  for (size_t I = 0; I < sizeof Magic; ++I) {
    if (!Byte(Fixed[I])) return TState::CutShort;
    if (Fixed[I] != Magic[I]) return TState::Foreign;
  }
  if (!Bytes(Fixed + sizeof Magic, FixedHeadSize - sizeof Magic)) return TState::CutShort;
  if (ReadLE32(Fixed + 8) != Version) return TState::Damaged;
  Head.ArchiveLength = ReadLE64(Fixed + 12);
  Head.LastWrite = static_cast<int64_t>(ReadLE64(Fixed + 20));
  HeadKnown = true;
  Head.Archive.resize(ReadLE16(Fixed + 28));
  if (!Bytes(reinterpret_cast<uint8_t*>(Head.Archive.data()), Head.Archive.size())) return TState::CutShort;
  Positioned = true;
  return TState::Complete;
}

void TJournalReader::Rewind() { ReadHead(); }

bool TJournalReader::Next(TJournalRegion& Region) {
  uint8_t Tag = 0;
  if (!Positioned || EndReached || Fault || !Byte(Tag)) return false;
  if ((Tag & LengthBits) == 0) {
    // The end record's tag is a zero; no region is empty.
    EndReached = Tag == 0;
    Fault = !EndReached;
    return false;
  }
  const size_t Length = Tag & LengthBits;
  uint64_t Gap = 0;
  // A region lies inside the archive the head describes, wholly, and holds no more than
  // the widest time.
  if (Length > MaxRegionLength) return Fault = true, false;
  if (!Number(Gap)) return false;
  if (Gap > HeadRead.ArchiveLength || HeadRead.ArchiveLength - Gap < PreviousEnd + Length) return Fault = true, false;
  // The bytes said to be as before are the previous region's, of the same length.
  if ((Tag & (SameOld | SameNew)) && Length != Previous.Length) return Fault = true, false;
  Region.Length = Length;
  Region.Offset = PreviousEnd + Gap;
  if (Tag & SameOld) Region.Old = Previous.Old;
  else if (!Bytes(Region.Old.data(), Length)) return false;
  if (Tag & SameNew) Region.New = Previous.New;
  else if (!Bytes(Region.New.data(), Length)) return false;
  Previous = Region;
  PreviousEnd = Region.Offset + Length;
  return true;
}

bool TJournalReader::Check(TState& State) {
  Count = 0;
  State = ReadHead();
  if (ReadFailed) return false;
  if (State != TState::Complete) return true;
  TJournalRegion Region;
  uint64_t Regions = 0;
  while (Next(Region)) ++Regions;
  if (ReadFailed) return false;
  State = Fault ? TState::Damaged : TState::CutShort;
  if (!EndReached) return true;
  // The count, then the CRC-32 of all before it, and nothing after.
  const uint64_t Covered = BufferStart + At + 8;
  uint8_t Tail[8 + 4];
  uint8_t Extra = 0;
  if (!Bytes(Tail, sizeof Tail)) return !ReadFailed;
  State = TState::Damaged;
  if (ReadLE64(Tail) != Regions || Byte(Extra)) return !ReadFailed;
  if (ReadFailed) return false;
  uint32_t Crc = 0;
  std::vector<uint8_t> Chunk(ChunkSize);
  for (uint64_t Done = 0; Done < Covered;) {
    const size_t Part = static_cast<size_t>(std::min<uint64_t>(ChunkSize, Covered - Done));
    if (File.ReadAt(Done, Chunk.data(), Part) != Part) {
      ReadError = File.Error() ? File.Error() : InjectedSystemError();
      return false;
    }
    Crc = Crc32(Chunk.data(), Part, Crc);
    Done += Part;
  }
  if (Crc != ReadLE32(Tail + 8)) return true;
  Count = Regions;
  State = TState::Complete;
  Rewind();
  return true;
}
