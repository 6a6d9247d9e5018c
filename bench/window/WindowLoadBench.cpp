// Loads a large archive into the real main window several times, as a drop loads it, and
// reports how long the scan alone takes and how long the whole load takes up to the first
// paint of its rows (and, beside it, up to the window's last paint after the load), in turns,
// against the native scan when its time is given (the Linux `stampora list` of the same
// archive, timed by run.sh just before), and what the rows cost in memory above the empty
// window: the process's private bytes (what it has committed, resident or not) and its
// working set, at their peak during the first load and once it is shown. Then, unless asked
// for the loads only, on a copy of the archive, selects every row and presses Touch with
// "Touch only selected files" ticked, and times apart what the selection costs: selecting all (with the enabling rules
// it sets off), gathering the chosen entries, and the walk over the archive with them against the walk over all
// entries. A bare list control of as many rows, with nothing of the program's attached, shows what selecting all costs
// the control itself. Last (alone after the first load when asked for the selection only), the gestures that change
// the selection of almost every row: a click on a row after select all, a click on the next row, then Shift+End, in
// the window and in the bare control, as it is and with its redraw held around each.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "archive/Archives.h"
#include "bench/window/WindowRun.h"
#include "touch/TouchArchive.h"
#include "ui/sp_main.h"

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

void Report(const char* What, std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  std::printf("  %-28s median %7.0f ms  (min %.0f, max %.0f)\n", What, Times[Times.size() / 2], Times.front(),
              Times.back());
}

double Median(std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

// Every row selected, from none, and the changes handled as the message loop handles them.
double SelectAll(TfrmMain& Form) {
  Form.lviewFiles.Select(-1, false);
  PumpMessages();
  const TClock::time_point Start = TClock::now();
  Form.lviewFiles.SelectAll();
  PumpMessages();
  return MillisecondsSince(Start);
}

// A list control of the window's kind, place, first column and row count that nothing
// handles: the control's own share.
HWND BareList(HWND Parent, HWND Like, size_t Rows) {
  RECT Place;
  GetWindowRect(Like, &Place);
  MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&Place), 2);
  const HWND List = CreateWindowExA(GetWindowLongA(Like, GWL_EXSTYLE), WC_LISTVIEWA, "",
                                    static_cast<DWORD>(GetWindowLongA(Like, GWL_STYLE)), Place.left, Place.top,
                                    Place.right - Place.left, Place.bottom - Place.top, Parent, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
  LVCOLUMNA Column{};
  Column.mask = LVCF_WIDTH;
  Column.cx = static_cast<int>(SendMessageA(Like, LVM_GETCOLUMNWIDTH, 0, 0));
  SendMessageA(List, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&Column));
  SendMessageA(List, LVM_SETITEMCOUNT, Rows, 0);
  UpdateWindow(List);
  return List;
}

// Every row of a bare list selected, in one change with its redraw off, as the window's list does it.
void BareSelectEvery(HWND List) {
  LVITEMA Item{};
  Item.stateMask = Item.state = LVIS_SELECTED;
  SendMessageA(List, WM_SETREDRAW, FALSE, 0);
  SendMessageA(List, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Item));
  SendMessageA(List, WM_SETREDRAW, TRUE, 0);
}

double BareSelectAll(HWND Parent, HWND Like, size_t Rows) {
  const HWND List = BareList(Parent, Like, Rows);
  const TClock::time_point Start = TClock::now();
  BareSelectEvery(List);
  PumpMessages();
  const double Time = MillisecondsSince(Start);
  DestroyWindow(List);
  return Time;
}

// The mouse's press and release on Row's caption.
void ClickRow(HWND List, int Row) {
  RECT Label{LVIR_LABEL};
  SendMessageA(List, LVM_GETITEMRECT, Row, reinterpret_cast<LPARAM>(&Label));
  const LPARAM At = MAKELPARAM(Label.left + 4, (Label.top + Label.bottom) / 2);
  SendMessageA(List, WM_LBUTTONDOWN, MK_LBUTTON, At);
  SendMessageA(List, WM_LBUTTONUP, 0, At);
}

// End pressed with Shift held, as the control reads the key's state.
void ShiftEnd(HWND List) {
  BYTE Keys[256];
  GetKeyboardState(Keys);
  Keys[VK_SHIFT] = 0x80;
  SetKeyboardState(Keys);
  SendMessageA(List, WM_KEYDOWN, VK_END, 0);
  Keys[VK_SHIFT] = 0;
  SetKeyboardState(Keys);
}

