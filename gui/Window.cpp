/*
 * Ties a C++ object to a window. Creation passes the object to the static window procedure, which
 * stores it with the window and from then on forwards messages to the virtual WindowProc, until
 * WM_NCDESTROY or the destructor breaks the link. Exceptions are caught on that path and shown in
 * a box. The free functions convert the program's UTF-8 text for captions, message boxes and
 * resource strings.
 */
#include "gui/Window.h"

#include <exception>

#include "gui/Control.h"
#include "platform/WideText.h"

TWindow::~TWindow() {
  if (Wnd) {
    // The object goes first; the window must not call into it any more.
    SetWindowLongPtrW(Wnd, GWLP_USERDATA, 0);
    DestroyWindow(Wnd);
  }
}

bool TWindow::CreateWindowOf(const wchar_t* ClassName, const char* Caption, DWORD Style, DWORD ExStyle,
                             const RECT& Bounds, HWND Parent, HMENU MenuOrId) {
  const HINSTANCE Instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW Class{sizeof(Class)};
  // A class already registered is used as it is, so the settings below count on first use.
  if (!GetClassInfoExW(Instance, ClassName, &Class)) {
    Class.lpfnWndProc = Dispatch;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = ClassName;
    if (!RegisterClassExW(&Class)) return false;
  }
  // The result is not needed: Dispatch sets Wnd during WM_NCCREATE, and clears it again if
  // creation fails later and the window is destroyed.
  CreateWindowExW(ExStyle, ClassName, WideFromUtf8(Caption).c_str(), Style, Bounds.left, Bounds.top,
                  Bounds.right - Bounds.left, Bounds.bottom - Bounds.top, Parent, MenuOrId, Instance, this);
  if (Wnd && Parent) InheritFont(Wnd, Parent);
  return Wnd != nullptr;
}

LRESULT TWindow::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    // The font is only remembered, not owned; whoever sent it must keep it alive.
    case WM_SETFONT: Font = reinterpret_cast<HFONT>(WParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(Font);
    case WM_DRAWITEM: {
      const auto& Item = *reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
      // For a menu, hwndItem holds a menu handle, not a window that could be sent a message.
      if (Item.CtlType == ODT_MENU) break;
      return SendMessageW(Item.hwndItem, WM_REFLECTED_DRAWITEM, WParam, LParam);
    }
  }
  return DefWindowProcW(Wnd, Message, WParam, LParam);
}

LRESULT CALLBACK TWindow::Dispatch(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_NCCREATE) {
    auto* Self = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
    Self->Wnd = Window;
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Self));
  }
  auto* Self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // Some messages arrive before WM_NCCREATE, and others after the link is cut; neither has an
  // object to go to.
  if (!Self) return DefWindowProcW(Window, Message, WParam, LParam);
  // The last message a window gets. Clearing Wnd keeps the destructor from destroying the window a
  // second time; WindowProc and its overrides do not see this message.
  if (Message == WM_NCDESTROY) {
    SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
    Self->Wnd = nullptr;
    return DefWindowProcW(Window, Message, WParam, LParam);
  }
  try {
    return Self->WindowProc(Message, WParam, LParam);
  } catch (...) {
    ReportException(Window);
  }
  // As if unanswered: a paint that failed is still validated, and is not asked for again.
  return DefWindowProcW(Window, Message, WParam, LParam);
}

void SetWindowCaption(HWND Window, const std::string& Caption) {
  const std::wstring Wide = WideFromUtf8(Caption);
  // The same caption again (a reload) would redraw the frame for nothing.
  std::wstring Now(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  // The length asked for beforehand may exceed the real one, so the text is cut to what was
  // copied, without its zero.
  Now.resize(static_cast<size_t>(GetWindowTextW(Window, Now.data(), static_cast<int>(Now.size()))));
  if (Now != Wide) SetWindowTextW(Window, Wide.c_str());
}

int ShowMessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Type) {
  return MessageBoxW(Owner, WideFromUtf8(Text).c_str(), WideFromUtf8(Caption).c_str(), Type);
}

std::string ResourceString(UINT Id) {
  // The string in place, in the resources' own memory: nothing to cut short.
  const wchar_t* Text = nullptr;
  // With a size of 0 the call stores a pointer to the string instead of copying it. That string
  // need not end in a zero, so Length bounds it.
  const int Length = LoadStringW(GetModuleHandleW(nullptr), Id, reinterpret_cast<LPWSTR>(&Text), 0);
  return Length > 0 ? Utf8FromWide(std::wstring_view(Text, Length)) : std::string();
}

void ReportException(HWND Window) {
  std::string What = "An unexpected error occurred.";
  try {
    // Rethrows the exception being handled to learn its type, so this must be called from inside a
    // catch block; elsewhere it would end the program. An exception not derived from
    // std::exception keeps the general text.
    throw;
  } catch (const std::exception& E) {
    What = E.what();
  } catch (...) {
  }
  // Owned by the top-level window, so that the whole window waits for the box.
  ShowMessageBox(GetAncestor(Window, GA_ROOT), What, "Stampora", MB_ICONERROR | MB_OK);
}
