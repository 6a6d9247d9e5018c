#include "gui/Worker.h"

#include <utility>

void TWorker::CancelAndWait() {
  Stop = true;
  if (Thread.joinable()) Thread.join();
  Finishing = nullptr;
  Running = false;
}

bool TWorker::Start(HWND Target, TWork Work) {
  if (Running) return false;
  Running = true;
  Window = Target;
  Stop = false;
  FDone = FTotal = 0;
  LastPost = {};
  Thread = std::thread([this, Work = std::move(Work)] {
    try {
      Finishing = Work();
    } catch (...) {
      // Nothing but a failed allocation throws there; the window stays as it was.
      Finishing = nullptr;
    }
    // A window that is gone takes no message: the destructor then joins.
    PostMessageW(Window, DoneMessage, 0, 0);
  });
  return true;
}

void TWorker::Finish() {
  if (!Running) return;
  if (Thread.joinable()) Thread.join();
  const TFinish Then = std::exchange(Finishing, nullptr);
  // Not busy any more while the finish runs: it may start the next work.
  Running = false;
  if (Then) Then();
}

void TWorker::Report(uint64_t Done, uint64_t Total) {
  FDone = Done;
  FTotal = Total;
  const auto Now = std::chrono::steady_clock::now();
  if (Now - LastPost < std::chrono::milliseconds(50)) return;
  LastPost = Now;
  PostMessageW(Window, ProgressMessage, 0, 0);
}
