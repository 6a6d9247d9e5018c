/*
 * Reads the widths of the 128 ASCII characters in one go, then sums them per text without a device
 * context.
 */
#include "gui/FontTextWidths.h"

#include <algorithm>

TFontTextWidths TFontTextWidths::Of(HWND Window) {
  TFontTextWidths Measure;
  const HDC Context = GetDC(Window);
  HFONT Font = reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0));
  if (!Font) Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HGDIOBJ Previous = SelectObject(Context, Font);
  GetCharWidth32W(Context, 0, 127, Measure.Widths.data());
  SelectObject(Context, Previous);
  ReleaseDC(Window, Context);
  // From the blank on, so control characters do not set the maximum.
  Measure.Widest = *std::max_element(Measure.Widths.begin() + ' ', Measure.Widths.end());
  return Measure;
}

int TFontTextWidths::operator()(std::string_view Text) const {
  int Width = 0;
  // Continuation bytes of UTF-8 (10xxxxxx) add nothing: the two bytes C3 A9 are one character and
  // add Widest once.
  for (const unsigned char C : Text)
    if (C < 128) Width += Widths[C];
    else if ((C & 0xC0) != 0x80) Width += Widest;
  return Width;
}
