// The touch pass on a copy of each archive: every entry; only 100 or 1,000 entries, and
// every one, chosen by the identities the window's rows keep, with a new date and time (as
// `--epoch` gives); and every entry with a new date only, which keeps each entry's own time
// of day, so that the stamps stay as varied as they were from one run to the next.
#include "archive/Archives.h"
#include "bench/BenchArchives.h"
#include "touch/TouchEntries.h"

namespace {

// 2023-11-14 22:13:20, as a date-time value.
constexpr double NewStamp = 25569 + 1700000000 / 86400.0;

StampOptions NewDateAndTime() {
  return {.ModifyDate = true, .NewDate = NewStamp, .ModifyTime = true, .NewTime = NewStamp};
}

// Count entries spread evenly over the archive (all of them when it has no more).
TEntryChoice SpreadEntries(const std::string& Path, size_t Count) {
  TEntryList List;
  ReadZIPFile(Path, List);
  TEntryChoice Chosen{.OnlySelected = true};
  const size_t Step = List.size() > Count ? List.size() / Count : 1;
  for (size_t I = 0; I < List.size() && Chosen.Selected.Size() < Count; I += Step)
    Chosen.Selected.Insert(List[I].Identity);
  return Chosen;
}

// The choice is made once, as the window and the command line make it before the walk.
void Touch(benchmark::State& State, const std::string& Path, const StampOptions& Options,
           const TEntryChoice& Chosen) {
  for (auto _ : State) {
    if (TouchEntries(Path, Options, Chosen).Outcome != TTouchOutcome::Completed) {
      State.SkipWithError("the touch did not complete");
      return;
    }
  }
}

void TouchAll(benchmark::State& State, const std::string& Name) {
  if (RequireArchive(State, Name)) Touch(State, BenchWorkCopy(Name), NewDateAndTime(), {});
}

void TouchDateOnly(benchmark::State& State, const std::string& Name) {
  if (RequireArchive(State, Name))
    Touch(State, BenchWorkCopy(Name), {.ModifyDate = true, .NewDate = NewStamp}, {});
}

template <size_t Count>
void TouchChosen(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const std::string Path = BenchWorkCopy(Name);
  Touch(State, Path, NewDateAndTime(), SpreadEntries(Path, Count));
}

const bool Registered = RegisterForEachArchive("TouchEntries/all", TouchAll) &&
                        RegisterForEachArchive("TouchEntries/selected-100", TouchChosen<100>) &&
                        RegisterForEachArchive("TouchEntries/selected-1000", TouchChosen<1000>) &&
                        RegisterForEachArchive("TouchEntries/selected-all", TouchChosen<SIZE_MAX>) &&
                        RegisterForEachArchive("TouchEntries/date-only", TouchDateOnly);

}  // namespace
