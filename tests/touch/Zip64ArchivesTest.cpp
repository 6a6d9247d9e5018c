// Archives that need ZIP64: more entries than the end record counts, and entries beyond
// 4 GiB. Both end with the ZIP64 end record after the central directory, and both touch.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "platform/FileStream.h"
#include "tests/support/DateTimes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/ZipBuilder.h"

namespace {

constexpr uint32_t July2003 = 0x2EEF72D2;   // 15 July 2003 14:22:36
constexpr uint32_t March2012 = 0x406472D2;  // 4 March 2012, the same time of day
constexpr uint32_t Marker = 0xFFFFFFFF;

struct TPiece {
  uint64_t Offset;
  TBytes Bytes;
};

void PutHeaderStart(TBytes& Out, uint32_t Signature, uint16_t Method, uint32_t Crc, uint32_t Packed, uint32_t Size,
                    const std::string& Name, uint16_t ExtraLength) {
  PutLE32(Out, Signature);
  if (Signature == 0x02014B50) PutLE16(Out, 0x031E);
  PutLE16(Out, 45);
  PutLE16(Out, 0);  // flags
  PutLE16(Out, Method);
  PutLE32(Out, July2003);
  PutLE32(Out, Crc);
  PutLE32(Out, Packed);
  PutLE32(Out, Size);
  PutLE16(Out, static_cast<uint16_t>(Name.size()));
  PutLE16(Out, ExtraLength);
}

void PutCentralRest(TBytes& Out, uint32_t Offset, const std::string& Name, const TBytes& Extra) {
  for (int K = 0; K < 3; ++K) PutLE16(Out, 0);  // comment length, disk, internal attributes
  PutLE32(Out, 0);                              // external attributes
  PutLE32(Out, Offset);
  Out.insert(Out.end(), Name.begin(), Name.end());
  Out.insert(Out.end(), Extra.begin(), Extra.end());
}

// A stored entry of Size zero bytes, left as a hole in a sparse file, and a small entry
// behind it beyond 4 GiB; sizes and offsets in ZIP64 fields, as writers put them.
std::vector<TPiece> BeyondFourGiB(uint64_t Size) {
  const std::string Big = "big.bin", After = "after.txt";
  const TBytes Data = BytesOf("after");
  TBytes Sizes;  // the ZIP64 field of the big entry: both sizes
  PutLE16(Sizes, 1);
  PutLE16(Sizes, 16);
  PutLE64(Sizes, Size);
  PutLE64(Sizes, Size);
  TBytes Local;
  PutHeaderStart(Local, 0x04034B50, 0, 0, Marker, Marker, Big, static_cast<uint16_t>(Sizes.size()));
  Local.insert(Local.end(), Big.begin(), Big.end());
  Local.insert(Local.end(), Sizes.begin(), Sizes.end());

  const uint64_t AfterOffset = Local.size() + Size;
  TBytes Rest;
  PutHeaderStart(Rest, 0x04034B50, 0, Crc32(Data), 5, 5, After, 0);
  Rest.insert(Rest.end(), After.begin(), After.end());
  Rest.insert(Rest.end(), Data.begin(), Data.end());
  const uint64_t CentralOffset = AfterOffset + Rest.size();
  const size_t CentralStart = Rest.size();
  PutHeaderStart(Rest, 0x02014B50, 0, 0, Marker, Marker, Big, static_cast<uint16_t>(Sizes.size()));
  PutCentralRest(Rest, 0, Big, Sizes);
  TBytes Offset;  // the ZIP64 field of the small entry: its local header's offset
  PutLE16(Offset, 1);
  PutLE16(Offset, 8);
  PutLE64(Offset, AfterOffset);
  PutHeaderStart(Rest, 0x02014B50, 0, Crc32(Data), 5, 5, After, static_cast<uint16_t>(Offset.size()));
  PutCentralRest(Rest, Marker, After, Offset);
  const uint64_t CentralSize = Rest.size() - CentralStart;
  const uint64_t Zip64End = AfterOffset + Rest.size();
  PutLE32(Rest, 0x06064B50);
  PutLE64(Rest, 44);
  PutLE16(Rest, 0x032D);
  PutLE16(Rest, 45);
  PutLE32(Rest, 0);
  PutLE32(Rest, 0);
  PutLE64(Rest, 2);
  PutLE64(Rest, 2);
  PutLE64(Rest, CentralSize);
  PutLE64(Rest, CentralOffset);
  PutLE32(Rest, 0x07064B50);
  PutLE32(Rest, 0);
  PutLE64(Rest, Zip64End);
  PutLE32(Rest, 1);
  PutLE32(Rest, 0x06054B50);
  PutLE32(Rest, 0);
  PutLE16(Rest, 2);
  PutLE16(Rest, 2);
  PutLE32(Rest, static_cast<uint32_t>(CentralSize));
  PutLE32(Rest, Marker);
  PutLE16(Rest, 0);
  return {{0, Local}, {AfterOffset, Rest}};
}

bool WritePieces(const std::string& Path, const std::vector<TPiece>& Pieces) {
  TFileHandle File;
  if (!File.Open(Path, TOpenMode::ReadWrite)) return false;
  for (const TPiece& P : Pieces)
    if (File.WriteAt(P.Offset, P.Bytes.data(), P.Bytes.size()) != P.Bytes.size()) return false;
  return true;
}

TBytes ReadPiece(const std::string& Path, const TPiece& Piece) {
  TFileStream Stream;
  TBytes Bytes(Piece.Bytes.size());
  if (!Stream.Open(Path, TOpenMode::Read) || !Stream.MoveTo(Piece.Offset) ||
      Stream.Read(Bytes.data(), Bytes.size()) != Bytes.size())
    return {};
  return Bytes;
}

}  // namespace

