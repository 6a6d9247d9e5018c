#pragma once
// A layout designed in pixels at 96 dots per inch is scaled by the display's DPI. The
// program is per-monitor aware: a window moved to a monitor of another DPI is told so
// (WM_DPICHANGED) and lays itself out anew; what is kept between runs is kept in 96-DPI
// units, so that it comes back the same size at any DPI.
#include <windows.h>

// The DPI the program started at.
int ScreenDpi();
// The DPI Window is shown at: its monitor's where the system says (Windows 10 1607 on),
// else the screen's.
int WindowDpi(HWND Window);
int Scaled(int DesignedPixels);
// Between 96-DPI units and pixels at Dpi.
int ScaledTo(int DesignedPixels, int Dpi);
int UnscaledFrom(int Pixels, int Dpi);
// A designed control's place: left, top, width and height, each scaled.
RECT ScaledBounds(int Left, int Top, int Width, int Height);
