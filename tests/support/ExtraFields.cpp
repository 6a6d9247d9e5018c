/*
 * Builds extra-field bytes by joining little-endian pieces: the LE functions turn numbers into
 * bytes, operator+ chains them, and SubField puts tag and length in front. TimesIn goes the other
 * way with its own reading helpers, walking the sub-fields of an extra field inside a whole
 * archive.
 */
#include "tests/support/ExtraFields.h"

#include <algorithm>

#include "archive/Crc32.h"
#include "archive/ZipRecords.h"
#include "tests/support/ZipBuilder.h"

TBytes operator+(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}
TBytes LE16(uint16_t V) {
  TBytes B;
  PutLE16(B, V);
  return B;
}
TBytes LE32(uint32_t V) {
  TBytes B;
  PutLE32(B, V);
  return B;
}
TBytes LE64(uint64_t V) {
  TBytes B;
  PutLE64(B, V);
  return B;
}

TBytes SubField(uint16_t Tag, const TBytes& Data) {
  // The length field has 16 bits, so it matches only while Data is shorter than 65,536 bytes.
  return LE16(Tag) + LE16(static_cast<uint16_t>(Data.size())) + Data;
}
TBytes UT(uint8_t Flags, std::vector<uint32_t> Times) {
  // Nothing ties Flags to the number of Times: UT(3, {5}) names two times but holds one, in 5 data
  // bytes.
  TBytes Data{Flags};
  for (const uint32_t T : Times) Data = Data + LE32(T);
  return SubField(0x5455, Data);
}
TBytes NtfsTimes(uint64_t Modified, uint64_t Accessed, uint64_t Created) {
  return LE16(1) + LE16(24) + LE64(Modified) + LE64(Accessed) + LE64(Created);
}
TBytes Ntfs(const TBytes& Attributes) { return SubField(0x000A, LE32(0) + Attributes); }
TBytes UX(uint32_t Accessed, uint32_t Modified, bool WithOwner) {
  return SubField(0x5855, LE32(Accessed) + LE32(Modified) + (WithOwner ? LE32(0x03E803E8) : TBytes{}));
}
const TBytes UnixOwner = SubField(0x7875, {1, 4, 0xE8, 3, 0, 0, 4, 0xE8, 3, 0, 0});
TBytes UnicodePath(const std::string& Stored, const std::string& Utf8, uint8_t Version) {
  return SubField(UnicodePathTag, TBytes{Version} + LE32(Crc32(BytesOf(Stored))) + BytesOf(Utf8));
}

std::vector<int64_t> TimesIn(const TBytes& A, size_t Extra, size_t Length, bool Central) {
  std::vector<int64_t> Times;
  const auto U16 = [&](size_t At) { return static_cast<size_t>(A[At] | A[At + 1] << 8); };
  const auto U32 = [&](size_t At) { return static_cast<int64_t>(U16(At) | U16(At + 2) << 16); };
  const size_t End = std::min(A.size(), Extra + Length);
  // The size is read only once the 4 header bytes are known to fit; a sub-field running past End
  // stops the walk.
  for (size_t P = Extra; P + 4 <= End && P + 4 + U16(P + 2) <= End; P += 4 + U16(P + 2)) {
    const size_t Tag = U16(P), Size = U16(P + 2), Data = P + 4;
    if (Tag == 0x5455 && Size >= 1) {
      const unsigned Flags = A[Data];
      const size_t Named = (Flags & 1) + (Flags >> 1 & 1) + (Flags >> 2 & 1);
      // With Flags 3 a central copy needs 1 + 4 * 2 = 9 bytes for both times; at size 5 only the
      // first is read.
      const size_t Count = !Central || Size >= 1 + 4 * Named ? Named : (Flags & 1);
      for (size_t I = 0; I < Count && 5 + 4 * I <= Size; ++I) Times.push_back(U32(Data + 1 + 4 * I));
    } else if (Tag == 0x000A && Size >= 32 && U16(Data + 4) == 1 && U16(Data + 6) == 24) {
      for (size_t I = 0; I < 3; ++I) {
        const uint64_t Ticks =
            static_cast<uint64_t>(U32(Data + 8 + 8 * I)) | static_cast<uint64_t>(U32(Data + 12 + 8 * I)) << 32;
        // Dividing before the epoch shift rounds down for moments before 1970 too.
        Times.push_back(static_cast<int64_t>(Ticks / 10'000'000) - 11'644'473'600);
      }
    } else if (Tag == 0x5855 && Size >= 8) {
      Times.push_back(U32(Data));
      Times.push_back(U32(Data + 4));
    }
  }
  return Times;
}
