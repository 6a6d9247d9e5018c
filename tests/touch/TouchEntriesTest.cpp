#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive/Archives.h"
#include "tests/support/DateTimes.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/ZipBuilder.h"

namespace {

constexpr uint32_t July2003 = 0x2EEF72D2;                                  // 15 July 2003 14:22:36
constexpr uint32_t Year2105 = (125u << 9 | 3 << 5 | 4) << 16 | 10u << 11;  // 4 March 2105 10:00
const TStampChoice NewDate = DateOnly(2010, 1, 2);

TZipEntrySpec Stored(const std::string& Name, const std::string& Data, uint32_t Stamp = July2003) {
  return {.Name = Name, .Data = BytesOf(Data), .Stamp = Stamp};
}
TZipEntrySpec Directory(const std::string& Name, uint32_t Stamp = July2003) { return {.Name = Name, .Stamp = Stamp}; }

TBytes Archive(std::vector<TZipEntrySpec> Entries) {
  TZipBuilder Builder;
  for (auto& E : Entries) Builder.Add(std::move(E));
  return Builder.Build();
}

TBytes Cut(TBytes Bytes, size_t FromEnd) {
  Bytes.resize(Bytes.size() - FromEnd);
  return Bytes;
}

// The byte FromEnd bytes before the end (a signature's first) changed.
TBytes Spoilt(TBytes Bytes, size_t FromEnd) {
  Bytes[Bytes.size() - FromEnd] = 'X';
  return Bytes;
}

struct TCase {
  const char* What;
  TBytes Bytes;
  TStampChoice Options = NewDate;
  bool OnlySelected = false;
  std::vector<size_t> Chosen;        // entries of the listing, by their place in it
  std::vector<TEntryIdentity> Made;  // identities no listing gives
  std::vector<std::string> Named;    // shown names chosen, instead

  TTouchOutcome Outcome = TTouchOutcome::Completed;
  std::string Changed;
  size_t Rewritten = 0, Kept = 0;
  TTouchSettings Settings = {};
};

void RunCases(const std::vector<TCase>& Cases) {
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", C.Bytes);
    TEntryList Listed;
    ReadZIPFile(Path, Listed);
    TEntryIdentities Identities;
    for (const auto& Identity : C.Made) Identities.Insert(Identity);
    for (const size_t I : C.Chosen) Identities.Insert(Listed.at(I).Identity);
    // Asked once for each local header, the folders and empty files that the listing leaves
    // out too, and for the central header of each one taken, by the checking walk alone.
    TEntryList Every;
    ReadZIPFile(Path, [&Every](TZIPFile&& Entry) { Every.push_back(std::move(Entry)); }, nullptr, {.All = true});
    std::vector<std::string> Asked;
    const TNamedEntries ByName{[&](const std::string& Name) {
      Asked.push_back(Name);
      return std::find(C.Named.begin(), C.Named.end(), Name) != C.Named.end();
    }};
    const TEntryChoice Entries = !C.OnlySelected   ? TEntryChoice()
                                 : C.Named.empty() ? TEntryChoice(std::move(Identities))
                                                   : TEntryChoice(ByName);
    const auto Check = TouchAndCheck(Path, C.Options, Entries, C.Settings);
    if (!C.Named.empty() && C.Outcome == TTouchOutcome::Completed) {
      std::vector<std::string> Shown;
      for (const auto& Entry : Every) Shown.push_back(Entry.FileName);
      for (const auto& Entry : Every)
        if (std::find(C.Named.begin(), C.Named.end(), Entry.FileName) != C.Named.end()) Shown.push_back(Entry.FileName);
      EXPECT_EQ(Asked, Shown);
    }
    EXPECT_STREQ(OutcomeName(Check.Result.Outcome), OutcomeName(C.Outcome));
    EXPECT_EQ(Check.Changed, C.Changed);
    EXPECT_EQ(Check.Result.Rewritten, C.Rewritten);
    EXPECT_EQ(Check.Result.Kept, C.Kept);
  }
}

const TBytes Mixed = Archive({Stored("readme.txt", "read me"), Directory("docs/"), Stored("empty.txt", ""),
                              Stored("docs/img/a.gif", "GIF89a"), Stored("a.gif", "GIF")});

}  // namespace

