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
constexpr size_t ChunkSize = 1024 * 1024;

bool ReadAt(TFileStream& Stream, uint64_t Offset, void* Buffer, size_t Count) {
  return Stream.MoveTo(Offset) && Stream.Read(Buffer, Count) == Count;
}

// The ZIP64 end record that a locator names, standing in front of the locator: at the
// offset it states, or, with data in front, right before the locator.
TDirectoryRead ReadZip64End(TFileStream& Stream, uint64_t Stated, TDirectoryPlace& Place) {
  const uint64_t Locator = Place.Limit - LocatorRecordSize;
  if (Locator < Zip64EndRecordSize) return TDirectoryRead::Absent;
  for (const uint64_t Offset : {Stated, Locator - Zip64EndRecordSize}) {
    uint8_t Record[Zip64EndRecordSize];
    if (Offset > Locator || Locator - Offset < Zip64EndRecordSize) continue;
    if (!ReadAt(Stream, Offset, Record, sizeof Record)) return TDirectoryRead::Failed;
    if (ReadLE32(Record) != Zip64EndOfCentralDirSignature) continue;
    const uint8_t* Fields = Record + SignatureSize;
    Place.Offset = ReadLE64(Fields + Zip64EndField::CentralOffset);
    Place.Size = ReadLE64(Fields + Zip64EndField::CentralSize);
    Place.Entries = ReadLE64(Fields + Zip64EndField::Entries);
    Place.Limit = Offset;
    Place.Zip64 = true;
    return TDirectoryRead::Read;
  }
  return TDirectoryRead::Absent;
}

// The place an end record at Tail[At] describes.
TDirectoryRead PlaceOf(TFileStream& Stream, const std::vector<uint8_t>& Tail, uint64_t TailStart, size_t At,
                       TDirectoryPlace& Place) {
  const uint8_t* Fields = &Tail[At + SignatureSize];
  Place = {};
  Place.Offset = ReadLE32(Fields + EndField::CentralOffset);
  Place.Size = ReadLE32(Fields + EndField::CentralSize);
  Place.Entries = ReadLE16(Fields + EndField::Entries);
  Place.Limit = Place.EndRecord = TailStart + At;
  if (At < LocatorRecordSize || ReadLE32(&Tail[At - LocatorRecordSize]) != Zip64EndLocatorSignature) {
    // zip writing ZIP64 to a pipe leaves the marker in the offset without any ZIP64 record:
    // the directory then stands where writers put it, right before its end record.
    if (Place.Offset == Zip64Marker && Place.Size <= Place.Limit) Place.Offset = Place.Limit - Place.Size;
    return TDirectoryRead::Read;
  }
  const uint8_t* Locator = &Tail[At - LocatorRecordSize + SignatureSize];
  // A locator that names no ZIP64 end record leaves the end record's own fields, markers
  // and all: the directory they describe is damage the index names.
  const TDirectoryRead Got = ReadZip64End(Stream, ReadLE64(Locator + Zip64LocatorField::EndOffset), Place);
  return Got == TDirectoryRead::Absent ? TDirectoryRead::Read : Got;
}

// Whether the place's directory begins with a central header right before its end records
// (or is empty), its offset counting from the file's start or from data in front.
TDirectoryRead IsSound(TFileStream& Stream, const TDirectoryPlace& Place, bool& Sound) {
  Sound = Place.Size <= Place.Limit && Place.Offset <= Place.Start();
  if (!Sound || Place.Size == 0) {
    Sound = Sound && Place.Entries == 0;
    return TDirectoryRead::Read;
  }
  uint8_t Signature[SignatureSize];
  if (Stream.ReadElsewhere(Place.Start(), Signature, SignatureSize) != SignatureSize) return TDirectoryRead::Failed;
  Sound = ReadLE32(Signature) == CentralHeaderSignature;
  return TDirectoryRead::Read;
}

}  // namespace

