/*
 * Converts between 96-DPI units and pixels with MulDiv, which rounds to the nearest whole number:
 * 5 at 120 DPI is 6.25, so 6.
 */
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

int WindowDpi(HWND Window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up at run time, since older systems lack it.
  static const auto GetDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT Dpi = GetDpiForWindow && Window ? GetDpiForWindow(Window) : 0;
  return Dpi > 0 ? static_cast<int>(Dpi) : ScreenDpi();
}

int Scaled(int DesignedPixels) { return ScaledTo(DesignedPixels, ScreenDpi()); }

int ScaledTo(int DesignedPixels, int Dpi) { return MulDiv(DesignedPixels, Dpi, 96); }

int UnscaledFrom(int Pixels, int Dpi) { return MulDiv(Pixels, 96, Dpi); }

RECT ScaledBounds(int Left, int Top, int Width, int Height) {
  // Width is scaled alone, so equal widths stay equal wherever they start: at 120 DPI, left 2 and
  // width 2 give 3 and right edge 6, though Scaled(4) is 5.
  const int L = Scaled(Left), T = Scaled(Top);
  return {L, T, L + Scaled(Width), T + Scaled(Height)};
}