TEST(TouchEntries, WalkEdgeCases) {
  TZipLayout PlainLayout;
  const TBytes Plain = TZipBuilder().Add(Stored("one.txt", "1")).Add(Stored("two.txt", "2")).Build(&PlainLayout);
  const TBytes BadLocalStamp = Archive({Stored("one.txt", "1"), Stored("zero.txt", "0", 0)});
  const TBytes BadCentralStamp = Archive({Stored("readme.txt", "read me"), Directory("docs/", 0)});
  auto Descriptor = [](TDescriptor Kind) {
    return Archive(
        {{.Name = "d.txt", .Data = BytesOf("data"), .Flags = 8, .Descriptor = Kind}, Stored("after.txt", "after")});
  };
  const TBytes Streaming = Archive({Stored("first.txt", "1"),
                                    {.Name = "s.txt",
                                     .Data = BytesOf("streamed"),
                                     .Method = 8,
                                     .Flags = 8,
                                     .LocalPackedSize = 0,
                                     .LocalSize = 0,
                                     .Descriptor = TDescriptor::WithSignature}});
  const TBytes SelfExtractor = TZipBuilder().Prefix(BytesOf("MZ\x90 program")).Add(Stored("a", "a")).Build();

  RunCases({
      {.What = "end record only", .Bytes = TZipBuilder().Build()},
      {.What = "empty file", .Bytes = {}, .Outcome = TTouchOutcome::ReadFailure},
      {.What = "3-byte file", .Bytes = BytesOf("PK\3"), .Outcome = TTouchOutcome::ReadFailure},
      {.What = "not a ZIP", .Bytes = BytesOf("just some text"), .Outcome = TTouchOutcome::ReadFailure},
      // Data in front: the directory's offsets count from the archive's own start.
      {.What = "self-extractor prefix", .Bytes = SelfExtractor, .Changed = "L0 C0", .Rewritten = 2},
      {.What = "plain archive", .Bytes = Plain, .Changed = "L0 L1 C0 C1", .Rewritten = 4},
      // Every entry touched: both headers of entries the list does not show agree too.
      {.What = "directory and empty file: both headers",
       .Bytes = Mixed,
       .Changed = "L0 L1 L2 L3 L4 C0 C1 C2 C3 C4",
       .Rewritten = 10},
      // A stamp that cannot be read keeps it when the new one would keep part of it, and
      // else takes the new one; either way the walk goes on.
      {.What = "stamp 0 in a local header, new date",
       .Bytes = BadLocalStamp,
       .Changed = "L0 C0",
       .Rewritten = 2,
       .Kept = 2},
      {.What = "stamp 0 in a local header, new date and time",
       .Bytes = BadLocalStamp,
       .Options = DateAndTime(2010, 1, 2, 3, 4, 6),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "directory with stamp 0 in both headers, new date",
       .Bytes = BadCentralStamp,
       .Changed = "L0 C0",
       .Rewritten = 2,
       .Kept = 2},
      {.What = "directory with stamp 0 in both headers, new date and time",
       .Bytes = BadCentralStamp,
       .Options = DateAndTime(2010, 1, 2, 3, 4, 6),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "descriptor without signature",
       .Bytes = Descriptor(TDescriptor::Plain),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "descriptor with signature",
       .Bytes = Descriptor(TDescriptor::WithSignature),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "streaming entry", .Bytes = Streaming, .Changed = "L0 L1 C0 C1", .Rewritten = 4},
      // Without a central directory the skip lands in the streamed data.
      {.What = "streaming entry, no end record", .Bytes = Cut(Streaming, 22), .Outcome = TTouchOutcome::ReadFailure},
      {.What = "cut inside the central directory", .Bytes = Cut(Plain, 22 + 20), .Outcome = TTouchOutcome::ReadFailure},
      {.What = "cut inside the end record's signature", .Bytes = Cut(Plain, 20), .Outcome = TTouchOutcome::ReadFailure},
      {.What = "unknown record after the central directory",
       .Bytes = Spoilt(Plain, 22),
       .Outcome = TTouchOutcome::ReadFailure},
      // A ZIP64 end record in front is data in front; one anywhere else but right after
      // the central directory moves what the directory names.
      {.What = "ZIP64 end record first", .Bytes = WithZip64EndAt(Plain, 0), .Changed = "L0 L1 C0 C1", .Rewritten = 4},
      {.What = "ZIP64 end record between local headers",
       .Bytes = WithZip64EndAt(Plain, PlainLayout.Local[1]),
       .Outcome = TTouchOutcome::ReadFailure},
      {.What = "ZIP64 end records after the central directory",
       .Bytes = TZipBuilder().Add(Stored("one.txt", "1")).Zip64End().Build(),
       .Changed = "L0 C0",
       .Rewritten = 2},
  });
}

