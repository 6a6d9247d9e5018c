// Sorts a large archive's rows by each column in the real main window, as header clicks do
// (each column the other way, then back), and reports how long each took until the rows
// were shown, with the sort by name against the sort by size; then the first sort by name
// after a load sorted by size, which makes the names' keys.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/window/WindowRun.h"
#include "ui/sp_main.h"

namespace {

using TClock = std::chrono::steady_clock;

// A header click's sort, until its rows are shown; in milliseconds.
double SortTime(TfrmMain& Form, int Column) {
  const TClock::time_point From = TClock::now();
  Form.lviewFilesSortClick(Column);
  WaitUntilIdle(Form);
  return std::chrono::duration<double, std::milli>(TClock::now() - From).count();
}

}  // namespace

int main(int argc, char** argv) {
  const auto Arguments = BenchArguments(argc, argv, "window_sort_bench ARCHIVE [RUNS]", 3);
  if (!Arguments) return 2;
  TfrmMain Form({});
  if (!ShowAtFirstStart(Form)) return 1;
  Form.LoadArchive(Arguments->Archive);
  WaitUntilIdle(Form);
  const int Entries = Form.lviewFiles.RowCount();
  if (Entries == 0) {
    std::fprintf(stderr, "window_sort_bench: %s does not load\n", Arguments->Archive.c_str());
    return 1;
  }
  std::printf("Sorts by each column, %s: %d entries, best of %d runs each way\n", Arguments->Archive.c_str(), Entries,
              Arguments->Runs);
  const char* Names[] = {"Filename", "Type", "Time stamp", "Size", "Packed size", "Ratio", "Path"};
  std::vector<double> Best(EntryColumnCount, 1e30);
  for (int Run = 0; Run < Arguments->Runs; ++Run)
    // The first column is sorted at the load: the others' first click is their ascending sort.
    for (int Column = 0; Column < EntryColumnCount; ++Column)
      for (int Way = 0; Way < 2; ++Way) Best[Column] = std::min(Best[Column], SortTime(Form, Column));
  for (int Column = 0; Column < EntryColumnCount; ++Column)
    std::printf("  %-12s %8.0f ms\n", Names[Column], Best[Column]);
  // A load sorted by another column has not read the names: the first sort by them does.
  if (Form.lviewFiles.SortColumn() != ecSize) SortTime(Form, ecSize);
  Form.LoadArchive(Arguments->Archive);
  WaitUntilIdle(Form);
  std::printf("  %-12s %8.0f ms, the first after a load sorted by size (the names' keys made)\n", Names[ecFilename],
              SortTime(Form, ecFilename));
  const double Ratio = Best[ecFilename] / Best[ecSize];
  std::printf("  target: the sort by name within 2x of the sort by size: %.2fx, %s\n", Ratio,
              Ratio <= 2 ? "met" : "MISSED");
  return 0;
}
