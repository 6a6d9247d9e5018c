#pragma once
// The texts of an entry's cells in the list: time stamp, sizes and ratio, in the user's
// regional formats.
#include <windows.h>

#include <cstdint>
#include <string>

// The space saved as "62 %"; empty for an entry of size 0, which saves nothing to speak of.
std::string RatioText(uint64_t Size, uint64_t PackedSize);

// A regional digit grouping ("3;0", "3;2;0", "3") as a number format's grouping value
// (3, 32, 30): a last 0 repeats the group before it, any other last group is not repeated.
UINT NumberGrouping(const std::string& LocaleGrouping);

// The user's formats, read once for a load of many rows.
class TRegionalCells {
public:
  TRegionalCells();
  // The format points into this object's own texts.
  TRegionalCells(const TRegionalCells&) = delete;
  TRegionalCells& operator=(const TRegionalCells&) = delete;

  // Short date, one blank, short time without seconds; empty for a stamp that holds no
  // valid date and time.
  std::string StampText(uint32_t DosStamp) const;
  // The whole number with the thousands separator.
  std::string SizeText(uint64_t Value) const;

private:
  std::wstring Decimal, Thousand;
  NUMBERFMTW Format{};
};
