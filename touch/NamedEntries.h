#pragma once
// The entries a touch's first walk chose by their shown name, kept for their central
// headers to find: each one's stored name and local header offset.
#include <cstdint>
#include <deque>

#include "archive/EntryIdentity.h"
#include "archive/StoredNames.h"

class TNamedEntries {
public:
  // In the order of the local headers, which is the order of their offsets.
  void Add(const TEntryKey& Key);
  // Central headers mostly come in the local headers' order: the search starts after the
  // last entry found.
  bool Contains(const TEntryKey& Key);

private:
  struct TEntry {
    uint64_t Offset;
    TStoredNames::TPlace Name;
  };
  // A deque grows without copying what it holds: at 100,000 entries the first touch of
  // fresh memory is what costs.
  std::deque<TEntry> Entries;
  TStoredNames Names;
  size_t Next = 0;
};
