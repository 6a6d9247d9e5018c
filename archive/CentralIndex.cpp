#include "archive/CentralIndex.h"

#include <algorithm>
#include <new>
#include <optional>

#include "archive/ZipRecords.h"

namespace {

constexpr size_t EndRecordSize = SignatureSize + EndOfCentralDirSize;
constexpr size_t LocatorRecordSize = SignatureSize + Zip64EndLocatorSize;
constexpr size_t Zip64EndRecordSize = SignatureSize + Zip64EndOfCentralDirSize;
constexpr size_t CentralRecordSize = SignatureSize + CentralHeaderSize;
// The directory is read in pieces of this size, or of one record when that is larger.
constexpr size_t ChunkSize = 64 * 1024;

bool ReadAt(TFileStream& Stream, uint64_t Offset, void* Buffer, size_t Count) {
  return Stream.MoveTo(Offset) && Stream.Read(Buffer, Count) == Count;
}

// The ZIP64 end record that a locator names, standing in front of the locator.
TDirectoryRead ReadZip64End(TFileStream& Stream, uint64_t Offset, TDirectoryPlace& Place) {
  const uint64_t Locator = Place.Limit - LocatorRecordSize;
  uint8_t Record[Zip64EndRecordSize];
  if (Offset > Locator || Locator - Offset < Zip64EndRecordSize) return TDirectoryRead::Absent;
  if (!ReadAt(Stream, Offset, Record, sizeof Record)) return TDirectoryRead::Failed;
  if (ReadLE32(Record) != Zip64EndOfCentralDirSignature) return TDirectoryRead::Absent;
  const uint8_t* Fields = Record + SignatureSize;
  Place.Offset = ReadLE64(Fields + Zip64EndField::CentralOffset);
  Place.Size = ReadLE64(Fields + Zip64EndField::CentralSize);
  Place.Entries = ReadLE64(Fields + Zip64EndField::Entries);
  Place.Limit = Offset;
  return TDirectoryRead::Read;
}

}  // namespace

// Searches the last 22 + 65,535 bytes backwards for the end record: the one whose comment
// reaches exactly to the end of the file, else the last one whose comment fits in it.
TDirectoryRead FindDirectory(TFileStream& Stream, TDirectoryPlace& Place) {
  uint64_t FileSize;
  if (!Stream.Size(FileSize)) return TDirectoryRead::Failed;
  if (FileSize < EndRecordSize) return TDirectoryRead::Absent;
  const uint64_t Window = std::min<uint64_t>(FileSize, EndRecordSize + MaxCommentLength);
  // A few bytes more in front, for the locator of an end record at the window's start.
  const size_t Lead = static_cast<size_t>(std::min<uint64_t>(FileSize - Window, LocatorRecordSize));
  std::vector<uint8_t> Tail(Lead + static_cast<size_t>(Window));
  const uint64_t TailStart = FileSize - Tail.size();
  if (!ReadAt(Stream, TailStart, Tail.data(), Tail.size())) return TDirectoryRead::Failed;

  std::optional<size_t> Found;
  for (size_t P = Tail.size() - EndRecordSize + 1; P-- > Lead;) {
    if (ReadLE32(&Tail[P]) != EndOfCentralDirSignature) continue;
    const size_t End = P + EndRecordSize + ReadLE16(&Tail[P + SignatureSize + EndField::CommentLength]);
    if (End == Tail.size()) {
      Found = P;
      break;
    }
    if (End < Tail.size() && !Found) Found = P;
  }
  if (!Found) return TDirectoryRead::Absent;

  const uint8_t* Fields = &Tail[*Found + SignatureSize];
  Place.Offset = ReadLE32(Fields + EndField::CentralOffset);
  Place.Size = ReadLE32(Fields + EndField::CentralSize);
  Place.Entries = ReadLE16(Fields + EndField::Entries);
  Place.Limit = TailStart + *Found;
  if (*Found < LocatorRecordSize || ReadLE32(&Tail[*Found - LocatorRecordSize]) != Zip64EndLocatorSignature) {
    // zip writing ZIP64 to a pipe leaves the marker in the offset without any ZIP64 record:
    // the directory then stands where writers put it, right before its end record.
    if (Place.Offset == Zip64Marker && Place.Size <= Place.Limit) Place.Offset = Place.Limit - Place.Size;
    return TDirectoryRead::Read;
  }
  const uint8_t* Locator = &Tail[*Found - LocatorRecordSize + SignatureSize];
  return ReadZip64End(Stream, ReadLE64(Locator + Zip64LocatorField::EndOffset), Place);
}

