#pragma once
// Lays out ZIP archives byte by byte for the cases no real writer makes on request.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

enum class TDescriptor { None, Plain, WithSignature };

struct TZipEntrySpec {
  std::string Name;
  TBytes Data;  // written as the entry's packed data
  uint16_t Method = 0;
  uint16_t Flags = 0;
  uint32_t Stamp = 0x2EEF72D2;  // 15 July 2003 14:22:36
  std::optional<uint32_t> CentralStamp;  // default: Stamp
  std::optional<uint32_t> Crc;           // default: CRC-32 of Data
  std::optional<uint32_t> LocalPackedSize, LocalSize;  // default: the true sizes
  TBytes LocalExtra, CentralExtra;
  std::string Comment;
  TDescriptor Descriptor = TDescriptor::None;
};

// Where the records of a built archive start.
struct TZipLayout {
  std::vector<size_t> Local, Central;
  size_t End = 0;
  // The offsets of the 4 stamp bytes of every local and central header.
  std::vector<size_t> StampOffsets() const;
};

class TZipBuilder {
public:
  TZipBuilder& Add(TZipEntrySpec Entry);
  TZipBuilder& Prefix(TBytes Bytes);  // data in front of the first local header
  TBytes Build(TZipLayout* Layout = nullptr) const;

private:
  std::vector<TZipEntrySpec> Entries;
  TBytes Front;
};

uint32_t Crc32(const TBytes& Data);
TBytes BytesOf(const std::string& Text);
void PutLE16(TBytes& Out, uint16_t V);
void PutLE32(TBytes& Out, uint32_t V);
