#pragma once
// The central directory, which decides what an archive holds: found from the end of the
// file, checked record by record, and read out as the local headers it names, in the order
// of the file, for the walk that visits them.
#include <cstdint>
#include <vector>

#include "archive/ArchiveDamage.h"
#include "platform/FileStream.h"

struct TEntrySizes {
  uint64_t PackedSize = 0;
  uint64_t Size = 0;
};

enum class TDirectoryRead {
  Read,
  Absent,     // no end record, or (NextNamed) no local header left
  Damaged,    // the end records and the directory disagree: the index's Damage() says where
  Unordered,  // (NextNamed, checking as it reads) a record out of the local headers' order
  Failed      // the stream did not deliver what the file holds
};

// When the directory's records are checked: all of them before the first is handed out
// (what a walk that reports each entry as it meets it needs), or each as it is handed out,
// the count at the end, so that a walk that decides only at its end reads the directory once.
enum class TDirectoryCheck { First, AsRead };

// Where the central directory stands, as the end records tell it.
struct TDirectoryPlace {
  uint64_t Offset = 0, Size = 0, Entries = 0;  // as the end records state them
  uint64_t Limit = 0;                          // where the end records begin
  uint64_t EndRecord = 0;                      // where the plain end record stands
  bool Zip64 = false;                          // the end records include a ZIP64 one
  // The directory stands right before the end records, as careful readers take it; where
  // the offsets count from the start of an archive that has data in front (a launcher, a
  // CRX header), the prefix's length is added to each.
  uint64_t Start() const { return Limit - Size; }
  uint64_t Prefix() const { return Start() - Offset; }
};

// Finds the end record from the end of the file, following a ZIP64 locator. Among several,
// the one whose comment reaches the end of the file comes first, then the others from the
// end backwards; the first whose directory stands where it says is taken, else the one at
// the end when its directory stands right before it with data in front, else the first
// (unsound: the index names the damage). Absent when there is none. The stream's position
// is left anywhere.
TDirectoryRead FindDirectory(TFileStream& Stream, TDirectoryPlace& Place);

// One local header the directory names.
struct TNamedLocal {
  uint64_t Offset = 0;         // in the file, the prefix added
  size_t Index = 0;            // its central header's place in the directory, from 1
  uint64_t CentralOffset = 0;  // where that central header stands
  uint16_t NameLength = 0;
  TEntrySizes Sizes;  // the directory's
};

// Reads the directory in pieces, through positioned reads that leave the walk's stream as it
// is. Writers put the directory in the order of the local headers, so it is read out as it
// stands and memory does not grow with the number of entries; a directory in any other
// order is gathered into a sorted index once.
class TCentralIndex {
public:
  explicit TCentralIndex(TFileStream& Stream) : Stream(Stream) {}

  // Finds the end records and checks every record of the directory against them (AsRead:
  // only the end records, the records as NextNamed hands them out): Read for a sound
  // directory, Absent without an end record, Damaged with Damage() set. The stream's
  // position is left anywhere.
  TDirectoryRead Open(TDirectoryCheck When = TDirectoryCheck::First);
  const TDirectoryPlace& Place() const { return Where; }
  const TArchiveDamage& Damage() const { return Fault; }
  // After Open read it: the next local header the directory names, by offset; Absent after
  // the last. Checking as it reads, Damaged or Unordered where a record fails its check, and
  // from then on.
  TDirectoryRead NextNamed(TNamedLocal& Local);
  // Checking as it reads: the records not handed out yet checked too; Read when the whole
  // directory is sound and in order. Read after an Open that checked first.
  TDirectoryRead CheckRest();

private:
  TFileStream& Stream;
  TDirectoryPlace Where;
  TArchiveDamage Fault;
  uint64_t Next = 0;                              // where the next record starts, within the directory
  size_t RecordsRead = 0;                         // from the directory's start
  uint64_t LastOffset = 0;                        // the local header of the record read last
  bool Ascending = true;                          // the records read so far name their local headers in order
  bool Checking = false;                          // each record is checked as NextNamed hands it out
  TDirectoryRead Verdict = TDirectoryRead::Read;  // checking: the first record that failed
  std::vector<uint8_t> Chunk;                     // the directory's bytes from ChunkStart, as last read
  uint64_t ChunkStart = 0;
  bool Sorted = false;
  std::vector<TNamedLocal> Entries;  // when Sorted: every record, by offset
  size_t SortedNext = 0;

  TDirectoryRead Hold(uint64_t At, size_t Count);
  TDirectoryRead NextRecord(TNamedLocal& Entry);
  TDirectoryRead CheckedRecord(TNamedLocal& Entry);
  TDirectoryRead CheckCount();
  TDirectoryRead SortAll();
  TDirectoryRead Damaged(std::string Record, uint64_t Offset, std::string What);
};
