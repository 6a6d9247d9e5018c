#include "tests/support/ZipBuilder.h"

#include "archive/Crc32.h"

uint32_t Crc32(const TBytes& Data) { return Crc32(Data.data(), Data.size()); }

TBytes BytesOf(const std::string& Text) { return TBytes(Text.begin(), Text.end()); }

void PutLE16(TBytes& Out, uint16_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

void PutLE32(TBytes& Out, uint32_t V) {
  PutLE16(Out, static_cast<uint16_t>(V));
  PutLE16(Out, static_cast<uint16_t>(V >> 16));
}

void PutLE64(TBytes& Out, uint64_t V) {
  PutLE32(Out, static_cast<uint32_t>(V));
  PutLE32(Out, static_cast<uint32_t>(V >> 32));
}

void SetLE32(TBytes& Bytes, size_t At, uint32_t V) {
  // Low byte first: 0x2EEF72D2 becomes D2 72 EF 2E. at() throws if the field would run past the
  // end.
  for (int K = 0; K < 4; ++K) Bytes.at(At + K) = static_cast<uint8_t>(V >> 8 * K);
}

static void Append(TBytes& Out, const TBytes& More) { Out.insert(Out.end(), More.begin(), More.end()); }

std::vector<size_t> TZipLayout::StampOffsets() const {
  std::vector<size_t> Result;
  // Signature, version, flags and method take 4 + 2 + 2 + 2 bytes; a central header has a second
  // version field in front, hence 12 below.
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

TZipBuilder& TZipBuilder::Zip64End() {
  WithZip64End = true;
  return *this;
}

TZipBuilder& TZipBuilder::Comment(std::string Text) {
  ArchiveComment = std::move(Text);
  return *this;
}

static constexpr uint32_t Marker = 0xFFFFFFFF;

static TBytes Zip64Extra(std::initializer_list<uint64_t> Values) {
  TBytes Out;
  PutLE16(Out, 0x0001);
  // The length leaves out the field's own 4 bytes of id and length: 16 for two values, 24 for
  // three.
  PutLE16(Out, static_cast<uint16_t>(8 * Values.size()));
  for (const uint64_t V : Values) PutLE64(Out, V);
  return Out;
}

TBytes TZipBuilder::Build(TZipLayout* Layout) const {
  TZipLayout L;
  TBytes Out = Front;
  for (const auto& E : Entries) {
    const uint32_t Crc = E.Crc.value_or(Crc32(E.Data));
    const uint32_t Size = static_cast<uint32_t>(E.Data.size());
    // Only the uncompressed size can be misstated this way; the packed size stays that of Data.
    const uint64_t Stated = E.Zip64Size.value_or(E.Data.size());
    const bool Streamed = E.Descriptor != TDescriptor::None;
    // A streaming writer does not know the sizes yet when it writes the local ZIP64 field.
    const TBytes Extra64 = E.Zip64 ? Zip64Extra({Streamed ? 0 : Stated, Streamed ? 0 : E.Data.size()}) : TBytes();
    L.Local.push_back(Out.size());
    PutLE32(Out, 0x04034B50);
    PutLE16(Out, E.Zip64 ? 45 : 20);
    PutLE16(Out, E.Flags);
    PutLE16(Out, E.Method);
    PutLE32(Out, E.Stamp);
    PutLE32(Out, !Streamed || E.LocalPackedSize ? Crc : 0);
    // An override wins even over the ZIP64 marker. Without one a streamed entry still gets its
    // true sizes here, so a spec that wants them unknown must set both to 0.
    PutLE32(Out, E.LocalPackedSize.value_or(E.Zip64 ? Marker : Size));
    PutLE32(Out, E.LocalSize.value_or(E.Zip64 ? Marker : Size));
    PutLE16(Out, static_cast<uint16_t>(E.Name.size()));
    PutLE16(Out, static_cast<uint16_t>(Extra64.size() + E.LocalExtra.size()));
    Append(Out, BytesOf(E.Name));
    Append(Out, Extra64);
    Append(Out, E.LocalExtra);
    // Data goes in as it stands whatever Method says; nothing is compressed here.
    Append(Out, E.Data);
    if (Streamed) {
      if (E.Descriptor == TDescriptor::WithSignature) PutLE32(Out, 0x08074B50);
      PutLE32(Out, Crc);
      if (E.Zip64) {
        // A descriptor has the packed size first, the reverse of the ZIP64 extra field.
        PutLE64(Out, E.Data.size());
        PutLE64(Out, Stated);
      } else {
        PutLE32(Out, Size);
        PutLE32(Out, Size);
      }
    }
  }
  const size_t CentralStart = Out.size();
  for (size_t I = 0; I < Entries.size(); ++I) {
    const auto& E = Entries[I];
    const uint32_t Size = static_cast<uint32_t>(E.Data.size());
    const uint64_t Stated = E.Zip64Size.value_or(E.Data.size());
    // All three central fields hold the marker, so the field must give all three values, in this
    // fixed order: uncompressed size, packed size, local header offset.
    const TBytes Extra64 = E.Zip64 ? Zip64Extra({Stated, E.Data.size(), L.Local[I]}) : TBytes();
    L.Central.push_back(Out.size());
    PutLE32(Out, 0x02014B50);
    PutLE16(Out, 0x031E);
    PutLE16(Out, E.Zip64 ? 45 : 20);
    PutLE16(Out, E.Flags);
    PutLE16(Out, E.Method);
    PutLE32(Out, E.CentralStamp.value_or(E.Stamp));
    PutLE32(Out, E.Crc.value_or(Crc32(E.Data)));
    PutLE32(Out, E.Zip64 ? Marker : Size);
    PutLE32(Out, E.Zip64 ? Marker : Size);
    PutLE16(Out, static_cast<uint16_t>(E.Name.size()));
    PutLE16(Out, static_cast<uint16_t>(Extra64.size() + E.CentralExtra.size()));
    PutLE16(Out, static_cast<uint16_t>(E.Comment.size()));
    PutLE16(Out, 0);
    PutLE16(Out, 0);
    PutLE32(Out, 0);
    PutLE32(Out, E.Zip64 ? Marker : static_cast<uint32_t>(L.Local[I]));
    Append(Out, BytesOf(E.Name));
    Append(Out, Extra64);
    Append(Out, E.CentralExtra);
    Append(Out, BytesOf(E.Comment));
  }
  const size_t CentralSize = Out.size() - CentralStart;
  if (WithZip64End) {
    L.Zip64End = Out.size();
    PutLE32(Out, 0x06064B50);
    // The size leaves out the signature and itself: 56 - 4 - 8 = 44.
    PutLE64(Out, 44);  // the rest of the record
    PutLE16(Out, 0x032D);
    PutLE16(Out, 45);
    PutLE32(Out, 0);
    PutLE32(Out, 0);
    PutLE64(Out, Entries.size());
    PutLE64(Out, Entries.size());
    PutLE64(Out, CentralSize);
    PutLE64(Out, CentralStart);
    L.Zip64Locator = Out.size();
    PutLE32(Out, 0x07064B50);
    PutLE32(Out, 0);
    PutLE64(Out, L.Zip64End);
    PutLE32(Out, 1);
  }
  const uint16_t Count = WithZip64End ? 0xFFFF : static_cast<uint16_t>(Entries.size());
  L.End = Out.size();
  PutLE32(Out, 0x06054B50);
  PutLE16(Out, 0);
  PutLE16(Out, 0);
  PutLE16(Out, Count);
  PutLE16(Out, Count);
  PutLE32(Out, WithZip64End ? Marker : static_cast<uint32_t>(CentralSize));
  PutLE32(Out, WithZip64End ? Marker : static_cast<uint32_t>(CentralStart));
  PutLE16(Out, static_cast<uint16_t>(ArchiveComment.size()));
  Append(Out, BytesOf(ArchiveComment));
  if (Layout) *Layout = L;
  return Out;
}

TBytes StreamedEntryArchive() {
  return TZipBuilder()
      .Add({.Name = "first.txt", .Data = BytesOf("one")})
      .Add({.Name = "stream.txt",
            .Data = BytesOf("streamed data"),
            .Method = 8,
            .Flags = 8,
            .LocalPackedSize = 0,
            .LocalSize = 0,
            .Descriptor = TDescriptor::WithSignature})
      .Add({.Name = "after.txt", .Data = BytesOf("two")})
      .Build();
}

TBytes WithEndRecordAt(TBytes Bytes, size_t At) {
  TZipLayout L;
  // With no entries and no front data the end record is the whole archive, so 22 bytes are
  // inserted. Offsets stored in Bytes are not adjusted to the shift, and At must not exceed its
  // size.
  const TBytes Alone = TZipBuilder().Build(&L);
  Bytes.insert(Bytes.begin() + At, Alone.begin() + L.End, Alone.end());
  return Bytes;
}

TBytes WithZip64EndAt(TBytes Bytes, size_t At) {
  TZipLayout L;
  const TBytes Alone = TZipBuilder().Zip64End().Build(&L);
  // Takes the 56 bytes of the record alone, without the locator that follows it.
  Bytes.insert(Bytes.begin() + At, Alone.begin() + L.Zip64End, Alone.begin() + L.Zip64Locator);
  return Bytes;
}

TBytes SignedApk() {
  TZipLayout Layout;
  TBytes Zip = TZipBuilder()
                   .Add({.Name = "AndroidManifest.xml", .Data = BytesOf("<manifest/>")})
                   .Add({.Name = "classes.dex", .Data = BytesOf("dex\n035")})
                   .Build(&Layout);
  TBytes Pair;
  PutLE64(Pair, 4 + 8);
  PutLE32(Pair, 0x7109871A);  // the v2 signature's ID
  PutLE64(Pair, 0);
  TBytes Block;
  PutLE64(Block, Pair.size() + 8 + 16);
  Block.insert(Block.end(), Pair.begin(), Pair.end());
  PutLE64(Block, Pair.size() + 8 + 16);
  const TBytes Magic = BytesOf("APK Sig Block 42");
  Block.insert(Block.end(), Magic.begin(), Magic.end());
  const size_t Central = Layout.Central.at(0);
  Zip.insert(Zip.begin() + static_cast<std::ptrdiff_t>(Central), Block.begin(), Block.end());
  SetLE32(Zip, Layout.End + Block.size() + 16, static_cast<uint32_t>(Central + Block.size()));
  return Zip;
}
