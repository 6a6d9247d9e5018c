#pragma once
// A push button that tells its parent when clicked (BN_CLICKED).
#include "gui/Control.h"

class TPushButton : public TControl {
public:
  bool Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds) {
    return CreateControl("BUTTON", Caption, BS_PUSHBUTTON | WS_TABSTOP, 0, Bounds, Parent, Id);
  }
};
