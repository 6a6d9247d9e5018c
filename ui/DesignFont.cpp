/*
 * Creates the windows' font at the given height, in normal weight; the returned handle owns the
 * font.
 */
#include "ui/DesignFont.h"

TUniqueGdiObject<HFONT> DesignFont(int Height) {
  return TUniqueGdiObject<HFONT>(CreateFontW(Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                             DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
}
