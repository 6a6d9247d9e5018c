#pragma once
// A positioned stream over one open file: the reads and relative moves that the record
// operations use. Short data is a value: every call reports what it moved, and a move past
// the end of the file is allowed.
//
// Reads go through a read-ahead buffer: one call to the system serves the many small
// reads of consecutive headers, and a move costs no call at all. A small file comes in
// whole with its first read. Of a larger one, at open and after a move well past the
// buffer's end (over an entry's data) or back before its start, the buffer takes a few
// headers' worth (or the bytes asked for or announced, when more), then reads ahead again:
// large entries then cost the bytes of their headers, not of their data.
//
// The reads and moves that the buffer serves are inline and consult nothing else; the fault
// seam is consulted on the way out of line (an open, a read or a move past the buffer, a
// refill), and while a plan is installed no read or move is served inline, so the plan
// counts every one. (A plan installed while a stream is open applies from that stream's next
// call out of line.)
#include <cstring>
#include <memory>

#include "platform/FileHandle.h"

class TFileStream {
public:
  static constexpr size_t ReadAhead = 64 * 1024;
  // A file up to this size is read whole with its first read: its entries are small, and
  // passing over their data saves nothing.
  static constexpr uint64_t SmallFile = 4 * ReadAhead;
  // How far past the buffer a move counts as passing over data, and how many bytes the
  // next read then brings before the buffer reads ahead again: a few headers' worth.
  static constexpr size_t ExactReads = 4 * 1024;

  ~TFileStream() { Close(); }

  bool Open(const std::string& FileName, TOpenMode Mode);
  bool IsOpen() const { return File.IsOpen(); }
  void Close();

  // Inline for the reads that the buffer serves, most of them: a header's fixed sizes then
  // copy as fixed sizes, without a call. A size known only at run time (a name's) goes the
  // out-of-line way, to the library's copy: inline, the compiler makes it a string move,
  // whose start costs more than a name's bytes.
  size_t Read(void* Data, size_t Count) {
    if (!Inline(Pos, Count) || !__builtin_constant_p(Count)) return ReadPastBuffer(Data, Count);
    std::memcpy(Data, Buffer.get() + (Pos - BufferStart), Count);
    Pos += Count;
    return Count;
  }
  // Count bytes at Offset, straight from the file: the position and the buffered bytes stay
  // as they are, so a walk keeps its buffer while another part of the file is consulted.
  size_t ReadElsewhere(uint64_t Offset, void* Buffer, size_t Count);
  // The next Count bytes from here are about to be read, in one read or several: where the
  // stream takes only what it is asked, one call to the system then brings them all.
  void Announce(size_t Count) {
    AnnouncedStart = Pos;
    AnnouncedEnd = Pos + Count;
  }
  // Moves by Delta from the current position; false when the result would lie before 0.
  // Inline, as most moves stay within the buffer and cost no call.
  bool Move(int64_t Delta) {
    // One before 0 wraps around to past any file's end, out of the buffer.
    const uint64_t Target = Pos + static_cast<uint64_t>(Delta);
    if (!Inline(Target, 0)) return MovePastBuffer(Delta);
    Pos = Target;
    return true;
  }
  bool MoveTo(uint64_t Offset) {
    if (!Inline(Offset, 0)) return MoveToPastBuffer(Offset);
    Pos = Offset;
    return true;
  }
  uint64_t Position() const { return Pos; }
  bool Size(uint64_t& Result) const { return File.Size(Result); }
  // The file under the stream, for the writes of a touch.
  TFileHandle& Handle() { return File; }
  // The bytes the buffer holds from Offset on, Count of them, as the file held them when
  // they were read (writes through Handle() since are not in them); null where it holds
  // none, and under a fault plan, whose reads must go to the file.
  const uint8_t* HeldAt(uint64_t Offset, size_t& Count) const;
  // The system's reason for the first read that failed since Open; none when the reads
  // only ran into the end of the file. A fault plan's failure stands for an I/O error.
  TSystemError Error() const { return Failure; }

private:
  TFileHandle File;
  uint64_t Pos = 0;
  // The file's bytes from BufferStart; made at the first read, never filled with zeros only
  // to be read over.
  std::unique_ptr<uint8_t[]> Buffer;
  size_t Capacity = ReadAhead;  // of Buffer: a small file's length, when more than ReadAhead
  size_t Allocated = 0;
  uint64_t BufferStart = 0;
  size_t BufferLength = 0;
  bool Exact = true;  // the next fill takes a few headers' worth, not a whole buffer
  uint64_t AnnouncedStart = 0, AnnouncedEnd = 0;
  TSystemError Failure;
  // The bytes that the inline reads and moves serve: the buffer's, none while a fault plan
  // is installed (then InlineStart > InlineEnd). Set again wherever the stream goes out of
  // line.
  uint64_t InlineStart = 1, InlineEnd = 0;

  bool Inline(uint64_t Offset, size_t Count) const {
    return Offset >= InlineStart && Offset <= InlineEnd && Count <= InlineEnd - Offset;
  }
  void SetInlineBytes();

  bool Buffered(uint64_t Offset, size_t Count) const {
    return Offset >= BufferStart && Offset - BufferStart <= BufferLength &&
           Count <= BufferLength - (Offset - BufferStart);
  }
  // Read's general way: a read the buffer does not hold whole, one of a size known only at
  // run time, or any read under a fault plan (applied here).
  size_t ReadPastBuffer(void* Data, size_t Count);
  // The moves' general way, likewise.
  bool MovePastBuffer(int64_t Delta);
  bool MoveToPastBuffer(uint64_t Offset);
  // Refills the buffer from the position; Asked bytes are the least it is to bring.
  bool Fill(size_t Asked);
  size_t ReadAt(uint64_t Offset, void* Data, size_t Count);
  bool Reposition(uint64_t Offset);
  // Empties the buffer at Offset, where the reads take only what they ask for again.
  void DropBuffer(uint64_t Offset);
};
