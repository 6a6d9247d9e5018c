#include "platform/Interruption.h"

#include <windows.h>

namespace {

std::atomic<bool> Requested{false};
std::atomic<int> Status{0};

// Called on a thread of its own; a console's closing or a logoff keeps the system's way.
BOOL WINAPI OnConsoleControl(DWORD Event) {
  if (Event != CTRL_C_EVENT && Event != CTRL_BREAK_EVENT) return FALSE;
  int None = 0;
  Status.compare_exchange_strong(None, Event == CTRL_C_EVENT ? 130 : 149);
  Requested.store(true);
  return TRUE;
}

}  // namespace

void CatchInterruptions() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

const std::atomic<bool>& InterruptionRequested() { return Requested; }

int InterruptionStatus() { return Status.load(); }
