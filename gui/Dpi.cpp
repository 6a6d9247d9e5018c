#include "gui/Dpi.h"

#include <windows.h>

int ScreenDpi() {
  static const int Dpi = [] {
    const HDC Screen = GetDC(nullptr);
    const int Value = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    return Value > 0 ? Value : 96;
  }();
  return Dpi;
}

int Scaled(int DesignedPixels) { return MulDiv(DesignedPixels, ScreenDpi(), 96); }
