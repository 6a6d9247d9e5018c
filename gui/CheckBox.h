#pragma once
// A check box that ticks itself when clicked and tells its parent (BN_CLICKED).
#include "gui/Control.h"

class TCheckBox : public TControl {
public:
  bool Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds) {
    return CreateControl(L"BUTTON", Caption, BS_AUTOCHECKBOX | WS_TABSTOP, 0, Bounds, Parent, Id);
  }
  bool Checked() const { return SendMessageW(Wnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
};
