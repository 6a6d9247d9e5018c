#include "archive/EntryIdentity.h"

#include <algorithm>

namespace {

// Offsets are often multiples of one record size: mixed, so that they spread over a table
// whose size is a power of two.
size_t Spread(uint64_t Offset) { return static_cast<size_t>((Offset * 0x9E3779B97F4A7C15ull) >> 32); }

}  // namespace

size_t TEntryIdentities::SlotOf(const TEntryKey& Key) const {
  const size_t Mask = Slots.size() - 1;
  for (size_t I = Spread(Key.LocalHeaderOffset) & Mask;; I = (I + 1) & Mask) {
    const TSlot& Slot = Slots[I];
    if (!Slot.Used() || (Slot.Offset == Key.LocalHeaderOffset && Names.View(Slot.Name) == Key.StoredName))
      return I;
  }
}

void TEntryIdentities::Grow(size_t Size) {
  std::vector<TSlot> Old(Size);
  Old.swap(Slots);
  for (const TSlot& Slot : Old)
    if (Slot.Used()) Slots[SlotOf({Names.View(Slot.Name), Slot.Offset})] = Slot;
}

void TEntryIdentities::Reserve(size_t Wanted) {
  size_t Size = 16;
  while (4 * Size < 5 * Wanted) Size *= 2;
  if (Size > Slots.size()) Grow(Size);
}

void TEntryIdentities::Insert(const TEntryKey& Key) {
  if (5 * (Count + 1) > 4 * Slots.size()) Grow(std::max<size_t>(16, 2 * Slots.size()));
  TSlot& Slot = Slots[SlotOf(Key)];
  if (Slot.Used()) return;
  Slot = {Key.LocalHeaderOffset, Names.Add(Key.StoredName)};
  ++Count;
}

bool TEntryIdentities::Contains(const TEntryKey& Key) const {
  return !Slots.empty() && Slots[SlotOf(Key)].Used();
}
