#pragma once
// Running the real main window in a benchmark: its messages as the program's loop runs
// them, and its work off the window's thread waited for.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ui/sp_main.h"

// What a window benchmark is asked: ARCHIVE [RUNS ...]; nothing (and the usage told) when
// no archive is named.
struct TBenchArguments {
  std::string Archive;
  int Runs;
};

inline std::optional<TBenchArguments> BenchArguments(int argc, char** argv, const char* Usage, int DefaultRuns) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s\n", Usage);
    return std::nullopt;
  }
  return TBenchArguments{argv[1], argc > 2 ? std::max(1, std::atoi(argv[2])) : DefaultRuns};
}

// The window as at first start, with no settings of an earlier run: the list sorted by
// file name, the designed widths. Created and shown; false when it cannot be created.
inline bool ShowAtFirstStart(TfrmMain& Form) {
  RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);
  if (!Form.Create()) return false;
  ShowWindow(Form.Handle(), SW_SHOW);
  return true;
}

// The next message, as the program's loop runs it; false when none is waiting.
inline bool PumpMessage() {
  MSG Message;
  if (!PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) return false;
  TranslateMessage(&Message);
  DispatchMessageW(&Message);
  return true;
}

inline void PumpMessages() {
  while (PumpMessage()) {
  }
}

// Until the window's work (a load, touch or undo, and what follows it, the reload) has
// finished and its finish has run, and nothing after it: what the finish left to paint is
// still to be painted.
inline void WaitUntilFinished(const TfrmMain& Form) {
  while (Form.Busy()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    while (Form.Busy() && PumpMessage()) {
    }
  }
}

// The same, and what it left painted.
inline void WaitUntilIdle(const TfrmMain& Form) {
  WaitUntilFinished(Form);
  PumpMessages();
}

inline void Click(HWND Button) { SendMessageW(Button, BM_CLICK, 0, 0); }
