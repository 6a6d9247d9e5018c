/*
 * Gives a label its link look, its menu and its mouse behaviour. A click and both menu items get
 * their text from GetLinkText, so opening and copying use the same link. The press and release
 * handlers share SavedColor, which carries the font colour from one to the other.
 */
#include "components/UrlLabel.h"

#include "gui/Clipboard.h"
#include "gui/ScreenCursor.h"
#include "platform/WideText.h"

namespace {
constexpr COLORREF clBlue = RGB(0, 0, 255), clPurple = RGB(128, 0, 128);

// Blanks and control characters alike.
bool IsWhiteSpace(char C) { return static_cast<unsigned char>(C) <= ' '; }
}  // namespace

TUrlLabel::TUrlLabel() : ActiveColor(clPurple), SavedColor(clBlue) {
  // Every label loads it again; a missing resource leaves the table without the entry.
  SetTableCursor(crHand, LoadCursorW(GetModuleHandleW(nullptr), L"HAND"));
  Cursor = crHand;
  SetFontColor(clBlue);
  SetUnderlined(true);
  Menu.Add(
      "Open location", [this] { OpenLink(); }, true);
  Menu.Add("Copy link location", [this] { CopyLink(); });
  PopupMenu = &Menu;
}

std::string TUrlLabel::GetLinkText() const {
  // One character above the blank range is enough, and URL then goes out untrimmed: " a " keeps
  // both blanks.
  for (const char C : URL)
    if (!IsWhiteSpace(C)) return URL;
  return Caption();
}

void TUrlLabel::OpenLink() {
  const std::string Link = GetLinkText();
  if (Link.empty()) return;
  ShellOpen(GetDesktopWindow(), L"open", WideFromUtf8(Link).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TUrlLabel::CopyLink() { SetClipboardText(Handle(), GetLinkText()); }

void TUrlLabel::Click() {
  TLabel::Click();
  OpenLink();
}

void TUrlLabel::MouseDown(TMouseButton Button, UINT Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    // Read at the press, not fixed at clBlue, so that a colour set since construction comes back
    // at the release.
    SavedColor = FontColor();
    SetFontColor(ActiveColor);
  }
  TLabel::MouseDown(Button, Shift, X, Y);
}

void TUrlLabel::MouseUp(TMouseButton Button, UINT Shift, int X, int Y) {
  if (Button == TMouseButton::mbLeft) SetFontColor(SavedColor);
  TLabel::MouseUp(Button, Shift, X, Y);
}