TEST(TouchEntries, SelectionByIdentity) {
  const std::string Long(300, 'n');
  // The last three show alike: "café.txt" in UTF-8, flagged and not, and in code page 437.
  const TBytes Names = Archive({Stored("readme.txt", "r"),
                                Stored("docs/img/a.gif", "x"),
                                Stored("a.gif", "y"),
                                Stored("same.txt", "1"),
                                Stored("same.txt", "2"),
                                Stored(Long, "l"),
                                {.Name = "caf\xC3\xA9.txt", .Data = BytesOf("u"), .Flags = 0x800},
                                Stored("caf\xC3\xA9.txt", "v"),
                                Stored("caf\x82.txt", "o")});
  TZipLayout Layout;
  TZipBuilder().Add(Stored("readme.txt", "r")).Add(Stored("docs/img/a.gif", "x")).Build(&Layout);
  auto Selected = [&](const char* What, std::vector<size_t> Chosen, std::string Changed,
                      std::vector<TEntryIdentity> Made = {}) {
    const size_t Count = Changed.empty() ? 0 : (Changed.size() + 1) / 3;
    return TCase{.What = What,
                 .Bytes = Names,
                 .OnlySelected = true,
                 .Chosen = std::move(Chosen),
                 .Made = std::move(Made),
                 .Changed = std::move(Changed),
                 .Rewritten = Count};
  };
  RunCases({
      Selected("none", {}, ""),
      Selected("root entry", {0}, "L0 C0"),
      Selected("entry in a folder, not the root one of that name", {1}, "L1 C1"),
      Selected("root entry, not the one in a folder", {2}, "L2 C2"),
      Selected("first of two of one name", {3}, "L3 C3"),
      Selected("second of two of one name", {4}, "L4 C4"),
      Selected("long name: its first 255 bytes", {5}, "L5 C5"),
      Selected("UTF-8 name flagged, not the same bytes unflagged", {6}, "L6 C6"),
      Selected("UTF-8 name unflagged, not the same bytes flagged", {7}, "L7 C7"),
      Selected("OEM name, not the UTF-8 ones that show alike", {8}, "L8 C8"),
      Selected("several", {2, 0, 8}, "L0 L2 L8 C0 C2 C8"),
      Selected("the name at another entry's offset", {}, "", {{"readme.txt", Layout.Local[1]}}),
      Selected("another name at the entry's offset", {}, "", {{"README.TXT", 0}}),
      Selected("the name as listed, not as stored", {}, "", {{"docs\\img\\a.gif", Layout.Local[1]}}),
      {.What = "every entry: the rows chosen play no part",
       .Bytes = Names,
       .Chosen = {0},
       .Changed = "L0 L1 L2 L3 L4 L5 L6 L7 L8 C0 C1 C2 C3 C4 C5 C6 C7 C8",
       .Rewritten = 18},
  });
}

// The directory decides what the archive holds, for a touch of chosen entries too: offsets
// that count from the archive's own start behind data in front, and an archive kept in the
// comment of another, which is the comment's and no entry.
TEST(TouchEntries, TheDirectoryDecidesWhichHeadersAreEntries) {
  const TBytes InFront = TZipBuilder()
                             .Prefix(BytesOf("#!/bin/sh\nexec java -jar \"$0\"\n"))
                             .Add(Stored("a.txt", "a"))
                             .Add(Stored("b.txt", "b"))
                             .Build();
  const TBytes Inner = Archive({Stored("inner", "i")});
  const TBytes InComment =
      TZipBuilder().Add(Stored("test", "t")).Comment(std::string(Inner.begin(), Inner.end())).Build();
  RunCases({
      {.What = "data in front, one entry chosen",
       .Bytes = InFront,
       .OnlySelected = true,
       .Chosen = {1},
       .Changed = "L1 C1",
       .Rewritten = 2},
      {.What = "data in front, every entry", .Bytes = InFront, .Changed = "L0 L1 C0 C1", .Rewritten = 4},
      {.What = "an archive in the comment", .Bytes = InComment, .Changed = "L0 C0", .Rewritten = 2},
  });
  TTempDir Dir;
  TEntryList List;
  ASSERT_EQ(ReadZIPFile(Dir.Write("comment.zip", InComment), List), TReadResult::OK);
  ASSERT_EQ(List.size(), 1u);
  EXPECT_EQ(List[0].FileName, "test");
}

