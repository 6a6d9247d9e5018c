// The floors: the least any walk over the same headers can cost, with their positions
// known in advance. Each opens and closes the file once, as the walks do.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench/BenchArchives.h"

namespace {

constexpr size_t MaxHeader = 64 * 1024;  // signature, fixed part and a name of any length

void ReadHeader(int Fd, const THeaderSpan& Span, uint8_t* Buffer) {
  benchmark::DoNotOptimize(pread(Fd, Buffer, Span.Length, static_cast<off_t>(Span.Offset)));
}

// (a) one pread per local and per central header.
void PreadPerHeader(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const TArchiveLayout& Layout = LayoutOf(Name);
  std::vector<uint8_t> Buffer(MaxHeader);
  for (auto _ : State) {
    const int Fd = open(BenchArchivePath(Name).c_str(), O_RDONLY | O_CLOEXEC);
    for (const THeaderSpan& Span : Layout.Local) ReadHeader(Fd, Span, Buffer.data());
    for (const THeaderSpan& Span : Layout.Central) ReadHeader(Fd, Span, Buffer.data());
    close(Fd);
  }
}

// (b) the central directory in one read, then one pread per local header.
void CentralDirPlusLocal(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const TArchiveLayout& Layout = LayoutOf(Name);
  std::vector<uint8_t> Buffer(MaxHeader);
  for (auto _ : State) {
    const int Fd = open(BenchArchivePath(Name).c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> Central(Layout.CentralEnd - Layout.CentralStart);
    benchmark::DoNotOptimize(pread(Fd, Central.data(), Central.size(), static_cast<off_t>(Layout.CentralStart)));
    for (const THeaderSpan& Span : Layout.Local) ReadHeader(Fd, Span, Buffer.data());
    close(Fd);
  }
}

// (c) every header's bytes through a memory map.
void MappedHeaders(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const TArchiveLayout& Layout = LayoutOf(Name);
  std::vector<uint8_t> Buffer(MaxHeader);
  for (auto _ : State) {
    const int Fd = open(BenchArchivePath(Name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat Info {};
    fstat(Fd, &Info);
    const size_t Size = static_cast<size_t>(Info.st_size);
    auto* Map = static_cast<const uint8_t*>(mmap(nullptr, Size, PROT_READ, MAP_SHARED, Fd, 0));
    for (const auto* Spans : {&Layout.Local, &Layout.Central})
      for (const THeaderSpan& Span : *Spans) {
        std::memcpy(Buffer.data(), Map + Span.Offset, Span.Length);
        benchmark::ClobberMemory();
      }
    munmap(const_cast<uint8_t*>(Map), Size);
    close(Fd);
  }
}

// 4 bytes written per local and per central header: each stamp written back as it is.
void StampWritePerHeader(benchmark::State& State, const std::string& Name) {
  if (!RequireArchive(State, Name)) return;
  const TArchiveLayout& Layout = LayoutOf(Name);
  const std::string Copy = BenchWorkCopy(Name);
  std::vector<std::array<uint8_t, 4>> Stamps;
  {
    const int Fd = open(Copy.c_str(), O_RDONLY | O_CLOEXEC);
    for (const auto* Spans : {&Layout.Local, &Layout.Central})
      for (const THeaderSpan& Span : *Spans)
        pread(Fd, Stamps.emplace_back().data(), 4, static_cast<off_t>(Span.StampOffset));
    close(Fd);
  }
  for (auto _ : State) {
    const int Fd = open(Copy.c_str(), O_RDWR | O_CLOEXEC);
    size_t Index = 0;
    for (const auto* Spans : {&Layout.Local, &Layout.Central})
      for (const THeaderSpan& Span : *Spans)
        benchmark::DoNotOptimize(pwrite(Fd, Stamps[Index++].data(), 4, static_cast<off_t>(Span.StampOffset)));
    close(Fd);
  }
}

const bool Registered = RegisterForEachArchive("Floor/a-PreadPerHeader", PreadPerHeader) &&
                        RegisterForEachArchive("Floor/b-CentralDirPlusLocal", CentralDirPlusLocal) &&
                        RegisterForEachArchive("Floor/c-MappedHeaders", MappedHeaders) &&
                        RegisterForEachArchive("Floor/StampWritePerHeader", StampWritePerHeader);

}  // namespace
