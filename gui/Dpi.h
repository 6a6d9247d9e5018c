#pragma once
// The program is system-DPI aware: a layout designed in pixels at 96 dots per inch is
// scaled by the display's DPI.
#include <windows.h>

int ScreenDpi();
int Scaled(int DesignedPixels);
// A designed control's place: left, top, width and height, each scaled.
RECT ScaledBounds(int Left, int Top, int Width, int Height);
