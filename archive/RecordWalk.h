#pragma once
// The one walk over an archive's records in file order, for the scanner and the touch. The
// walk learns from the end records and the central directory where the headers are: it
// reads on from the first byte while it meets the local headers the directory names, in its
// order (nearly every archive), and where it meets something else the directory decides.
// Records the directory does not name (a local header an update superseded, a directory
// and end record left in the middle) are passed over, and handed to a visitor as such;
// anything else between the named records (data in front, an APK's signing block) is
// skipped. Then the central headers, for a visitor that walks them. Where the directory and
// the headers disagree, the walk stops and names the record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/ArchiveDamage.h"
#include "archive/CentralIndex.h"
#include "archive/ZipRecords.h"

// What a walk asks of the one who walks it. Each header comes with the stream right after
// its name (Start is where its signature stands); a visitor may read on from there, and the
// walk moves back there itself before it passes the record. False stops the walk.
class TRecordVisitor {
public:
  virtual ~TRecordVisitor() = default;
  // Asked once, as the walk begins. Whether headers are read with their names
  // (TRecordWalk::StoredName): a walk that has no use for them passes over them.
  virtual bool ReadsNames() const = 0;
  // Whether the central headers are walked too, or the walk ends at the directory.
  virtual bool WalksCentral() const = 0;
  // TRecordWalk::Named says whether the directory names the header at hand.
  virtual bool Local(const TLocalHeader& Header, uint64_t Start) = 0;
  // Only for a visitor that walks the central headers.
  virtual bool Central(const TCentralHeader&, uint64_t) { return true; }
  // After each header: false stops the walk (asked to stop).
  virtual bool Next() { return true; }
};

class TRecordWalk {
public:
  // When: whether the directory is checked whole before the walk begins (a walk whose
  // visitor reports each header as it meets it), or record by record as the walk reads it,
  // for a walk that decides only at its end (see Settled).
  explicit TRecordWalk(TFileStream& Stream, TDirectoryCheck When = TDirectoryCheck::First)
      : Stream(Stream), Directory(Stream), When(When) {}

  // Finds the end records and checks the directory, once; Run does it when not done yet.
  // False for a file with no end record or a damaged directory (Damage says which), or
  // when the stream failed.
  bool Open();
  // True when the walk reached the directory (for a visitor that walks it: its end) with
  // every record before it read whole; false when a record did not read, the visitor
  // stopped it, or a header disagreed with the directory (Damage).
  bool Run(TRecordVisitor& Visitor);
  // Whether what Open and Run found stands as if the directory had been checked first.
  // Always so for a walk that checks first, for one that completes, and once the stream
  // failed (a read the system failed is the walk's failure either way). Otherwise the
  // records the walk did not reach are checked now: so when the whole directory is sound
  // and in order; else the caller walks once more, checking first.
  bool Settled();

  // Neither an end record nor a local header at the start: no ZIP archive at all.
  bool NotAnArchive() const { return NoArchive; }
  const TArchiveDamage& Damage() const { return Fault.Found() ? Fault : Directory.Damage(); }
  // An APK Signing Block stands right before the directory.
  bool Signed() const { return SignedApk; }
  // The bytes in front of the archive that its offsets do not count.
  uint64_t Prefix() const { return Directory.Place().Prefix(); }
  // The number of entries the end records state, once Open has read them: the directory's,
  // unless a plain end record's count wrapped past 65,535.
  uint64_t NamedEntries() const { return Directory.Place().Entries; }
  // The headers the walk has met, those the directory does not name and those that did not
  // read included.
  size_t Headers() const { return HeaderCount; }
  // The records the directory does not name that the walk passed: superseded local headers,
  // stale central headers and end records.
  size_t UnnamedRecords() const { return Unnamed; }
  // Whether the directory names the header at hand.
  bool Named() const { return AtNamed; }
  // The name of the header at hand, as the name reading keeps it, when the visitor reads names.
  std::string_view StoredName() const { return Name.Stored(); }
  // The sizes of the local header's entry at hand as a listing shows them; none for a
  // header the directory does not name.
  const TEntrySizes& EntrySizes() const { return Sizes; }

private:
  TFileStream& Stream;
  TCentralIndex Directory;
  const TDirectoryCheck When;
  TNameBuffer Name;
  TNameBuffer* Names = nullptr;
  TArchiveDamage Fault;
  TEntrySizes Sizes;
  size_t HeaderCount = 0, Unnamed = 0;
  bool Opened = false, OpenedWell = false, NoArchive = false, SignedApk = false, AtNamed = false;

  bool PassUnnamed(TRecordVisitor& Visitor, uint64_t Bound);
  bool VisitNamed(TRecordVisitor& Visitor, const TNamedLocal& Local, uint64_t Bound);
  bool WalkCentral(TRecordVisitor& Visitor);
  bool Fails(const char* Record, size_t Index, uint64_t Offset, const char* What);
  bool BackAfterName(uint64_t AfterName) { return Stream.Position() == AfterName || Stream.MoveTo(AfterName); }
};
