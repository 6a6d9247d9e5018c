#include "archive/RecordWalk.h"

#include <string>

#include "archive/ApkSigning.h"
#include "archive/LocalSkip.h"

namespace {

bool ReadHeader(TFileStream& Stream, TLocalHeader& Header, TNameBuffer* Name) {
  return Name ? ReadLocalHeader(Stream, Header, *Name) : ReadLocalHeader(Stream, Header);
}
bool ReadHeader(TFileStream& Stream, TCentralHeader& Header, TNameBuffer* Name) {
  return Name ? ReadCentralHeader(Stream, Header, *Name) : ReadCentralHeader(Stream, Header);
}

bool HasOwnSizes(const TLocalHeader& Header) {
  return !(Header.Flags() & FlagDataDescriptor) && Header.PackedSize() != Zip64Marker && Header.Size() != Zip64Marker;
}

// The length of an end record (with its comment), a ZIP64 end record or a locator whose
// signature was just read at Start; 0 for any other signature or one that does not fit
// before Bound. False when the bytes before Bound did not read.
bool ReadEndRecordLength(TFileStream& Stream, uint32_t Signature, uint64_t Start, uint64_t Bound, uint64_t& Length) {
  Length = 0;
  const uint64_t Room = Bound - Start - SignatureSize;
  uint8_t Fields[EndOfCentralDirSize];
  switch (Signature) {
    case EndOfCentralDirSignature:
      if (Room < EndOfCentralDirSize) return true;
      if (Stream.Read(Fields, EndOfCentralDirSize) != EndOfCentralDirSize) return false;
      Length = SignatureSize + EndOfCentralDirSize + ReadLE16(Fields + EndField::CommentLength);
      return true;
    case Zip64EndOfCentralDirSignature: {
      // The record's size counts what follows its size field.
      constexpr size_t Counted = SignatureSize + sizeof(uint64_t);
      if (Room < sizeof(uint64_t)) return true;
      if (Stream.Read(Fields, sizeof(uint64_t)) != sizeof(uint64_t)) return false;
      const uint64_t Size = ReadLE64(Fields);
      Length = Size > UINT64_MAX - Counted ? 0 : Counted + Size;
      return true;
    }
    case Zip64EndLocatorSignature: Length = SignatureSize + Zip64EndLocatorSize; return true;
  }
  return true;
}

}  // namespace

bool TRecordWalk::Open() {
  if (Opened) return OpenedWell;
  Opened = true;
  const TDirectoryRead Got = Directory.Open(When);
  if (Got == TDirectoryRead::Absent) {
    // Without an end record, a file that begins with a local header was cut short: there
    // is no record to name, and the front ends say so in words of their own.
    uint8_t First[SignatureSize];
    NoArchive =
        Stream.ReadElsewhere(0, First, SignatureSize) != SignatureSize || ReadLE32(First) != LocalHeaderSignature;
  }
  if (Got != TDirectoryRead::Read) return false;
  OpenedWell = ReadApkSigning(Stream, Directory.Place().Start(), SignedApk) && Stream.MoveTo(0);
  return OpenedWell;
}

bool TRecordWalk::Settled() {
  if (Stream.Error()) return true;
  const TDirectoryRead Got = Directory.CheckRest();
  return Got == TDirectoryRead::Read || Got == TDirectoryRead::Failed;
}

bool TRecordWalk::Fails(const char* Record, size_t Index, uint64_t Offset, const char* What) {
  // A read the system failed has its own reason; the bytes are not to blame.
  if (!Stream.Error()) Fault = {std::string(Record) + " " + std::to_string(Index), Offset, What};
  return false;
}

bool TRecordWalk::Run(TRecordVisitor& Visitor) {
  if (!Open()) return false;
  Names = Visitor.ReadsNames() ? &Name : nullptr;
  const uint64_t DirectoryStart = Directory.Place().Start();
  TNamedLocal At, After;
  TDirectoryRead Has = Directory.NextNamed(At);
  while (Has == TDirectoryRead::Read) {
    const TDirectoryRead HasAfter = Directory.NextNamed(After);
    if (HasAfter != TDirectoryRead::Read && HasAfter != TDirectoryRead::Absent) return false;
    const uint64_t Bound = HasAfter == TDirectoryRead::Read ? After.Offset : DirectoryStart;
    if (!PassUnnamed(Visitor, At.Offset) || !VisitNamed(Visitor, At, Bound)) return false;
    At = After;
    Has = HasAfter;
  }
  if (Has != TDirectoryRead::Absent || !PassUnnamed(Visitor, DirectoryStart)) return false;
  return !Visitor.WalksCentral() || WalkCentral(Visitor);
}