// One changed bit in a local header's name or extra length: the touch fails and changes
// nothing, or completes with every header the directory names holding its new stamp, and
// nothing but stamps changed.
TEST(TouchEntries, AChangedLengthInALocalHeaderNeverLeavesANamedHeaderOld) {
  TZipLayout L;
  const TBytes Good = TZipBuilder()
                          .Add(Stored("first.txt", "one"))
                          .Add({.Name = "second.txt", .Data = BytesOf("two"), .LocalExtra = BytesOf("UT\5\0\1abcd")})
                          .Add(Stored("third.txt", "three"))
                          .Build(&L);
  const TTouchSettings DosOnly{.DosOnly = true};
  TTempDir Dir;
  const std::string Clean = Dir.Write("clean.zip", Good);
  ASSERT_EQ(TouchEntries(Clean, NewDate, {}, DosOnly).Outcome, TTouchOutcome::Completed);
  const TBytes Touched = ReadBytes(Clean);
  const auto Stamps = DirectoryStampOffsets(Good);
  ASSERT_EQ(Stamps.size(), 6u);
  size_t Completed = 0, Failed = 0;
  for (const size_t Local : L.Local)
    for (const size_t Field : {26, 27, 28, 29})
      for (int Bit = 0; Bit < 8; ++Bit) {
        SCOPED_TRACE(testing::Message() << "local header at " << Local << ", byte " << Field << ", bit " << Bit);
        TBytes Mutant = Good;
        Mutant[Local + Field] ^= static_cast<uint8_t>(1 << Bit);
        const std::string Path = Dir.Write("mutant.zip", Mutant);
        const TTouchResult Result = TouchEntries(Path, NewDate, {}, DosOnly);
        const TBytes After = ReadBytes(Path);
        if (Result.Outcome != TTouchOutcome::Completed) {
          ++Failed;
          EXPECT_TRUE(After == Mutant);
          EXPECT_TRUE(Result.Damage.Found());
          continue;
        }
        ++Completed;
        for (size_t I = 0; I < After.size(); ++I) {
          const bool Stamp = std::any_of(Stamps.begin(), Stamps.end(), [&](size_t S) { return I >= S && I < S + 4; });
          EXPECT_EQ(After[I], Stamp ? Touched[I] : Mutant[I]) << "byte " << I;
        }
      }
  // A name's length always disagrees with the directory's; a shorter extra field may not.
  EXPECT_GT(Failed, 0u);
  EXPECT_GT(Completed, 0u);
}

// By shown name, every entry that shows so is chosen, whatever its bytes.
TEST(TouchEntries, SelectionByShownName) {
  const TBytes Names = Archive({Stored("readme.txt", "r"),
                                Directory("docs/"),
                                Stored("docs/img/a.gif", "x"),
                                Stored("same.txt", "1"),
                                Stored("same.txt", "2"),
                                {.Name = "caf\xC3\xA9.txt", .Data = BytesOf("u"), .Flags = 0x800},
                                Stored("caf\x82.txt", "o"),
                                {.Name = "big.bin", .Data = BytesOf("64"), .Zip64 = true}});
  auto Named = [&](const char* What, std::vector<std::string> Shown, std::string Changed) {
    const size_t Count = Changed.empty() ? 0 : (Changed.size() + 1) / 3;
    return TCase{.What = What,
                 .Bytes = Names,
                 .OnlySelected = true,
                 .Named = std::move(Shown),
                 .Changed = std::move(Changed),
                 .Rewritten = Count};
  };
  RunCases({
      Named("no name shown so", {"nothing"}, ""),
      Named("a name in a folder, as shown", {"docs\\img\\a.gif"}, "L2 C2"),
      Named("two entries of one name", {"same.txt"}, "L3 L4 C3 C4"),
      Named("UTF-8 and code page 437 bytes that show alike", {"caf\xC3\xA9.txt"}, "L5 L6 C5 C6"),
      Named("through a central header's ZIP64 offset", {"big.bin"}, "L7 C7"),
      {.What = "cut short: no name asked for is of use",
       .Bytes = Cut(Names, 22),
       .OnlySelected = true,
       .Named = {"readme.txt"},
       .Outcome = TTouchOutcome::ReadFailure},
  });
}

