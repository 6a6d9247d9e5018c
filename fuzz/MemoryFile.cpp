/*
 * Holds one anonymous file in memory that Fill empties and rewrites and Contents reads back whole,
 * while other code opens it by Path. A failed system call in these steps aborts through Require.
 */
#include "fuzz/MemoryFile.h"

#include <cstdlib>
#include <cstdio>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// A harness that cannot set up its file has nothing to test: stop loudly.
static void Require(bool Ok, const char* What) {
  if (Ok) return;
  std::perror(What);
  std::abort();
}

TMemoryFile::TMemoryFile() {
  Fd = memfd_create("stampora-fuzz.zip", MFD_CLOEXEC);
  Require(Fd >= 0, "memfd_create");
  FilePath = "/proc/self/fd/" + std::to_string(Fd);
}

TMemoryFile::~TMemoryFile() { close(Fd); }

void TMemoryFile::Fill(const TFuzzBytes& Bytes) {
  // Emptied first, or a shorter input would keep the tail of a longer one.
  Require(ftruncate(Fd, 0) == 0, "ftruncate");
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = pwrite(Fd, Bytes.data() + Done, Bytes.size() - Done, static_cast<off_t>(Done));
    Require(N > 0, "pwrite");
    Done += static_cast<size_t>(N);
  }
}

TFuzzBytes TMemoryFile::Contents() const {
  struct stat Info {};
  Require(fstat(Fd, &Info) == 0, "fstat");
  TFuzzBytes Bytes(static_cast<size_t>(Info.st_size));
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = pread(Fd, Bytes.data() + Done, Bytes.size() - Done, static_cast<off_t>(Done));
    // Zero would mean the file ended early, and the loop would never finish.
    Require(N > 0, "pread");
    Done += static_cast<size_t>(N);
  }
  return Bytes;
}
