// Loads a large archive into the real main window several times, as a drop loads it, and
// reports how long the scan alone takes and how long the whole load with its repaint takes.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/Archives.h"
#include "ui/sp_main.h"

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

void PumpMessages() {
  MSG Message;
  while (PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&Message);
    DispatchMessageA(&Message);
  }
}

void Report(const char* What, std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  std::printf("  %-28s median %7.0f ms  (min %.0f, max %.0f)\n", What, Times[Times.size() / 2], Times.front(),
              Times.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_load_bench ARCHIVE [RUNS]\n");
    return 2;
  }
  const std::string Archive = argv[1];
  const int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // The list's own defaults: sorted by file name, designed widths.
  RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey);

  TfrmMain Form({});
  if (!Form.Create()) return 1;
  ShowWindow(Form.Handle(), SW_SHOW);
  PumpMessages();

  std::vector<double> Scans, Loads;
  size_t Entries = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    // A failing load would wait for its box to be closed: find out first.
    TClock::time_point Start = TClock::now();
    TEntryList List;
    if (ReadZIPFile(Archive, List) != rrOK) {
      std::fprintf(stderr, "window_load_bench: %s does not load\n", Archive.c_str());
      return 1;
    }
    Scans.push_back(MillisecondsSince(Start));
    Entries = List.size();

    Start = TClock::now();
    Form.LoadArchive(Archive);
    UpdateWindow(Form.lviewFiles.Handle());  // the one repaint the load asked for
    Loads.push_back(MillisecondsSince(Start));
    PumpMessages();
  }
  if (Form.ArchiveName != Archive || static_cast<size_t>(Form.lviewFiles.RowCount()) != Entries) {
    std::fprintf(stderr, "window_load_bench: the list does not show the archive\n");
    return 1;
  }

  std::printf("Window load of %s: %zu entries, %d runs\n", Archive.c_str(), Entries, Runs);
  Report("scan only", Scans);
  Report("load into the list, repaint", Loads);
  std::sort(Loads.begin(), Loads.end());
  std::printf("  target: the load under 2000 ms: %s\n", Loads[Loads.size() / 2] < 2000 ? "met" : "MISSED");
  return 0;
}