// An entry whose central header shows another name (its own Unicode Path field): each
// header is chosen by the name it shows, and the central one only with its local header.
TEST(TouchEntries, ByShownNameEachHeaderOfAnEntryShowsItsOwnName) {
  const TBytes Bytes = Archive(
      {{.Name = "a.txt", .Data = BytesOf("a"), .CentralExtra = UnicodePath("a.txt", "b.txt")}, Stored("c.txt", "c")});
  const struct {
    std::vector<std::string> Names;
    const char* Changed;
  } Cases[] = {{{"a.txt"}, "L0"}, {{"b.txt"}, ""}, {{"a.txt", "b.txt"}, "L0 C0"}, {{"*"}, "L0 L1 C0 C1"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Changed);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", Bytes);
    const TNamedEntries Entries{[&](const std::string& Name) {
      return C.Names == std::vector<std::string>{"*"} ||
             std::find(C.Names.begin(), C.Names.end(), Name) != C.Names.end();
    }};
    EXPECT_EQ(TouchAndCheck(Path, NewDate, Entries).Changed, C.Changed);
  }
}

TEST(TouchEntries, SelectionFollowsTheZip64OffsetOfACentralHeader) {
  const TBytes Zip64 = Archive(
      {Stored("one.txt", "1"), {.Name = "big.bin", .Data = BytesOf("64"), .Zip64 = true}, Stored("two.txt", "2")});
  RunCases(
      {{.What = "ZIP64 entry", .Bytes = Zip64, .OnlySelected = true, .Chosen = {1}, .Changed = "L1 C1", .Rewritten = 2},
       {.What = "the entry after it",
        .Bytes = Zip64,
        .OnlySelected = true,
        .Chosen = {2},
        .Changed = "L2 C2",
        .Rewritten = 2}});
}

TEST(TouchEntries, StampsOutsideTheCoveredYearsAreKept) {
  const TBytes Plain = Archive({Stored("one.txt", "1"), Stored("two.txt", "2")});
  const TBytes Late = Archive({Stored("late.txt", "1", Year2105), Stored("now.txt", "2")});
  RunCases({
      {.What = "date before 1980", .Bytes = Plain, .Options = DateOnly(1979, 12, 31), .Kept = 4},
      {.What = "date after 2099", .Bytes = Plain, .Options = DateOnly(2100, 1, 1), .Kept = 4},
      {.What = "last covered day",
       .Bytes = Plain,
       .Options = DateOnly(2099, 12, 31),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "entry of 2105, time only",
       .Bytes = Late,
       .Options = TimeOnly(9, 5, 7),
       .Changed = "L1 C1",
       .Rewritten = 2,
       .Kept = 2},
      {.What = "entry of 2105, date only", .Bytes = Late, .Options = NewDate, .Changed = "L0 L1 C0 C1", .Rewritten = 4},
  });
}

// What the window says after a touch: entries, by their local headers, beside the headers.
TEST(TouchEntries, CountsTheEntriesBesideTheirHeaders) {
  TTempDir Dir;
  const std::string Path =
      Dir.Write("a.zip", Archive({Stored("late.txt", "1", Year2105), Stored("now.txt", "2"), Stored("also.txt", "3")}));
  const TTouchResult Result = TouchAndCheck(Path, TimeOnly(9, 5, 7)).Result;
  EXPECT_EQ(Result.Rewritten, 4u);
  EXPECT_EQ(Result.RewrittenEntries, 2u);
  EXPECT_EQ(Result.Kept, 2u);
  EXPECT_EQ(Result.KeptEntriesFor[static_cast<size_t>(TKeepReason::OutOfRange)], 1u);
  EXPECT_EQ(Result.KeptEntriesFor[static_cast<size_t>(TKeepReason::PasswordCheck)], 0u);
  EXPECT_EQ(Result.RewrittenUnlisted, 0u);
  // A folder and an empty stored file the list does not show: counted apart, as the list
  // counts only the others.
  const TTouchResult All = TouchAndCheck(Dir.Write("mixed.zip", Mixed), NewDate).Result;
  EXPECT_EQ(All.Rewritten, 10u);
  EXPECT_EQ(All.RewrittenEntries, 5u);
  EXPECT_EQ(All.RewrittenUnlisted, 4u);
  EXPECT_EQ(All.RewrittenUnlistedEntries, 2u);
}

