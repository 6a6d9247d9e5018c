/*
 * Creates a system control as a child window in its parent's font and keeps the handle, on which
 * the other methods work, so creation comes first.
 */
#include "gui/Control.h"

#include "platform/WideText.h"

void InheritFont(HWND Child, HWND Parent) {
  SendMessageW(Child, WM_SETFONT, SendMessageW(Parent, WM_GETFONT, 0, 0), FALSE);
}

void TControl::SetEnabled(bool Value) const {
  if (Enabled() != Value) EnableWindow(Wnd, Value);
}

RECT TControl::Bounds() const {
  RECT R;
  GetWindowRect(Wnd, &R);
  // Converts both corners of the rectangle from screen to parent coordinates, hence 2 points.
  MapWindowPoints(HWND_DESKTOP, GetParent(Wnd), reinterpret_cast<POINT*>(&R), 2);
  return R;
}

bool TControl::CreateControl(const wchar_t* ClassName, const char* Text, DWORD Style, DWORD ExStyle, const RECT& Bounds,
                             HWND Parent, int Id) {
  Wnd = CreateWindowExW(ExStyle, ClassName, WideFromUtf8(Text).c_str(), WS_CHILD | WS_VISIBLE | Style, Bounds.left,
                        Bounds.top, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top, Parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleW(nullptr), nullptr);
  // A new control draws in the system font until told otherwise.
  if (Wnd) InheritFont(Wnd, Parent);
  return Wnd != nullptr;
}
