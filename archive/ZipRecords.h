#pragma once
// The ZIP records this program reads and rewrites (APPNOTE), kept as bytes: a fixed part
// is read in one piece and written back from the same bytes, the stamp alone replaced.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileStream.h"

constexpr uint32_t LocalHeaderSignature = 0x04034B50;
constexpr uint32_t CentralHeaderSignature = 0x02014B50;
constexpr uint32_t EndOfCentralDirSignature = 0x06054B50;
constexpr uint32_t DataDescriptorSignature = 0x08074B50;
constexpr uint32_t Zip64EndOfCentralDirSignature = 0x06064B50;
constexpr uint32_t Zip64EndLocatorSignature = 0x07064B50;

constexpr size_t SignatureSize = 4;
constexpr size_t LocalHeaderSize = 26;          // after the signature
constexpr size_t CentralHeaderSize = 42;        // after the signature
constexpr size_t DataDescriptorSize = 12;       // without a signature of its own
constexpr size_t Zip64DataDescriptorSize = 20;  // the same with 8-byte sizes
constexpr size_t EndOfCentralDirSize = 18;      // after the signature, before the comment
constexpr size_t MaxCommentLength = 0xFFFF;
constexpr size_t Zip64EndOfCentralDirSize = 52;  // after the signature
constexpr size_t Zip64EndLocatorSize = 16;       // after the signature
constexpr size_t NameBufferSize = 256;

constexpr uint16_t FlagEncrypted = 0x0001;
constexpr uint16_t FlagDataDescriptor = 0x0008;
constexpr uint16_t FlagStrongEncryption = 0x0040;
constexpr uint16_t FlagUtf8Name = 0x0800;
constexpr uint16_t MethodAesEncrypted = 99;
// A 32-bit size or offset of this value stands in for a 64-bit one in the ZIP64 extra field.
constexpr uint32_t Zip64Marker = 0xFFFFFFFF;
constexpr uint16_t Zip64ExtraTag = 0x0001;
constexpr size_t ExtraFieldHeaderSize = 4;  // tag and size of one sub-field

// Extra sub-fields that keep times of their own beside the DOS stamp.
// "UT": a flags byte, then 32-bit Unix times for each flag set of modification (bit 0),
// access (bit 1), creation (bit 2); the central copy carries the modification time alone
// (Info-ZIP) or every time its flags name (bsdtar).
constexpr uint16_t ExtendedTimestampTag = 0x5455;
constexpr uint8_t ExtendedTimestampFlagsMask = 0x07, ExtendedTimestampHasModTime = 0x01;
constexpr size_t ExtendedTimestampModTime = 1;
// NTFS: 4 reserved bytes, then attributes (tag, size, data); attribute 1 holds the
// modification, access and creation times as 64-bit counts of 100 ns since 1601, UTC.
constexpr uint16_t NtfsExtraTag = 0x000A;
constexpr size_t NtfsReservedSize = 4;
constexpr uint16_t NtfsTimesTag = 0x0001;
constexpr size_t NtfsTimesSize = 24, NtfsModTime = 0, NtfsTimeCount = 3;
// The old Info-ZIP Unix field "UX": 32-bit access and modification times, then (in a local
// header only) user and group.
constexpr uint16_t InfoZipUnixTag = 0x5855;
constexpr size_t InfoZipUnixTimesSize = 8, InfoZipUnixAccessTime = 0, InfoZipUnixModTime = 4;

// Info-ZIP Unicode Path: a version byte (1), the CRC-32 of the stored name field, then
// the name in UTF-8.
constexpr uint16_t UnicodePathTag = 0x7075;
constexpr size_t UnicodePathVersion = 0, UnicodePathCrc = 1, UnicodePathName = 5;

// Field offsets within the fixed parts, counted from the end of the signature.
namespace LocalField {
constexpr size_t Version = 0, Flags = 2, Method = 4, Stamp = 6, Crc = 10, PackedSize = 14, Size = 18, NameLength = 22,
                 ExtraLength = 24;
}
namespace CentralField {
constexpr size_t VersionMadeBy = 0, Version = 2, Flags = 4, Method = 6, Stamp = 8, Crc = 12, PackedSize = 16, Size = 20,
                 NameLength = 24, ExtraLength = 26, CommentLength = 28, DiskStart = 30, InternalAttributes = 32,
                 ExternalAttributes = 34, LocalHeaderOffset = 38;
}
namespace EndField {
constexpr size_t Disk = 0, CentralDisk = 2, DiskEntries = 4, Entries = 6, CentralSize = 8, CentralOffset = 12,
                 CommentLength = 16;
}
namespace Zip64EndField {
constexpr size_t RecordSize = 0, VersionMadeBy = 8, Version = 10, Disk = 12, CentralDisk = 16, DiskEntries = 20,
                 Entries = 28, CentralSize = 36, CentralOffset = 44;
}
namespace Zip64LocatorField {
constexpr size_t EndDisk = 0, EndOffset = 4, Disks = 12;
}

