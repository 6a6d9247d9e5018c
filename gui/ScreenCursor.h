#pragma once
// The screen's cursor: while it is set to other than the default it stands in for every
// window's own cursor, as the hourglass does during a long load.
#include <windows.h>

enum class TScreenCursor { Default, Wait };

void SetScreenCursor(TScreenCursor Cursor);
// For WM_SETCURSOR of a form: true when the screen cursor was shown instead.
bool ShowScreenCursor();

// Sets the wait cursor for one scope and the default cursor back on every way out.
class TWaitCursor {
public:
  TWaitCursor() { SetScreenCursor(TScreenCursor::Wait); }
  ~TWaitCursor() { SetScreenCursor(TScreenCursor::Default); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The program-wide cursor table: a control names its cursor by an index into it. An
// index without an entry stands for the control's default cursor.
HCURSOR TableCursor(int Index);
// Replaces the entry at Index; no cursor (nullptr) removes it. Entries are shared
// resource cursors, which the system frees with the program.
void SetTableCursor(int Index, HCURSOR Cursor);