TEST(TouchEntries, TraditionallyEncryptedEntriesWithDescriptorKeepTheirPasswordCheck) {
  auto Encrypted = [](uint16_t Flags, uint16_t Method = 8) {
    const TDescriptor D = Flags & 8 ? TDescriptor::Plain : TDescriptor::None;
    return Archive(
        {{.Name = "secret.txt", .Data = BytesOf("ciphertext"), .Method = Method, .Flags = Flags, .Descriptor = D},
         Stored("open.txt", "plain")});
  };
  // 14:22:36 has the high time byte 0x72, as has 14:17:00; 09:05:07 has 0x48.
  RunCases({
      {.What = "date only keeps the time",
       .Bytes = Encrypted(9),
       .Options = NewDate,
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "time with another high byte",
       .Bytes = Encrypted(9),
       .Options = TimeOnly(9, 5, 7),
       .Changed = "L1 C1",
       .Rewritten = 2,
       .Kept = 2},
      {.What = "time with the same high byte",
       .Bytes = Encrypted(9),
       .Options = TimeOnly(14, 17, 0),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "both, another high byte",
       .Bytes = Encrypted(9),
       .Options = DateAndTime(2011, 1, 1, 1, 1, 1),
       .Changed = "L1 C1",
       .Rewritten = 2,
       .Kept = 2},
      {.What = "no descriptor: checked against the CRC",
       .Bytes = Encrypted(1),
       .Options = TimeOnly(9, 5, 7),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "strong encryption",
       .Bytes = Encrypted(9 | 0x40),
       .Options = TimeOnly(9, 5, 7),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "AES (method 99)",
       .Bytes = Encrypted(9, 99),
       .Options = TimeOnly(9, 5, 7),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
      {.What = "descriptor without encryption",
       .Bytes = Encrypted(8),
       .Options = TimeOnly(9, 5, 7),
       .Changed = "L0 L1 C0 C1",
       .Rewritten = 4},
  });
}

TEST(TouchEntries, Settings) {
  const uint32_t Year2015 = (35u << 9 | 6 << 5 | 7) << 16 | 8u << 11;  // 7 June 2015 08:00
  const TBytes TwoAges = Archive({Stored("old.txt", "1"), Stored("new.txt", "2", Year2015)});
  const TBytes Equal = Archive({Stored("equal.txt", "1")});
  RunCases({
      {.What = "dry run counts and writes nothing",
       .Bytes = TwoAges,
       .Rewritten = 4,
       .Settings = {.Mode = TWriteMode::DryRun}},
      {.What = "dry run finds the same failures",
       .Bytes = Cut(TwoAges, 30),
       .Outcome = TTouchOutcome::ReadFailure,
       .Settings = {.Mode = TWriteMode::DryRun}},
      {.What = "only newer: the later stamp is clamped",
       .Bytes = TwoAges,
       .Changed = "L1 C1",
       .Rewritten = 2,
       .Kept = 2,
       .Settings = {.OnlyIfNewer = true}},
      {.What = "only newer: an equal stamp stays",
       .Bytes = Equal,
       .Options = DateOnly(2003, 7, 15),
       .Kept = 2,
       .Settings = {.OnlyIfNewer = true}},
      {.What = "only newer, dry run",
       .Bytes = TwoAges,
       .Rewritten = 2,
       .Kept = 2,
       .Settings = {.Mode = TWriteMode::DryRun, .OnlyIfNewer = true}},
  });
}

TEST(TouchEntries, OpenFailureLeavesTheFileAlone) {
  TTempDir Dir;
  const TBytes Bytes = Archive({Stored("one.txt", "1")});
  EXPECT_EQ(TouchEntries(Dir.Path("missing.zip"), NewDate, {}).Outcome, TTouchOutcome::OpenFailure);
  std::filesystem::create_directory(Dir.Path("folder"));
  EXPECT_EQ(TouchEntries(Dir.Path("folder"), NewDate, {}).Outcome, TTouchOutcome::OpenFailure);
  // Refused without waiting for a writer, and without reading.
  EXPECT_EQ(TouchEntries(FixturePath("fifo"), NewDate, {}).Outcome, TTouchOutcome::OpenFailure);
  EXPECT_EQ(TouchEntries(NullDevicePath(), NewDate, {}).Outcome, TTouchOutcome::OpenFailure);

  const std::string ReadOnly = Dir.Write("readonly.zip", Bytes);
  std::filesystem::permissions(
      ReadOnly,
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove);
  EXPECT_EQ(TouchAndCheck(ReadOnly, NewDate).Result.Outcome, TTouchOutcome::OpenFailure);

  const std::string Held = Dir.Write("held.zip", Bytes);
  {
    THeldFile Holder(Held);
    ASSERT_TRUE(Holder.Holding());
    EXPECT_EQ(TouchAndCheck(Held, NewDate).Result.Outcome, TTouchOutcome::OpenFailure);
  }
  EXPECT_EQ(TouchAndCheck(Held, NewDate).Changed, "L0 C0");
}
