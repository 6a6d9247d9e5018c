#pragma once
// The record of a touch's changes: every region of the archive it changes, with the old and
// the new bytes, and the archive's length and last-write time before the touch. Written
// whole and flushed before the archive's first byte changes, it lets the next open put back
// an archive that a kill, a full disk or a lost share left half written; kept under another
// name, it undoes a completed touch.
//
// The file: a head (a mark, the version, the archive's length, last-write time and path),
// one record a region in the order of their offsets, an end record,
// the region count and the CRC-32 of all before it. A record is a tag byte (the length in
// its low six bits; bit 6 when the old bytes are the previous region's, bit 7 the same for
// the new ones), the distance from the previous region's end as an unsigned LEB128 number,
// and the bytes that differ from the previous region's. Neighbouring headers mostly share
// their old and their new stamps, so most regions cost two bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

// The widest region: an NTFS time; a stamp takes 4. Regions are copied about a great deal,
// so they hold no more.
constexpr size_t MaxRegionLength = 8;

struct TJournalRegion {
  uint64_t Offset = 0;
  size_t Length = 0;
  std::array<uint8_t, MaxRegionLength> Old{}, New{};
};

// What the journal says of the archive as it was before the touch.
struct TJournalHead {
  std::string Archive;  // its full path, for an undo
  uint64_t ArchiveLength = 0;
  int64_t LastWrite = 0;  // nanoseconds since 1970, UTC
};

// Where an archive's journal stands while a touch is under way: beside the archive's
// resolved path.
std::string JournalPathOf(const std::string& ArchivePath);

class TJournalWriter {
public:
  // Into File, just created (and emptied), for an archive as Head describes it.
  TJournalWriter(TFileHandle& File, const TJournalHead& Head);
  // Offsets rise, and regions do not overlap; false when the file cannot be written.
  bool Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length);
  // The end record and the count; with Durable the whole file is flushed to the disk.
  bool Finish(bool Durable);
  uint64_t Regions() const { return Count; }
  TSystemError Error() const { return File.Error(); }

private:
  TFileHandle& File;
  std::vector<uint8_t> Buffer;
  uint64_t Written = 0;  // bytes of the file before Buffer's
  uint32_t Crc = 0;      // of those bytes
  uint64_t Count = 0;
  uint64_t PreviousEnd = 0;
  TJournalRegion Previous;
  bool Failed = false;

  void Put(const uint8_t* Data, size_t Length) { Buffer.insert(Buffer.end(), Data, Data + Length); }
  bool Spill();
};

// A journal's file is read as coming from anyone: every length, count and offset is checked
// against its limits before it is used, and only a journal that passes every check is one
// to apply.
class TJournalReader {
public:
  enum class TState {
    Complete,  // whole, its CRC right: a touch may have begun to write the archive
    // Sound as far as it goes, and ending there: a touch killed while it wrote the journal
    // leaves it so, and had not begun to write the archive.
    CutShort,
    Damaged,  // the mark of a journal, and then something no journal holds
    Foreign,  // not a journal at all
  };

  explicit TJournalReader(TFileHandle& File) : File(File) {}
  // Reads the head and checks the whole file. False when the file cannot be read; State
  // then says nothing.
  bool Check(TState& State);
  // As far as the file holds it; HasHead says whether it holds the archive's length and time.
  const TJournalHead& Head() const { return HeadRead; }
  bool HasHead() const { return HeadKnown; }
  uint64_t Regions() const { return Count; }
  // The regions in order, from the first again after each Check or Rewind; false at the end
  // (AtEnd), or when the file could not be read, ends (RanOut) or holds no such region.
  bool Next(TJournalRegion& Region);
  bool AtEnd() const { return EndReached; }
  bool RanOut() const { return Exhausted; }
  void Rewind();
  // The system's reason for a read of the journal that failed.
  TSystemError Error() const { return ReadError; }

private:
  TFileHandle& File;
  TJournalHead HeadRead;
  uint64_t Count = 0;
  std::unique_ptr<uint8_t[]> Buffer;  // made at the first read, without a fill of zeros
  uint64_t BufferStart = 0;
  size_t Held = 0;  // the bytes of Buffer read from the file
  size_t At = 0;
  uint64_t PreviousEnd = 0;
  TJournalRegion Previous;
  bool ReadFailed = false;
  TSystemError ReadError;
  bool Positioned = false;  // past a head of ours: the regions can be read
  bool EndReached = false;  // the end record was read
  bool Exhausted = false;   // the file ended where a journal goes on
  bool HeadKnown = false;
  bool Fault = false;  // a record that no journal holds

  // Back to the start and past the head, read into HeadRead: Complete when the head is
  // whole and one of ours.
  TState ReadHead();
  bool Byte(uint8_t& Value) {
    if (At == Held) return Bytes(&Value, 1);
    Value = Buffer[At++];
    return true;
  }
  bool Bytes(uint8_t* Data, size_t Length);
  bool Number(uint64_t& Value);
};