TEST(Zip64Archives, MoreEntriesThanTheEndRecordCounts) {
  TTempDir Dir;
  const std::string Path = Dir.Write("many.zip", ReadBytes(FixturePath("zip64-many.zip")));
  const auto Check = TouchAndCheck(Path, DateOnly(2012, 3, 4));
  EXPECT_EQ(Check.Result.Outcome, TTouchOutcome::Completed);
  EXPECT_EQ(Check.Result.Rewritten, 140'000u);
}

TEST(Zip64Archives, EntriesBeyondFourGiB) {
  TTempDir Dir;
  const std::string Path = Dir.Write("big.zip", {});
  const std::vector<TPiece> Pieces = BeyondFourGiB((4ull << 30) + 1000);
  ASSERT_TRUE(WritePieces(Path, Pieces));

  const TTouchResult Result = TouchEntries(Path, DateOnly(2012, 3, 4), {});
  EXPECT_EQ(Result.Outcome, TTouchOutcome::Completed);
  EXPECT_EQ(Result.Rewritten, 4u);
  // Every stamp, and nothing else, beyond 4 GiB as before it.
  for (TPiece Piece : Pieces) {
    TBytes& Expected = Piece.Bytes;
    for (size_t At = 0; At + 4 <= Expected.size(); ++At) {
      const uint32_t Signature =
          Expected[At] | Expected[At + 1] << 8 | Expected[At + 2] << 16 | static_cast<uint32_t>(Expected[At + 3]) << 24;
      if (Signature == 0x04034B50) SetLE32(Expected, At + 10, March2012);
      if (Signature == 0x02014B50) SetLE32(Expected, At + 12, March2012);
    }
    EXPECT_TRUE(ReadPiece(Path, Piece) == Expected) << "at " << Piece.Offset;
  }
  TEntryList List;
  ASSERT_EQ(ReadZIPFile(Path, List), TReadResult::OK);
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[1].FileName, "after.txt");
  EXPECT_EQ(List[1].FileDate, March2012);
}
