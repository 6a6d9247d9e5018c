/*
 * Contains bisects the offsets that Add appends, so they must come in ascending order. A match
 * needs the same offset and the same stored name.
 */
#include "touch/NamedEntries.h"

#include <algorithm>

void TNamedEntries::Add(const TEntryKey& Key) {
  Entries.push_back({Key.LocalHeaderOffset, Names.Add(Key.StoredName)});
}

bool TNamedEntries::Contains(const TEntryKey& Key) {
  const auto At = [&](size_t I) { return I < Entries.size() && Entries[I].Offset == Key.LocalHeaderOffset; };
  if (!At(Next))
    Next = static_cast<size_t>(std::lower_bound(Entries.begin(), Entries.end(), Key.LocalHeaderOffset,
                                                [](const TEntry& E, uint64_t Offset) { return E.Offset < Offset; }) -
                               Entries.begin());
  if (!At(Next)) return false;
  // Next moves past the entry even when the names differ.
  return Names.View(Entries[Next++].Name) == Key.StoredName;
}
