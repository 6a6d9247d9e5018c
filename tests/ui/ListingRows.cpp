/*
 * Reads a list view's rows back through window messages, and works out by plain arithmetic the
 * texts that tests compare them with. ShownRows gives one TShownRow for each row, top to bottom.
 * The other functions each make the text of one cell from an entry's raw numbers and share no
 * state.
 */
#include "tests/ui/ListingRows.h"

#include <commctrl.h>

#include <cstdio>
#include <iterator>

#include "platform/WideText.h"

std::vector<TShownRow> ShownRows(HWND List) {
  std::vector<TShownRow> Rows;
  const int Count = static_cast<int>(SendMessageA(List, LVM_GETITEMCOUNT, 0, 0));
  for (int Row = 0; Row < Count; ++Row) {
    TShownRow Shown;
    for (int Column = 0; Column < 7; ++Column) {
      // The buffer holds 511 characters and the closing null; a longer cell text would be cut.
      wchar_t Text[512] = L"";
      LVITEMW Item{};
      Item.iSubItem = Column;
      Item.pszText = Text;
      Item.cchTextMax = static_cast<int>(std::size(Text));
      SendMessageW(List, LVM_GETITEMTEXTW, Row, reinterpret_cast<LPARAM>(&Item));
      Shown.Cells.push_back(Utf8FromWide(Text));
    }
    // The image needs a second message: this one takes the row from the item, while
    // LVM_GETITEMTEXTW takes it as a parameter.
    LVITEMA Item{};
    Item.mask = LVIF_IMAGE;
    Item.iItem = Row;
    SendMessageA(List, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&Item));
    Shown.Image = Item.iImage;
    Rows.push_back(Shown);
  }
  return Rows;
}

// 0x279FBF7D splits into 19, 12, 31, 23, 59 and 29, which is 31.12.1999 23:59 with 58 seconds.
std::string GermanStampText(uint32_t DosStamp) {
  const unsigned Year = 1980 + (DosStamp >> 25), Month = DosStamp >> 21 & 15, Day = DosStamp >> 16 & 31;
  const unsigned Hour = DosStamp >> 11 & 31, Minute = DosStamp >> 5 & 63, Seconds = (DosStamp & 31) * 2;
  static constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool Leap = Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
  // The month is checked first, as it indexes Days.
  if (Month < 1 || Month > 12 || Day < 1 || Day > Days[Month - 1] + (Month == 2 && Leap) || Hour > 23 || Minute > 59 ||
      Seconds > 59)
    return "";
  char Text[32];
  std::snprintf(Text, sizeof Text, "%02u.%02u.%04u %02u:%02u", Day, Month, Year, Hour, Minute);
  return Text;
}

std::string GermanNumber(uint64_t Value) {
  const std::string Digits = std::to_string(Value);
  std::string Text;
  for (size_t I = 0; I < Digits.size(); ++I) {
    // A dot goes before a digit when the digits left are a multiple of three: in 1234567 before
    // the 2 and the 5. I > 0 keeps 999 from starting with one.
    if (I > 0 && (Digits.size() - I) % 3 == 0) Text += '.';
    Text += Digits[I];
  }
  return Text;
}

std::string RatioCell(uint64_t Size, uint64_t PackedSize) {
  if (Size == 0) return "";
  const long long Saved = static_cast<long long>(Size) - static_cast<long long>(PackedSize);
  const long long Numerator = Saved * 100, Denominator = static_cast<long long>(Size);
  long long Quotient = Numerator / Denominator, Remainder = Numerator % Denominator;
  // Division cuts toward zero, so a negative remainder is turned into a floor first. Size 1000
  // packed to 1025 gives -2 and -500, then -3 and 500: exactly half, and as -3 is odd it becomes
  // -2.
  if (Remainder < 0) {
    --Quotient;
    Remainder += Denominator;
  }
  if (2 * Remainder > Denominator || (2 * Remainder == Denominator && Quotient % 2 != 0)) ++Quotient;
  return std::to_string(Quotient) + " %";
}
