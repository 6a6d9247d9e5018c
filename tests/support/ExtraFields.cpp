#include "tests/support/ExtraFields.h"

#include "archive/Crc32.h"
#include "archive/ZipRecords.h"
#include "tests/support/ZipBuilder.h"

TBytes operator+(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}
TBytes LE16(uint16_t V) { TBytes B; PutLE16(B, V); return B; }
TBytes LE32(uint32_t V) { TBytes B; PutLE32(B, V); return B; }
TBytes LE64(uint64_t V) { TBytes B; PutLE64(B, V); return B; }

TBytes SubField(uint16_t Tag, const TBytes& Data) {
  return LE16(Tag) + LE16(static_cast<uint16_t>(Data.size())) + Data;
}
TBytes UT(uint8_t Flags, std::vector<uint32_t> Times) {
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