// Searches the last 22 + 65,535 bytes backwards for end records whose comment fits in the
// file. An archive kept in another's comment has an end record of its own at the end: its
// directory, counted from that archive's start, is taken only when no other fits.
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

  struct TCandidate {
    size_t At;
    bool AtEnd;  // its comment reaches the end of the file
  };
  std::vector<TCandidate> Candidates;
  for (size_t P = Tail.size() - EndRecordSize + 1; P-- > Lead;) {
    if (ReadLE32(&Tail[P]) != EndOfCentralDirSignature) continue;
    const size_t End = P + EndRecordSize + ReadLE16(&Tail[P + SignatureSize + EndField::CommentLength]);
    if (End == Tail.size()) Candidates.insert(Candidates.begin(), {P, true});
    else if (End < Tail.size()) Candidates.push_back({P, false});
  }
  std::optional<TDirectoryPlace> First, Shifted;
  for (const TCandidate& C : Candidates) {
    TDirectoryPlace Candidate;
    const TDirectoryRead Got = PlaceOf(Stream, Tail, TailStart, C.At, Candidate);
    if (Got == TDirectoryRead::Failed) return Got;
    if (!First) First = Candidate;
    bool Sound = false;
    if (IsSound(Stream, Candidate, Sound) == TDirectoryRead::Failed) return TDirectoryRead::Failed;
    if (Sound && Candidate.Prefix() == 0) {
      Place = Candidate;
      return TDirectoryRead::Read;
    }
    // Data in front is taken only from the archive that ends the file: any other end
    // record with data in front of it is a record inside something else.
    if (Sound && C.AtEnd && !Shifted) Shifted = Candidate;
  }
  if (!Shifted && !First) return TDirectoryRead::Absent;
  Place = Shifted ? *Shifted : *First;
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::Damaged(std::string Record, uint64_t Offset, std::string What) {
  Fault = {std::move(Record), Offset, std::move(What)};
  return TDirectoryRead::Damaged;
}

TDirectoryRead TCentralIndex::Open(TDirectoryCheck When) {
  if (const TDirectoryRead Found = FindDirectory(Stream, Where); Found != TDirectoryRead::Read) return Found;
  const char* const EndName = Where.Zip64 ? "ZIP64 end record" : "end record";
  const uint64_t EndAt = Where.Zip64 ? Where.Limit : Where.EndRecord;
  if (Where.Size > Where.Limit) return Damaged(EndName, EndAt, "its directory is larger than the file before it");
  if (Where.Offset > Where.Start()) return Damaged(EndName, EndAt, "its directory's offset lies past the directory");
  Next = 0;
  RecordsRead = 0;
  if (When == TDirectoryCheck::AsRead) {
    Checking = true;
    return TDirectoryRead::Read;
  }
  for (; Next < Where.Size;) {
    TNamedLocal Entry;
    if (const TDirectoryRead Got = CheckedRecord(Entry); Got != TDirectoryRead::Read) return Got;
  }
  if (const TDirectoryRead Got = CheckCount(); Got != TDirectoryRead::Read) return Got;
  Next = 0;
  RecordsRead = 0;
  return Ascending ? TDirectoryRead::Read : SortAll();
}

