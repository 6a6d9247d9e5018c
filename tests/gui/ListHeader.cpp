#include "tests/gui/ListHeader.h"

#include <commctrl.h>

namespace {

HWND HeaderOf(HWND List) { return reinterpret_cast<HWND>(SendMessageA(List, LVM_GETHEADER, 0, 0)); }

}  // namespace

int SortArrow(HWND List, int Column) {
  HDITEMA Item{};
  Item.mask = HDI_FORMAT;
  SendMessageA(HeaderOf(List), HDM_GETITEMA, Column, reinterpret_cast<LPARAM>(&Item));
  return Item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

void ClickHeader(HWND List, int Column) {
  const HWND Header = HeaderOf(List);
  RECT Item;
  SendMessageA(Header, HDM_GETITEMRECT, Column, reinterpret_cast<LPARAM>(&Item));
  const LPARAM At = MAKELPARAM((Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2);
  SendMessageA(Header, WM_LBUTTONDOWN, MK_LBUTTON, At);
  SendMessageA(Header, WM_LBUTTONUP, 0, At);
}
