#include "touch/JournalRegions.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// As far as a read-ahead reaches: a span larger than that costs more to read than the
// calls it saves.
constexpr uint64_t SpanLimit = 64 * 1024;

// Hands the regions to Visit a span at a time: the regions, and the span's first byte. With
// AsFarAsItGoes a journal that ends short of its end record hands over what it holds.
bool ForEachSpan(TJournalReader& Journal,
                 const std::function<bool(uint64_t Start, const std::vector<TJournalRegion>& Regions)>& Visit,
                 bool AsFarAsItGoes = false) {
  std::vector<TJournalRegion> Span;
  TJournalRegion Region;
  while (Journal.Next(Region)) {
    if (!Span.empty() && Region.Offset + Region.Length - Span.front().Offset > SpanLimit) {
      if (!Visit(Span.front().Offset, Span)) return false;
      Span.clear();
    }
    Span.push_back(Region);
  }
  // Short of the end record, the journal failed to deliver its regions.
  if (!Journal.AtEnd() && !(AsFarAsItGoes && Journal.RanOut())) return false;
  return Span.empty() || Visit(Span.front().Offset, Span);
}

uint64_t SpanEnd(const std::vector<TJournalRegion>& Regions) { return Regions.back().Offset + Regions.back().Length; }

// Room for any span's bytes, made without a fill of zeros: they are read over.
using TSpanBytes = std::unique_ptr<uint8_t[]>;
TSpanBytes SpanBytes() { return std::make_unique_for_overwrite<uint8_t[]>(SpanLimit); }

// The span's bytes as the archive holds them, from the start of Bytes.
bool ReadSpan(TFileHandle& Archive, uint64_t Start, const std::vector<TJournalRegion>& Regions, TSpanBytes& Bytes) {
  const size_t Length = static_cast<size_t>(SpanEnd(Regions) - Start);
  return Archive.ReadAt(Start, Bytes.get(), Length) == Length;
}

bool HoldsOld(const std::vector<TJournalRegion>& Regions, uint64_t Start, const TSpanBytes& Bytes) {
  for (const TJournalRegion& R : Regions)
    if (std::memcmp(Bytes.get() + (R.Offset - Start), R.Old.data(), R.Length) != 0) return false;
  return true;
}

}  // namespace

// As the regions come, without a list: a span's bytes are taken when its second region
// comes (a lone region is written alone, and costs no read), as far as a span may reach,
// and laid out in Room as far as its last region.
bool WriteRegions(TFileHandle& Archive, TJournalReader& Journal, const std::function<bool(uint64_t)>& Progress,
                  const THeldBytes& Held) {
  TSpanBytes Room = SpanBytes();
  const uint8_t* Source = nullptr;  // the archive's bytes from Start: Held's, or read into Room
  uint64_t Start = 0, End = 0;      // the span so far; none when End is 0
  size_t Taken = 0;                 // the bytes at Source
  TJournalRegion First, Region;
  const auto Take = [&] {
    Source = Held ? Held(Start, Taken) : nullptr;
    Taken = std::min<size_t>(Source ? Taken : 0, SpanLimit);
    if (Source) return;
    Taken = Archive.ReadAt(Start, Room.get(), SpanLimit);
    Source = Room.get();
  };
  const auto Patch = [&](const TJournalRegion& R) {
    const size_t At = static_cast<size_t>(R.Offset - Start), Filled = static_cast<size_t>(End - Start);
    if (At + R.Length > Taken) return false;
    if (Source != Room.get()) std::memcpy(Room.get() + Filled, Source + Filled, At - Filled);
    std::memcpy(Room.get() + At, R.New.data(), R.Length);
    End = R.Offset + R.Length;
    return true;
  };
  const auto WriteSpan = [&] {
    const size_t Length = static_cast<size_t>(End - Start);
    return Archive.WriteAt(Start, Source ? Room.get() : First.New.data(), Length) == Length;
  };
  bool Open = false;
  while (Journal.Next(Region)) {
    if (Open && Region.Offset + Region.Length - Start > SpanLimit) {
      if (!WriteSpan()) return false;
      Open = false;
    }
    if (!Open) {
      if (Progress && !Progress(Region.Offset)) return false;
      Open = true;
      Start = Region.Offset;
      End = Start + Region.Length;
      First = Region;
      Source = nullptr;
      continue;
    }
    if (!Source) {
      Take();
      End = Start;
      if (!Patch(First)) return false;
    }
    if (!Patch(Region)) return false;
  }
  return Journal.AtEnd() && (!Open || WriteSpan());
}

bool RestoreRegions(TFileHandle& Archive, TJournalReader& Journal) {
  TSpanBytes Bytes = SpanBytes();
  return ForEachSpan(Journal, [&](uint64_t Start, const std::vector<TJournalRegion>& Regions) {
    if (!ReadSpan(Archive, Start, Regions, Bytes)) return false;
    if (HoldsOld(Regions, Start, Bytes)) return true;
    for (const TJournalRegion& R : Regions) std::memcpy(Bytes.get() + (R.Offset - Start), R.Old.data(), R.Length);
    const size_t Length = static_cast<size_t>(SpanEnd(Regions) - Start);
    if (Archive.WriteAt(Start, Bytes.get(), Length) == Length) return true;
    // A write that fails past where the failed touch got: what it had to mend may be mended.
    return ReadSpan(Archive, Start, Regions, Bytes) && HoldsOld(Regions, Start, Bytes);
  });
}

bool RegionsHold(TFileHandle& Archive, TJournalReader& Journal, TRegionsHold& Holds, bool AsFarAsItGoes) {
  bool AllOld = true, AllNew = true, AllOldOrNew = true;
  TSpanBytes Bytes = SpanBytes();
  const bool Read = ForEachSpan(
      Journal,
      [&](uint64_t Start, const std::vector<TJournalRegion>& Regions) {
        if (!ReadSpan(Archive, Start, Regions, Bytes)) return false;
        for (const TJournalRegion& R : Regions) {
          const uint8_t* Held = Bytes.get() + (R.Offset - Start);
          AllOld = AllOld && std::memcmp(Held, R.Old.data(), R.Length) == 0;
          AllNew = AllNew && std::memcmp(Held, R.New.data(), R.Length) == 0;
          for (size_t I = 0; I < R.Length && AllOldOrNew; ++I) AllOldOrNew = Held[I] == R.Old[I] || Held[I] == R.New[I];
        }
        return true;
      },
      AsFarAsItGoes);
  Holds = AllOld        ? TRegionsHold::Old
          : AllNew      ? TRegionsHold::New
          : AllOldOrNew ? TRegionsHold::OldOrNew
                        : TRegionsHold::Other;
  return Read;
}
