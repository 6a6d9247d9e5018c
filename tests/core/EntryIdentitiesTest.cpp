#include <gtest/gtest.h>

#include <string>

#include "archive/EntryIdentity.h"

// Many entries at offsets of one stride (as records of one size lie), the table grown
// again and again, each found by its name and offset and by nothing else.
TEST(EntryIdentities, FindsEachEntryByItsNameAndOffsetOnly) {
  const auto Name = [](size_t I) { return "d/" + std::to_string(I % 97) + (I % 5 ? ".txt" : std::string(300, 'n')); };
  TEntryIdentities Set;
  EXPECT_FALSE(Set.Contains({"a", 0}));
  constexpr size_t Count = 20'000;
  for (size_t I = 0; I < Count; ++I) Set.Insert(TEntryKey{Name(I), I * 4096});
  Set.Insert(TEntryIdentity{Name(7), 7 * 4096});  // already there
  Set.Insert(TEntryKey{"", Count * 4096});                 // an empty name is a name too
  EXPECT_EQ(Set.Size(), Count + 1);
  for (size_t I = 0; I < Count; ++I) {
    ASSERT_TRUE(Set.Contains({Name(I), I * 4096})) << I;
    ASSERT_FALSE(Set.Contains({Name(I + 1), I * 4096})) << I;  // another name at its offset
    ASSERT_FALSE(Set.Contains({Name(I), I * 4096 + 1})) << I;  // its name elsewhere
  }
  EXPECT_TRUE(Set.Contains({"", Count * 4096}));
  EXPECT_FALSE(Set.Contains({std::string_view("\0", 1), Count * 4096}));  // a zero byte counts
}
