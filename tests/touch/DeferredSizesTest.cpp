// Archives whose local headers leave the sizes to a data descriptor or to ZIP64: both walks
// take them from the central directory, and one that cannot be trusted is damage.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "archive/Archives.h"
#include "tests/support/DateTimes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/ZipBuilder.h"

namespace {

const TBytes StreamedData = BytesOf("streamed data, with PK\3\4 inside to mislead a search");

TZipEntrySpec Streamed(TDescriptor Descriptor, bool Zip64 = false) {
  TZipEntrySpec Entry{
      .Name = "docs/stream.txt", .Data = StreamedData, .Flags = 8, .Descriptor = Descriptor, .Zip64 = Zip64};
  if (!Zip64) Entry.LocalPackedSize = Entry.LocalSize = 0;
  return Entry;
}

// The entry under test between two ordinary ones.
TZipBuilder Around(TZipEntrySpec Middle) {
  TZipBuilder Builder;
  Builder.Add({.Name = "first.txt", .Data = BytesOf("one")})
      .Add(std::move(Middle))
      .Add({.Name = "after.txt", .Data = BytesOf("two")});
  return Builder;
}

TReadResult Scan(const TTempDir& Dir, const TBytes& Archive, TEntryList& List) {
  return ReadZIPFile(Dir.Write("a.zip", Archive), List);
}

void ExpectComplete(const TEntryList& List, uint64_t Size, uint64_t PackedSize) {
  ASSERT_EQ(List.size(), 3u);
  EXPECT_EQ(List[0].FileName, "first.txt");
  EXPECT_EQ(List[1].FileName, "docs\\stream.txt");
  EXPECT_EQ(List[1].Size, Size);
  EXPECT_EQ(List[1].PackedSize, PackedSize);
  EXPECT_EQ(List[2].FileName, "after.txt");
  EXPECT_EQ(List[2].Size, 3u);
}

struct TArchiveCase {
  const char* What;
  TBytes Archive;
};

// One entry for each form of data descriptor, and one with ZIP64 sizes only.
std::vector<TArchiveCase> DeferringArchives() {
  TZipEntrySpec CrcLikeASignature = Streamed(TDescriptor::Plain);
  CrcLikeASignature.Crc = 0x08074B50;
  return {
      {"12 bytes, no signature", Around(Streamed(TDescriptor::Plain)).Build()},
      {"16 bytes, with signature", Around(Streamed(TDescriptor::WithSignature)).Build()},
      {"20 bytes, ZIP64", Around(Streamed(TDescriptor::Plain, true)).Build()},
      {"24 bytes, ZIP64 with signature", Around(Streamed(TDescriptor::WithSignature, true)).Build()},
      {"24 bytes, ZIP64 end records", Around(Streamed(TDescriptor::WithSignature, true)).Zip64End().Build()},
      {"12 bytes, CRC equal to the signature", Around(CrcLikeASignature).Build()},
      {"ZIP64 sizes, no descriptor",
       Around({.Name = "docs/stream.txt", .Data = StreamedData, .Zip64 = true}).Zip64End().Build()},
  };
}

}  // namespace

TEST(DeferredSizes, ListedCompletely) {
  TTempDir Dir;
  for (const auto& C : DeferringArchives()) {
    SCOPED_TRACE(C.What);
    TEntryList List;
    EXPECT_EQ(Scan(Dir, C.Archive, List), TReadResult::OK);
    ExpectComplete(List, StreamedData.size(), StreamedData.size());
  }
}

TEST(DeferredSizes, TouchedCompletely) {
  for (const auto& C : DeferringArchives()) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", C.Archive);
    const auto Check = TouchAndCheck(Path, DateOnly(2012, 3, 4));
    EXPECT_EQ(Check.Result.Outcome, TTouchOutcome::Completed);
    EXPECT_EQ(Check.Changed, "L0 L1 L2 C0 C1 C2");
    EXPECT_EQ(Check.Result.Rewritten, 6u);
#ifndef _WIN32
    // All but the one whose CRC is made up.
    if (UnzipTestPasses(Dir.Write("before.zip", C.Archive))) {
      EXPECT_TRUE(UnzipTestPasses(Path));
    }
#endif
  }
}

