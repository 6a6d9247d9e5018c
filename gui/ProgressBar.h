#pragma once
// A progress bar that shows a share from 0 to 100.
#include "gui/Control.h"

class TProgressBar : public TControl {
public:
  bool Create(HWND Parent, int Id, const RECT& Bounds);
  void SetPosition(int Percent) const;
  int Position() const;
};