struct TGestureTimes {
  double Click = 0, NextClick = 0, ShiftEnd = 0;
};

// Every row selected, then a click on the third row, one on the fourth (one row selected
// before it) and Shift+End from there, each timed
// until its messages are handled and the list painted. Held: the redraw held off around
// each gesture, as the window's list does.
TGestureTimes SelectionGestures(HWND List, const std::function<void()>& SelectEvery, bool Held) {
  SendMessageA(List, LVM_ENSUREVISIBLE, 0, FALSE);  // the row clicked in view
  SelectEvery();
  PumpMessages();
  UpdateWindow(List);
  const auto Timed = [&](const std::function<void()>& Gesture) {
    const TClock::time_point Start = TClock::now();
    if (Held) SendMessageA(List, WM_SETREDRAW, FALSE, 0);
    Gesture();
    if (Held) SendMessageA(List, WM_SETREDRAW, TRUE, 0);
    PumpMessages();
    UpdateWindow(List);
    return MillisecondsSince(Start);
  };
  TGestureTimes Times;
  Times.Click = Timed([&] { ClickRow(List, 2); });
  Times.NextClick = Timed([&] { ClickRow(List, 3); });
  Times.ShiftEnd = Timed([&] { ShiftEnd(List); });
  return Times;
}

TGestureTimes BareSelectionGestures(HWND Parent, HWND Like, size_t Rows, bool Held) {
  const HWND List = BareList(Parent, Like, Rows);
  SetFocus(List);
  const TGestureTimes Times = SelectionGestures(
      List, [List] { BareSelectEvery(List); }, Held);
  DestroyWindow(List);
  return Times;
}

struct TMemory {
  double PrivateBytes = 0, WorkingSet = 0;
};

PROCESS_MEMORY_COUNTERS_EX MemoryCounters() {
  PROCESS_MEMORY_COUNTERS_EX Counters{};
  Counters.cb = sizeof Counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&Counters), sizeof Counters);
  return Counters;
}

TMemory MemoryNow() {
  const PROCESS_MEMORY_COUNTERS_EX Counters = MemoryCounters();
  // The commit charge is the private bytes; Wine leaves PrivateUsage 0 and fills this one.
  return {static_cast<double>(Counters.PagefileUsage), static_cast<double>(Counters.WorkingSetSize)};
}

// The most memory a task held: the private bytes looked at every 2 ms on a thread of their own
// (Wine keeps no peak of them), the working set's peak as the system keeps it.
TMemory PeakDuring(const std::function<void()>& Task) {
  std::atomic<bool> Done = false;
  double PeakPrivate = 0;
  std::thread Watch([&] {
    while (!Done) {
      PeakPrivate = std::max(PeakPrivate, MemoryNow().PrivateBytes);
      Sleep(2);
    }
  });
  Task();
  Done = true;
  Watch.join();
  PeakPrivate = std::max(PeakPrivate, MemoryNow().PrivateBytes);
  return {PeakPrivate, static_cast<double>(MemoryCounters().PeakWorkingSetSize)};
}

// Bytes an entry above the empty window.
double PerEntry(double Bytes, double Empty, size_t Entries) { return (Bytes - Empty) / static_cast<double>(Entries); }

const char* Verdict(bool Met) { return Met ? "met" : "MISSED"; }

double TimeOf(const std::function<void()>& Task) {
  const TClock::time_point Start = TClock::now();
  Task();
  return MillisecondsSince(Start);
}

