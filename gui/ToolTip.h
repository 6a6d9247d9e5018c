#pragma once
// One tool tip window for the controls of a form: each named control shows its text
// while the mouse rests on it.
#include <windows.h>

#include <string>

class TToolTip {
public:
  // The tip window is owned by Owner and goes with it.
  bool Create(HWND Owner);
  HWND Handle() const { return Window; }
  // Tool is any window of Owner's; the tip follows the mouse over it by subclassing it.
  void Add(HWND Tool, const char* Text) const;
  // What Add gave Tool; empty for a window without a tip.
  std::string Text(HWND Tool) const;

private:
  HWND Window = nullptr;
};
