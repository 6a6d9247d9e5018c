#pragma once
// What Python's zipfile read from a writer archive's central directory when the test run
// made it (fixtures/make-writer-archives.sh): the reference the tests compare with.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

struct TReference {
  std::string Name;  // as stored, "/" separated
  uint64_t Size, PackedSize;
  uint32_t Method, Stamp, Flags, Crc;
  // The listing test: one of flag, CRC, sizes and method is set.
  bool Listed() const { return Flags || Crc || Size || PackedSize || Method; }
};

// Every entry, in central directory order.
std::vector<TReference> WriterReference(const std::string& Archive);

// The writers' archives of names beyond ASCII, and the files each holds, as listed.
extern const std::vector<std::string> NameArchives;
extern const std::vector<std::string> NamesBeyondAscii;
// An archive of names in CP437 as DOS tools wrote them, and the same names as listed.
TBytes DosNamesArchive();
extern const std::vector<std::string> DosNames;
// Folders named in Cyrillic and in Japanese; with them one so deep that a path into it is
// longer than MAX_PATH (260). Relative to a test's directory.
std::vector<std::string> ForeignFolders();
std::vector<std::string> LongAndForeignFolders();
// The listed names that end in no folder separator, jar's own files left out.
std::vector<std::string> FileNamesOf(const std::vector<std::string>& Listed);
