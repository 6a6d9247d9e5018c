#include "gui/PushButton.h"

bool TPushButton::Create(HWND Parent, int Id, const char* Caption, const RECT& Bounds, bool Default) {
  return CreateControl(L"BUTTON", Caption, (Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, 0, Bounds, Parent,
                       Id);
}
