// The touch pass on a copy of each archive: every entry; only 100 or 1,000 entries, and
// every one, chosen by the identities the window's rows keep, or 1,000 and every one chosen
// by name, as --only chooses, with a new date and time (as `--epoch` gives); and every
// entry with a new date only, which keeps each entry's own time of day, so that the stamps
// stay as varied as they were from one run to the next.
#include <string>
#include <vector>

#include "archive/Archives.h"
#include "bench/BenchArchives.h"
#include "cli/NameMatch.h"
#include "touch/TouchEntries.h"

namespace {

// 2023-11-14 22:13:20, as a date-time value.
constexpr double NewStamp = 25569 + 1700000000 / 86400.0;

TStampParts NewDateAndTime() {
  return {.ModifyDate = true, .NewDate = NewStamp, .ModifyTime = true, .NewTime = NewStamp};
}

// Count listed entries spread evenly over the archive (all of them when it has no more).
std::vector<TZIPFile> SpreadEntries(const std::string& Path, size_t Count) {
  TEntryList List;
  ReadZIPFile(Path, List);
  std::vector<TZIPFile> Spread;
  const size_t Step = List.size() > Count ? List.size() / Count : 1;
  for (size_t I = 0; I < List.size() && Spread.size() < Count; I += Step) Spread.push_back(List[I]);
  return Spread;
}

// The choice is made once, as the window and the command line make it before the walk.
// Every run gives the entries another date than the run before: a touch that finds the
// stamps as asked writes nothing.
void Touch(benchmark::State& State, const std::string& Path, const TStampParts& Parts, const TEntryChoice& Chosen) {
  TStampParts Turn = Parts;
  for (auto _ : State) {
    Turn.NewDate = Turn.NewDate == Parts.NewDate ? Parts.NewDate + 1 : Parts.NewDate;
    if (TouchEntries(Path, Turn, Chosen).Outcome != TTouchOutcome::Completed) {
      State.SkipWithError("the touch did not complete");
      return;
    }
  }
}

void TouchAll(benchmark::State& State, const std::string& Name) {
  if (RequireArchive(State, Name)) Touch(State, BenchWorkCopy(Name), NewDateAndTime(), {});
}

void TouchDateOnly(benchmark::State& State, const std::string& Name) {
  if (RequireArchive(State, Name)) Touch(State, BenchWorkCopy(Name), {.ModifyDate = true, .NewDate = NewStamp}, {});
}

template <size_t Count>
void TouchChosen(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const std::string Path = BenchWorkCopy(Name);
  TEntryIdentities Chosen;
  for (const TZIPFile& Entry : SpreadEntries(Path, Count)) Chosen.Insert(Entry.Identity);
  Touch(State, Path, NewDateAndTime(), Chosen);
}

// Chosen by name inside the walk, as --only chooses: every entry by "*", or Count names
// spread over the archive, given one by one.
template <size_t Count>
void TouchNamed(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const std::string Path = BenchWorkCopy(Name);
  std::vector<std::string> Names;
  if (Count == SIZE_MAX) Names.push_back("*");
  else
    for (const TZIPFile& Entry : SpreadEntries(Path, Count)) Names.push_back(Entry.FileName);
  TNamePatterns Patterns(Names);
  Touch(State, Path, NewDateAndTime(),
        TNamedEntries{[&](const std::string& Shown) { return Patterns.Matches(Shown); }});
}

const bool Registered = RegisterForEachArchive("TouchEntries/all", TouchAll) &&
                        RegisterForEachArchive("TouchEntries/selected-100", TouchChosen<100>) &&
                        RegisterForEachArchive("TouchEntries/selected-1000", TouchChosen<1000>) &&
                        RegisterForEachArchive("TouchEntries/selected-all", TouchChosen<SIZE_MAX>) &&
                        RegisterForEachArchive("TouchEntries/named-1000", TouchNamed<1000>) &&
                        RegisterForEachArchive("TouchEntries/named-all", TouchNamed<SIZE_MAX>) &&
                        RegisterForEachArchive("TouchEntries/date-only", TouchDateOnly);

}  // namespace
