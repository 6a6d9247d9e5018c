#include "gui/Dpi.h"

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

RECT ScaledBounds(int Left, int Top, int Width, int Height) {
  const int L = Scaled(Left), T = Scaled(Top);
  return {L, T, L + Scaled(Width), T + Scaled(Height)};
}
