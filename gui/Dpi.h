#pragma once
// The program is system-DPI aware: a layout designed in pixels at 96 dots per inch is
// scaled by the display's DPI.
int ScreenDpi();
int Scaled(int DesignedPixels);
