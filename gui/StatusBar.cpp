#include "gui/StatusBar.h"

#include <commctrl.h>

#include "platform/WideText.h"

bool TStatusBar::Create(HWND Parent, int Id) {
  const INITCOMMONCONTROLSEX Classes{sizeof Classes, ICC_BAR_CLASSES};
  InitCommonControlsEx(&Classes);
  return CreateControl(STATUSCLASSNAMEW, "", SBARS_SIZEGRIP, 0, {0, 0, 0, 0}, Parent, Id);
}

void TStatusBar::SetParts(const std::vector<int>& Widths) const {
  // The control takes each part's right edge; -1 runs to the window's edge.
  std::vector<int> Edges;
  int Right = 0;
  for (size_t I = 0; I < Widths.size(); ++I) Edges.push_back(I + 1 == Widths.size() ? -1 : (Right += Widths[I]));
  SendMessageW(Wnd, SB_SETPARTS, Edges.size(), reinterpret_cast<LPARAM>(Edges.data()));
}

void TStatusBar::SetText(int Part, const std::string& Text) const {
  SendMessageW(Wnd, SB_SETTEXTW, Part, reinterpret_cast<LPARAM>(WideFromUtf8(Text).c_str()));
}

std::string TStatusBar::Text(int Part) const {
  std::wstring Text(LOWORD(SendMessageW(Wnd, SB_GETTEXTLENGTHW, Part, 0)) + 1, L'\0');
  Text.resize(LOWORD(SendMessageW(Wnd, SB_GETTEXTW, Part, reinterpret_cast<LPARAM>(Text.data()))));
  return Utf8FromWide(Text);
}

void TStatusBar::Resize() const { SendMessageW(Wnd, WM_SIZE, 0, 0); }

int TStatusBar::Height() const {
  RECT Place;
  GetWindowRect(Wnd, &Place);
  return Place.bottom - Place.top;
}