// From here to Bound, where the next record the directory names stands: the records it does
// not name, each only when it ends before Bound (the data of a header that defers its
// sizes has no end the walk can know); the rest up to Bound is passed over unread.
bool TRecordWalk::PassUnnamed(TRecordVisitor& Visitor, uint64_t Bound) {
  AtNamed = false;
  Sizes = {};
  for (uint64_t Start = Stream.Position(); Start < Bound && Bound - Start >= SignatureSize; Start = Stream.Position()) {
    // Every byte before Bound is in the file: a read of them that fails is the stream's.
    const auto Fits = [&](uint64_t Length) { return Length <= Bound - Start; };
    uint32_t Signature = 0;
    if (!ReadSignature(Stream, Signature)) return false;
    if (Signature == LocalHeaderSignature) {
      TLocalHeader Header;
      if (!Fits(SignatureSize + LocalHeaderSize)) break;
      if (!ReadHeader(Stream, Header, Names))
        return !Fits(SignatureSize + LocalHeaderSize + Header.NameLength()) && Stream.MoveTo(Bound);
      const uint64_t AfterName = Stream.Position();
      const uint64_t End = AfterName + Header.ExtraLength() + Header.PackedSize();
      if (!HasOwnSizes(Header) || End > Bound) break;
      ++HeaderCount;
      ++Unnamed;
      if (!Visitor.Local(Header, Start) || !BackAfterName(AfterName) || !Stream.MoveTo(End) || !Visitor.Next())
        return false;
    } else if (Signature == CentralHeaderSignature) {
      TCentralHeader Header;
      if (!Fits(SignatureSize + CentralHeaderSize)) break;
      if (!ReadHeader(Stream, Header, Names))
        return !Fits(SignatureSize + CentralHeaderSize + Header.NameLength()) && Stream.MoveTo(Bound);
      const uint64_t AfterName = Stream.Position();
      const uint64_t End = AfterName + Header.ExtraLength() + Header.CommentLength();
      if (End > Bound) break;
      ++HeaderCount;
      ++Unnamed;
      if (Visitor.WalksCentral() && (!Visitor.Central(Header, Start) || !BackAfterName(AfterName))) return false;
      if (!Stream.MoveTo(End) || !Visitor.Next()) return false;
    } else {
      uint64_t Length = 0;
      if (!ReadEndRecordLength(Stream, Signature, Start, Bound, Length)) return false;
      if (Length == 0 || !Fits(Length)) break;
      ++Unnamed;
      if (!Stream.MoveTo(Start + Length)) return false;
    }
  }
  return Stream.MoveTo(Bound);
}

// Stream stands at Local.Offset.
bool TRecordWalk::VisitNamed(TRecordVisitor& Visitor, const TNamedLocal& Local, uint64_t Bound) {
  ++HeaderCount;
  const uint64_t Start = Local.Offset;
  const auto Fault = [&](const char* What) { return Fails("local header", Local.Index, Start, What); };
  uint32_t Signature = 0;
  TLocalHeader Header;
  if (!ReadSignature(Stream, Signature)) return Fault("cut short");
  if (Signature != LocalHeaderSignature) return Fault("bad signature");
  if (!ReadHeader(Stream, Header, Names)) return Fault("cut short");
  if (Header.NameLength() != Local.NameLength) return Fault("its name's length differs from its central header's");
  const uint64_t AfterName = Stream.Position();
  if (AfterName + Header.ExtraLength() > Bound) return Fault("it runs into the next record");
  AtNamed = true;
  Sizes = ListedSizes(Header, Local.Sizes);
  if (!Visitor.Local(Header, Start) || !BackAfterName(AfterName)) return false;
  if (!SkipEntryData(Stream, Header, Local.Sizes.PackedSize, Bound) || Stream.Position() > Bound)
    return Fault("its data runs past the next record");
  return Visitor.Next();
}

bool TRecordWalk::WalkCentral(TRecordVisitor& Visitor) {
  const uint64_t Limit = Directory.Place().Limit;
  AtNamed = true;
  Sizes = {};
  size_t Index = 1;
  for (; Stream.Position() < Limit; ++Index) {
    ++HeaderCount;
    const uint64_t Start = Stream.Position();
    const auto Fault = [&](const char* What) { return Fails("central header", Index, Start, What); };
    uint32_t Signature = 0;
    TCentralHeader Header;
    if (!ReadSignature(Stream, Signature)) return Fault("cut short");
    if (Signature != CentralHeaderSignature) return Fault("bad signature");
    if (!ReadHeader(Stream, Header, Names)) return Fault("cut short");
    const uint64_t AfterName = Stream.Position();
    if (!Visitor.Central(Header, Start) || !BackAfterName(AfterName)) return false;
    if (!SkipToNextRecord(Stream, Header) || !Visitor.Next()) return false;
  }
  return Stream.Position() == Limit || Fails("central header", Index - 1, Limit, "runs past the directory's end");
}
