/*
 * Works in two steps: the Add functions note where the extra field keeps its times and in which
 * format, then TimePatches encodes the new moment for each of these slots. The field itself is
 * only read. A patch is as wide as the time it replaces, so applying it leaves the field's length
 * and layout unchanged.
 */
#include "archive/ExtraFieldTimes.h"

#include <bit>
#include <optional>

#include "archive/ZipRecords.h"

namespace {

enum class TTimeFormat { Unix32, NtfsTime };

struct TTimeSlot {
  size_t Offset;
  TTimeFormat Format;
};

using TSlots = std::vector<TTimeSlot>;

// Data points into a sub-field, but patches count from the start of the whole extra field.
size_t OffsetIn(const uint8_t* Extra, const uint8_t* Data, size_t Within) {
  return static_cast<size_t>(Data - Extra) + Within;
}

void AddExtendedTimestampSlots(const uint8_t* Extra, size_t Length, THeaderKind Kind, TSlots& Slots) {
  size_t Size = 0;
  const uint8_t* Data = FindExtraField(Extra, Length, ExtendedTimestampTag, Size);
  if (!Data || Size < 1) return;
  const unsigned Flags = Data[0] & ExtendedTimestampFlagsMask;
  // A local copy holds every time its flags name; the central copy the modification time
  // alone, or (as bsdtar writes it) every one, when it is long enough for them.
  const size_t Named = std::popcount(Flags);
  // For example, a central copy of 5 bytes with flags 3 names two times but lacks the 9 bytes for
  // them, so only the modification time counts.
  const bool AllNamed = Kind == THeaderKind::Local || Size >= ExtendedTimestampModTime + 4 * Named;
  const size_t Times = AllNamed ? Named : (Flags & ExtendedTimestampHasModTime);
  // A local copy too short for the times its flags name gives no slot at all, not the first few.
  if (Size < ExtendedTimestampModTime + 4 * Times) return;
  for (size_t I = 0; I < Times; ++I)
    Slots.push_back({OffsetIn(Extra, Data, ExtendedTimestampModTime + 4 * I), TTimeFormat::Unix32});
}

void AddNtfsSlots(const uint8_t* Extra, size_t Length, TSlots& Slots) {
  size_t Size = 0;
  const uint8_t* Data = FindExtraField(Extra, Length, NtfsExtraTag, Size);
  if (!Data || Size < NtfsReservedSize) return;
  // P never passes Size, thanks to the check above and the one on AttributeSize, so the unsigned
  // subtraction cannot wrap.
  for (size_t P = NtfsReservedSize; Size - P >= ExtraFieldHeaderSize;) {
    const size_t Tag = ReadLE16(Data + P), AttributeSize = ReadLE16(Data + P + 2);
    const size_t Body = P + ExtraFieldHeaderSize;
    if (AttributeSize > Size - Body) return;
    if (Tag == NtfsTimesTag) {
      if (AttributeSize != NtfsTimesSize) return;
      for (size_t I = 0; I < NtfsTimeCount; ++I)
        Slots.push_back({OffsetIn(Extra, Data, Body + NtfsModTime + 8 * I), TTimeFormat::NtfsTime});
      return;
    }
    P = Body + AttributeSize;
  }
}

void AddInfoZipUnixSlots(const uint8_t* Extra, size_t Length, TSlots& Slots) {
  size_t Size = 0;
  const uint8_t* Data = FindExtraField(Extra, Length, InfoZipUnixTag, Size);
  // No flags here: both times are taken, or neither when the sub-field is too short.
  if (!Data || Size < InfoZipUnixTimesSize) return;
  for (const size_t At : {InfoZipUnixAccessTime, InfoZipUnixModTime})
    Slots.push_back({OffsetIn(Extra, Data, At), TTimeFormat::Unix32});
}

std::optional<TExtraTimePatch> Encode(const TTimeSlot& Slot, int64_t UnixSeconds) {
  constexpr int64_t SecondsFrom1601To1970 = 11'644'473'600, TicksPerSecond = 10'000'000;
  TExtraTimePatch Patch;
  Patch.Offset = Slot.Offset;
  if (Slot.Format == TTimeFormat::Unix32) {
    // A moment before 1970 or past 32 unsigned bits gets no patch, rather than a wrapped value.
    if (UnixSeconds < 0 || UnixSeconds > int64_t{UINT32_MAX}) return std::nullopt;
    Patch.Width = 4;
    WriteLE32(Patch.Bytes.data(), static_cast<uint32_t>(UnixSeconds));
  } else {
    // 64 bits of 100 ns since 1601 reach into the year 60056.
    constexpr int64_t Latest = static_cast<int64_t>(UINT64_MAX / TicksPerSecond) - SecondsFrom1601To1970;
    if (UnixSeconds < -SecondsFrom1601To1970 || UnixSeconds > Latest) return std::nullopt;
    Patch.Width = 8;
    // Moment 0 becomes 116,444,736,000,000,000 ticks. The sum is made unsigned before multiplying,
    // as late moments within the limit would overflow a signed product.
    WriteLE64(Patch.Bytes.data(), static_cast<uint64_t>(UnixSeconds + SecondsFrom1601To1970) * TicksPerSecond);
  }
  return Patch;
}

// Both encodings grow with the moment, so the stored value and the patch's compare as numbers.
bool IsLater(const uint8_t* Extra, const TExtraTimePatch& Patch) {
  const uint8_t* Old = Extra + Patch.Offset;
  return Patch.Width == 4 ? ReadLE32(Old) > ReadLE32(Patch.Bytes.data()) : ReadLE64(Old) > ReadLE64(Patch.Bytes.data());
}

}  // namespace

std::vector<TExtraTimePatch> TimePatches(const uint8_t* Extra, size_t Length, THeaderKind Kind, int64_t UnixSeconds,
                                         bool OnlyLater) {
  TSlots Slots;
  AddExtendedTimestampSlots(Extra, Length, Kind, Slots);
  AddNtfsSlots(Extra, Length, Slots);
  AddInfoZipUnixSlots(Extra, Length, Slots);
  std::vector<TExtraTimePatch> Patches;
  // Each slot stands alone: for the moment -1 the 32-bit times are left out while the NTFS ones
  // still get their patches.
  for (const TTimeSlot& Slot : Slots)
    if (const auto Patch = Encode(Slot, UnixSeconds); Patch && (!OnlyLater || IsLater(Extra, *Patch)))
      Patches.push_back(*Patch);
  return Patches;
}
