// The loads and the touch run off the window's thread: while they run the window answers,
// shows their progress and offers Cancel; a cancelled touch leaves the archive as it was,
// a cancelled read the rows shown before, and closing the window waits for the work.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "tests/win32/ListHeader.h"
#include "tests/win32/ListingRows.h"
#include "tests/win32/MainWindowFixture.h"
#include "touch/Journal.h"
#include "windowrules/WorkStatus.h"

namespace {

// Long enough a walk that the window is seen at work; made once for the program.
const TBytes& MillionEntries() {
  static const TBytes Bytes = [] {
    TZipBuilder Builder;
    for (int I = 0; I < 1'000'000; ++I) Builder.Add({.Name = std::to_string(I) + ".txt", .Data = BytesOf("x")});
    return Builder.Build();
  }();
  return Bytes;
}

bool Exists(const std::string& Path) { return GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs the messages, as the program's loop would, until Done says so or the work is over.
void PumpUntil(const TfrmMain& W, const std::function<bool()>& Done, const std::function<bool(MSG&)>& Keys = nullptr) {
  while (!Done() && W.Busy()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    PumpMessages(Keys);
  }
}

class WindowWork : public TMainWindowTest {
protected:
  // Three entries shown; the file then replaced by a million, which a Touch walks.
  TfrmMain& StartTouchOfAMillion() {
    TfrmMain& W = StartLoaded();
    WriteBytes(Archive, MillionEntries());
    Click(W.chkDate);
    SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
    Click(W.sbtnTouch);
    return W;
  }
  // What is on at work: the commands that load or write are off, Cancel is there.
  static void ExpectAtWork(const TfrmMain& W, const char* What) {
    EXPECT_TRUE(W.Busy()) << What;
    EXPECT_FALSE(W.sbtnOpen.Enabled()) << What;
    EXPECT_FALSE(W.sbtnTouch.Enabled()) << What;
    EXPECT_FALSE(W.sbtnReload.Enabled()) << What;
    EXPECT_TRUE(W.chkDate.Enabled()) << What;
    EXPECT_TRUE(IsWindowVisible(W.btnCancel.Handle())) << What;
    EXPECT_TRUE(IsWindowVisible(W.pbProgress.Handle())) << What;
  }
  const std::function<bool(MSG&)> Keys = [this](MSG& Message) { return Form->TranslateKeys(Message); };
};

TEST_F(WindowWork, CancelledTouchOfAMillionEntriesLeavesTheArchiveAsItWas) {
  const struct {
    const char* Way;
    int CancelAt;  // the progress bar's share: the walk is the first half, the writes the second
    std::function<void(TfrmMain&)> Cancel;
  } Ways[] = {
      {"Cancel while walking", 1, [](TfrmMain& W) { Click(W.btnCancel); }},
      {"Esc while writing", 51,
       [](TfrmMain& W) {
         SetFocus(W.lviewFiles.Handle());
         PressKeys({VK_ESCAPE});
       }},
  };
  for (const auto& Way : Ways) {
    SCOPED_TRACE(Way.Way);
    TfrmMain& W = StartTouchOfAMillion();
    const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
    TBoxWatcher Boxes;
    ExpectAtWork(W, Way.Way);
    PumpUntil(W, [&] { return W.pbProgress.Position() >= Way.CancelAt; });
    ASSERT_TRUE(W.Busy()) << "the touch ended before it was cancelled";
    EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart).rfind("Touching the entries... ", 0), 0u);
    Way.Cancel(W);
    WaitUntilIdle(W, Keys);

    EXPECT_TRUE(ReadBytes(Archive) == MillionEntries());
    EXPECT_FALSE(Exists(JournalPathOf(Archive)));
    EXPECT_TRUE(Boxes.Boxes().empty());
    EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), TouchCancelledText);
    // Not reloaded; the commands are back, Cancel gone.
    EXPECT_EQ(ShownRows(W.lviewFiles.Handle()), Rows);
    EXPECT_TRUE(W.sbtnTouch.Enabled());
    EXPECT_FALSE(IsWindowVisible(W.btnCancel.Handle()));
    EXPECT_FALSE(W.CanUndoTouch());
  }
}

