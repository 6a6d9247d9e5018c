#pragma once
// Thin, non-owning wrappers of the system's controls: each holds the control's window,
// which its parent destroys, and each method is one message or call.
#include <windows.h>

// Gives Child the font its parent uses, as the controls of one window share one font.
void InheritFont(HWND Child, HWND Parent);

class TControl {
public:
  HWND Handle() const { return Wnd; }
  int Id() const { return GetDlgCtrlID(Wnd); }
  bool Enabled() const { return IsWindowEnabled(Wnd) != FALSE; }
  // Touches the window only when the state changes: the enabling rules run on every
  // change of the list's rows.
  void SetEnabled(bool Value) const;
  // In the parent's client coordinates.
  RECT Bounds() const;

protected:
  bool CreateControl(const wchar_t* ClassName, const char* Text, DWORD Style, DWORD ExStyle, const RECT& Bounds,
                     HWND Parent, int Id);
  HWND Wnd = nullptr;
};

// Left, top, width and height, the way a design states them.
inline RECT BoundsOf(int Left, int Top, int Width, int Height) { return {Left, Top, Left + Width, Top + Height}; }
