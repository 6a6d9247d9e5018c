#pragma once
// One piece of work at a time off a window's thread, so that the window keeps painting and
// answering. The work runs on a thread of its own and returns what the window is to do with
// its result (its finish); the finish runs on the window's thread, from the message that
// says the work is done. A failure that escapes the work, or the finish, shows its box
// (ReportException's) when the finish would run. The thread is always joined, never left to
// run on its own.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>

class TWorker {
public:
  using TFinish = std::function<void()>;
  using TWork = std::function<TFinish()>;

  // Window is told DoneMessage once the work has returned, and ProgressMessage now and
  // then while it reports (at most every 50 ms, however often it reports).
  TWorker(UINT DoneMessage, UINT ProgressMessage) : DoneMessage(DoneMessage), ProgressMessage(ProgressMessage) {}
  ~TWorker() { CancelAndWait(); }
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;

  // False, and nothing done, while other work is under way (its finish not yet run).
  bool Start(HWND Window, TWork Work);
  // From the work's start until its finish has run.
  bool Busy() const { return Running; }
  // For DoneMessage: waits for the thread, which has returned, then runs the finish or
  // shows the work's failure.
  void Finish();

  // Asks the work to stop: it looks at CancelFlag where it can.
  void Cancel() { Stop = true; }
  // Asks the work to stop and waits for it; its finish is dropped, and nothing is busy.
  void CancelAndWait();
  bool Cancelled() const { return Stop; }
  const std::atomic<bool>* CancelFlag() const { return &Stop; }

  // On the work's thread: how far it is, in units of its own.
  void Report(uint64_t Done, uint64_t Total);
  // On the window's thread, for ProgressMessage: the last report.
  uint64_t Done() const { return FDone; }
  uint64_t Total() const { return FTotal; }

private:
  const UINT DoneMessage, ProgressMessage;
  HWND Window = nullptr;
  std::thread Thread;
  // Written by the work's thread before DoneMessage, read after it.
  TFinish Finishing;
  std::exception_ptr Failure;
  bool Running = false;
  std::atomic<bool> Stop = false;
  std::atomic<uint64_t> FDone = 0, FTotal = 0;
  std::chrono::steady_clock::time_point LastPost;  // the work's thread's own
};