inline uint16_t ReadLE16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
inline uint32_t ReadLE32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16 |
         static_cast<uint32_t>(P[3]) << 24;
}
inline uint64_t ReadLE64(const uint8_t* P) {
  return static_cast<uint64_t>(ReadLE32(P)) | static_cast<uint64_t>(ReadLE32(P + 4)) << 32;
}
inline void WriteLE32(uint8_t* P, uint32_t V) {
  P[0] = static_cast<uint8_t>(V);
  P[1] = static_cast<uint8_t>(V >> 8);
  P[2] = static_cast<uint8_t>(V >> 16);
  P[3] = static_cast<uint8_t>(V >> 24);
}
inline void WriteLE64(uint8_t* P, uint64_t V) {
  WriteLE32(P, static_cast<uint32_t>(V));
  WriteLE32(P + 4, static_cast<uint32_t>(V >> 32));
}

// The 26 bytes after a local file header's signature.
struct TLocalHeader {
  std::array<uint8_t, LocalHeaderSize> Bytes{};

  uint16_t Flags() const { return ReadLE16(&Bytes[LocalField::Flags]); }
  uint16_t Method() const { return ReadLE16(&Bytes[LocalField::Method]); }
  uint32_t Stamp() const { return ReadLE32(&Bytes[LocalField::Stamp]); }
  void SetStamp(uint32_t Value) { WriteLE32(&Bytes[LocalField::Stamp], Value); }
  uint32_t Crc() const { return ReadLE32(&Bytes[LocalField::Crc]); }
  uint32_t PackedSize() const { return ReadLE32(&Bytes[LocalField::PackedSize]); }
  uint32_t Size() const { return ReadLE32(&Bytes[LocalField::Size]); }
  uint16_t NameLength() const { return ReadLE16(&Bytes[LocalField::NameLength]); }
  uint16_t ExtraLength() const { return ReadLE16(&Bytes[LocalField::ExtraLength]); }
};

// The 42 bytes after a central directory file header's signature.
struct TCentralHeader {
  std::array<uint8_t, CentralHeaderSize> Bytes{};

  uint16_t Flags() const { return ReadLE16(&Bytes[CentralField::Flags]); }
  uint16_t Method() const { return ReadLE16(&Bytes[CentralField::Method]); }
  uint32_t Stamp() const { return ReadLE32(&Bytes[CentralField::Stamp]); }
  void SetStamp(uint32_t Value) { WriteLE32(&Bytes[CentralField::Stamp], Value); }
  uint32_t Crc() const { return ReadLE32(&Bytes[CentralField::Crc]); }
  uint32_t PackedSize() const { return ReadLE32(&Bytes[CentralField::PackedSize]); }
  uint32_t Size() const { return ReadLE32(&Bytes[CentralField::Size]); }
  uint16_t NameLength() const { return ReadLE16(&Bytes[CentralField::NameLength]); }
  uint16_t ExtraLength() const { return ReadLE16(&Bytes[CentralField::ExtraLength]); }
  uint16_t CommentLength() const { return ReadLE16(&Bytes[CentralField::CommentLength]); }
  uint32_t LocalHeaderOffset() const { return ReadLE32(&Bytes[CentralField::LocalHeaderOffset]); }
};

// A header's name: at most 255 bytes kept, always zero-terminated.
struct TNameBuffer {
  std::array<char, NameBufferSize> Bytes{};
  size_t Length = 0;  // the bytes kept, zero bytes too
  // The text up to the first zero byte.
  std::string Text() const;
  // The kept bytes as stored.
  std::string_view Stored() const { return std::string_view(Bytes.data(), Length); }
};

// A central header's sizes and its local header's offset, each taken from the ZIP64 extra
// field when its 32-bit field holds the marker. Extra is the header's extra field.
struct TCentralValues {
  uint64_t Size = 0, PackedSize = 0, LocalHeaderOffset = 0;
};
TCentralValues CentralValues(const TCentralHeader& Header, const uint8_t* Extra);

// The listing test: a header counts only when one of flag, CRC, sizes and method is set.
// A central header tells the same of its entry as its local header does.
template <typename THeader>
bool IsListedHeader(const THeader& Header) {
  return Header.Flags() != 0 || Header.Crc() != 0 || Header.Size() != 0 || Header.PackedSize() != 0 ||
         Header.Method() != 0;
}

// The data of the first sub-field with Tag in an extra field of Length bytes, or nullptr;
// the parse ends at a sub-field that runs past the extra field.
const uint8_t* FindExtraField(const uint8_t* Extra, size_t Length, uint16_t Tag, size_t& Size);

// The record operations; each is true only when every byte asked for was moved. A header's
// read announces the rest of the header to the stream: it comes in with the name.
bool ReadSignature(TFileStream& Stream, uint32_t& Signature);
bool ReadLocalHeader(TFileStream& Stream, TLocalHeader& Header, TNameBuffer& Name);
bool ReadCentralHeader(TFileStream& Stream, TCentralHeader& Header, TNameBuffer& Name);
// The same, passing over the name: for a walk that has no use for it.
bool ReadLocalHeader(TFileStream& Stream, TLocalHeader& Header);
bool ReadCentralHeader(TFileStream& Stream, TCentralHeader& Header);
// From right after the name to the next record's signature.
bool SkipToNextRecord(TFileStream& Stream, const TLocalHeader& Header);
bool SkipToNextRecord(TFileStream& Stream, const TCentralHeader& Header);
