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

// Where the central directory stands, as the end records tell it.
struct TDirectoryPlace {
  uint64_t Offset = 0, Size = 0, Entries = 0;
  uint64_t Limit = 0;  // the directory ends before the end record that describes it
};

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
    const size_t End =
        P + EndRecordSize + ReadLE16(&Tail[P + SignatureSize + EndField::CommentLength]);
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
  if (*Found < LocatorRecordSize ||
      ReadLE32(&Tail[*Found - LocatorRecordSize]) != Zip64EndLocatorSignature) {
    // zip writing ZIP64 to a pipe leaves the marker in the offset without any ZIP64 record:
    // the directory then stands where writers put it, right before its end record.
    if (Place.Offset == Zip64Marker && Place.Size <= Place.Limit)
      Place.Offset = Place.Limit - Place.Size;
    return TDirectoryRead::Read;
  }
  const uint8_t* Locator = &Tail[*Found - LocatorRecordSize + SignatureSize];
  return ReadZip64End(Stream, ReadLE64(Locator + Zip64LocatorField::EndOffset), Place);
}

}  // namespace

TDirectoryRead TCentralIndex::Read(TFileStream& Stream) {
  Entries.clear();
  TDirectoryRead Result = TDirectoryRead::Absent;
  try {
    Result = ReadEntries(Stream);
  } catch (const std::bad_alloc&) {
    // A directory too large to hold is no directory to us.
  }
  if (Result != TDirectoryRead::Read) Entries.clear();
  return Result;
}

TDirectoryRead TCentralIndex::ReadEntries(TFileStream& Stream) {
  TDirectoryPlace Place;
  if (const TDirectoryRead Found = FindDirectory(Stream, Place); Found != TDirectoryRead::Read)
    return Found;
  std::vector<uint8_t> Directory;
  if (Place.Offset > Place.Limit || Place.Size > Place.Limit - Place.Offset ||
      Place.Size > Directory.max_size())
    return TDirectoryRead::Absent;
  Directory.resize(static_cast<size_t>(Place.Size));
  if (!ReadAt(Stream, Place.Offset, Directory.data(), Directory.size()))
    return TDirectoryRead::Failed;

  Entries.reserve(
      static_cast<size_t>(std::min<uint64_t>(Place.Entries, Directory.size() / CentralRecordSize)));
  for (size_t P = 0; P < Directory.size();) {
    if (Directory.size() - P < CentralRecordSize ||
        ReadLE32(&Directory[P]) != CentralHeaderSignature)
      return TDirectoryRead::Absent;
    TCentralHeader Header;
    std::copy_n(&Directory[P + SignatureSize], CentralHeaderSize, Header.Bytes.begin());
    const size_t Length =
        CentralRecordSize + Header.NameLength() + Header.ExtraLength() + Header.CommentLength();
    if (Directory.size() - P < Length) return TDirectoryRead::Absent;
    const TCentralValues Values =
        CentralValues(Header, Directory.data() + P + CentralRecordSize + Header.NameLength());
    const TIndexed Entry{Values.LocalHeaderOffset, {Values.PackedSize, Values.Size}};
    Entries.push_back(Entry);
    P += Length;
  }
  std::sort(Entries.begin(), Entries.end(), [](const TIndexed& A, const TIndexed& B) {
    return A.LocalHeaderOffset < B.LocalHeaderOffset;
  });
  return TDirectoryRead::Read;
}

const TEntrySizes* TCentralIndex::Find(uint64_t Offset) const {
  const auto It = std::lower_bound(
      Entries.begin(), Entries.end(), Offset,
      [](const TIndexed& Entry, uint64_t Value) { return Entry.LocalHeaderOffset < Value; });
  return It != Entries.end() && It->LocalHeaderOffset == Offset ? &It->Sizes : nullptr;
}
