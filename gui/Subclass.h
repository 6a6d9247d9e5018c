#pragma once
// The one way our code subclasses a system control: SetWindowSubclass, with the object as
// the subclass's data. Handler sees every message first and answers one by returning true
// with its result; the rest go on to the control. A failure escaping Handler stops here
// with ReportException's box, and the message goes on to the control as if unanswered, so
// nothing unwinds through the system's frames. The subclass goes with the window.
#include <windows.h>
#include <commctrl.h>

#include "gui/Window.h"

template <class T, bool (T::*Handler)(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result)>
class TSubclass {
public:
  static bool Install(HWND Window, T& Object) {
    return SetWindowSubclass(Window, Proc, 0, reinterpret_cast<DWORD_PTR>(&Object));
  }

private:
  static LRESULT CALLBACK Proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Object) {
    LRESULT Result = 0;
    bool Handled = false;
    try {
      Handled = (reinterpret_cast<T*>(Object)->*Handler)(Message, WParam, LParam, Result);
    } catch (...) {
      ReportException(Window);
    }
    if (Message == WM_NCDESTROY) {
      RemoveWindowSubclass(Window, Proc, 0);
      Handled = false;
    }
    return Handled ? Result : DefSubclassProc(Window, Message, WParam, LParam);
  }
};
