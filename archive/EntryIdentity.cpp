/*
 * Keeps offsets and name places in a vector that is sorted late: inserts append and note whether
 * the order still holds, and the first look-up or count after a break sorts and drops duplicates.
 * Const calls therefore change the mutable members.
 */
#include "archive/EntryIdentity.h"

#include <algorithm>

#include "archive/OffsetCursor.h"

bool TEntryIdentities::Less(const TEntry& A, const TEntry& B) const {
  return A.Offset != B.Offset ? A.Offset < B.Offset : Names.View(A.Name) < Names.View(B.Name);
}

void TEntryIdentities::Sort() const {
  const auto IsLess = [this](const TEntry& A, const TEntry& B) { return Less(A, B); };
  std::stable_sort(Entries.begin(), Entries.end(), IsLess);
  const auto Same = [this](const TEntry& A, const TEntry& B) { return !Less(A, B) && !Less(B, A); };
  Entries.erase(std::unique(Entries.begin(), Entries.end(), Same), Entries.end());
  Sorted = true;
  // The entries have moved, so the old cursor position means nothing.
  Next = 0;
}

void TEntryIdentities::Insert(const TEntryKey& Key) {
  // Once the order is broken the last entry proves nothing: later inserts just append, duplicates
  // included, until Sort removes them.
  if (!Entries.empty() && Sorted) {
    const TEntry& Last = Entries.back();
    if (Last.Offset != Key.LocalHeaderOffset) {
      Sorted = Last.Offset < Key.LocalHeaderOffset;
    } else {
      const std::string_view LastName = Names.View(Last.Name);
      if (LastName == Key.StoredName) return;  // already there
      Sorted = LastName < Key.StoredName;
    }
  }
  Entries.push_back({Key.LocalHeaderOffset, Names.Add(Key.StoredName)});
}

size_t TEntryIdentities::Size() const {
  if (!Sorted) Sort();
  return Entries.size();
}

bool TEntryIdentities::Contains(const TEntryKey& Key) const {
  if (!Sorted) Sort();
  const uint64_t Offset = Key.LocalHeaderOffset;
  // The set can hold several names at one offset, so the whole run is compared.
  for (size_t I = SeekOffset(Entries, Next, Offset, [](const TEntry& E) { return E.Offset; });
       I < Entries.size() && Entries[I].Offset == Offset; ++I)
    if (Names.View(Entries[I].Name) == Key.StoredName) return true;
  return false;
}
