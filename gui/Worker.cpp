#include "gui/Worker.h"

#include <exception>
#include <utility>

#include "gui/Window.h"

void TWorker::CancelAndWait() {
  Stop = true;
  if (Thread.joinable()) Thread.join();
  Finishing = nullptr;
  Failure = nullptr;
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
    // A failure goes to the window's thread as it was thrown, for Finish to show.
    try {
      Finishing = Work();
    } catch (...) {
      Failure = std::current_exception();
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
  const std::exception_ptr Failed = std::exchange(Failure, nullptr);
  // Not busy any more while the finish runs: it may start the next work.
  Running = false;
  // A failure shows its box here, so that the window goes on from the end of its work as
  // after any other.
  try {
    if (Failed) std::rethrow_exception(Failed);
    if (Then) Then();
  } catch (...) {
    ReportException(Window);
  }
}

void TWorker::Report(uint64_t Done, uint64_t Total) {
  FDone = Done;
  FTotal = Total;
  const auto Now = std::chrono::steady_clock::now();
  if (Now - LastPost < std::chrono::milliseconds(50)) return;
  LastPost = Now;
  PostMessageW(Window, ProgressMessage, 0, 0);
}
