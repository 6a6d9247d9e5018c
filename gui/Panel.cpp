#include "gui/Panel.h"

namespace {

// One frame one pixel wide around Area, which then shrinks to the inside of it. Raised
// is light above and left, shadowed below and right; lowered the other way round.
void Frame(HDC Canvas, RECT& Area, TPanelBevel Bevel) {
  if (Bevel == TPanelBevel::None) return;
  const bool Raised = Bevel == TPanelBevel::Raised;
  const HBRUSH TopLeft = GetSysColorBrush(Raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
  const HBRUSH BottomRight = GetSysColorBrush(Raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  const auto [L, T, R, B] = Area;
  const RECT Top{L, T, R - 1, T + 1}, Left{L, T, L + 1, B - 1};
  const RECT Right{R - 1, T, R, B}, Bottom{L, B - 1, R, B};
  FillRect(Canvas, &Top, TopLeft);
  FillRect(Canvas, &Left, TopLeft);
  FillRect(Canvas, &Right, BottomRight);
  FillRect(Canvas, &Bottom, BottomRight);
  InflateRect(&Area, -1, -1);
}

}  // namespace

bool TPanel::Create(HWND Parent, int Id, const RECT& Bounds) {
  // WS_EX_CONTROLPARENT lets Tab and the access keys reach the controls inside.
  return CreateWindowOf(L"StamporaPanel", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, Bounds,
                        Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)));
}

void TPanel::SetBevels(TPanelBevel Inner, TPanelBevel Outer) {
  BevelInner = Inner;
  BevelOuter = Outer;
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void TPanel::PaintBevels() const {
  PAINTSTRUCT Paint;
  const HDC Canvas = BeginPaint(Handle(), &Paint);
  RECT Area;
  GetClientRect(Handle(), &Area);
  Frame(Canvas, Area, BevelOuter);
  Frame(Canvas, Area, BevelInner);
  EndPaint(Handle(), &Paint);
}

LRESULT TPanel::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_COMMAND:
    case WM_NOTIFY: return SendMessageW(GetParent(Handle()), Message, WParam, LParam);
    case WM_PAINT:
      if (!HasBevel()) break;
      PaintBevels();
      return 0;
    case WM_SIZE:
      // The bevels follow the edges.
      if (HasBevel()) InvalidateRect(Handle(), nullptr, TRUE);
      break;
  }
  return TWindow::WindowProc(Message, WParam, LParam);
}
