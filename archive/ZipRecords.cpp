#include "archive/ZipRecords.h"

namespace {

// Reads the whole name field into the buffer, a zero byte after it; of a field over 255
// bytes the first 255 are kept and the rest is passed over. Only the kept bytes and their
// end are written: clearing the whole buffer would cost more than the header's read.
bool ReadName(TFileStream& Stream, uint16_t Length, TNameBuffer& Name) {
  const size_t Kept = Length < NameBufferSize ? Length : NameBufferSize - 1;
  Name.Length = Kept;
  Name.Bytes[Kept] = 0;
  if (Stream.Read(Name.Bytes.data(), Kept) != Kept) return false;
  return Length == Kept || Stream.Move(Length - Kept);
}

}  // namespace

std::string TNameBuffer::Text() const { return std::string(Bytes.data()); }

const uint8_t* FindExtraField(const uint8_t* Extra, size_t Length, uint16_t Tag, size_t& Size) {
  for (size_t P = 0; Length - P >= ExtraFieldHeaderSize;) {
    const size_t FieldSize = ReadLE16(Extra + P + 2);
    const size_t Data = P + ExtraFieldHeaderSize;
    if (FieldSize > Length - Data) return nullptr;
    if (ReadLE16(Extra + P) == Tag) {
      Size = FieldSize;
      return Extra + Data;
    }
    P = Data + FieldSize;
  }
  return nullptr;
}

TCentralValues CentralValues(const TCentralHeader& Header, const uint8_t* Extra) {
  TCentralValues Values{Header.Size(), Header.PackedSize(), Header.LocalHeaderOffset()};
  // The ZIP64 field holds, in this order, only the values whose 32-bit field is the marker.
  size_t FieldSize = 0;
  const uint8_t* Field = FindExtraField(Extra, Header.ExtraLength(), Zip64ExtraTag, FieldSize);
  for (uint64_t* Value : {&Values.Size, &Values.PackedSize, &Values.LocalHeaderOffset}) {
    if (!Field || *Value != Zip64Marker || FieldSize < sizeof(uint64_t)) continue;
    *Value = ReadLE64(Field);
    Field += sizeof(uint64_t);
    FieldSize -= sizeof(uint64_t);
  }
  return Values;
}

bool ReadSignature(TFileStream& Stream, uint32_t& Signature) {
  // Most signatures start a local header: its fixed part comes in the same call to the system.
  Stream.Announce(SignatureSize + LocalHeaderSize);
  uint8_t Bytes[SignatureSize];
  if (Stream.Read(Bytes, SignatureSize) != SignatureSize) return false;
  Signature = ReadLE32(Bytes);
  return true;
}

namespace {

// The fixed part, announcing the rest of the header from the name on.
bool ReadFixedPart(TFileStream& Stream, TLocalHeader& Header) {
  if (Stream.Read(Header.Bytes.data(), LocalHeaderSize) != LocalHeaderSize) return false;
  Stream.Announce(static_cast<size_t>(Header.NameLength()) + Header.ExtraLength());
  return true;
}

bool ReadFixedPart(TFileStream& Stream, TCentralHeader& Header) {
  if (Stream.Read(Header.Bytes.data(), CentralHeaderSize) != CentralHeaderSize) return false;
  Stream.Announce(static_cast<size_t>(Header.NameLength()) + Header.ExtraLength() + Header.CommentLength());
  return true;
}

}  // namespace

bool ReadLocalHeader(TFileStream& Stream, TLocalHeader& Header, TNameBuffer& Name) {
  return ReadFixedPart(Stream, Header) && ReadName(Stream, Header.NameLength(), Name);
}

bool ReadCentralHeader(TFileStream& Stream, TCentralHeader& Header, TNameBuffer& Name) {
  return ReadFixedPart(Stream, Header) && ReadName(Stream, Header.NameLength(), Name);
}

bool ReadLocalHeader(TFileStream& Stream, TLocalHeader& Header) {
  return ReadFixedPart(Stream, Header) && Stream.Move(Header.NameLength());
}

bool ReadCentralHeader(TFileStream& Stream, TCentralHeader& Header) {
  return ReadFixedPart(Stream, Header) && Stream.Move(Header.NameLength());
}

bool SkipToNextRecord(TFileStream& Stream, const TLocalHeader& Header) {
  uint64_t Skip = static_cast<uint64_t>(Header.ExtraLength()) + Header.PackedSize();
  if (Header.Flags() & FlagDataDescriptor) Skip += DataDescriptorSize;
  return Stream.Move(static_cast<int64_t>(Skip));
}

bool SkipToNextRecord(TFileStream& Stream, const TCentralHeader& Header) {
  return Stream.Move(static_cast<int64_t>(Header.ExtraLength()) + Header.CommentLength());
}
