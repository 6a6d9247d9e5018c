#include "gui/StatusBar.h"

#include <commctrl.h>

#include <algorithm>
#include <numeric>

#include "gui/Subclass.h"
#include "platform/WideText.h"

bool TStatusBar::Create(HWND Parent, int Id) {
  const INITCOMMONCONTROLSEX Classes{sizeof Classes, ICC_BAR_CLASSES};
  InitCommonControlsEx(&Classes);
  if (!CreateControl(STATUSCLASSNAMEW, "", SBARS_SIZEGRIP | WS_CLIPCHILDREN, 0, {0, 0, 0, 0}, Parent, Id)) return false;
  return TSubclass<TStatusBar, &TStatusBar::Forward>::Install(Wnd, *this);
}

bool TStatusBar::Forward(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  // The control keeps its children's commands to itself.
  if (Message != WM_COMMAND) return false;
  Result = SendMessageW(GetParent(Wnd), Message, WParam, LParam);
  return true;
}

void TStatusBar::SetParts(const std::vector<int>& Widths) const {
  // The control takes each part's right edge; -1 runs to the window's edge.
  RECT Client;
  GetClientRect(Wnd, &Client);
  const int Fixed =
      std::accumulate(Widths.begin(), Widths.end(), 0, [](int Sum, int W) { return W < 0 ? Sum : Sum + W; });
  std::vector<int> Edges;
  int Right = 0;
  for (size_t I = 0; I < Widths.size(); ++I) {
    const int Width = Widths[I] < 0 ? std::max(0, static_cast<int>(Client.right) - Fixed) : Widths[I];
    Edges.push_back(I + 1 == Widths.size() ? -1 : (Right += Width));
  }
  SendMessageW(Wnd, SB_SETPARTS, Edges.size(), reinterpret_cast<LPARAM>(Edges.data()));
}

void TStatusBar::SetText(int Part, const std::string& Text) const {
  // The control draws a new text at once, a wait of milliseconds: it is drawn with the
  // window's next paint instead, once for whatever else changed by then.
  SendMessageW(Wnd, WM_SETREDRAW, FALSE, 0);
  SendMessageW(Wnd, SB_SETTEXTW, Part, reinterpret_cast<LPARAM>(WideFromUtf8(Text).c_str()));
  SendMessageW(Wnd, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

std::string TStatusBar::Text(int Part) const {
  std::wstring Text(LOWORD(SendMessageW(Wnd, SB_GETTEXTLENGTHW, Part, 0)) + 1, L'\0');
  Text.resize(LOWORD(SendMessageW(Wnd, SB_GETTEXTW, Part, reinterpret_cast<LPARAM>(Text.data()))));
  return Utf8FromWide(Text);
}

RECT TStatusBar::PartBounds(int Part) const {
  RECT Bounds{};
  SendMessageW(Wnd, SB_GETRECT, Part, reinterpret_cast<LPARAM>(&Bounds));
  return Bounds;
}

void TStatusBar::Resize() const { SendMessageW(Wnd, WM_SIZE, 0, 0); }

int TStatusBar::Height() const {
  RECT Place;
  GetWindowRect(Wnd, &Place);
  return Place.bottom - Place.top;
}
