/*
 * Locates the headers of each generated ZIP archive and registers benchmarks over those archives.
 * Both registration and lookup go by archive name, which becomes a path under the bench directory.
 * The first lookup of a layout walks the file and caches the result, so callers can fetch it
 * before their timed loop. Benchmarks that write work on a separate copy, whose headers stand at
 * the same offsets.
 */
#include "bench/BenchArchives.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "archive/ZipRecords.h"

namespace {

bool ReadAt(int Fd, uint64_t Offset, uint8_t* Buffer, size_t Count) {
  // A short read at the end of the file counts as failure, which is what ends a walk that meets no
  // foreign signature.
  return pread(Fd, Buffer, Count, static_cast<off_t>(Offset)) == static_cast<ssize_t>(Count);
}

// The records stand back to back from offset 0; the walk stops at the first signature
// that is neither a local nor a central header.
TArchiveLayout Walk(const std::string& Path) {
  TArchiveLayout Layout;
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return Layout;
  uint64_t Offset = 0;
  uint8_t Bytes[SignatureSize + CentralHeaderSize];
  while (ReadAt(Fd, Offset, Bytes, SignatureSize)) {
    const uint32_t Signature = ReadLE32(Bytes);
    const uint8_t* Fixed = Bytes + SignatureSize;
    if (Signature == LocalHeaderSignature) {
      // Reads the signature again with the rest, so that Fixed points at the header's fields in
      // Bytes.
      if (!ReadAt(Fd, Offset, Bytes, SignatureSize + LocalHeaderSize)) break;
      const uint16_t NameLength = ReadLE16(Fixed + LocalField::NameLength);
      Layout.Local.push_back({Offset, static_cast<uint32_t>(SignatureSize + LocalHeaderSize + NameLength),
                              Offset + SignatureSize + LocalField::Stamp});
      // The span stops after the name, so extra field and packed data are added here: a 30-byte
      // header at 0 with an 8-byte name, no extra field and 100 packed bytes gives 138.
      uint64_t Next = Layout.Local.back().Offset + Layout.Local.back().Length +
                      ReadLE16(Fixed + LocalField::ExtraLength) + ReadLE32(Fixed + LocalField::PackedSize);
      if (ReadLE16(Fixed + LocalField::Flags) & FlagDataDescriptor) Next += DataDescriptorSize;
      Offset = Next;
    } else if (Signature == CentralHeaderSignature) {
      if (!ReadAt(Fd, Offset, Bytes, SignatureSize + CentralHeaderSize)) break;
      if (Layout.Central.empty()) Layout.CentralStart = Offset;
      const uint16_t NameLength = ReadLE16(Fixed + CentralField::NameLength);
      Layout.Central.push_back({Offset, static_cast<uint32_t>(SignatureSize + CentralHeaderSize + NameLength),
                                Offset + SignatureSize + CentralField::Stamp});
      Offset += Layout.Central.back().Length + ReadLE16(Fixed + CentralField::ExtraLength) +
                ReadLE16(Fixed + CentralField::CommentLength);
      // Moved on after each central header, so it ends just past the last one's comment.
      Layout.CentralEnd = Offset;
    } else {
      break;
    }
  }
  close(Fd);
  return Layout;
}

}  // namespace

const std::vector<std::string>& BenchArchiveNames() {
  static const std::vector<std::string> Names = {"many-10000", "infozip-10000", "many-100000", "big-1GiB"};
  return Names;
}

std::string BenchArchivePath(const std::string& Name) {
  return std::string(STAMPORA_BENCH_DIR) + "/archives/" + Name + ".zip";
}

std::string BenchWorkCopy(const std::string& Name) {
  const std::filesystem::path Dir = std::string(STAMPORA_BENCH_DIR) + "/work";
  std::filesystem::create_directories(Dir);
  const std::string Copy = (Dir / (Name + ".zip")).string();
  // Throws when the archive is missing, so callers run RequireArchive first.
  std::filesystem::copy_file(BenchArchivePath(Name), Copy, std::filesystem::copy_options::overwrite_existing);
  // On disk before the timing starts: no write-back of the copy runs under the benchmark.
  const int Fd = open(Copy.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd >= 0) {
    fsync(Fd);
    close(Fd);
  }
  return Copy;
}

const TArchiveLayout& LayoutOf(const std::string& Name) {
  static std::map<std::string, TArchiveLayout> Layouts;
  auto Found = Layouts.find(Name);
  // A missing archive is cached too, as an empty layout. Map nodes don't move, so references
  // handed out earlier stay valid.
  if (Found == Layouts.end()) Found = Layouts.emplace(Name, Walk(BenchArchivePath(Name))).first;
  return Found->second;
}

bool RegisterForEachArchive(const std::string& Title, TArchiveBenchmark Benchmark) {
  for (const std::string& Name : BenchArchiveNames())
    benchmark::RegisterBenchmark((Title + "/" + Name).c_str(), Benchmark, Name)->Unit(benchmark::kMillisecond);
  // Constant, so that registrations can be chained with && in a static initializer without one
  // cutting off the next.
  return true;
}

bool RequireArchive(benchmark::State& State, const std::string& Name) {
  if (!LayoutOf(Name).Central.empty()) return true;
  State.SkipWithError(("no archive " + BenchArchivePath(Name) + "; bench/make-archives.py makes it").c_str());
  return false;
}
