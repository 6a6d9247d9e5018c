#include "touch/Journal.h"

#include <algorithm>
#include <cstring>

#include "archive/Crc32.h"
#include "archive/ZipRecords.h"
#include "platform/FileSystem.h"

namespace {

constexpr uint8_t Magic[8] = {'S', 'T', 'A', 'M', 'P', 'J', 'N', 'L'};
constexpr uint32_t Version = 2, FirstVersion = 1;
constexpr size_t FixedHeadSize = sizeof Magic + 4 + 8 + 8 + 2;
constexpr size_t ChunkSize = 64 * 1024;

// The tag of a record (see Journal.h).
constexpr unsigned OldFormShift = 3, NewFormShift = 5, LengthShift = 3;
constexpr uint8_t BackBits = 0x07, FormBits = 0x03, GapAsBack = 0x80, EndTag = 0;
enum TOldForm : uint8_t { AsIs, AsBack, Stepped, Differs };
enum TNewForm : uint8_t { NewAsIs, NewAsBack, Shifted };
// Version 1's.
constexpr uint8_t FirstLengthBits = 0x3F, FirstSameOld = 0x40, FirstSameNew = 0x80;

// A region's bytes as a little-endian number, and back: stamps and times in one move.
inline uint64_t NumberOf(const uint8_t* Bytes, size_t Length) {
  if (Length == 4) return ReadLE32(Bytes);
  if (Length == 8) return ReadLE64(Bytes);
  uint64_t Value = 0;
  for (size_t I = Length; I-- > 0;) Value = Value << 8 | Bytes[I];
  return Value;
}
inline void PutNumber(uint64_t Value, uint8_t* Bytes, size_t Length) {
  if (Length == 4) return WriteLE32(Bytes, static_cast<uint32_t>(Value));
  if (Length == 8) return WriteLE64(Bytes, Value);
  for (size_t I = 0; I < Length; ++I, Value >>= 8) Bytes[I] = static_cast<uint8_t>(Value);
}
uint64_t MaskOf(size_t Length) { return Length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * Length)) - 1; }

// A difference of Length bytes, taken as signed, as the unsigned number its LEB128 holds:
// small either way, small here.
uint64_t ZigZag(uint64_t Difference, size_t Length) {
  const unsigned Unused = static_cast<unsigned>(64 - 8 * Length);
  const auto Signed = static_cast<int64_t>(Difference << Unused) >> Unused;
  return (static_cast<uint64_t>(Signed) << 1) ^ static_cast<uint64_t>(Signed >> 63);
}
uint64_t UnZigZag(uint64_t Value) { return (Value >> 1) ^ (~(Value & 1) + 1); }

size_t PutLeb128(uint64_t Value, uint8_t* Into) {
  size_t Size = 0;
  for (;; Value >>= 7) {
    Into[Size++] = static_cast<uint8_t>((Value & 0x7F) | (Value >= 0x80 ? 0x80 : 0));
    if (Value < 0x80) return Size;
  }
}
size_t Leb128Size(uint64_t Value) {
  size_t Size = 1;
  for (; Value >= 0x80; Value >>= 7) ++Size;
  return Size;
}

}  // namespace

// Beside the file itself, whichever name it was reached by: a touch through a symbolic link
// and a later look through the real name meet the same journal.
std::string JournalPathOf(const std::string& ArchivePath) {
  return ResolvedPathName(ArchivePath) + ".stampora-journal";
}