TEST(DeferredSizes, Zip64SizesAreTakenWhole) {
  const uint64_t FiveGiB = 5ull << 30;
  TEntryList List;
  TTempDir Dir;
  const TBytes Archive =
      Around({.Name = "docs/stream.txt", .Data = StreamedData, .Method = 8, .Zip64 = true, .Zip64Size = FiveGiB})
          .Zip64End()
          .Build();
  EXPECT_EQ(Scan(Dir, Archive, List), TReadResult::OK);
  ExpectComplete(List, FiveGiB, StreamedData.size());
}

TEST(DeferredSizes, TheEndRecordIsFoundBehindCommentsAndTrailingBytes) {
  // A comment holding what looks like an end record, pointing nowhere: the real record's
  // comment reaches exactly to the end of the file, the stray one's does not.
  TBytes Stray;
  PutLE32(Stray, 0x06054B50);
  for (const uint16_t Field : {0, 0, 1, 1}) PutLE16(Stray, Field);
  PutLE32(Stray, 1000);
  PutLE32(Stray, 5);
  PutLE16(Stray, 0);
  const std::string Comment = std::string(Stray.begin(), Stray.end()) + " and text after it";
  TBytes Trailing = Around(Streamed(TDescriptor::WithSignature)).Build();
  for (const uint8_t B : BytesOf("bytes appended after the archive")) Trailing.push_back(B);
  struct TCase {
    const char* What;
    TBytes Archive;
  } Cases[] = {
      {"stray record in the comment", Around(Streamed(TDescriptor::WithSignature)).Comment(Comment).Build()},
      {"bytes after the end record", Trailing},
      {"longest comment", Around(Streamed(TDescriptor::Plain)).Comment(std::string(0xFFFF, 'c')).Build()},
  };
  TTempDir Dir;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TEntryList List;
    EXPECT_EQ(Scan(Dir, C.Archive, List), TReadResult::OK);
    ExpectComplete(List, StreamedData.size(), StreamedData.size());
  }
}

TEST(DeferredSizes, ADirectoryThatDoesNotFitIsDamageNamed) {
  // The directory says where the entries are: one that does not fit its end records is
  // damage, named where it stands, and the touch writes nothing.
  TZipLayout L, L64;
  const TBytes Good = Around(Streamed(TDescriptor::WithSignature)).Build(&L);
  const TBytes Good64 = Around(Streamed(TDescriptor::WithSignature, true)).Zip64End().Build(&L64);
  const uint32_t CentralSize = static_cast<uint32_t>(L.End - L.Central[0]);
  const uint32_t CentralSize64 = static_cast<uint32_t>(L64.Zip64End - L64.Central[0]);
  const auto Damaged = [](TBytes Bytes, size_t At, uint32_t Value) {
    SetLE32(Bytes, At, Value);
    return Bytes;
  };
  const auto At = [](size_t Offset) { return std::optional<uint64_t>(Offset); };
  struct TCase {
    const char* What;
    TBytes Archive;
    std::string Record;
    std::optional<uint64_t> Offset;
  } Cases[] = {
      // Cut short: no record to name.
      {"no end record", TBytes(Good.begin(), Good.begin() + L.End), "", std::nullopt},
      {"directory past the end of the file", Damaged(Good, L.End + 16, uint32_t(Good.size()) + 100), "end record",
       At(L.End)},
      {"directory running into the end record", Damaged(Good, L.End + 12, CentralSize + 1), "end record", At(L.End)},
      {"last header running past the directory", Damaged(Good, L.End + 12, CentralSize - 1), "central header 1",
       At(L.Central[0] + 1)},
      {"no central header where one should be", Damaged(Good, L.Central[1], 0x04034B50), "central header 2",
       At(L.Central[1])},
      {"name running past the directory", Damaged(Good, L.Central[2] + 28, 0x0100), "central header 3",
       At(L.Central[2])},
      {"directory without the entry", Damaged(Good, L.Central[1] + 42, uint32_t(L.Local[1] + 1)), "local header 2",
       At(L.Local[1] + 1)},
      {"ZIP64 end record without its signature", Damaged(Good64, L64.Zip64End, 0), "end record", At(L64.End)},
      {"ZIP64 directory past its end record", Damaged(Good64, L64.Zip64End + 40, CentralSize64 + 1), "ZIP64 end record",
       At(L64.Zip64End)},
      // The touch meets the first local header before the last central one: the directory
      // is still what is named, as in the listing.
      {"a broken central header behind a local header that disagrees",
       Damaged(Damaged(Good, L.Local[0] + 26, 10), L.Central[2], 0x04034B50), "central header 3", At(L.Central[2])},
  };
  TTempDir Dir;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TReadReport Report;
    EXPECT_EQ(ReadZIPFile(
                  Dir.Write("a.zip", C.Archive), [](TZIPFile&&) {}, &Report),
              TReadResult::ReadFailed);
    EXPECT_EQ(Report.Damage.Record, C.Record);
    EXPECT_EQ(Report.Damage.Offset, C.Offset) << Report.Damage.Text();
    const TTouchCheck Touch = TouchAndCheck(Dir.Write("t.zip", C.Archive), DateOnly(2012, 3, 4));
    EXPECT_EQ(Touch.Result.Outcome, TTouchOutcome::ReadFailure);
    EXPECT_EQ(Touch.Result.Damage.Text(), Report.Damage.Text());
  }
}

