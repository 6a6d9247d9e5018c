#pragma once
// The one walk over an archive's records in file order, for the scanner and the touch:
// local headers, each passed with its data, then the central headers for a visitor that
// walks them, up to a record that is neither. The visitor judges each header it is handed,
// and whether the record that ends the walk ends it where it should.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/LocalSkip.h"
#include "archive/ZipRecords.h"

// Where the walk met the record that ends it.
struct TWalkEnd {
  uint32_t Signature = 0;
  uint64_t Offset = 0;        // where that signature stands
  size_t Headers = 0;         // the headers met before it
  bool AfterCentral = false;  // the last of them is a central header
};

// What a walk asks of the one who walks it. Each header comes with the stream right after
// its name (Start is where its signature stands); a visitor may read on from there, and the
// walk moves back there itself before it passes the record. False stops the walk.
class TRecordVisitor {
public:
  virtual ~TRecordVisitor() = default;
  // Asked once, as the walk begins. Whether headers are read with their names
  // (TRecordWalk::StoredName): a walk that has no use for them passes over them.
  virtual bool ReadsNames() const = 0;
  // Whether the central headers are walked too, or the first one ends the walk.
  virtual bool WalksCentral() const = 0;
  virtual bool Local(const TLocalHeader& Header, uint64_t Start) = 0;
  // Only for a visitor that walks the central headers.
  virtual bool Central(const TCentralHeader&, uint64_t) { return true; }
  // After each header: false stops the walk (asked to stop).
  virtual bool Next() { return true; }
  // Whether the record the walk met ends it as an archive's records end.
  virtual bool Ends(const TWalkEnd& End) = 0;
};

class TRecordWalk {
public:
  explicit TRecordWalk(TFileStream& Stream) : Stream(Stream), Skip(Stream) {}

  // True when the walk reached an end the visitor took, with every record before it read
  // whole; false when a record did not read, the visitor stopped it, or the end was not one.
  bool Run(TRecordVisitor& Visitor);
  // The headers the walk has met, those that did not read included: none when the file does
  // not begin with one.
  size_t Headers() const { return HeaderCount; }
  // The name of the header at hand, as the name reading keeps it, when the visitor reads names.
  std::string_view StoredName() const { return Name.Stored(); }
  // The sizes of the local header's entry at hand (TLocalSkip::Sizes), from right after its
  // name and back there.
  bool EntrySizes(const TLocalHeader& Header, TEntrySizes& Sizes) { return Skip.Sizes(Header, Sizes); }

private:
  TFileStream& Stream;
  TLocalSkip Skip;
  TNameBuffer Name;
  size_t HeaderCount = 0;

  template <typename THeader>
  bool Visit(TRecordVisitor& Visitor, TNameBuffer* Names);
  bool BackAfterName(uint64_t AfterName) { return Stream.Position() == AfterName || Stream.MoveTo(AfterName); }
};
