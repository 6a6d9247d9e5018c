#pragma once
// The record of a touch's changes: every region of the archive it changes, with the old and
// the new bytes, and the archive's length and last-write time before the touch. Written
// whole and flushed before the archive's first byte changes, it lets the next open put back
// an archive that a kill, a full disk or a lost share left half written; kept under another
// name, it undoes a completed touch.
//
// The file: a head (a mark, the version, the archive's length, last-write time and path),
// one record a region in the order of their offsets, an end record, the region count and
// the CRC-32 of all before it. A record is a tag byte, then the distance from the previous
// region's end as an unsigned LEB128 number, the old bytes and the new ones, each unless the
// tag takes it from a reference: one of the last seven regions, which in a touch is mostly
// the same field of the header before (stamps and the extra field's times take turns).
//
// The tag's bits 0-2 name the reference, one to seven regions back; the region has its
// length. Bits 3-4 say how the old bytes come: as they are; the reference's; the reference's
// plus the step the reference took from its own reference; the reference's plus a signed
// LEB128 difference. Bits 5-6 how the new ones come: as they are; the reference's; the old
// plus as much as the reference's new bytes differ from its old (a touch that keeps each
// time of day). Bit 7: the distance is the reference's. The files of one folder were mostly
// written a few seconds apart and their headers are alike, so most regions cost one byte.
// Without a reference (bits 0-2 zero) the tag holds the length in bits 3-6, and both sides'
// bytes follow as they are; the end record's tag is a zero.
//
// Version 1, which earlier releases wrote and which is still read: a tag byte of the length
// in its low six bits, bit 6 when the old bytes are the previous region's, bit 7 the same
// for the new ones, and an end record's tag of 0.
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

// The last regions, which a record may refer to: their lengths, their distances from the
// region before, their old and new bytes as little-endian numbers, and the step of the old
// value from the region each referred to.
class TRecentRegions {
public:
  static constexpr size_t Depth = 7;
  struct TRecent {
    size_t Length = 0;
    uint64_t Gap = 0, Old = 0, New = 0, Step = 0;
  };
  size_t Known() const { return Count; }
  // Back = 1 is the last region.
  const TRecent& At(size_t Back) const { return Slots[(Last + Slots.size() + 1 - Back) % Slots.size()]; }
  void Push(const TRecent& Region) {
    Last = (Last + 1) % Slots.size();
    Slots[Last] = Region;
    Count = std::min(Count + 1, Depth);
  }

private:
  std::array<TRecent, Depth + 1> Slots{};  // a power of two: the ring's index is a mask
  size_t Last = 0, Count = 0;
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

// A journal is kept in memory as it is written, up to this many bytes (a touch of a million
// entries with extended times takes about half): the write pass then reads its regions from
// there, not back from the file. A larger one is read back in pieces, and memory stays flat.
constexpr size_t KeptJournalLimit = 8 * 1024 * 1024;

class TJournalWriter {
public:
  // Into File, just created (and emptied), for an archive as Head describes it. With
  // OnlyPastLimit, File is closed, and the journal goes to a temporary file opened there
  // only once it outgrows KeptJournalLimit: it then serves the write pass alone.
  TJournalWriter(TFileHandle& File, const TJournalHead& Head, bool OnlyPastLimit = false);
  // Offsets rise, and regions do not overlap; false when the file cannot be written.
  bool Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length);
  // The end record and the count; with Durable the whole file is flushed to the disk.
  bool Finish(bool Durable);
  uint64_t Regions() const { return Count; }
  TSystemError Error() const { return File.Error(); }
  // The whole journal, when memory still holds it: after Finish, for a reader.
  bool Kept() const { return BufferStart == 0; }
  const std::vector<uint8_t>& Bytes() const { return Buffer; }

private:
  TFileHandle& File;
  const bool OnlyPastLimit;
  std::vector<uint8_t> Buffer;  // the journal's bytes from BufferStart on
  uint64_t BufferStart = 0;
  uint64_t Written = 0;  // bytes of the file, from the first, the last of them in Buffer
  uint32_t Crc = 0;      // of those bytes
  uint64_t Count = 0;
  uint64_t PreviousEnd = 0;
  TRecentRegions Recent;
  size_t LastBack = 0;  // the reference of the last region, tried first
  bool Failed = false;

  void Put(const uint8_t* Data, size_t Length) { Buffer.insert(Buffer.end(), Data, Data + Length); }
  bool InFile() const { return !OnlyPastLimit || File.IsOpen(); }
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

  explicit TJournalReader(TFileHandle& File) : File(&File) {}
  // A journal in memory, as TJournalWriter keeps it: Bytes stays for the reader's life.
  TJournalReader(const uint8_t* Bytes, size_t Size) : Memory(Bytes), MemorySize(Size) {}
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
  TFileHandle* File = nullptr;  // none for a journal in memory
  const uint8_t* Memory = nullptr;
  size_t MemorySize = 0;
  TJournalHead HeadRead;
  uint32_t Version = 0;
  uint64_t Count = 0;
  std::unique_ptr<uint8_t[]> Storage;  // made at the first read, without a fill of zeros
  const uint8_t* Buffer = nullptr;     // Storage, or the journal in memory
  uint64_t BufferStart = 0;
  size_t Held = 0;  // the bytes of Buffer read from the file
  size_t At = 0;
  uint64_t PreviousEnd = 0;
  TRecentRegions Recent;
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
  // The parts of a record's tag, in the terms of the current version; false at the end
  // record (EndReached) or at a tag no journal holds (Fault).
  struct TTag {
    size_t Length = 0, Back = 0;
    uint8_t OldForm = 0, NewForm = 0;
    bool GapAsBack = false;
  };
  bool ReadTag(uint8_t Tag, TTag& Parts);
  // A region's old bytes, and their value and step; its new bytes and their value.
  bool ReadOld(const TTag& Parts, uint8_t* Old, uint64_t& Value, uint64_t& Step);
  bool ReadNew(const TTag& Parts, uint64_t Old, uint8_t* New, uint64_t& Value);
};
