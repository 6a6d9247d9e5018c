/*
 * The override and the index table are file-wide state; setting the override changes the cursor at
 * once, and ShowScreenCursor puts it up again whenever a form asks.
 */
#include "gui/ScreenCursor.h"

#include <map>

namespace {
TScreenCursor Current = TScreenCursor::Default;
std::map<int, HCURSOR> CursorTable;
}  // namespace

void SetScreenCursor(TScreenCursor Cursor) {
  Current = Cursor;
  // Shown at once, without waiting for the mouse to move.
  if (Cursor == TScreenCursor::Wait) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    POINT Where;
    GetCursorPos(&Where);
    // Putting the pointer where it already is makes Windows send WM_SETCURSOR, so the window
    // beneath picks its own cursor again.
    SetCursorPos(Where.x, Where.y);
  }
}

bool ShowScreenCursor() {
  if (Current == TScreenCursor::Default) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

HCURSOR TableCursor(int Index) {
  const auto Entry = CursorTable.find(Index);
  return Entry == CursorTable.end() ? nullptr : Entry->second;
}

void SetTableCursor(int Index, HCURSOR Cursor) {
  if (Cursor) CursorTable[Index] = Cursor;
  else CursorTable.erase(Index);
}
