#pragma once
// A push button that tells its parent when clicked (BN_CLICKED). The default button is
// drawn with the heavier frame and is the one Enter presses.
#include "gui/Control.h"

class TPushButton : public TControl {
public:
  bool Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds, bool Default = false);
};
