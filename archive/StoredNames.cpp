#include "archive/StoredNames.h"

#include <algorithm>
#include <limits>

namespace {
constexpr size_t BlockSize = 32 * 1024;
static_assert(BlockSize <= std::numeric_limits<uint16_t>::max());
}  // namespace

TStoredNames::TPlace TStoredNames::Add(std::string_view Name) {
  Name = Name.substr(0, std::numeric_limits<uint16_t>::max());
  // A name longer than a block (never one the name reading keeps) gets a block of its own.
  if (Blocks.empty() || Blocks.back().size() + Name.size() > BlockSize) {
    Blocks.emplace_back();
    Blocks.back().reserve(std::max(BlockSize, Name.size()));
  }
  std::string& Block = Blocks.back();
  const TPlace Place{static_cast<uint32_t>(Blocks.size() - 1), static_cast<uint16_t>(Block.size()),
                     static_cast<uint16_t>(Name.size())};
  Block.append(Name);
  return Place;
}