TDirectoryRead TCentralIndex::Open() {
  if (const TDirectoryRead Found = FindDirectory(Stream, Place); Found != TDirectoryRead::Read) return Found;
  if (Place.Offset > Place.Limit || Place.Size > Place.Limit - Place.Offset) return TDirectoryRead::Absent;
  // A directory with one record that does not fit is no directory, not even in front of it.
  for (Next = 0; Next < Place.Size;) {
    TIndexed Entry;
    if (const TDirectoryRead Got = NextRecord(Entry); Got != TDirectoryRead::Read) return Got;
  }
  Next = 0;
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::Hold(uint64_t At, size_t Count) {
  if (At >= ChunkStart && At - ChunkStart <= Chunk.size() && Count <= Chunk.size() - (At - ChunkStart))
    return TDirectoryRead::Read;
  if (Count > Place.Size - At) return TDirectoryRead::Absent;
  Chunk.resize(static_cast<size_t>(std::min<uint64_t>(std::max(Count, ChunkSize), Place.Size - At)));
  ChunkStart = At;
  if (Stream.ReadElsewhere(Place.Offset + At, Chunk.data(), Chunk.size()) != Chunk.size()) {
    Chunk.clear();
    return TDirectoryRead::Failed;
  }
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::NextRecord(TIndexed& Entry) {
  if (const TDirectoryRead Got = Hold(Next, CentralRecordSize); Got != TDirectoryRead::Read) return Got;
  const uint8_t* Record = &Chunk[static_cast<size_t>(Next - ChunkStart)];
  if (ReadLE32(Record) != CentralHeaderSignature) return TDirectoryRead::Absent;
  TCentralHeader Header;
  std::copy_n(Record + SignatureSize, CentralHeaderSize, Header.Bytes.begin());
  const size_t Length = CentralRecordSize + Header.NameLength() + Header.ExtraLength() + Header.CommentLength();
  if (const TDirectoryRead Got = Hold(Next, Length); Got != TDirectoryRead::Read) return Got;
  Record = &Chunk[static_cast<size_t>(Next - ChunkStart)];
  const TCentralValues Values = CentralValues(Header, Record + CentralRecordSize + Header.NameLength());
  Entry = {Values.LocalHeaderOffset, {Values.PackedSize, Values.Size}};
  Next += Length;
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::Find(uint64_t Offset, TEntrySizes& Sizes) {
  if (Offset == LastFound.LocalHeaderOffset) {
    Sizes = LastFound.Sizes;
    return TDirectoryRead::Read;
  }
  if (!Sorted) {
    // A walk asks in the order of the file: a smaller offset is the next walk's start.
    if (Offset < LastAsked) Next = 0;
    LastAsked = Offset;
    while (Next < Place.Size) {
      const uint64_t At = Next;
      TIndexed Entry;
      if (const TDirectoryRead Got = NextRecord(Entry); Got != TDirectoryRead::Read) return Got;
      if (Entry.LocalHeaderOffset == Offset) {
        LastFound = Entry;
        Sizes = Entry.Sizes;
        return TDirectoryRead::Read;
      }
      if (Entry.LocalHeaderOffset > Offset) {
        Next = At;
        break;
      }
    }
    if (const TDirectoryRead Got = SortAll(); Got != TDirectoryRead::Read) return Got;
  }
  const auto It = std::lower_bound(Entries.begin(), Entries.end(), Offset, [](const TIndexed& Entry, uint64_t Value) {
    return Entry.LocalHeaderOffset < Value;
  });
  if (It == Entries.end() || It->LocalHeaderOffset != Offset) return TDirectoryRead::Absent;
  LastFound = *It;
  Sizes = It->Sizes;
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::SortAll() {
  try {
    Entries.reserve(static_cast<size_t>(std::min<uint64_t>(Place.Entries, Place.Size / CentralRecordSize)));
    for (Next = 0; Next < Place.Size;) {
      TIndexed Entry;
      if (const TDirectoryRead Got = NextRecord(Entry); Got != TDirectoryRead::Read) return Got;
      Entries.push_back(Entry);
    }
  } catch (const std::bad_alloc&) {
    // A directory too large to hold is no directory to us.
    Entries = {};
    return TDirectoryRead::Absent;
  }
  std::sort(Entries.begin(), Entries.end(),
            [](const TIndexed& A, const TIndexed& B) { return A.LocalHeaderOffset < B.LocalHeaderOffset; });
  Sorted = true;
  return TDirectoryRead::Read;
}
