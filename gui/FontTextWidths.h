#pragma once
// How wide texts show in a window's font, by its characters' widths read once: measured
// on the window's thread, then used anywhere, for as many texts as there are. A character
// beyond ASCII counts as the widest ASCII one; whoever needs the exact width of the one
// text chosen asks the control.
#include <windows.h>

#include <array>
#include <string_view>

class TFontTextWidths {
public:
  TFontTextWidths() = default;
  // The font Window draws with (WM_GETFONT), or the default GUI font.
  static TFontTextWidths Of(HWND Window);

  int operator()(std::string_view Text) const;
  // The same font at the same size measures the same.
  bool operator==(const TFontTextWidths&) const = default;

private:
  std::array<int, 128> Widths{};
  int Widest = 0;
};
