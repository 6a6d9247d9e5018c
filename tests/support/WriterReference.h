#pragma once
// What Python's zipfile read from a writer archive's central directory when the test run
// made it (fixtures/make-writer-archives.sh): the reference the tests compare with.
#include <cstdint>
#include <string>
#include <vector>

struct TReference {
  std::string Name;  // as stored, "/" separated
  uint64_t Size, PackedSize;
  uint32_t Method, Stamp, Flags, Crc;
  // The listing test: one of flag, CRC, sizes and method is set.
  bool Listed() const { return Flags || Crc || Size || PackedSize || Method; }
};

// Every entry, in central directory order.
std::vector<TReference> WriterReference(const std::string& Archive);