TJournalWriter::TJournalWriter(TFileHandle& File, const TJournalHead& Head, bool OnlyPastLimit)
    : File(File), OnlyPastLimit(OnlyPastLimit) {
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

// What memory holds past the file goes to the file; a journal past the limit then leaves
// memory, and is read back from the file.
bool TJournalWriter::Spill() {
  if (Failed) return false;
  if (!File.IsOpen() && !File.OpenTemporary()) return Failed = true, false;
  const size_t From = static_cast<size_t>(Written - BufferStart);
  const size_t Length = Buffer.size() - From;
  if (File.WriteAt(Written, Buffer.data() + From, Length) != Length) return Failed = true, false;
  Crc = Crc32(Buffer.data() + From, Length, Crc);
  Written += Length;
  if (!Kept() || Buffer.size() > KeptJournalLimit) {
    BufferStart = Written;
    Buffer.clear();
  }
  return true;
}

bool TJournalWriter::Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length) {
  if (Failed || Length == 0 || Length > MaxRegionLength || Offset < PreviousEnd) return false;
  const uint64_t OldValue = NumberOf(Old, Length), NewValue = NumberOf(New, Length), Mask = MaskOf(Length);
  const uint64_t Gap = Offset - PreviousEnd;
  // The reference that leaves the fewest bytes to write; without one, everything as it is.
  struct TChoice {
    size_t Back = 0, Cost = SIZE_MAX;
    uint8_t OldForm = AsIs, NewForm = NewAsIs;
    bool SameGap = false;
    uint64_t Step = 0;
  } Best;
  const auto Try = [&](size_t Back) {
    const TRecentRegions::TRecent& R = Recent.At(Back);
    if (R.Length != Length) return false;
    TChoice C{Back, 0, Differs, NewAsIs, Gap == R.Gap, (OldValue - R.Old) & Mask};
    if (C.Step == 0) C.OldForm = AsBack;
    else if (C.Step == R.Step) C.OldForm = Stepped;
    else C.Cost = Leb128Size(ZigZag(C.Step, Length));
    if (C.Cost >= Length) C.OldForm = AsIs, C.Cost = Length;
    if (NewValue == R.New) C.NewForm = NewAsBack;
    else if (((NewValue - OldValue) & Mask) == ((R.New - R.Old) & Mask)) C.NewForm = Shifted;
    else C.Cost += Length;
    if (!C.SameGap) C.Cost += Leb128Size(Gap);
    if (C.Cost < Best.Cost) Best = C;
    return C.Cost == 0;
  };
  // Mostly the reference of the region before fits again: the same field a header on.
  if (LastBack == 0 || LastBack > Recent.Known() || !Try(LastBack))
    for (size_t Back = 1; Back <= Recent.Known(); ++Back)
      if (Back != LastBack && Try(Back)) break;
  if (Best.Cost >= 2 * Length + Leb128Size(Gap)) Best = {};
  LastBack = Best.Back;
  // The record is laid out here, then appended in one piece.
  uint8_t Record[1 + 2 * 10 + 2 * MaxRegionLength];
  size_t Size = 1;
  Record[0] = static_cast<uint8_t>(Best.Back == 0 ? Length << LengthShift
                                                  : Best.Back | Best.OldForm << OldFormShift |
                                                        Best.NewForm << NewFormShift | (Best.SameGap ? GapAsBack : 0));
  if (!Best.SameGap) Size += PutLeb128(Gap, Record + Size);
  if (Best.OldForm == Differs) Size += PutLeb128(ZigZag(Best.Step, Length), Record + Size);
  if (Best.OldForm == AsIs) Size = static_cast<size_t>(std::copy(Old, Old + Length, Record + Size) - Record);
  if (Best.NewForm == NewAsIs) Size = static_cast<size_t>(std::copy(New, New + Length, Record + Size) - Record);
  Put(Record, Size);
  Recent.Push({Length, Gap, OldValue, NewValue, Best.Step});
  PreviousEnd = Offset + Length;
  ++Count;
  const bool Due = Buffer.size() - (Written - BufferStart) >= ChunkSize;
  return !Due || (!InFile() && Buffer.size() <= KeptJournalLimit) || Spill();
}

