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

size_t OffsetIn(const uint8_t* Extra, const uint8_t* Data, size_t Within) {
  return static_cast<size_t>(Data - Extra) + Within;
}

std::optional<TTimeSlot> ExtendedTimestampSlot(const uint8_t* Extra, size_t Length,
                                               THeaderKind Kind) {
  size_t Size = 0;
  const uint8_t* Data = FindExtraField(Extra, Length, ExtendedTimestampTag, Size);
  if (!Data || Size < 1 || !(Data[0] & ExtendedTimestampHasModTime)) return std::nullopt;
  // A local copy holds every time its flags name; the central copy the modification time.
  const size_t Times =
      Kind == THeaderKind::Local ? std::popcount(static_cast<unsigned>(Data[0] & ExtendedTimestampFlagsMask)) : 1u;
  if (Size < ExtendedTimestampModTime + 4 * Times) return std::nullopt;
  return TTimeSlot{OffsetIn(Extra, Data, ExtendedTimestampModTime), TTimeFormat::Unix32};
}

std::optional<TTimeSlot> NtfsSlot(const uint8_t* Extra, size_t Length) {
  size_t Size = 0;
  const uint8_t* Data = FindExtraField(Extra, Length, NtfsExtraTag, Size);
  if (!Data || Size < NtfsReservedSize) return std::nullopt;
  for (size_t P = NtfsReservedSize; Size - P >= ExtraFieldHeaderSize;) {
    const size_t Tag = ReadLE16(Data + P), AttributeSize = ReadLE16(Data + P + 2);
    const size_t Body = P + ExtraFieldHeaderSize;
    if (AttributeSize > Size - Body) return std::nullopt;
    if (Tag == NtfsTimesTag) {
      if (AttributeSize != NtfsTimesSize) return std::nullopt;
      return TTimeSlot{OffsetIn(Extra, Data, Body + NtfsModTime), TTimeFormat::NtfsTime};
    }
    P = Body + AttributeSize;
  }
  return std::nullopt;
}

std::optional<TTimeSlot> InfoZipUnixSlot(const uint8_t* Extra, size_t Length) {
  size_t Size = 0;
  const uint8_t* Data = FindExtraField(Extra, Length, InfoZipUnixTag, Size);
  if (!Data || Size < InfoZipUnixTimesSize) return std::nullopt;
  return TTimeSlot{OffsetIn(Extra, Data, InfoZipUnixModTime), TTimeFormat::Unix32};
}

std::optional<TExtraTimePatch> Encode(const TTimeSlot& Slot, int64_t UnixSeconds) {
  constexpr int64_t SecondsFrom1601To1970 = 11'644'473'600, TicksPerSecond = 10'000'000;
  TExtraTimePatch Patch;
  Patch.Offset = Slot.Offset;
  if (Slot.Format == TTimeFormat::Unix32) {
    if (UnixSeconds < 0 || UnixSeconds > int64_t{UINT32_MAX}) return std::nullopt;
    Patch.Width = 4;
    WriteLE32(Patch.Bytes.data(), static_cast<uint32_t>(UnixSeconds));
  } else {
    // 64 bits of 100 ns since 1601 reach into the year 60056.
    constexpr int64_t Latest = static_cast<int64_t>(UINT64_MAX / TicksPerSecond) - SecondsFrom1601To1970;
    if (UnixSeconds < -SecondsFrom1601To1970 || UnixSeconds > Latest) return std::nullopt;
    Patch.Width = 8;
    WriteLE64(Patch.Bytes.data(),
              static_cast<uint64_t>(UnixSeconds + SecondsFrom1601To1970) * TicksPerSecond);
  }
  return Patch;
}

}  // namespace

std::vector<TExtraTimePatch> ModificationTimePatches(const uint8_t* Extra, size_t Length,
                                                     THeaderKind Kind, int64_t UnixSeconds) {
  std::vector<TExtraTimePatch> Patches;
  for (const auto& Slot : {ExtendedTimestampSlot(Extra, Length, Kind), NtfsSlot(Extra, Length),
                           InfoZipUnixSlot(Extra, Length)})
    if (Slot)
      if (const auto Patch = Encode(*Slot, UnixSeconds)) Patches.push_back(*Patch);
  return Patches;
}
