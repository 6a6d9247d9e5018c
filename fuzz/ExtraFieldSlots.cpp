#include "fuzz/ExtraFieldSlots.h"

#include <algorithm>

#include "archive/ZipRecords.h"

namespace {

struct TSubField {
  size_t Data = 0, Size = 0;  // within the extra field
};

// Sub-fields are tag, size, data, back to back; one that runs past the end ends them.
std::optional<TSubField> FirstSubField(const uint8_t* Extra, size_t Length, uint16_t Tag) {
  for (size_t At = 0; At + ExtraFieldHeaderSize <= Length;) {
    const TSubField Field{At + ExtraFieldHeaderSize, ReadLE16(Extra + At + 2)};
    if (Field.Data + Field.Size > Length) break;
    if (ReadLE16(Extra + At) == Tag) return Field;
    At = Field.Data + Field.Size;
  }
  return std::nullopt;
}

}  // namespace

std::vector<TModTimeSlot> TimeSlots(const uint8_t* Extra, size_t Length, bool Central) {
  std::vector<TModTimeSlot> Slots;
  // UT: flags, then one 32-bit time per flag of bits 0-2 (modification first); the central
  // copy holds the modification time alone, unless it is long enough for all of them.
  if (const auto UT = FirstSubField(Extra, Length, ExtendedTimestampTag); UT && UT->Size >= 1) {
    const uint8_t Flags = Extra[UT->Data];
    const size_t Named = (Flags & 1) + (Flags >> 1 & 1) + (Flags >> 2 & 1);
    const size_t Times = !Central || UT->Size >= 1 + 4 * Named ? Named : (Flags & 1);
    if (UT->Size >= ExtendedTimestampModTime + 4 * Times)
      for (size_t I = 0; I < Times; ++I) Slots.push_back({UT->Data + ExtendedTimestampModTime + 4 * I, 4});
  }
  // NTFS: 4 reserved bytes, then attributes (tag, size, data); the first of tag 1 holds the
  // modification, access and creation times when it has exactly their 24 bytes.
  if (const auto Ntfs = FirstSubField(Extra, Length, NtfsExtraTag); Ntfs && Ntfs->Size >= NtfsReservedSize) {
    const size_t End = Ntfs->Data + Ntfs->Size;
    for (size_t At = Ntfs->Data + NtfsReservedSize; At + ExtraFieldHeaderSize <= End;) {
      const size_t Tag = ReadLE16(Extra + At), Size = ReadLE16(Extra + At + 2);
      const size_t Data = At + ExtraFieldHeaderSize;
      if (Data + Size > End) break;
      if (Tag == NtfsTimesTag) {
        if (Size == NtfsTimesSize)
          for (size_t I = 0; I < 3; ++I) Slots.push_back({Data + 8 * I, 8});
        break;
      }
      At = Data + Size;
    }
  }
  // UX: access time, then modification time.
  if (const auto UX = FirstSubField(Extra, Length, InfoZipUnixTag); UX && UX->Size >= InfoZipUnixTimesSize)
    for (const size_t At : {0, 4}) Slots.push_back({UX->Data + At, 4});
  std::sort(Slots.begin(), Slots.end(),
            [](const TModTimeSlot& A, const TModTimeSlot& B) { return A.Offset < B.Offset; });
  return Slots;
}

std::optional<TFuzzBytes> SlotBytes(size_t Width, int64_t Moment) {
  __int128 Value = Moment;
  if (Width == 8) Value = (Value + 11'644'473'600) * 10'000'000;
  if (Value < 0 || Value >> (8 * Width) != 0) return std::nullopt;
  TFuzzBytes Bytes;
  for (size_t K = 0; K < Width; ++K) Bytes.push_back(static_cast<uint8_t>(Value >> (8 * K)));
  return Bytes;
}
