#pragma once
// A check box that ticks itself when clicked and tells its parent (BN_CLICKED).
#include "gui/Control.h"

class TCheckBox : public TControl {
public:
  bool Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds);
  bool Checked() const;
};
