// The loads and the touch run off the window's thread: while they run the window answers,
// shows their progress and offers Cancel; a cancelled touch leaves the archive as it was,
// a cancelled read the rows shown before, and closing the window waits for the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "tests/gui/ListHeader.h"
#include "tests/ui/ListingRows.h"
#include "tests/ui/MainWindowFixture.h"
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

// The file's last-write time, in 100 ns units since 1601; 0 when it cannot be read.
uint64_t WrittenAt(const std::string& Path) {
  WIN32_FILE_ATTRIBUTE_DATA Data{};
  if (!GetFileAttributesExA(Path.c_str(), GetFileExInfoStandard, &Data)) return 0;
  return static_cast<uint64_t>(Data.ftLastWriteTime.dwHighDateTime) << 32 | Data.ftLastWriteTime.dwLowDateTime;
}

// An old last-write time, which any write would replace by the moment of that write.
void BackdateFile(const std::string& Path) {
  const HANDLE File = CreateFileA(Path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  const SYSTEMTIME Old = At(2003, 4, 5, 6, 7, 8);
  FILETIME Time{};
  SystemTimeToFileTime(&Old, &Time);
  SetFileTime(File, nullptr, nullptr, &Time);
  CloseHandle(File);
}

// Runs the messages, as the program's loop would, until Done says so or the work is over.
void PumpUntil(const TfrmMain& W, const std::function<bool()>& Done, const std::function<bool(MSG&)>& Keys = nullptr) {
  while (!Done() && W.Busy()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    PumpMessages(Keys);
  }
}

class WindowWork : public TMainWindowTest {
protected:
  // Three entries shown; the file then replaced by a million (of an old time), shown by
  // Reload, which a Touch walks.
  TfrmMain& StartTouchOfAMillion() {
    TfrmMain& W = StartLoaded();
    WriteBytes(Archive, MillionEntries());
    BackdateFile(Archive);
    Written = WrittenAt(Archive);
    Click(W.sbtnReload);
    WaitUntilIdle(W);
    EXPECT_EQ(W.lviewFiles.RowCount(), 1'000'000);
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
  uint64_t Written = 0;  // the archive's last-write time before the touch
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
    const std::string First = W.lviewFiles.Caption(0), Last = W.lviewFiles.Caption(999'999);
    TBoxWatcher Boxes;
    ExpectAtWork(W, Way.Way);
    PumpUntil(W, [&] { return W.pbProgress.Position() >= Way.CancelAt; });
    ASSERT_TRUE(W.Busy()) << "the touch ended before it was cancelled";
    EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart).rfind("Touching the entries... ", 0), 0u);
    Way.Cancel(W);
    WaitUntilIdle(W, Keys);

    EXPECT_TRUE(ReadBytes(Archive) == MillionEntries());
    EXPECT_EQ(WrittenAt(Archive), Written);  // the time too, as the status bar says
    EXPECT_FALSE(Exists(JournalPathOf(Archive)));
    EXPECT_TRUE(Boxes.Boxes().empty());
    EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), TouchCancelledText);
    // Not reloaded; the commands are back, Cancel gone.
    EXPECT_EQ(W.lviewFiles.RowCount(), 1'000'000);
    EXPECT_EQ(W.lviewFiles.Caption(0), First);
    EXPECT_EQ(W.lviewFiles.Caption(999'999), Last);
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

// Pings the window from another thread every 20 ms, as the system's checks for a hung
// window send them, and keeps the longest wait for an answer.
class TPinger {
public:
  explicit TPinger(HWND Window)
      : Thread([this, Window] {
          while (!Stop) {
            const auto Sent = std::chrono::steady_clock::now();
            DWORD_PTR Result = 0;
            SendMessageTimeoutW(Window, WM_NULL, 0, 0, SMTO_NORMAL, 10'000, &Result);
            const auto Waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Sent);
            Longest = std::max<int64_t>(Longest, Waited.count());
            ++Answers;
            Sleep(20);
          }
        }) {}
  ~TPinger() { Finish(); }
  TPinger(const TPinger&) = delete;
  TPinger& operator=(const TPinger&) = delete;
  // The longest wait, in milliseconds, once the pings have stopped.
  int64_t Finish() {
    Stop = true;
    if (Thread.joinable()) Thread.join();
    return Longest;
  }
  int Count() const { return Answers; }

private:
  std::atomic<bool> Stop = false;
  std::atomic<int64_t> Longest = 0;
  std::atomic<int> Answers = 0;
  std::thread Thread;
};

// A sort of a million names runs off the window's thread, which answers throughout; its
// progress and Cancel are the status bar's; a header clicked while one runs stops it and
// sorts its own way.
TEST_F(WindowWork, AMillionRowsSortOffTheWindowsThread) {
  TfrmMain& W = StartLoaded();
  const HWND List = W.lviewFiles.Handle();
  ASSERT_TRUE(DropOnto(List, {Dir.Write("million.zip", MillionEntries())}));
  WaitUntilIdle(W, Keys);
  ASSERT_EQ(W.lviewFiles.RowCount(), 1'000'000);
  const std::string First = W.lviewFiles.Caption(0);
  {
    TPinger Pings(W.Handle());
    ClickHeader(List, 0);  // by file name, the other way
    ExpectAtWork(W, "sorting");
    EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart).rfind("Sorting the list...", 0), 0u);
    EXPECT_EQ(SortArrow(List, 0), HDF_SORTUP);  // until the rows are in the new order
    WaitUntilIdle(W, Keys);
    const int Answered = Pings.Count();
    const int64_t Longest = Pings.Finish();
    std::printf("%d pings during the sort, the longest answered in %lld ms\n", Answered,
                static_cast<long long>(Longest));
    EXPECT_LT(Longest, 100);
  }
  EXPECT_EQ(SortArrow(List, 0), HDF_SORTDOWN);
  EXPECT_EQ(W.lviewFiles.Caption(0), "999999.txt");
  EXPECT_EQ(W.lviewFiles.Caption(999'999), "0.txt");
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), "");

  // Cancelled: the order stays, whenever the Cancel came.
  ClickHeader(List, 0);
  ExpectAtWork(W, "sorting again");
  Click(W.btnCancel);
  WaitUntilIdle(W, Keys);
  EXPECT_EQ(SortArrow(List, 0), HDF_SORTDOWN);
  EXPECT_EQ(W.lviewFiles.Caption(0), "999999.txt");
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), SortCancelledText);
  EXPECT_FALSE(IsWindowVisible(W.btnCancel.Handle()));

  // Each click stops the sort before it; the last one's order is shown, turned from the
  // order the one before it was making.
  ClickHeader(List, 2);
  ClickHeader(List, 0);
  ClickHeader(List, 0);
  WaitUntilIdle(W, Keys);
  EXPECT_EQ(SortArrow(List, 2), 0);
  EXPECT_EQ(SortArrow(List, 0), HDF_SORTDOWN);
  EXPECT_EQ(W.lviewFiles.Caption(0), "999999.txt");
  ClickHeader(List, 0);
  WaitUntilIdle(W, Keys);
  EXPECT_EQ(W.lviewFiles.Caption(0), First);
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
  EXPECT_EQ(WrittenAt(Archive), Written);
  EXPECT_FALSE(Exists(JournalPathOf(Archive)));
}

}  // namespace
