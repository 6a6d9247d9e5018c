/*
 * Tests how names are split and how an archive's entries are listed, mostly on small archives
 * built in memory and written to a temporary folder. ThreeFiles supplies the usual archive, and
 * Scan collects its entries in a list where only the result matters. The later tests hand
 * ReadZIPFile a callback instead, since they watch the order of calls, the progress reports,
 * cancelling and exceptions while the scan is still running.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/Archives.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

// The first entry takes 30 bytes of fixed header, 10 of name and 7 of data, so the second starts
// at offset 47; ResultCodes cuts the archive by these numbers. Changing the first name or its data
// moves those cuts. Layout, when given, receives the offsets of the local headers.
TBytes ThreeFiles(TZipLayout* Layout = nullptr) {
  return TZipBuilder()
      .Add({.Name = "readme.txt", .Data = BytesOf("read me"), .Stamp = 0x2EEF72D2})
      .Add({.Name = "dir/sub/file.txt", .Data = BytesOf("xy"), .Method = 8, .Stamp = 0x3C2248A3})
      .Add({.Name = "b.bin", .Data = BytesOf("123"), .Stamp = 0x00210000})
      .Build(Layout);
}

// The list is handed over whatever the result, so a test can also check what a failed scan leaves
// in it.
TReadResult Scan(const std::string& Path, TEntryList* Out = nullptr) {
  TEntryList List;
  const TReadResult Code = ReadZIPFile(Path, List);
  if (Out) *Out = std::move(List);
  return Code;
}

}  // namespace

// A name is short when it has at most eight characters before its last dot and three after it; a
// long one leaves both parts empty. Only what follows the last backslash or colon counts, so the
// dot in "docs.old\readme" starts no extension, and "docs\" has an empty name that is not long.
TEST(AnalyzeName, Table) {
  struct TCase {
    const char* FileName;
    bool HasPath, LongName;
    const char *ShortName, *ShortExt;
  } Cases[] = {
      {"readme.txt", false, false, "readme", "txt"},
      {"docs\\readme.txt", true, false, "readme", "txt"},
      {"12345678.txt", false, false, "12345678", "txt"},
      {"123456789.txt", false, true, "", ""},
      {"index.html", false, true, "", ""},
      {"Makefile", false, false, "Makefile", ""},
      {"a.b.txt", false, false, "a.b", "txt"},
      {"abc.", false, false, "abc", ""},
      {".profile", false, true, "", ""},
      {"docs\\", true, false, "", ""},
      {"c:x.txt", true, false, "x", "txt"},
      {"docs.old\\readme", true, false, "readme", ""},
      // Lengths count characters: eight Greek letters fit, nine do not.
      {"\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8.\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", false,
       false, "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8",
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
      {"\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8\xCE\xB9.txt", false, true, "", ""},
  };
  for (const auto& C : Cases) {
    // A fresh entry for each row, so that nothing set by the row before can pass for a result.
    TZIPFile E;
    E.FileName = C.FileName;
    AnalyzeName(E);
    EXPECT_EQ(E.HasPath, C.HasPath) << C.FileName;
    EXPECT_EQ(E.LongName, C.LongName) << C.FileName;
    EXPECT_EQ(E.ShortName, C.ShortName) << C.FileName;
    EXPECT_EQ(E.ShortExt, C.ShortExt) << C.FileName;
  }
}

// Slashes in the stored names come back as backslashes. The second entry's two bytes are labelled
// method 8 without being packed, which does not matter here because listing does not unpack them.
TEST(ReadZIPFile, ListsEntriesInFileOrder) {
  TTempDir Dir;
  TEntryList List;
  ASSERT_EQ(Scan(Dir.Write("a.zip", ThreeFiles()), &List), TReadResult::OK);
  // Asserted, not expected: the indexing below would run past a shorter list.
  ASSERT_EQ(List.size(), 3u);
  EXPECT_EQ(List[0].FileName, "readme.txt");
  EXPECT_EQ(List[0].Size, 7u);
  EXPECT_EQ(List[0].FileDate, 0x2EEF72D2u);
  EXPECT_EQ(List[1].FileName, "dir\\sub\\file.txt");
  EXPECT_TRUE(List[1].HasPath);
  EXPECT_EQ(List[1].Method, 8);
  EXPECT_EQ(List[1].PackedSize, 2u);
  EXPECT_EQ(List[2].FileName, "b.bin");
  EXPECT_EQ(List[2].FileDate, 0x00210000u);
}

// Tells apart what is no archive (NotZIP), what starts as one but cannot be listed (ReadFailed),
// and what is no regular file at all. Every failure must also leave the list empty, even where the
// first entry is whole.
TEST(ReadZIPFile, ResultCodes) {
  TTempDir Dir;
  TZipLayout GoodLayout;
  const TBytes Good = ThreeFiles(&GoodLayout);
  const TBytes EndOnly = TZipBuilder().Build();
  // Ends 20 bytes into the second entry's fixed part of 30.
  TBytes CutInHeader(Good.begin(), Good.begin() + 30 + 10 + 7 + 20);
  // Ends after 5 of the 16 bytes of "dir/sub/file.txt".
  TBytes CutInName(Good.begin(), Good.begin() + 30 + 10 + 7 + 30 + 5);
  // Leaves two of the four bytes of the second entry's signature.
  TBytes CutInSignature(Good.begin(), Good.begin() + 30 + 10 + 7 + 2);
  const TBytes Streaming = StreamedEntryArchive();
  const TBytes SelfExtractor =
      TZipBuilder().Prefix(BytesOf("MZ\x90 program")).Add({.Name = "a", .Data = BytesOf("a")}).Build();
  std::filesystem::create_directory(Dir.Path("folder"));

  // The rows write their files while the table is built, so each needs a file name of its own.
  struct TCase {
    const char* What;
    std::string Path;
    TReadResult Code;
    size_t Entries;
  } Cases[] = {
      {"missing file", Dir.Path("missing.zip"), TReadResult::NotFound, 0},
      {"directory", Dir.Path("folder"), TReadResult::NotRegular, 0},  // a folder is named as one, not as missing
      {"pipe", FixturePath("fifo"), TReadResult::NotRegular, 0},
      {"null device", NullDevicePath(), TReadResult::NotRegular, 0},
      {"not a ZIP", Dir.Write("text.zip", BytesOf("just some text here")), TReadResult::NotZIP, 0},
      {"empty file", Dir.Write("empty.zip", {}), TReadResult::NotZIP, 0},
      {"3-byte file", Dir.Write("three.zip", BytesOf("PK\3")), TReadResult::NotZIP, 0},
      {"end record only", Dir.Write("end.zip", EndOnly), TReadResult::NotZIP, 0},
      // Data in front: the directory says where the entries are, and the offsets count
      // from the archive's own start.
      {"self-extractor", Dir.Write("sfx.zip", SelfExtractor), TReadResult::OK, 1},
      {"ZIP64 end record first", Dir.Write("z64first.zip", WithZip64EndAt(Good, 0)), TReadResult::OK, 3},
      // Its sizes come from the central directory; without one the skip lands in its data.
      {"streaming entry", Dir.Write("stream.zip", Streaming), TReadResult::OK, 3},
      // Without the end record nothing says what the archive holds.
      {"streaming entry, no end record", Dir.Write("stream-cut.zip", TBytes(Streaming.begin(), Streaming.end() - 22)),
       TReadResult::ReadFailed, 0},
      {"cut in a fixed part", Dir.Write("cut1.zip", CutInHeader), TReadResult::ReadFailed, 0},
      {"cut in a name", Dir.Write("cut2.zip", CutInName), TReadResult::ReadFailed, 0},
      {"cut in a signature", Dir.Write("cut3.zip", CutInSignature), TReadResult::ReadFailed, 0},
      {"ZIP64 end record between local headers", Dir.Write("z64between.zip", WithZip64EndAt(Good, GoodLayout.Local[1])),
       TReadResult::ReadFailed, 0},
  };
  for (const auto& C : Cases) {
    TEntryList List;
    EXPECT_EQ(Scan(C.Path, &List), C.Code) << C.What;
    EXPECT_EQ(List.size(), C.Entries) << C.What;
  }
}

TEST(ReadZIPFile, FileHeldOpenForWritingCannotBeOpened) {
  TTempDir Dir;
  const std::string Path = Dir.Write("held.zip", ThreeFiles());
  {
    THeldFile Holder(Path);
    // Without a real hold, the refusal below would say nothing.
    ASSERT_TRUE(Holder.Holding());
    EXPECT_EQ(Scan(Path), TReadResult::OpenFailed);
  }
  // The same file opens once the holder is gone, so the refusal came from the hold and not from
  // the archive.
  EXPECT_EQ(Scan(Path), TReadResult::OK);
}

TEST(ReadZIPFile, ListingTestSkipsAllZeroHeadersUnlessAFlagIsSet) {
  TTempDir Dir;
  // With no flags the folder and the empty file are left out and one entry remains; with 0x800 set
  // in their headers all three are listed. The file with data comes last either way, which is why
  // back() finds it.
  for (const uint16_t Flags : {0, 0x800}) {
    TEntryList List;
    const TBytes Archive = TZipBuilder()
                               .Add({.Name = "docs/", .Flags = Flags})
                               .Add({.Name = "empty.txt", .Flags = Flags})
                               .Add({.Name = "docs/a.txt", .Data = BytesOf("a")})
                               .Build();
    ASSERT_EQ(Scan(Dir.Write("a.zip", Archive), &List), TReadResult::OK);
    ASSERT_EQ(List.size(), Flags ? 3u : 1u);
    EXPECT_EQ(List.back().FileName, "docs\\a.txt");
    if (Flags) {
      EXPECT_EQ(List[0].FileName, "docs\\");
      EXPECT_EQ(List[0].Size, 0u);
      EXPECT_EQ(List[0].PackedSize, 0u);
    }
  }
}

// The scan tells how many entries the directory names before it hands over the first, the
// folders and empty files that the listing leaves out counted too.
TEST(ReadZIPFile, ExpectsTheDirectorysEntriesBeforeTheFirst) {
  const TTempDir Dir;
  const std::string Path = Dir.Write("a.zip", TZipBuilder()
                                                  .Add({.Name = "docs/"})
                                                  .Add({.Name = "docs/a.txt", .Data = BytesOf("a")})
                                                  .Add({.Name = "b.txt", .Data = BytesOf("b")})
                                                  .Build());
  std::vector<std::string> Calls;
  TScanOptions Options;
  // Both callbacks write to the one list, so their order shows: "expect 3" comes first, and only
  // two names follow because "docs/" is counted but not listed.
  Options.Expect = [&](uint64_t Entries) { Calls.push_back("expect " + std::to_string(Entries)); };
  ASSERT_EQ(ReadZIPFile(
                Path, [&](TZIPFile&& Entry) { Calls.push_back(Entry.FileName); }, nullptr, Options),
            TReadResult::OK);
  EXPECT_EQ(Calls, (std::vector<std::string>{"expect 3", "docs\\a.txt", "b.txt"}));
}

// A long scan tells how far it is now and then, in bytes of the file, and stops when asked:
// the entries handed over before the stop stay handed over.
TEST(ReadZIPFile, TellsItsProgressAndStopsWhenCancelled) {
  TZipBuilder Builder;
  // With a report every 4096 headers, 10000 entries give two, at 4096 and 8192; the 1808 left over
  // give none.
  for (int I = 0; I < 10000; ++I) Builder.Add({.Name = std::to_string(I) + ".txt", .Data = BytesOf("x")});
  const TTempDir Dir;
  const std::string Path = Dir.Write("many.zip", Builder.Build());
  const uint64_t Length = ReadBytes(Path).size();

  std::vector<uint64_t> Steps;
  TScanOptions Options;
  Options.Progress = [&](uint64_t Done, uint64_t Total) {
    // The total is the length of the whole file, directory included, so even the last report stays
    // below it.
    EXPECT_EQ(Total, Length);
    Steps.push_back(Done);
  };
  size_t Entries = 0;
  ASSERT_EQ(ReadZIPFile(
                Path, [&](TZIPFile&&) { ++Entries; }, nullptr, Options),
            TReadResult::OK);
  EXPECT_EQ(Entries, 10000u);
  ASSERT_EQ(Steps.size(), 2u);  // every 4096 headers
  EXPECT_LT(Steps[0], Steps[1]);
  EXPECT_LT(Steps[1], Length);

  // Set before the scan starts, yet entries still arrive: the flag is looked at only at intervals.
  // Options holds just its address, so it must outlive the scan.
  const std::atomic<bool> Cancel = true;
  Options.Cancel = &Cancel;
  Entries = 0;
  EXPECT_EQ(ReadZIPFile(
                Path, [&](TZIPFile&&) { ++Entries; }, nullptr, Options),
            TReadResult::Cancelled);
  // The scan stops at the 4096th header, before that entry is handed over.
  EXPECT_EQ(Entries, 4095u);
}

// A failure of the caller's own, or of the memory, is none of the archive's: it reaches the
// caller as thrown, not as an archive that may be damaged.
TEST(ReadZIPFile, WhatTheCallerThrowsReachesItAsThrown) {
  const TTempDir Dir;
  const std::string Path = Dir.Write("a.zip", ThreeFiles());
  // A type of the test's own: an exception caught inside the scan and thrown again as a plain
  // runtime_error would not match it.
  struct TCallersOwn : std::runtime_error {
    TCallersOwn() : std::runtime_error("the caller's own") {}
  };
  std::vector<std::string> Names;
  const auto ThrowAtSecond = [&](TZIPFile&& Entry) {
    Names.push_back(Entry.FileName);
    if (Names.size() == 2) throw TCallersOwn();
  };
  EXPECT_THROW(ReadZIPFile(Path, ThrowAtSecond), TCallersOwn);
  // The third entry is never handed over once the callback has thrown.
  EXPECT_EQ(Names, (std::vector<std::string>{"readme.txt", "dir\\sub\\file.txt"}));

  EXPECT_THROW(ReadZIPFile(Path, [](TZIPFile&&) { throw std::bad_alloc(); }), std::bad_alloc);
  TScanOptions Options;
  // Expect runs before the first entry, so this covers a throw from the other callback.
  Options.Expect = [](uint64_t) { throw std::bad_alloc(); };
  EXPECT_THROW(ReadZIPFile(
                   Path, [](TZIPFile&&) {}, nullptr, Options),
               std::bad_alloc);
}
