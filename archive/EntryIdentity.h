#pragma once
// Which entry a listing row stands for: its name as stored, byte for byte, and where its
// local header starts. Two entries may share a name, never a local header. A central header
// names its entry by the same two: its own name and the offset of its local header.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/StoredNames.h"

struct TEntryIdentity {
  std::string StoredName;  // as the name reading keeps it: up to 255 bytes, zero bytes too
  uint64_t LocalHeaderOffset = 0;

  bool operator==(const TEntryIdentity&) const = default;
};

// A header's identity as the walk has it at hand, looked up without a copy of the name.
struct TEntryKey {
  std::string_view StoredName;
  uint64_t LocalHeaderOffset = 0;
};

// A set of identities, kept in the order of their offsets with the names in blocks: no
// allocation per entry, and a window gathers 100,000 of them at a click. A look-up starts
// where the last one ended (SeekOffset): a step or two for a walk, whatever the number
// chosen. Offsets tell the entries apart; the name is only compared.
class TEntryIdentities {
public:
  // Room for Wanted identities without growing again.
  void Reserve(size_t Wanted) { Entries.reserve(Wanted); }
  // Inserting in the order of offsets, as a listing has them, sorts nothing.
  void Insert(const TEntryKey& Key);
  void Insert(const TEntryIdentity& Identity) { Insert(TEntryKey{Identity.StoredName, Identity.LocalHeaderOffset}); }
  bool Contains(const TEntryKey& Key) const;
  size_t Size() const;  // identities told apart: one inserted twice counts once
  bool Empty() const { return Entries.empty(); }

private:
  struct TEntry {
    uint64_t Offset;
    TStoredNames::TPlace Name;
  };
  bool Less(const TEntry& A, const TEntry& B) const;
  // By offset, then by name, each identity once: done before the first look-up after
  // inserts out of order.
  void Sort() const;

  mutable std::vector<TEntry> Entries;
  TStoredNames Names;
  mutable bool Sorted = true;
  mutable size_t Next = 0;  // the first entry at or after the last offset looked up
};
