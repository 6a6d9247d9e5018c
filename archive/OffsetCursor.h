#pragma once
// A look-up by offset in items sorted by offset that starts where the last one ended: walks
// look up in the order of offsets (local headers, then central ones), so a look-up mostly
// costs a step or two; a jump back, or far ahead, searches.
#include <algorithm>
#include <cstddef>
#include <cstdint>

// The first item at or after Offset; Next, where the last look-up ended, moves there.
// OffsetOf gives an item's offset.
template <typename TItems, typename TOffsetOf>
size_t SeekOffset(const TItems& Items, size_t& Next, uint64_t Offset, TOffsetOf OffsetOf) {
  const auto Before = [&](size_t I) { return OffsetOf(Items[I]) < Offset; };
  constexpr int Steps = 4;
  bool Near = Next <= Items.size() && (Next == 0 || Before(Next - 1));
  for (int Step = 0; Near && Next < Items.size() && Before(Next); ++Step, ++Next) Near = Step < Steps;
  if (!Near)
    Next = static_cast<size_t>(std::lower_bound(Items.begin(), Items.end(), Offset,
                                                [&](const auto& Item, uint64_t At) { return OffsetOf(Item) < At; }) -
                               Items.begin());
  return Next;
}