bool TJournalWriter::Finish(bool Durable) {
  uint8_t End[1 + 8];
  End[0] = EndTag;
  WriteLE64(End + 1, Count);
  Put(End, sizeof End);
  // A journal that never leaves memory needs no sum: nothing can spoil it.
  if (!InFile()) return !Failed;
  // The sum goes out with what it sums: a small journal is one write.
  uint8_t Sum[4];
  const size_t From = static_cast<size_t>(Written - BufferStart);
  WriteLE32(Sum, Crc32(Buffer.data() + From, Buffer.size() - From, Crc));
  Put(Sum, sizeof Sum);
  return Spill() && (!Durable || File.Flush());
}

bool TJournalReader::Bytes(uint8_t* Data, size_t Length) {
  // Most regions lie wholly in the buffer: one copy, no loop.
  if (Length <= Held - At) {
    std::copy(Buffer + At, Buffer + At + Length, Data);
    At += Length;
    return true;
  }
  while (Length > 0) {
    if (At == Held) {
      // A journal in memory ends where its bytes do.
      if (ReadFailed || Exhausted || !File) return Exhausted = !ReadFailed, false;
      BufferStart += Held;
      if (!Storage) Storage = std::make_unique_for_overwrite<uint8_t[]>(ChunkSize);
      Buffer = Storage.get();
      Held = File->ReadAt(BufferStart, Storage.get(), ChunkSize);
      At = 0;
      // A read that failed stays failed: no later byte may stand in for the missing ones.
      if (File->Error()) {
        ReadFailed = true;
        ReadError = File->Error();
        Held = 0;
      }
      if (Held == 0) {
        Exhausted = !ReadFailed;
        return false;
      }
    }
    const size_t Part = std::min(Length, Held - At);
    std::memcpy(Data, Buffer + At, Part);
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
  Held = File ? 0 : MemorySize;
  Buffer = File ? Storage.get() : Memory;
  BufferStart = 0;
  At = 0;
  ReadFailed = false;
  ReadError = {};
  EndReached = false;
  Exhausted = false;
  Fault = false;
  HeadKnown = false;
  PreviousEnd = 0;
  Recent = {};
  Positioned = false;
  // The mark byte by byte: a file that ends inside it may be a journal cut short, one that
  // differs from it is none.
  uint8_t Fixed[FixedHeadSize];
  for (size_t I = 0; I < sizeof Magic; ++I) {
    if (!Byte(Fixed[I])) return TState::CutShort;
    if (Fixed[I] != Magic[I]) return TState::Foreign;
  }
  if (!Bytes(Fixed + sizeof Magic, FixedHeadSize - sizeof Magic)) return TState::CutShort;
  Version = ReadLE32(Fixed + 8);
  if (Version < FirstVersion || Version > ::Version) return TState::Damaged;
  Head.ArchiveLength = ReadLE64(Fixed + 12);
  Head.LastWrite = static_cast<int64_t>(ReadLE64(Fixed + 20));
  HeadKnown = true;
  Head.Archive.resize(ReadLE16(Fixed + 28));
  if (!Bytes(reinterpret_cast<uint8_t*>(Head.Archive.data()), Head.Archive.size())) return TState::CutShort;
  Positioned = true;
  return TState::Complete;
}

void TJournalReader::Rewind() { ReadHead(); }

inline bool TJournalReader::ReadTag(uint8_t Tag, TTag& Parts) {
  EndReached = Tag == (Version == FirstVersion ? 0 : EndTag);
  if (EndReached) return false;
  if (Version == FirstVersion) {
    // Bytes as before are the previous region's, which has the same length.
    Parts.Length = Tag & FirstLengthBits;
    Parts.Back = Tag & (FirstSameOld | FirstSameNew) ? 1 : 0;
    Parts.OldForm = Tag & FirstSameOld ? AsBack : AsIs;
    Parts.NewForm = Tag & FirstSameNew ? NewAsBack : NewAsIs;
    if (Parts.Length == 0 || Parts.Length > MaxRegionLength) return Fault = true, false;
  } else {
    Parts.Back = Tag & BackBits;
    Parts.Length = Parts.Back == 0 ? static_cast<size_t>(Tag >> LengthShift) : 0;
    if (Parts.Back == 0) return Parts.Length <= MaxRegionLength || (Fault = true, false);
    Parts.OldForm = Tag >> OldFormShift & FormBits;
    Parts.NewForm = Tag >> NewFormShift & FormBits;
    Parts.GapAsBack = Tag & GapAsBack;
    if (Parts.NewForm > Shifted) return Fault = true, false;
  }
  // Bytes taken from a region that is not there, or is of another length.
  if (Parts.Back == 0) return true;
  if (Parts.Back > Recent.Known()) return Fault = true, false;
  const size_t Length = Recent.At(Parts.Back).Length;
  if (Parts.Length != 0 && Parts.Length != Length) return Fault = true, false;
  Parts.Length = Length;
  return true;
}

inline bool TJournalReader::ReadOld(const TTag& Parts, uint8_t* Old, uint64_t& Value, uint64_t& Step) {
  const size_t Length = Parts.Length;
  if (Parts.OldForm == AsIs) {
    if (!Bytes(Old, Length)) return false;
    Value = NumberOf(Old, Length);
  }
  if (Parts.Back == 0) return true;
  const TRecentRegions::TRecent& Back = Recent.At(Parts.Back);
  const uint64_t Mask = MaskOf(Length);
  if (Parts.OldForm == AsBack) Value = Back.Old;
  if (Parts.OldForm == Stepped) Value = (Back.Old + Back.Step) & Mask;
  if (Parts.OldForm == Differs) {
    uint64_t Difference = 0;
    if (!Number(Difference)) return false;
    // A difference wider than the region's bytes is no touch's.
    if (Length < 8 && Difference >> (8 * Length) != 0) return Fault = true, false;
    Value = (Back.Old + UnZigZag(Difference)) & Mask;
  }
  if (Parts.OldForm != AsIs) PutNumber(Value, Old, Length);
  Step = (Value - Back.Old) & Mask;
  return true;
}

inline bool TJournalReader::ReadNew(const TTag& Parts, uint64_t Old, uint8_t* New, uint64_t& Value) {
  if (Parts.NewForm == NewAsIs) {
    if (!Bytes(New, Parts.Length)) return false;
    Value = NumberOf(New, Parts.Length);
    return true;
  }
  const TRecentRegions::TRecent& Back = Recent.At(Parts.Back);
  Value = Parts.NewForm == NewAsBack ? Back.New : (Old + (Back.New - Back.Old)) & MaskOf(Parts.Length);
  PutNumber(Value, New, Parts.Length);
  return true;
}

bool TJournalReader::Next(TJournalRegion& Region) {
  uint8_t Tag = 0;
  TTag Parts;
  if (!Positioned || EndReached || Fault || !Byte(Tag) || !ReadTag(Tag, Parts)) return false;
  const size_t Length = Parts.Length;
  uint64_t Gap = 0, Old = 0, New = 0, Step = 0;
  if (Parts.GapAsBack) Gap = Recent.At(Parts.Back).Gap;
  else if (!Number(Gap)) return false;
  // A region lies inside the archive the head describes, wholly.
  if (Gap > HeadRead.ArchiveLength || HeadRead.ArchiveLength - Gap < PreviousEnd + Length) return Fault = true, false;
  Region.Length = Length;
  Region.Offset = PreviousEnd + Gap;
  if (!ReadOld(Parts, Region.Old.data(), Old, Step) || !ReadNew(Parts, Old, Region.New.data(), New)) return false;
  Recent.Push({Length, Gap, Old, New, Step});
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
  if (!File) Crc = Crc32(Memory, static_cast<size_t>(Covered));
  std::vector<uint8_t> Chunk(File ? ChunkSize : 0);
  for (uint64_t Done = 0; File && Done < Covered;) {
    const size_t Part = static_cast<size_t>(std::min<uint64_t>(ChunkSize, Covered - Done));
    if (File->ReadAt(Done, Chunk.data(), Part) != Part) {
      ReadError = File->Error() ? File->Error() : InjectedSystemError();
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
