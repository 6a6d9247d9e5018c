// The file stream's read-ahead buffer: whatever way reads and moves fall on the buffer's
// bounds, a caller sees the file's bytes, in as few of the system's reads as the file allows.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/FaultInjection.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

namespace {

constexpr size_t Ahead = TFileStream::ReadAhead;

// Bytes whose values do not repeat with the buffer's size, so a read from the wrong offset shows.
TBytes Pattern(size_t Size) {
  TBytes Bytes(Size);
  for (size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<uint8_t>(I * 131 + I / 251);
  return Bytes;
}

TBytes Slice(const TBytes& Bytes, uint64_t Start, size_t Count) {
  if (Start >= Bytes.size()) return {};
  const size_t End = static_cast<size_t>(std::min<uint64_t>(Bytes.size(), Start + Count));
  return TBytes(Bytes.begin() + static_cast<ptrdiff_t>(Start), Bytes.begin() + static_cast<ptrdiff_t>(End));
}

TBytes ReadFrom(TFileStream& Stream, size_t Count) {
  TBytes Bytes(Count);
  Bytes.resize(Stream.Read(Bytes.data(), Count));
  return Bytes;
}

class FileStreamBuffer : public testing::Test {
protected:
  TTempDir Dir;
  // Larger than a small file, which is read ahead from its start.
  const TBytes Content = Pattern(5 * Ahead + 17);
  const std::string Path = Dir.Write("stream.bin", Content);
};

TEST_F(FileStreamBuffer, ConsecutiveReadsOfAnySizeDeliverTheFile) {
  for (const size_t Piece : {size_t{1}, size_t{7}, size_t{4099}, Ahead - 1, Ahead, Ahead + 1, 2 * Ahead + 5}) {
    SCOPED_TRACE(Piece);
    TFileStream Stream;
    ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
    TBytes All;
    for (TBytes Part; !(Part = ReadFrom(Stream, Piece)).empty();) All.insert(All.end(), Part.begin(), Part.end());
    EXPECT_EQ(All, Content);
    EXPECT_EQ(Stream.Position(), Content.size());
  }
}

TEST_F(FileStreamBuffer, ReadsAtTheEndComeUpShort) {
  struct TCase {
    uint64_t Start;
    size_t Count, Delivered;
  };
  const uint64_t End = Content.size();
  const TCase Cases[] = {
      {End - 3, 10, 3},
      {End - 3, 3, 3},
      {End, 1, 0},
      {End + 100, 4, 0},
      {End - Ahead - 1, Ahead + 10, Ahead + 1},
      {5 * Ahead, 2 * Ahead, 17},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Start);
    TFileStream Stream;
    ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
    ASSERT_TRUE(Stream.MoveTo(Case.Start));
    EXPECT_EQ(ReadFrom(Stream, Case.Count), Slice(Content, Case.Start, Case.Delivered));
    EXPECT_EQ(Stream.Position(), Case.Start + Case.Delivered);
    EXPECT_TRUE(ReadFrom(Stream, 1).empty());
  }
}

TEST_F(FileStreamBuffer, FileOfExactlyOneBufferAndEmptyFile) {
  for (const size_t Size : {Ahead, size_t{0}}) {
    SCOPED_TRACE(Size);
    const TBytes Bytes = Pattern(Size);
    TFileStream Stream;
    ASSERT_TRUE(Stream.Open(Dir.Write("exact.bin", Bytes), TOpenMode::Read));
    EXPECT_EQ(ReadFrom(Stream, Ahead + 1), Bytes);
    EXPECT_TRUE(ReadFrom(Stream, 1).empty());
  }
}

TEST_F(FileStreamBuffer, MovesWithinAndOutsideTheBuffer) {
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
  ASSERT_EQ(ReadFrom(Stream, 100), Slice(Content, 0, 100));
  struct TStep {
    int64_t Delta;
    size_t Count;
  };
  const TStep Steps[] = {
      {-50, 10},                                 // back, inside the buffer
      {20, 10},                                  // forward, inside
      {static_cast<int64_t>(Ahead), 10},         // forward, past the buffer
      {-static_cast<int64_t>(Ahead) - 20, 30},   // back, before the buffer's start
      {static_cast<int64_t>(Ahead) - 150, 200},  // onto the buffer's end
  };
  uint64_t Expected = 100;
  for (const TStep& Step : Steps) {
    SCOPED_TRACE(Step.Delta);
    ASSERT_TRUE(Stream.Move(Step.Delta));
    Expected += Step.Delta;
    EXPECT_EQ(Stream.Position(), Expected);
    EXPECT_EQ(ReadFrom(Stream, Step.Count), Slice(Content, Expected, Step.Count));
    Expected += Step.Count;
  }
  EXPECT_FALSE(Stream.Move(-static_cast<int64_t>(Expected) - 1));
  EXPECT_EQ(Stream.Position(), Expected);
}

constexpr size_t HeadersWorth = TFileStream::ExactReads;

#ifndef _WIN32
// Bytes changed by another writer behind the stream's back show which ones it had read
// before it was asked for them (under Windows the share mode keeps such a writer out): none
// from Unread on.
void ExpectNothingReadFrom(TFileStream& Stream, const std::string& Path, uint64_t Unread) {
  const TBytes Changed(20, 0xEE);
  {
    std::fstream Other(Path, std::ios::in | std::ios::out | std::ios::binary);
    Other.seekp(static_cast<std::streamoff>(Unread));
    Other.write(reinterpret_cast<const char*>(Changed.data()), static_cast<std::streamsize>(Changed.size()));
  }
  ASSERT_TRUE(Stream.MoveTo(Unread));
  EXPECT_EQ(ReadFrom(Stream, Changed.size()), Changed);
}

// A header's fixed part, then the rest of a header's worth, in one call to the system: no
// read of a header's 30 bytes alone.
void ExpectAHeadersWorthInOneRead(TFileStream& Stream, const TBytes& Content, uint64_t Header) {
  TFaultPlan Counting{.Layer = TFaultLayer::System};  // no fault: it counts the system's reads
  {
    TFaultInjection Injection(Counting);
    ASSERT_EQ(ReadFrom(Stream, 30), Slice(Content, Header, 30));
    ASSERT_EQ(ReadFrom(Stream, HeadersWorth - 30), Slice(Content, Header + 30, HeadersWorth - 30));
  }
  EXPECT_EQ(Counting.Calls, 1u);
}

TEST_F(FileStreamBuffer, AfterAMoveOverDataAHeadersWorthIsReadAndNoMore) {
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
  ASSERT_EQ(ReadFrom(Stream, 30), Slice(Content, 0, 30));
  const uint64_t Header = 2 * Ahead + 100;  // past the buffer, over more than a header's worth
  ASSERT_TRUE(Stream.MoveTo(Header));
  ExpectAHeadersWorthInOneRead(Stream, Content, Header);
  ExpectNothingReadFrom(Stream, Path, Header + HeadersWorth);
}

TEST_F(FileStreamBuffer, AtOpenAHeadersWorthIsReadAndNoMore) {
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
  ExpectAHeadersWorthInOneRead(Stream, Content, 0);
  ExpectNothingReadFrom(Stream, Path, HeadersWorth);
}

TEST_F(FileStreamBuffer, AnnouncedBytesAreReadWithTheFirstOfThemAndNoMore) {
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
  const size_t Announced = HeadersWorth + 1000;       // more than the read would bring unasked
  TFaultPlan Counting{.Layer = TFaultLayer::System};  // no fault: it counts the system's reads
  {
    TFaultInjection Injection(Counting);
    Stream.Announce(Announced);
    EXPECT_EQ(ReadFrom(Stream, 4), Slice(Content, 0, 4));
    EXPECT_EQ(ReadFrom(Stream, Announced - 4), Slice(Content, 4, Announced - 4));
  }
  EXPECT_EQ(Counting.Calls, 1u);
  ExpectNothingReadFrom(Stream, Path, Announced);
}
#endif

// Of any size up to the small files' bound: one under the buffer's size, one of 206 KB (a
// jar's) and one of exactly the bound.
class SmallFiles : public FileStreamBuffer, public testing::WithParamInterface<size_t> {};

TEST_P(SmallFiles, ComeInWithTheirFirstReadAndServeEveryOther) {
  const TBytes Small = Pattern(GetParam());
  const std::string SmallPath = Dir.Write("small.bin", Small);
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(SmallPath, TOpenMode::Read));
  TFaultPlan Counting{.Layer = TFaultLayer::System};  // no fault: it counts the system's reads
  {
    TFaultInjection Injection(Counting);
    EXPECT_EQ(ReadFrom(Stream, 4), Slice(Small, 0, 4));
    ASSERT_TRUE(Stream.MoveTo(Small.size() - 22));
    EXPECT_EQ(ReadFrom(Stream, 22), Slice(Small, Small.size() - 22, 22));
    TBytes Tail(30);
    EXPECT_EQ(Stream.ReadElsewhere(Small.size() - 30, Tail.data(), Tail.size()), Tail.size());
    EXPECT_EQ(Tail, Slice(Small, Small.size() - 30, 30));
  }
  EXPECT_EQ(Counting.Calls, 1u);
}