TEST_F(WindowWork, WhileALongTouchRunsTheWindowAnswers) {
  TfrmMain& W = StartTouchOfAMillion();
  // Another thread's message, as the system's own checks for a hung window send it.
  std::atomic<bool> Answered = false, Returned = false;
  std::thread Probe([&] {
    DWORD_PTR Result = 0;
    Answered = SendMessageTimeoutW(W.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &Result) != 0;
    Returned = true;
  });
  PumpUntil(W, [&] { return Returned.load(); });
  const bool StillBusy = W.Busy();
  Probe.join();
  EXPECT_TRUE(Answered);
  EXPECT_TRUE(StillBusy) << "the touch ended before the window was asked";
  WaitUntilIdle(W);
  // Then the reload shows the million, the touch's summary after it.
  EXPECT_EQ(W.lviewFiles.RowCount(), 1'000'000);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), "1,000,000 entries touched, 2,000,000 headers");
}

TEST_F(WindowWork, CancelledReadKeepsTheRowsShownBefore) {
  TfrmMain& W = StartLoaded();
  const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
  const std::string Million = Dir.Write("million.zip", MillionEntries());
  TBoxWatcher Boxes;
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Million}));
  ExpectAtWork(W, "reading");
  PumpUntil(W, [&] { return W.pbProgress.Position() > 0; });
  ASSERT_TRUE(W.Busy()) << "the read ended before it was cancelled";
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart).rfind("Reading the archive... ", 0), 0u);
  SetFocus(W.lviewFiles.Handle());
  PressKeys({VK_ESCAPE});
  WaitUntilIdle(W, Keys);

  EXPECT_TRUE(Boxes.Boxes().empty());
  EXPECT_EQ(ShownRows(W.lviewFiles.Handle()), Rows);
  EXPECT_EQ(W.ArchiveName, Archive);
  EXPECT_EQ(TextOf(W.Handle()), "three.zip - Stampora");
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), ReadCancelledText(""));
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "3 entries");
  EXPECT_TRUE(W.sbtnOpen.Enabled());
}

// The rows are put in order where they are read, as the list was sorted when the read
// began; a header clicked while it reads still has its way.
TEST_F(WindowWork, AHeaderClickedDuringAReadOrdersTheRowsItShows) {
  TfrmMain& W = StartLoaded();
  const HWND List = W.lviewFiles.Handle();
  const std::string Million = Dir.Write("million.zip", MillionEntries());
  ASSERT_TRUE(DropOnto(List, {Million}));
  PumpUntil(W, [&] { return W.pbProgress.Position() > 0; });
  ASSERT_TRUE(W.Busy()) << "the read ended before the click";
  ClickHeader(List, 0);  // by file name, the other way
  WaitUntilIdle(W, Keys);

  ASSERT_EQ(W.lviewFiles.RowCount(), 1'000'000);
  EXPECT_EQ(SortArrow(List, 0), HDF_SORTDOWN);
  EXPECT_EQ(W.lviewFiles.Caption(0), "999999.txt");
  EXPECT_EQ(W.lviewFiles.Caption(1), "999998.txt");
  EXPECT_EQ(W.lviewFiles.Caption(999'999), "0.txt");
}

// The close box during a touch: the touch stops and goes back, then the window closes.
TEST_F(WindowWork, ClosedDuringATouchTheWindowWaitsForItsRollbackThenCloses) {
  TfrmMain& W = StartTouchOfAMillion();
  PumpUntil(W, [&] { return W.pbProgress.Position() > 0; });
  ASSERT_TRUE(W.Busy());
  SendMessageW(W.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(W.Handle()));
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), CancellingText);
  WaitUntilIdle(W);
  PumpMessages();
  EXPECT_EQ(W.Handle(), nullptr);
  EXPECT_TRUE(ReadBytes(Archive) == MillionEntries());
  EXPECT_FALSE(Exists(JournalPathOf(Archive)));
}

}  // namespace
