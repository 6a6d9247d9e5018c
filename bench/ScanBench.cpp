// The scanner on each archive, as a reload of the window's list runs it.
#include "archive/Archives.h"
#include "bench/BenchArchives.h"

namespace {

void ScanArchive(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const std::string Path = BenchArchivePath(Name);
  for (auto _ : State) {
    TEntryList List;
    benchmark::DoNotOptimize(ReadZIPFile(Path, List));
  }
}

const bool Registered = RegisterForEachArchive("ReadZIPFile", ScanArchive);

}  // namespace
