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

// A set of identities: one lookup per header, whatever the number chosen. One table and
// the names in blocks, no allocation per entry: a window gathers 100,000 of them at a
// click. Offsets alone tell the entries apart; the name is only compared.
class TEntryIdentities {
public:
  // Room for Wanted identities, so that inserting them does not grow the table again.
  void Reserve(size_t Wanted);
  void Insert(const TEntryKey& Key);
  void Insert(const TEntryIdentity& Identity) { Insert(TEntryKey{Identity.StoredName, Identity.LocalHeaderOffset}); }
  bool Contains(const TEntryKey& Key) const;
  size_t Size() const { return Count; }
  bool Empty() const { return Count == 0; }

private:
  static constexpr uint32_t FreeSlot = UINT32_MAX;  // as a slot's name block
  struct TSlot {
    uint64_t Offset = 0;
    TStoredNames::TPlace Name{FreeSlot};
    bool Used() const { return Name.Block != FreeSlot; }
  };
  // The slot that holds Key, or the free one where it would go.
  size_t SlotOf(const TEntryKey& Key) const;
  void Grow(size_t Slots);

  std::vector<TSlot> Slots;  // a power of two of them, at most four in five used
  TStoredNames Names;
  size_t Count = 0;
};
