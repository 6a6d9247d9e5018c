#pragma once
// The status bar along a window's bottom edge: parts of text side by side. Controls placed
// on it (a progress bar, a button) tell its parent, as the parent's own would.
#include <string>
#include <vector>

#include "gui/Control.h"

class TStatusBar : public TControl {
public:
  // Places itself along Parent's bottom edge, and again whenever Resize is called.
  bool Create(HWND Parent, int Id);
  // Each part's width in pixels; the one of -1 takes what the others leave (given last, it
  // reaches the right edge).
  void SetParts(const std::vector<int>& Widths) const;
  void SetText(int Part, const std::string& Text) const;
  std::string Text(int Part) const;
  // The part's place inside the bar, the frame left out.
  RECT PartBounds(int Part) const;
  // For the parent's WM_SIZE.
  void Resize() const;
  int Height() const;

private:
  bool Forward(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
};