// Read first where its directory lies, near its end, as the walks do: its start comes in with it.
TEST_P(SmallFiles, ComeInWholeFromTheirStartWhereverTheFirstReadFalls) {
  const TBytes Small = Pattern(GetParam());
  const std::string SmallPath = Dir.Write("small.bin", Small);
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(SmallPath, TOpenMode::Read));
  TFaultPlan Counting{.Layer = TFaultLayer::System};  // no fault: it counts the system's reads
  {
    TFaultInjection Injection(Counting);
    ASSERT_TRUE(Stream.MoveTo(Small.size() - 100));
    EXPECT_EQ(ReadFrom(Stream, 100), Slice(Small, Small.size() - 100, 100));
    ASSERT_TRUE(Stream.MoveTo(0));
    EXPECT_EQ(ReadFrom(Stream, 30), Slice(Small, 0, 30));
  }
  EXPECT_EQ(Counting.Calls, 1u);
}

INSTANTIATE_TEST_SUITE_P(UpToTheBound, SmallFiles,
                         testing::Values(Ahead - 100, size_t{206'000}, size_t{TFileStream::SmallFile}));

TEST_F(FileStreamBuffer, AFailedReadKeepsAReasonAndTheEndOfTheFileNone) {
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
  ASSERT_TRUE(Stream.MoveTo(Content.size() - 2));
  EXPECT_EQ(ReadFrom(Stream, 10).size(), 2u);
  EXPECT_FALSE(Stream.Error());
  ASSERT_TRUE(Stream.MoveTo(0));
  {
    TFaultPlan Plan{.FaultAt = 1};
    TFaultInjection Injection(Plan);
    EXPECT_TRUE(ReadFrom(Stream, 10).empty());
  }
  EXPECT_TRUE(Stream.Error());
  EXPECT_FALSE(Stream.Open(Dir.Path("missing.bin"), TOpenMode::Read));
  EXPECT_TRUE(Stream.Error());
}

// Many reads and moves at random places against a plain copy of the bytes.
TEST_F(FileStreamBuffer, AgreesWithTheFileUnderRandomUse) {
  std::mt19937 Random(11);
  TFileStream Stream;
  ASSERT_TRUE(Stream.Open(Path, TOpenMode::Read));
  for (int Step = 0; Step < 3000; ++Step) {
    const uint64_t At = Random() % (Content.size() + 50);
    ASSERT_TRUE(Stream.MoveTo(At));
    const size_t Count = Random() % 4 == 0 ? Random() % (2 * Ahead) : Random() % 300;
    ASSERT_EQ(ReadFrom(Stream, Count), Slice(Content, At, Count)) << "step " << Step;
  }
}

}  // namespace

namespace {

// The window's undo record lives in such a file: new, empty, its own.
TEST(NewTemporaryFile, MakesAnEmptyFileOfItsOwnName) {
  const std::string First = NewTemporaryFile("spt"), Second = NewTemporaryFile("spt");
  ASSERT_FALSE(First.empty());
  ASSERT_FALSE(Second.empty());
  EXPECT_NE(First, Second);
  for (const std::string& Name : {First, Second}) {
    EXPECT_EQ(PathKindOf(Name), TPathKind::RegularFile) << Name;
    EXPECT_TRUE(ReadBytes(Name).empty()) << Name;
    EXPECT_NE(PathOf(Name).filename().u8string().find(u8"spt"), std::u8string::npos) << Name;
    TSystemError Ignored;
    EXPECT_TRUE(RemoveFile(Name, Ignored)) << Name;
  }
}

}  // namespace
