#pragma once
// The rows of the entry list as the control shows them, and the texts a row should show in
// the German-style region of the tests (GermanStyle), worked out without the code under test.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct TShownRow {
  std::vector<std::string> Cells;  // the caption and the six sub-items
  int Image = -1;
  bool operator==(const TShownRow&) const = default;
};

// Asked of the control, row by row in its order, as it asks the list for what it paints.
std::vector<TShownRow> ShownRows(HWND List);

// "31.12.1999 23:59"; empty for a stamp that is no date.
std::string GermanStampText(uint32_t DosStamp);
// "1.234.567"
std::string GermanNumber(uint64_t Value);
// The space saved in whole percent, a half to the even neighbour, by integer arithmetic;
// empty for size 0.
std::string RatioCell(uint64_t Size, uint64_t PackedSize);
