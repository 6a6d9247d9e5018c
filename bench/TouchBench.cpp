// The touch pass on a copy of each archive: every entry, and only 100 entries named as the
// window's selected rows name them, with a new date and time (as `--epoch` gives); and every
// entry with a new date only, which keeps each entry's own time of day, so that the stamps
// stay as varied as they were from one run to the next.
#include "archive/Archives.h"
#include "bench/BenchArchives.h"
#include "touch/TouchEntries.h"

namespace {

// 2023-11-14 22:13:20, as a date-time value.
constexpr double NewStamp = 25569 + 1700000000 / 86400.0;
constexpr size_t SelectedCount = 100;

StampOptions NewDateAndTime() {
  return {.ModifyDate = true, .NewDate = NewStamp, .ModifyTime = true, .NewTime = NewStamp};
}

// Names spread evenly over the archive, in the form the list shows them.
std::vector<std::string> SpreadNames(const std::string& Path) {
  TEntryList List;
  ReadZIPFile(Path, List);
  std::vector<std::string> Names;
  const size_t Step = List.size() > SelectedCount ? List.size() / SelectedCount : 1;
  for (size_t I = 0; I < List.size() && Names.size() < SelectedCount; I += Step)
    Names.push_back(List[I].FileName);
  return Names;
}

void Touch(benchmark::State& State, const std::string& Path, const StampOptions& Options,
           bool OnlySelected, const std::vector<std::string>& Names) {
  for (auto _ : State) {
    if (TouchEntries(Path, Options, {OnlySelected, Names}).Outcome != TTouchOutcome::Completed) {
      State.SkipWithError("the touch did not complete");
      return;
    }
  }
}

void TouchAll(benchmark::State& State, const std::string& Name) {
  if (RequireArchive(State, Name)) Touch(State, BenchWorkCopy(Name), NewDateAndTime(), false, {});
}

void TouchDateOnly(benchmark::State& State, const std::string& Name) {
  if (RequireArchive(State, Name))
    Touch(State, BenchWorkCopy(Name), {.ModifyDate = true, .NewDate = NewStamp}, false, {});
}

void TouchSelected(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const std::string Path = BenchWorkCopy(Name);
  Touch(State, Path, NewDateAndTime(), true, SpreadNames(Path));
}

const bool Registered = RegisterForEachArchive("TouchEntries/all", TouchAll) &&
                        RegisterForEachArchive("TouchEntries/selected-100", TouchSelected) &&
                        RegisterForEachArchive("TouchEntries/date-only", TouchDateOnly);

}  // namespace
