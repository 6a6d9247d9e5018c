// Work off the window's thread that fails still ends: the window gets its box, as for a
// failure of its own handlers, and the worker takes the next work.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "gui/Worker.h"
#include "tests/support/WindowTesting.h"

namespace {

constexpr UINT WM_DONE = WM_APP + 1, WM_PROGRESS = WM_APP + 2;

// Takes the worker's done message off the queue, as the window's loop would; false when it
// did not come in time.
bool WaitForDone(HWND Window) {
  for (int Wait = 0; Wait < 500; ++Wait) {
    MSG Message;
    if (PeekMessageW(&Message, Window, WM_DONE, WM_DONE, PM_REMOVE)) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_POSTMESSAGE);
  }
  return false;
}

}  // namespace

TEST(Worker, AFailureInTheWorkOrItsFinishShowsItsBoxAndTheWorkerGoesOn) {
  const HWND Window =
      CreateWindowExW(0, L"STATIC", L"Worker", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(Window, nullptr);
  TWorker Worker(WM_DONE, WM_PROGRESS);
  const struct {
    const char* What;
    TWorker::TWork Work;
    std::string Box;
  } Cases[] = {
      {"the work", []() -> TWorker::TFinish { throw std::runtime_error("the folder went away"); },
       "the folder went away"},
      {"an allocation", []() -> TWorker::TFinish { throw std::bad_alloc(); }, std::bad_alloc().what()},
      {"the finish", []() -> TWorker::TFinish { return [] { throw std::runtime_error("no room for the rows"); }; },
       "no room for the rows"},
  };
  for (const auto& Case : Cases) {
    const TBoxWatcher Watcher;
    ASSERT_TRUE(Worker.Start(Window, Case.Work)) << Case.What;
    ASSERT_TRUE(WaitForDone(Window)) << Case.What;
    Worker.Finish();
    EXPECT_FALSE(Worker.Busy()) << Case.What;
    ASSERT_EQ(Watcher.Boxes().size(), 1u) << Case.What;
    EXPECT_EQ(Watcher.Boxes()[0].Text, Case.Box) << Case.What;
    EXPECT_EQ(Watcher.Boxes()[0].Owner, Window) << Case.What;
    EXPECT_TRUE(Watcher.Boxes()[0].StopIcon) << Case.What;
  }

  // Work that does not fail has its finish run, and no box.
  const TBoxWatcher Watcher;
  bool Finished = false;
  ASSERT_TRUE(Worker.Start(Window, [&Finished]() -> TWorker::TFinish { return [&Finished] { Finished = true; }; }));
  ASSERT_TRUE(WaitForDone(Window));
  Worker.Finish();
  EXPECT_TRUE(Finished);
  EXPECT_TRUE(Watcher.Boxes().empty());
  DestroyWindow(Window);
}
