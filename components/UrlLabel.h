#pragma once
// A label that behaves as a hyperlink: blue and underlined, with the hand cursor; a click
// opens its link with the shell, the left button held on it shows ActiveColor, and its own
// context menu offers "Open location" and "Copy link location".
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "gui/Label.h"
#include "gui/PopupMenu.h"

// The hand cursor's place in the cursor table, kept for it throughout the program.
inline constexpr int crHand = 5;

class TUrlLabel : public TLabel {
public:
  TUrlLabel();

  // The link; when it holds nothing but blanks and control characters, the caption is.
  std::string URL;
  COLORREF ActiveColor;

  // URL as stored, or the caption when URL trims to nothing.
  std::string GetLinkText() const;
  // Asks the shell to open the link text; an empty one opens nothing. Whatever the
  // shell makes of it is the shell's: no result is looked at, nothing is shown.
  void OpenLink();
  // Puts the link text on the clipboard as plain text, also when it is empty.
  void CopyLink();

  // How a link reaches the shell; the tests record the calls here instead.
  static inline decltype(&ShellExecuteW) ShellOpen = &ShellExecuteW;

protected:
  // The label's OnClick first, then the link opens.
  void Click() override;
  void MouseDown(TMouseButton Button, UINT Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, UINT Shift, int X, int Y) override;

private:
  TPopupMenu Menu;
  // The font colour at the last left press, given back at the release.
  COLORREF SavedColor;
};
