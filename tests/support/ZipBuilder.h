#pragma once
// Lays out ZIP archives byte by byte for the cases no real writer makes on request.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Bytes.h"

enum class TDescriptor { None, Plain, WithSignature };

struct TZipEntrySpec {
  std::string Name;
  TBytes Data;  // written as the entry's packed data
  uint16_t Method = 0;
  uint16_t Flags = 0;
  uint32_t Stamp = 0x2EEF72D2;                         // 15 July 2003 14:22:36
  std::optional<uint32_t> CentralStamp;                // default: Stamp
  std::optional<uint32_t> Crc;                         // default: CRC-32 of Data
  std::optional<uint32_t> LocalPackedSize, LocalSize;  // default: the true sizes
  TBytes LocalExtra, CentralExtra;
  std::string Comment;
  TDescriptor Descriptor = TDescriptor::None;
  // ZIP64: the marker in the sizes of both headers and in the central header's offset, the
  // true values in a ZIP64 extra field (0x0001) in front of the others, and a descriptor
  // with 8-byte sizes.
  bool Zip64 = false;
  std::optional<uint64_t> Zip64Size;  // the uncompressed size it states (default: the data's)
};

// Where the records of a built archive start.
struct TZipLayout {
  std::vector<size_t> Local, Central;
  size_t End = 0;
  size_t Zip64End = 0, Zip64Locator = 0;  // with Zip64End()
  // The offsets of the 4 stamp bytes of every local and central header.
  std::vector<size_t> StampOffsets() const;
};

class TZipBuilder {
public:
  TZipBuilder& Add(TZipEntrySpec Entry);
  TZipBuilder& Prefix(TBytes Bytes);  // data in front of the first local header
  // A ZIP64 end record and its locator in front of the end record, whose fields then hold
  // the markers.
  TZipBuilder& Zip64End();
  TZipBuilder& Comment(std::string Text);  // the archive's comment, after the end record
  TBytes Build(TZipLayout* Layout = nullptr) const;

private:
  std::vector<TZipEntrySpec> Entries;
  TBytes Front;
  bool WithZip64End = false;
  std::string ArchiveComment;
};

uint32_t Crc32(const TBytes& Data);
TBytes BytesOf(const std::string& Text);
void PutLE16(TBytes& Out, uint16_t V);
void PutLE32(TBytes& Out, uint32_t V);
void PutLE64(TBytes& Out, uint64_t V);
// A built archive with an end record of an empty archive put in at At, the bytes from At
// on moved behind it.
TBytes WithEndRecordAt(TBytes Bytes, size_t At);
// A built archive with a ZIP64 end record put in at At (where no writer puts one), the
// bytes from At on moved behind it.
TBytes WithZip64EndAt(TBytes Bytes, size_t At);
// Three entries, the middle one streamed: deflated, its sizes only in a data descriptor
// with a signature behind its data.
TBytes StreamedEntryArchive();
// Overwrites 4 bytes of a built archive, to damage a field.
void SetLE32(TBytes& Bytes, size_t At, uint32_t V);
// An APK as apksigner leaves it: AndroidManifest.xml and classes.dex, then an APK Signing
// Block between the entries and the central directory, whose offset the end record moves
// past it.
TBytes SignedApk();
