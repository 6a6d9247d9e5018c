#include "touch/NamedEntries.h"

#include <algorithm>
#include <string_view>

#include "archive/ZipRecords.h"

void TNamedEntries::Add(const TEntryKey& Key) {
  // A stored name is kept to at most NameBufferSize bytes: it always fits a block.
  static_assert(NameBufferSize <= BlockSize && BlockSize <= 0xFFFF);
  const std::string_view Name = Key.StoredName.substr(0, NameBufferSize);
  if (Blocks.empty() || Blocks.back().size() + Name.size() > BlockSize) {
    Blocks.emplace_back();
    Blocks.back().reserve(BlockSize);
  }
  std::string& Block = Blocks.back();
  Entries.push_back({Key.LocalHeaderOffset, static_cast<uint32_t>(Blocks.size() - 1),
                     static_cast<uint16_t>(Block.size()), static_cast<uint16_t>(Name.size())});
  Block.append(Name);
}

bool TNamedEntries::Contains(const TEntryKey& Key) {
  const auto At = [&](size_t I) { return I < Entries.size() && Entries[I].Offset == Key.LocalHeaderOffset; };
  if (!At(Next))
    Next = static_cast<size_t>(std::lower_bound(Entries.begin(), Entries.end(), Key.LocalHeaderOffset,
                                                [](const TEntry& E, uint64_t Offset) { return E.Offset < Offset; }) -
                               Entries.begin());
  if (!At(Next)) return false;
  const TEntry& Found = Entries[Next++];
  return std::string_view(Blocks[Found.Block]).substr(Found.Start, Found.Length) == Key.StoredName;
}
