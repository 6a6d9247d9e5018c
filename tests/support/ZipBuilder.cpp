#include "tests/support/ZipBuilder.h"

uint32_t Crc32(const TBytes& Data) {
  uint32_t Crc = 0xFFFFFFFF;
  for (const uint8_t B : Data) {
    Crc ^= B;
    for (int K = 0; K < 8; ++K) Crc = Crc & 1 ? (Crc >> 1) ^ 0xEDB88320 : Crc >> 1;
  }
  return ~Crc;
}

TBytes BytesOf(const std::string& Text) { return TBytes(Text.begin(), Text.end()); }

void PutLE16(TBytes& Out, uint16_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

void PutLE32(TBytes& Out, uint32_t V) {
  PutLE16(Out, static_cast<uint16_t>(V));
  PutLE16(Out, static_cast<uint16_t>(V >> 16));
}

static void Append(TBytes& Out, const TBytes& More) { Out.insert(Out.end(), More.begin(), More.end()); }

std::vector<size_t> TZipLayout::StampOffsets() const {
  std::vector<size_t> Result;
  for (const size_t L : Local) Result.push_back(L + 10);
  for (const size_t C : Central) Result.push_back(C + 12);
  return Result;
}

TZipBuilder& TZipBuilder::Add(TZipEntrySpec Entry) {
  Entries.push_back(std::move(Entry));
  return *this;
}

TZipBuilder& TZipBuilder::Prefix(TBytes Bytes) {
  Front = std::move(Bytes);
  return *this;
}

TBytes TZipBuilder::Build(TZipLayout* Layout) const {
  TZipLayout L;
  TBytes Out = Front;
  for (const auto& E : Entries) {
    const uint32_t Crc = E.Crc.value_or(Crc32(E.Data));
    const uint32_t Size = static_cast<uint32_t>(E.Data.size());
    L.Local.push_back(Out.size());
    PutLE32(Out, 0x04034B50);
    PutLE16(Out, 20);
    PutLE16(Out, E.Flags);
    PutLE16(Out, E.Method);
    PutLE32(Out, E.Stamp);
    PutLE32(Out, E.Descriptor == TDescriptor::None || E.LocalPackedSize ? Crc : 0);
    PutLE32(Out, E.LocalPackedSize.value_or(Size));
    PutLE32(Out, E.LocalSize.value_or(Size));
    PutLE16(Out, static_cast<uint16_t>(E.Name.size()));
    PutLE16(Out, static_cast<uint16_t>(E.LocalExtra.size()));
    Append(Out, BytesOf(E.Name));
    Append(Out, E.LocalExtra);
    Append(Out, E.Data);
    if (E.Descriptor != TDescriptor::None) {
      if (E.Descriptor == TDescriptor::WithSignature) PutLE32(Out, 0x08074B50);
      PutLE32(Out, Crc);
      PutLE32(Out, Size);
      PutLE32(Out, Size);
    }
  }
  const size_t CentralStart = Out.size();
  for (size_t I = 0; I < Entries.size(); ++I) {
    const auto& E = Entries[I];
    const uint32_t Size = static_cast<uint32_t>(E.Data.size());
    L.Central.push_back(Out.size());
    PutLE32(Out, 0x02014B50);
    PutLE16(Out, 0x031E);
    PutLE16(Out, 20);
    PutLE16(Out, E.Flags);
    PutLE16(Out, E.Method);
    PutLE32(Out, E.CentralStamp.value_or(E.Stamp));
    PutLE32(Out, E.Crc.value_or(Crc32(E.Data)));
    PutLE32(Out, Size);
    PutLE32(Out, Size);
    PutLE16(Out, static_cast<uint16_t>(E.Name.size()));
    PutLE16(Out, static_cast<uint16_t>(E.CentralExtra.size()));
    PutLE16(Out, static_cast<uint16_t>(E.Comment.size()));
    PutLE16(Out, 0);
    PutLE16(Out, 0);
    PutLE32(Out, 0);
    PutLE32(Out, static_cast<uint32_t>(L.Local[I]));
    Append(Out, BytesOf(E.Name));
    Append(Out, E.CentralExtra);
    Append(Out, BytesOf(E.Comment));
  }
  L.End = Out.size();
  PutLE32(Out, 0x06054B50);
  PutLE16(Out, 0);
  PutLE16(Out, 0);
  PutLE16(Out, static_cast<uint16_t>(Entries.size()));
  PutLE16(Out, static_cast<uint16_t>(Entries.size()));
  PutLE32(Out, static_cast<uint32_t>(L.End - CentralStart));
  PutLE32(Out, static_cast<uint32_t>(CentralStart));
  PutLE16(Out, 0);
  if (Layout) *Layout = L;
  return Out;
}
