#pragma once
// The generated archives the benchmarks run on, and where their headers stand.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// Names of the archives that make-archives.py writes, smallest first.
const std::vector<std::string>& BenchArchiveNames();
// The archive as generated; never written to.
std::string BenchArchivePath(const std::string& Name);
// A fresh copy of it, for a benchmark that writes: each starts from the stamps as generated.
std::string BenchWorkCopy(const std::string& Name);

// One header: its signature, fixed part and name, the bytes a walk must read.
struct THeaderSpan {
  uint64_t Offset = 0;
  uint32_t Length = 0;
  uint64_t StampOffset = 0;
};

struct TArchiveLayout {
  std::vector<THeaderSpan> Local, Central;
  uint64_t CentralStart = 0, CentralEnd = 0;  // the central directory, end record excluded
};

// Found once per archive by walking it (untimed); empty when the archive is missing.
const TArchiveLayout& LayoutOf(const std::string& Name);

using TArchiveBenchmark = void (*)(benchmark::State&, const std::string& Name);
// Registers Title/NAME for every archive, timed in milliseconds.
bool RegisterForEachArchive(const std::string& Title, TArchiveBenchmark Benchmark);
// False, with the run marked as skipped, when the archive has not been generated.
bool RequireArchive(benchmark::State& State, const std::string& Name);
