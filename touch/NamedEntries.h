#pragma once
// The entries a touch's first walk chose by their shown name, kept for their central
// headers to find: each one's stored name and local header offset.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "archive/EntryIdentity.h"

class TNamedEntries {
public:
  // In the order of the local headers, which is the order of their offsets.
  void Add(const TEntryKey& Key);
  // Central headers mostly come in the local headers' order: the search starts after the
  // last entry found.
  bool Contains(const TEntryKey& Key);

private:
  // Names go into blocks of a fixed size, entries into a deque: at 100,000 entries the
  // first touch of fresh memory is what costs, and nothing here is copied as it grows.
  static constexpr size_t BlockSize = 32 * 1024;
  struct TEntry {
    uint64_t Offset;
    uint32_t Block;
    uint16_t Start, Length;
  };
  std::deque<TEntry> Entries;
  std::vector<std::string> Blocks;
  size_t Next = 0;
};
