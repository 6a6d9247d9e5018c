#include "gui/Panel.h"

bool TPanel::Create(HWND Parent, int Id, const RECT& Bounds) {
  // WS_EX_CONTROLPARENT lets Tab and the access keys reach the controls inside.
  return CreateWindowOf("StamporaPanel", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        WS_EX_CONTROLPARENT, Bounds, Parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)));
}

LRESULT TPanel::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      return SendMessageA(GetParent(Handle()), Message, WParam, LParam);
  }
  return TWindow::WindowProc(Message, WParam, LParam);
}
