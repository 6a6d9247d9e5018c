#pragma once
// Many stored names kept together in blocks of a fixed size: no allocation per name, and
// nothing copied as they grow. At 100,000 names the allocations and the first touch of
// fresh memory are what a set of names costs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TStoredNames {
public:
  // Where a name is kept; a name field holds at most 65,535 bytes.
  struct TPlace {
    uint32_t Block = 0;
    uint16_t Start = 0, Length = 0;
  };

  TPlace Add(std::string_view Name);
  std::string_view View(TPlace Place) const {
    return std::string_view(Blocks[Place.Block]).substr(Place.Start, Place.Length);
  }

private:
  std::vector<std::string> Blocks;
};
