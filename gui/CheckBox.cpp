#include "gui/CheckBox.h"

bool TCheckBox::Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds) {
  return CreateControl(L"BUTTON", Caption, BS_AUTOCHECKBOX | WS_TABSTOP, 0, Bounds, Parent, Id);
}

bool TCheckBox::Checked() const { return SendMessageW(Wnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }
