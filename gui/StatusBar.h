#pragma once
// The status bar along a window's bottom edge: parts of text side by side, the last one
// reaching the right edge.
#include <string>
#include <vector>

#include "gui/Control.h"

class TStatusBar : public TControl {
public:
  // Places itself along Parent's bottom edge, and again whenever Resize is called.
  bool Create(HWND Parent, int Id);
  // Each part's width in pixels; the last part takes what is left.
  void SetParts(const std::vector<int>& Widths) const;
  void SetText(int Part, const std::string& Text) const;
  std::string Text(int Part) const;
  // For the parent's WM_SIZE.
  void Resize() const;
  int Height() const;
};