// The gestures that change the selection of almost every row, in the window and in a bare
// control, Runs times; the bare control as it is (seconds a gesture) once, only up to
// 100,000 rows.
int SelectionFigures(TfrmMain& Form, size_t Entries, int Runs) {
  const bool BareToo = Entries <= 100'000;
  TGestureTimes Bare;
  if (BareToo) Bare = BareSelectionGestures(Form.Handle(), Form.lviewFiles.Handle(), Entries, false);
  std::vector<double> Clicks, NextClicks, ShiftEnds, HeldClicks, HeldNextClicks, HeldShiftEnds;
  for (int Run = 0; Run < Runs; ++Run) {
    const TGestureTimes Held = BareSelectionGestures(Form.Handle(), Form.lviewFiles.Handle(), Entries, true);
    HeldClicks.push_back(Held.Click);
    HeldNextClicks.push_back(Held.NextClick);
    HeldShiftEnds.push_back(Held.ShiftEnd);
    SetFocus(Form.lviewFiles.Handle());
    const TGestureTimes Window = SelectionGestures(
        Form.lviewFiles.Handle(), [&] { Form.lviewFiles.SelectAll(); }, false);
    if (static_cast<size_t>(Form.lviewFiles.SelectedCount()) != Entries - 3) {
      std::fprintf(stderr, "window_load_bench: %d rows selected after Shift+End\n", Form.lviewFiles.SelectedCount());
      return 1;
    }
    Clicks.push_back(Window.Click);
    NextClicks.push_back(Window.NextClick);
    ShiftEnds.push_back(Window.ShiftEnd);
  }
  std::printf("At %zu rows: a click after select all, a click on the next row, then Shift+End, %d runs\n", Entries,
              Runs);
  Report("click, the window", Clicks);
  Report("click, bare control held", HeldClicks);
  Report("next click, the window", NextClicks);
  Report("next click, bare held", HeldNextClicks);
  Report("Shift+End, the window", ShiftEnds);
  Report("Shift+End, bare control held", HeldShiftEnds);
  if (BareToo) {
    Report("click, bare control (1 run)", {Bare.Click});
    Report("next click, bare (1 run)", {Bare.NextClick});
    Report("Shift+End, bare (1 run)", {Bare.ShiftEnd});
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto Arguments =
      BenchArguments(argc, argv, "window_load_bench ARCHIVE [RUNS [loads [NATIVE_SCAN_MS] | selection]]", 5);
  if (!Arguments) return 2;
  const std::string& Archive = Arguments->Archive;
  const int Runs = Arguments->Runs;
  const std::string Only = argc > 3 ? argv[3] : "";
  const double NativeScan = argc > 4 ? std::stod(argv[4]) : 0;

  TfrmMain Form({});
  if (!ShowAtFirstStart(Form)) return 1;
  PumpMessages();

  // The rows' memory first, before any scan of the bench's own has used the heap.
  const TMemory Empty = MemoryNow();
  const TMemory Peak = PeakDuring([&] {
    Form.LoadArchive(Archive);
    WaitUntilIdle(Form);
    UpdateWindow(Form.lviewFiles.Handle());
    PumpMessages();
  });
  const TMemory Loaded = MemoryNow();
  if (Only == "selection") return SelectionFigures(Form, Form.lviewFiles.RowCount(), Runs);

  std::vector<double> Scans, Loads, Settled;
  size_t Entries = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    // A failing load would wait for its box to be closed: find out first.
    TClock::time_point Start = TClock::now();
    TEntryList List;
    if (ReadZIPFile(Archive, List) != TReadResult::OK) {
      std::fprintf(stderr, "window_load_bench: %s does not load\n", Archive.c_str());
      return 1;
    }
    Scans.push_back(MillisecondsSince(Start));
    Entries = List.size();

    List.clear();

    Start = TClock::now();
    Form.LoadArchive(Archive);
    WaitUntilFinished(Form);
    UpdateWindow(Form.lviewFiles.Handle());  // the rows' first paint
    Loads.push_back(MillisecondsSince(Start));
    // The rest the load left: the status bar's paint, letting go of the rows before.
    PumpMessages();
    Settled.push_back(MillisecondsSince(Start));
  }
  if (Form.ArchiveName.empty() || static_cast<size_t>(Form.lviewFiles.RowCount()) != Entries) {
    std::fprintf(stderr, "window_load_bench: the list does not show the archive\n");
    return 1;
  }

  std::printf("Window load of %s: %zu entries, %d runs\n", Archive.c_str(), Entries, Runs);
  Report("scan only", Scans);
  Report("load to the rows' first paint", Loads);
  Report("load to the window's last paint", Settled);
  // The loads of a million entries and more are held to the native scan; smaller ones, to
  // the scan in this process.
  const double Ratio = Median(Loads) / Median(Scans);
  if (NativeScan > 0) {
    const double NativeRatio = Median(Loads) / NativeScan;
    std::printf("  the load against the scan in this process: %.2fx\n", Ratio);
    std::printf("  target: the load within 2x of the native scan (%.0f ms): %.2fx: %s\n", NativeScan, NativeRatio,
                Verdict(NativeRatio <= 2));
  } else {
    std::printf("  target: the load within 2x of the scan in this process: %.2fx: %s\n", Ratio, Verdict(Ratio <= 2));
  }
  std::printf(
      "  private bytes: empty window %.1f MiB, peak %.1f MiB, loaded %.1f MiB; working set %.1f, %.1f, %.1f MiB\n",
      Empty.PrivateBytes / 1048576, Peak.PrivateBytes / 1048576, Loaded.PrivateBytes / 1048576,
      Empty.WorkingSet / 1048576, Peak.WorkingSet / 1048576, Loaded.WorkingSet / 1048576);
  std::printf(
      "  bytes an entry above the empty window: private %.1f at the peak, %.1f loaded; working set %.1f, %.1f\n",
      PerEntry(Peak.PrivateBytes, Empty.PrivateBytes, Entries),
      PerEntry(Loaded.PrivateBytes, Empty.PrivateBytes, Entries), PerEntry(Peak.WorkingSet, Empty.WorkingSet, Entries),
      PerEntry(Loaded.WorkingSet, Empty.WorkingSet, Entries));
  const double LoadedPerEntry = PerEntry(Loaded.PrivateBytes, Empty.PrivateBytes, Entries);
  std::printf("  target: at most 150 private bytes an entry above the empty window, loaded: %.1f: %s\n", LoadedPerEntry,
              Verdict(LoadedPerEntry <= 150));
  // What the load holds for a moment whatever the number of entries (threads, pieces of
  // keys) weighs below a million.
  const double PeakPerEntry = std::max(PerEntry(Peak.PrivateBytes, Empty.PrivateBytes, Entries),
                                       PerEntry(Peak.WorkingSet, Empty.WorkingSet, Entries));
  if (Entries >= 1'000'000)
    std::printf("  target: a peak of at most 150 bytes an entry above the empty window: %.1f: %s\n", PeakPerEntry,
                Verdict(PeakPerEntry <= 150));
  if (Only == "loads") return 0;

  // Touch rewrites the file: a copy of it, kept beside the archive.
  const std::string Copy = Archive + ".touched.zip";
  if (!CopyFileA(Archive.c_str(), Copy.c_str(), FALSE)) return 1;
  // The walks timed alone rewrite a copy of their own: the window would take a change of its
  // archive for another program's and offer a reload first.
  const std::string Walked = Archive + ".walked.zip";
  if (!CopyFileA(Archive.c_str(), Walked.c_str(), FALSE)) return 1;
  Form.LoadArchive(Copy);
  WaitUntilIdle(Form);
  Click(Form.chkDate.Handle());
  Click(Form.chkOnlySelected.Handle());
  TTouchRequest Request{.ArchivePath = Walked,
                        .Stamp = TStampParts{.ModifyDate = true, .NewDate = Form.dtpDate.DateTime()}};
  std::vector<double> Selects, BareSelects, Gathers, ChosenWalks, AllWalks, Touches;
  for (int Run = 0; Run < Runs; ++Run) {
    BareSelects.push_back(BareSelectAll(Form.Handle(), Form.lviewFiles.Handle(), Entries));
    Selects.push_back(SelectAll(Form));
    if (Form.lviewFiles.SelectedCount() != Form.lviewFiles.RowCount()) return 1;
    Gathers.push_back(TimeOf([&] { Request.Entries = Form.ChosenEntries(true); }));
    if (std::get<TEntryIdentities>(Request.Entries).Size() != Entries) return 1;
    ChosenWalks.push_back(TimeOf([&] { TouchArchive(Request); }));
    AllWalks.push_back(TimeOf([&] { TouchArchive({.ArchivePath = Walked, .Stamp = Request.Stamp}); }));
    // The button, as the user presses it: gathering, the walk and the reload.
    Touches.push_back(TimeOf([&] {
      Click(Form.sbtnTouch.Handle());
      WaitUntilIdle(Form);
      UpdateWindow(Form.lviewFiles.Handle());
    }));
    PumpMessages();
  }
  DeleteFileA(Copy.c_str());
  DeleteFileA(Walked.c_str());
  std::printf("Select all and Touch of the selected, %d runs\n", Runs);
  Report("select all", Selects);
  Report("select all, bare list control", BareSelects);
  Report("gather the chosen entries", Gathers);
  Report("walk, every entry chosen", ChosenWalks);
  Report("walk, all entries", AllWalks);
  Report("Touch pressed, with the reload", Touches);
  const double Handling =
      Median(Selects) - Median(BareSelects) + Median(Gathers) + Median(ChosenWalks) - Median(AllWalks);
  std::printf(
      "  the selection's handling: %.0f ms (select all over the bare control's, gather, the chosen walk\n"
      "    over the plain one); with the control's own select all: %.0f ms\n",
      Handling, Handling + Median(BareSelects));
  std::printf("  against the load: %.2fx of %.0f ms\n", Handling / Median(Loads), Median(Loads));
  std::printf("  target: the selection's handling under 100 ms: %s\n", Verdict(Handling < 100));
  return SelectionFigures(Form, Entries, Runs);
}
