/*
 * Measures text by drawing it black on a white off-screen bitmap and scanning the pixels. The
 * metrics from DT_CALCRECT serve just to size that bitmap, with room to spare; if it cannot be
 * created, the answer is 0 by 0.
 */
#include "gui/TextInk.h"

#include <algorithm>

#include "gui/UniqueHandle.h"

SIZE InkedExtent(HFONT Font, const std::wstring& Text, UINT Format) {
  const HDC Screen = GetDC(nullptr);
  const HDC Canvas = CreateCompatibleDC(Screen);
  ReleaseDC(nullptr, Screen);
  const HGDIOBJ OldFont = SelectObject(Canvas, Font);
  RECT Measured{};
  DrawTextW(Canvas, Text.c_str(), -1, &Measured, Format | DT_CALCRECT);
  // Room on every side for what reaches past the metrics.
  const int Width = Measured.right * 2 + 32, Height = Measured.bottom * 2 + 32;
  BITMAPINFO Info{};
  // The negative height puts the top row first, and 32 bits a pixel leave no padding between rows,
  // so pixel X, Y is at Y * Width + X. A text measured 50 by 13 gets 132 by 58.
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB};
  void* Bits = nullptr;
  const TUniqueGdiObject<HBITMAP> Picture(CreateDIBSection(Canvas, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0));
  SIZE Inked{0, 0};
  if (Picture) {
    const HGDIOBJ OldPicture = SelectObject(Canvas, Picture.Get());
    // Black on white: any pixel not white is ink, however light.
    const RECT All{0, 0, Width, Height};
    FillRect(Canvas, &All, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(Canvas, RGB(0, 0, 0));
    SetBkMode(Canvas, TRANSPARENT);
    RECT Area = All;
    DrawTextW(Canvas, Text.c_str(), -1, &Area, Format);
    // GDI may batch its drawing; the bits must not be read before it is done.
    GdiFlush();
    const auto* Pixels = static_cast<const DWORD*>(Bits);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        if ((Pixels[Y * Width + X] & 0xFFFFFF) != 0xFFFFFF) {
          // Ink last found in column 52 gives a width of 53.
          Inked.cx = std::max<LONG>(Inked.cx, X + 1);
          Inked.cy = std::max<LONG>(Inked.cy, Y + 1);
        }
    // A bitmap still selected into a device context cannot be deleted, so it comes out before
    // Picture closes it.
    SelectObject(Canvas, OldPicture);
  }
  SelectObject(Canvas, OldFont);
  DeleteDC(Canvas);
  return Inked;
}
