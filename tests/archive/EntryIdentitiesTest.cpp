#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/EntryIdentity.h"

namespace {

// Entries at offsets of one stride, as records of one size lie, with names of several
// lengths: long ones fill more than one block of names.
std::string NameAt(uint64_t Offset) {
  return "d/" + std::to_string(Offset % 97) + (Offset % 5 ? ".txt" : std::string(300, 'n'));
}

}  // namespace

// Each entry is found by its name and offset and by nothing else, whether the set was
// filled in the order of offsets or not, and whatever the order of the look-ups: a walk's
// (ascending, twice over), backwards, and jumping.
TEST(EntryIdentities, FindsEachEntryByItsNameAndOffsetOnly) {
  constexpr uint64_t Count = 5'000, Stride = 4096;
  std::vector<uint64_t> Order;
  for (uint64_t I = 0; I < Count; ++I) Order.push_back(I * Stride);
  std::vector<uint64_t> Shuffled = Order;
  for (size_t I = 0; I < Shuffled.size(); ++I) std::swap(Shuffled[I], Shuffled[(I * 7919) % Shuffled.size()]);

  for (const auto* Inserted : {&Order, &Shuffled}) {
    TEntryIdentities Set;
    EXPECT_FALSE(Set.Contains({"a", 0}));
    for (const uint64_t Offset : *Inserted) Set.Insert(TEntryKey{NameAt(Offset), Offset});
    Set.Insert(TEntryIdentity{NameAt(7 * Stride), 7 * Stride});  // already there
    Set.Insert(TEntryKey{"", 3 * Stride});                       // a second entry at one offset
    EXPECT_EQ(Set.Size(), Count + 1);

    std::vector<uint64_t> Lookups = Order;
    Lookups.insert(Lookups.end(), Order.begin(), Order.end());
    Lookups.insert(Lookups.end(), Order.rbegin(), Order.rend());
    Lookups.insert(Lookups.end(), Shuffled.begin(), Shuffled.end());
    for (const uint64_t Offset : Lookups) {
      ASSERT_TRUE(Set.Contains({NameAt(Offset), Offset})) << Offset;
      ASSERT_FALSE(Set.Contains({NameAt(Offset + Stride), Offset})) << Offset;  // another name at its offset
      ASSERT_FALSE(Set.Contains({NameAt(Offset), Offset + 1})) << Offset;       // its name elsewhere
    }
    EXPECT_TRUE(Set.Contains({"", 3 * Stride}));
    EXPECT_TRUE(Set.Contains({NameAt(3 * Stride), 3 * Stride}));
    EXPECT_FALSE(Set.Contains({std::string_view("\0", 1), 3 * Stride}));  // a zero byte counts
    EXPECT_FALSE(Set.Contains({NameAt(Count * Stride), Count * Stride}));
  }
}