TEST(DeferredSizes, TheZip64EndRecordStandsRightBeforeItsLocator) {
  // As careful readers take it: a locator's offset that names no ZIP64 end record is passed over.
  TZipLayout L64;
  const TBytes Good64 = Around(Streamed(TDescriptor::WithSignature, true)).Zip64End().Build(&L64);
  TBytes PastTheEnd = Good64, OnItself = Good64;
  SetLE32(PastTheEnd, L64.Zip64Locator + 8, uint32_t(Good64.size()));
  SetLE32(OnItself, L64.Zip64Locator + 8, uint32_t(L64.Zip64Locator));
  TTempDir Dir;
  for (const TBytes& Archive : {PastTheEnd, OnItself}) {
    TEntryList List;
    EXPECT_EQ(Scan(Dir, Archive, List), TReadResult::OK);
    ExpectComplete(List, StreamedData.size(), StreamedData.size());
    EXPECT_EQ(TouchAndCheck(Dir.Write("t.zip", Archive), DateOnly(2012, 3, 4)).Changed, "L0 L1 L2 C0 C1 C2");
  }
}

TEST(DeferredSizes, ADirectoryInAnotherOrderThanTheHeaders) {
  TZipBuilder Builder;
  for (const char* Data : {"one", "second", "the third"})
    Builder.Add({.Name = "a/" + std::string(1, Data[0]) + ".txt",
                 .Data = BytesOf(Data),
                 .Flags = 8,
                 .LocalPackedSize = 0,
                 .LocalSize = 0,
                 .Descriptor = TDescriptor::Plain});
  TZipLayout L;
  TBytes Archive = Builder.Build(&L);
  // The records are of one length: the first and the last change places.
  const size_t Record = L.Central[1] - L.Central[0];
  std::swap_ranges(Archive.begin() + L.Central[0], Archive.begin() + L.Central[0] + Record,
                   Archive.begin() + L.Central[2]);
  TTempDir Dir;
  TEntryList List;
  ASSERT_EQ(Scan(Dir, Archive, List), TReadResult::OK);
  ASSERT_EQ(List.size(), 3u);
  const uint64_t Sizes[] = {3, 6, 9};
  for (size_t I = 0; I < 3; ++I) EXPECT_EQ(List[I].Size, Sizes[I]);
  EXPECT_EQ(TouchAndCheck(Dir.Write("t.zip", Archive), DateOnly(2012, 3, 4)).Result.Outcome, TTouchOutcome::Completed);
}
