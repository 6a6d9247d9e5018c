/*
 * Run reads a signature, and Visit reads the header after it, hands it to the visitor and moves
 * the stream to the next signature, so each turn of the loop begins right after one. Local and
 * central headers share Visit through its template parameter. A failed read or a refusal ends the
 * walk with false at once.
 */
#include "archive/RecordWalk.h"

#include <type_traits>

namespace {

bool ReadHeader(TFileStream& Stream, TLocalHeader& Header, TNameBuffer* Name) {
  return Name ? ReadLocalHeader(Stream, Header, *Name) : ReadLocalHeader(Stream, Header);
}
bool ReadHeader(TFileStream& Stream, TCentralHeader& Header, TNameBuffer* Name) {
  return Name ? ReadCentralHeader(Stream, Header, *Name) : ReadCentralHeader(Stream, Header);
}

}  // namespace

template <typename THeader>
bool TRecordWalk::Visit(TRecordVisitor& Visitor, TNameBuffer* Names) {
  constexpr bool Local = std::is_same_v<THeader, TLocalHeader>;
  ++HeaderCount;
  // The signature is already read: with the stream at 104, Start is 100.
  const uint64_t Start = Stream.Position() - SignatureSize;
  THeader Header;
  if (!ReadHeader(Stream, Header, Names)) return false;
  const uint64_t AfterName = Stream.Position();
  if constexpr (Local) {
    // The skip counts from the end of the name, not from where the visitor stopped reading.
    if (!Visitor.Local(Header, Start) || !BackAfterName(AfterName)) return false;
    return Skip.SkipToNextRecord(Header);
  } else {
    if (!Visitor.Central(Header, Start) || !BackAfterName(AfterName)) return false;
    return SkipToNextRecord(Stream, Header);
  }
}

bool TRecordWalk::Run(TRecordVisitor& Visitor) {
  TWalkEnd End;
  if (!ReadSignature(Stream, End.Signature)) return false;
  TNameBuffer* const Names = Visitor.ReadsNames() ? &Name : nullptr;
  const bool WalksCentral = Visitor.WalksCentral();
  for (;;) {
    if (End.Signature == LocalHeaderSignature) {
      if (!Visit<TLocalHeader>(Visitor, Names)) return false;
      // Cleared again because a local header may follow a central one.
      End.AfterCentral = false;
    } else if (End.Signature == CentralHeaderSignature && WalksCentral) {
      if (!Visit<TCentralHeader>(Visitor, Names)) return false;
      End.AfterCentral = true;
    } else {
      End.Offset = Stream.Position() - SignatureSize;
      End.Headers = HeaderCount;
      return Visitor.Ends(End);
    }
    if (!Visitor.Next() || !ReadSignature(Stream, End.Signature)) return false;
  }
}
