#pragma once
// The base of our own window classes. The object rides in on the creation parameter and
// lives in GWLP_USERDATA from WM_NCCREATE on; each class answers its messages in one
// switch of its own and hands the rest to the base.
#include <windows.h>

#include <string>

class TWindow {
public:
  TWindow() = default;
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND Handle() const { return Wnd; }

protected:
  // Registers ClassName on first use (button-face background, arrow cursor) and creates
  // the window; a child takes its parent's font.
  bool CreateWindowOf(const wchar_t* ClassName, const char* Caption, DWORD Style, DWORD ExStyle, const RECT& Bounds,
                      HWND Parent, HMENU MenuOrId);
  // Everything a class does not answer itself; keeps the font that WM_SETFONT gives.
  virtual LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam);

private:
  static LRESULT CALLBACK Dispatch(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  HWND Wnd = nullptr;
  HFONT Font = nullptr;
};

// Owner-drawn controls draw themselves: a parent of ours hands WM_DRAWITEM back to the
// control as this message, with the same parameters.
constexpr UINT WM_REFLECTED_DRAWITEM = WM_APP + 0x100;

// The program's UTF-8 text for the system's windows: a window's caption, a system
// message box (its answer), a string of the program's resources.
void SetWindowCaption(HWND Window, const std::string& Caption);
int ShowMessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Type);
std::string ResourceString(UINT Id);

// A failure that escapes a handler stops here, in the window or subclass procedure, with a
// box naming it, owned by Window's top-level window: C++ exceptions must not unwind through
// the system's frames.
void ReportException(HWND Window);
