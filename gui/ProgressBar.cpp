/*
 * Registers the progress class before creating the control, then passes positions on as messages;
 * with no range set, the control's default of 0 to 100 holds.
 */
#include "gui/ProgressBar.h"

#include <commctrl.h>

bool TProgressBar::Create(HWND Parent, int Id, const RECT& Bounds) {
  const INITCOMMONCONTROLSEX Classes{sizeof Classes, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&Classes);
  return CreateControl(PROGRESS_CLASSW, "", 0, 0, Bounds, Parent, Id);
}

void TProgressBar::SetPosition(int Percent) const { SendMessageW(Wnd, PBM_SETPOS, Percent, 0); }

int TProgressBar::Position() const { return static_cast<int>(SendMessageW(Wnd, PBM_GETPOS, 0, 0)); }
