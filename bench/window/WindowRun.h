#pragma once
// Running the real main window in a benchmark: its messages as the program's loop runs
// them, and its work off the window's thread waited for.
#include <windows.h>

#include "ui/sp_main.h"

inline void PumpMessages() {
  MSG Message;
  while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
}

// Until the window's load, touch or undo and what follows it (the reload) are shown.
inline void WaitUntilIdle(const TfrmMain& Form) {
  PumpMessages();
  while (Form.Busy()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
}

inline void Click(HWND Button) { SendMessageW(Button, BM_CLICK, 0, 0); }
