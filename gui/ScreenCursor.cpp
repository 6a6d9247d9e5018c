#include "gui/ScreenCursor.h"

#include <windows.h>

namespace {
TScreenCursor Current = TScreenCursor::Default;
}

void SetScreenCursor(TScreenCursor Cursor) {
  Current = Cursor;
  // Shown at once, without waiting for the mouse to move.
  if (Cursor == TScreenCursor::Wait) {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  } else {
    POINT Where;
    GetCursorPos(&Where);
    SetCursorPos(Where.x, Where.y);
  }
}

bool ShowScreenCursor() {
  if (Current == TScreenCursor::Default) return false;
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  return true;
}