// Every record whole and in the directory; each local header in front of it, and named once
// (a directory out of order is sorted to tell).
TDirectoryRead TCentralIndex::CheckedRecord(TNamedLocal& Entry) {
  if (const TDirectoryRead Got = NextRecord(Entry); Got != TDirectoryRead::Read) return Got;
  if (Entry.Offset >= Where.Start())
    return Damaged("central header " + std::to_string(Entry.Index), Entry.CentralOffset,
                   "its local header's offset lies in or past the directory");
  if (Entry.Index > 1 && Entry.Offset <= LastOffset) Ascending = false;
  LastOffset = Entry.Offset;
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::CheckCount() {
  // A plain end record counts in 16 bits: some writers let a larger count wrap.
  const bool CountFits =
      Where.Zip64 ? RecordsRead == Where.Entries : (RecordsRead & 0xFFFF) == Where.Entries || Where.Entries == 0xFFFF;
  if (CountFits) return TDirectoryRead::Read;
  return Damaged(
      Where.Zip64 ? "ZIP64 end record" : "end record", Where.Zip64 ? Where.Limit : Where.EndRecord,
      "it counts " + std::to_string(Where.Entries) + " entries, the directory holds " + std::to_string(RecordsRead));
}

TDirectoryRead TCentralIndex::Hold(uint64_t At, size_t Count) {
  if (At >= ChunkStart && At - ChunkStart <= Chunk.size() && Count <= Chunk.size() - (At - ChunkStart))
    return TDirectoryRead::Read;
  if (Count > Where.Size - At) return TDirectoryRead::Absent;
  Chunk.resize(static_cast<size_t>(std::min<uint64_t>(std::max(Count, ChunkSize), Where.Size - At)));
  ChunkStart = At;
  if (Stream.ReadElsewhere(Where.Start() + At, Chunk.data(), Chunk.size()) != Chunk.size()) {
    Chunk.clear();
    return TDirectoryRead::Failed;
  }
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::NextRecord(TNamedLocal& Entry) {
  const size_t Index = RecordsRead + 1;
  const auto Damage = [&](const char* What) {
    return Damaged("central header " + std::to_string(Index), Where.Start() + Next, What);
  };
  TDirectoryRead Got = Hold(Next, CentralRecordSize);
  if (Got == TDirectoryRead::Absent) return Damage("runs past the directory's end");
  if (Got != TDirectoryRead::Read) return Got;
  const uint8_t* Record = &Chunk[static_cast<size_t>(Next - ChunkStart)];
  if (ReadLE32(Record) != CentralHeaderSignature) return Damage("bad signature");
  // Read where it stands: a directory may hold millions of records.
  const uint8_t* Fields = Record + SignatureSize;
  const uint16_t NameLength = ReadLE16(Fields + CentralField::NameLength);
  const size_t Length = CentralRecordSize + NameLength + ReadLE16(Fields + CentralField::ExtraLength) +
                        ReadLE16(Fields + CentralField::CommentLength);
  Got = Hold(Next, Length);
  if (Got == TDirectoryRead::Absent) return Damage("runs past the directory's end");
  if (Got != TDirectoryRead::Read) return Got;
  Record = &Chunk[static_cast<size_t>(Next - ChunkStart)];
  Fields = Record + SignatureSize;
  TCentralValues Values{ReadLE32(Fields + CentralField::Size), ReadLE32(Fields + CentralField::PackedSize),
                        ReadLE32(Fields + CentralField::LocalHeaderOffset)};
  if (Values.Size == Zip64Marker || Values.PackedSize == Zip64Marker || Values.LocalHeaderOffset == Zip64Marker) {
    TCentralHeader Header;
    std::copy_n(Fields, CentralHeaderSize, Header.Bytes.begin());
    Values = CentralValues(Header, Record + CentralRecordSize + NameLength);
  }
  // An offset at or past the directory's own is damage (Open says so): no sum can wrap.
  const uint64_t Offset =
      Values.LocalHeaderOffset < Where.Offset ? Values.LocalHeaderOffset + Where.Prefix() : Where.Start();
  Entry = {Offset, Index, Where.Start() + Next, NameLength, {Values.PackedSize, Values.Size}};
  Next += Length;
  RecordsRead = Index;
  return TDirectoryRead::Read;
}

TDirectoryRead TCentralIndex::NextNamed(TNamedLocal& Local) {
  if (Sorted) {
    if (SortedNext == Entries.size()) return TDirectoryRead::Absent;
    Local = Entries[SortedNext++];
    return TDirectoryRead::Read;
  }
  if (!Checking) return Next < Where.Size ? NextRecord(Local) : TDirectoryRead::Absent;
  if (Verdict != TDirectoryRead::Read) return Verdict;
  if (Next < Where.Size) {
    Verdict = CheckedRecord(Local);
    // A directory out of order is for a walk that checks it first, which sorts it.
    if (Verdict == TDirectoryRead::Read && !Ascending) Verdict = TDirectoryRead::Unordered;
    return Verdict;
  }
  Verdict = CheckCount();
  return Verdict == TDirectoryRead::Read ? TDirectoryRead::Absent : Verdict;
}

TDirectoryRead TCentralIndex::CheckRest() {
  if (!Checking) return TDirectoryRead::Read;
  TNamedLocal Local;
  TDirectoryRead Got;
  while ((Got = NextNamed(Local)) == TDirectoryRead::Read) {
  }
  return Got == TDirectoryRead::Absent ? TDirectoryRead::Read : Got;
}

TDirectoryRead TCentralIndex::SortAll() {
  try {
    Entries.reserve(static_cast<size_t>(std::min<uint64_t>(Where.Entries, Where.Size / CentralRecordSize)));
    for (Next = 0; Next < Where.Size;) {
      TNamedLocal Entry;
      if (const TDirectoryRead Got = NextRecord(Entry); Got != TDirectoryRead::Read) return Got;
      Entries.push_back(Entry);
    }
  } catch (const std::bad_alloc&) {
    // A directory too large to hold is no directory to us.
    Entries = {};
    return Damaged("central directory", Where.Start(), "too large to hold");
  }
  std::sort(Entries.begin(), Entries.end(), [](const TNamedLocal& A, const TNamedLocal& B) {
    return A.Offset < B.Offset || (A.Offset == B.Offset && A.Index < B.Index);
  });
  // Two entries of one local header would share its bytes: no writer makes that.
  for (size_t I = 1; I < Entries.size(); ++I)
    if (Entries[I].Offset == Entries[I - 1].Offset)
      return Damaged("central header " + std::to_string(Entries[I].Index), Entries[I].CentralOffset,
                     "it names the local header of central header " + std::to_string(Entries[I - 1].Index));
  Sorted = true;
  return TDirectoryRead::Read;
}
