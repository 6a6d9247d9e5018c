/*
 * Keeps the window as large as its text: a new caption or font arrives as a message, goes to the
 * base class first, and is then measured and repainted. Painting and measuring share DrawnFont and
 * TextFormat, so that what is drawn matches what was measured. A left press captures the mouse and
 * sets Pressed; the release clears it and decides whether there was a click.
 */
#include "gui/Label.h"

#include <windowsx.h>

#include <algorithm>

#include "gui/ScreenCursor.h"
#include "gui/TextInk.h"
#include "platform/WideText.h"

namespace {
// No access keys: a link's "&" is text.
constexpr UINT TextFormat = DT_EXPANDTABS | DT_NOPREFIX;
}  // namespace

bool TLabel::Create(HWND Parent, int Id, const std::string& Caption, POINT Where) {
  // Starts with no extent; AutoSize below gives it one.
  if (!CreateWindowOf(L"StamporaLabel", Caption.c_str(), WS_CHILD | WS_VISIBLE, 0, {Where.x, Where.y, Where.x, Where.y},
                      Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id))))
    return false;
  AutoSize();
  return true;
}

std::string TLabel::Caption() const { return Utf8FromWide(WideCaption()); }

std::wstring TLabel::WideCaption() const {
  // One more for the zero that GetWindowTextW writes; the resize then cuts to the characters
  // really copied, as the reported length may be too large.
  std::wstring Text(GetWindowTextLengthW(Handle()) + 1, L'\0');
  Text.resize(GetWindowTextW(Handle(), Text.data(), static_cast<int>(Text.size())));
  return Text;
}

// The WM_SETTEXT this sends makes WindowProc resize and repaint the label.
void TLabel::SetCaption(const std::string& Value) { SetWindowTextW(Handle(), WideFromUtf8(Value).c_str()); }

void TLabel::SetFontColor(COLORREF Value) {
  FFontColor = Value;
  // Before Create there is no window, and the colour waits for the first painting.
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void TLabel::SetUnderlined(bool Value) {
  FUnderlined = Value;
  ApplyFont();
}

HFONT TLabel::DrawnFont() const {
  if (UnderlinedFont) return UnderlinedFont.Get();
  return reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
}

void TLabel::ApplyFont() {
  // Dropped first, so DrawnFont falls back to the given font when no underline is wanted or the
  // new font cannot be made. Without a window, FUnderlined is merely kept for a later WM_SETFONT.
  UnderlinedFont.Reset();
  if (!Handle()) return;
  const HFONT Given = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
  LOGFONTW Face{};
  if (FUnderlined && GetObjectW(Given ? Given : GetStockObject(DEFAULT_GUI_FONT), sizeof(Face), &Face)) {
    Face.lfUnderline = TRUE;
    UnderlinedFont.Reset(CreateFontIndirectW(&Face));
  }
  AutoSize();
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TLabel::AutoSize() const {
  const HDC Canvas = GetDC(Handle());
  const HGDIOBJ Old = SelectObject(Canvas, DrawnFont());
  const std::wstring Text = WideCaption();
  RECT Area{};
  // An empty caption is as high as a blank.
  DrawTextW(Canvas, Text.empty() ? L" " : Text.c_str(), -1, &Area, TextFormat | DT_CALCRECT);
  // The font must leave the context before ApplyFont may delete it.
  SelectObject(Canvas, Old);
  ReleaseDC(Handle(), Canvas);
  // As large as what the text inks too, which may reach past its metrics.
  const SIZE Inked = InkedExtent(DrawnFont(), Text, TextFormat);
  // Metrics of 40 by 13 and ink of 42 by 12 give a label of 42 by 13.
  SetWindowPos(Handle(), nullptr, 0, 0, std::max<LONG>(Area.right, Inked.cx), std::max<LONG>(Area.bottom, Inked.cy),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TLabel::Paint() const {
  PAINTSTRUCT PaintInfo;
  const HDC Canvas = BeginPaint(Handle(), &PaintInfo);
  const HGDIOBJ Old = SelectObject(Canvas, DrawnFont());
  SetTextColor(Canvas, FFontColor);
  SetBkMode(Canvas, TRANSPARENT);
  RECT Area;
  GetClientRect(Handle(), &Area);
  DrawTextW(Canvas, WideCaption().c_str(), -1, &Area, TextFormat);
  SelectObject(Canvas, Old);
  EndPaint(Handle(), &PaintInfo);
}

void TLabel::Click() {
  if (OnClick) OnClick();
}

void TLabel::MouseDown(TMouseButton Button, UINT Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(Button, Shift, X, Y);
}

void TLabel::MouseUp(TMouseButton Button, UINT Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(Button, Shift, X, Y);
}

void TLabel::LeftButtonUp(UINT Shift, int X, int Y) {
  // Saved first: ReleaseCapture sends WM_CAPTURECHANGED at once, which clears Pressed.
  const bool WasPressed = Pressed;
  Pressed = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  RECT Client;
  GetClientRect(Handle(), &Client);
  // The click first, then the release: a handler of the click still sees the press.
  if (WasPressed && PtInRect(&Client, {X, Y})) Click();
  MouseUp(TMouseButton::mbLeft, Shift, X, Y);
}

LRESULT TLabel::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  const UINT Shift = static_cast<UINT>(WParam);
  // Signed, since a captured mouse reports negative coordinates left of or above the label. For
  // WM_CONTEXTMENU they are screen coordinates, as Popup wants them.
  const int X = GET_X_LPARAM(LParam), Y = GET_Y_LPARAM(LParam);
  switch (Message) {
    case WM_PAINT: Paint(); return 0;
    case WM_SETFONT:
      // Goes first, because ApplyFont asks for the new font with WM_GETFONT.
      TWindow::WindowProc(Message, WParam, LParam);
      ApplyFont();
      return 0;
    case WM_SETTEXT: {
      const LRESULT Result = TWindow::WindowProc(Message, WParam, LParam);
      AutoSize();
      InvalidateRect(Handle(), nullptr, TRUE);
      return Result;
    }
    case WM_LBUTTONDOWN:
      // Held until the release, so a release outside the label reaches it too.
      SetCapture(Handle());
      Pressed = true;
      MouseDown(TMouseButton::mbLeft, Shift, X, Y);
      return 0;
    case WM_LBUTTONUP: LeftButtonUp(Shift, X, Y); return 0;
    case WM_CAPTURECHANGED:
      // Capture lost to another window cancels the press, so a later release makes no click.
      if (reinterpret_cast<HWND>(LParam) != Handle()) Pressed = false;
      break;
    case WM_RBUTTONDOWN: MouseDown(TMouseButton::mbRight, Shift, X, Y); return 0;
    case WM_MBUTTONDOWN: MouseDown(TMouseButton::mbMiddle, Shift, X, Y); return 0;
    case WM_RBUTTONUP:
      MouseUp(TMouseButton::mbRight, Shift, X, Y);
      // The system turns the release into WM_CONTEXTMENU.
      break;
    case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, Shift, X, Y); return 0;
    case WM_CONTEXTMENU:
      if (!PopupMenu) break;
      PopupMenu->Popup(Handle(), {X, Y});
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(LParam) != HTCLIENT) break;
      // ShowScreenCursor goes before the label's own Cursor; when neither gives one, the base
      // class decides.
      if (ShowScreenCursor()) return TRUE;
      if (const HCURSOR Shown = TableCursor(Cursor)) {
        SetCursor(Shown);
        return TRUE;
      }
      break;
  }
  return TWindow::WindowProc(Message, WParam, LParam);
}
