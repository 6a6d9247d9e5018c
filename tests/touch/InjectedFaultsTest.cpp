#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "platform/FaultInjection.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "touch/Journal.h"
#include "touch/TouchEntries.h"

namespace {

constexpr TFaultKind Kinds[] = {TFaultKind::Fail, TFaultKind::Short};

const char* KindName(TFaultKind Kind) { return Kind == TFaultKind::Fail ? "fail" : "short"; }

// Archives to run the faults through: one from the builder with a directory entry (passed
// over by the listing test) and an extra field, one from Info-ZIP, and two whose walks read
// the central directory.
struct TFixture {
  const char* What;
  TBytes Bytes;
};

std::vector<TFixture> Fixtures() {
  const TBytes Built = TZipBuilder()
                           .Add({.Name = "readme.txt", .Data = BytesOf("read me"), .LocalExtra = BytesOf("UT\1\0\1")})
                           .Add({.Name = "docs/"})
                           .Add({.Name = "docs/a.gif",
                                 .Data = BytesOf("GIF89a"),
                                 .Method = 8,
                                 .Stamp = 0x3C2248A3,
                                 .Comment = "a picture"})
                           .Build();
  // Its local header has sizes, yet its flag bit 3 sends the walk to the central directory:
  // a fault there must not pass for a missing directory.
  const TBytes Described = TZipBuilder()
                               .Add({.Name = "d.txt",
                                     .Data = BytesOf("data"),
                                     .Flags = 8,
                                     .LocalPackedSize = 4,
                                     .Descriptor = TDescriptor::Plain})
                               .Add({.Name = "after.txt", .Data = BytesOf("after")})
                               .Build();
  return {{"builder", Built},
          {"infozip", ReadBytes(FixturePath("infozip-extra.zip"))},
          {"descriptor after sizes", Described},
          {"bsdtar", ReadBytes(FixturePath("bsdtar.zip"))}};
}

// A handle left open by the code under test keeps its share lock, and this open fails.
bool OpensForWritingAlone(const std::string& Path) {
  TFileStream Stream;
  return Stream.Open(Path, TOpenMode::ReadWrite);
}

TReadResult ScanWith(TFaultPlan& Plan, const std::string& Path, TEntryList& List) {
  TFaultInjection Injection(Plan);
  return ReadZIPFile(Path, List);
}

TTouchOutcome TouchWith(TFaultPlan& Plan, const std::string& Path, const TTouchSettings& Settings = {}) {
  // A new date and a new time: every header's stamp changes.
  const TStampParts Options{true, 40180.25, true, 0.75};  // 2 January 2010, 18:00
  TFaultInjection Injection(Plan);
  return TouchEntries(Path, Options, {}, Settings).Outcome;
}

}  // namespace

TEST(InjectedFaults, EveryFaultInAScanIsAReadFailureWithTheFileClosed) {
  for (const auto& F : Fixtures()) {
    SCOPED_TRACE(F.What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", F.Bytes);
    TFaultPlan Clean;
    TEntryList Complete;
    ASSERT_EQ(ScanWith(Clean, Path, Complete), TReadResult::OK);
    ASSERT_GT(Clean.Calls, 4u);

    for (const TFaultKind Kind : Kinds) {
      for (size_t N = 1; N <= Clean.Calls; ++N) {
        SCOPED_TRACE(testing::Message() << KindName(Kind) << " at call " << N);
        TFaultPlan Plan{.FaultAt = N, .Kind = Kind};
        TEntryList List;
        EXPECT_EQ(ScanWith(Plan, Path, List), TReadResult::ReadFailed);
        // What was listed before the fault is the start of the complete listing: no
        // header is listed from bytes that did not arrive.
        ASSERT_LE(List.size(), Complete.size());
        for (size_t I = 0; I < List.size(); ++I) {
          EXPECT_EQ(List[I].FileName, Complete[I].FileName);
          EXPECT_EQ(List[I].FileDate, Complete[I].FileDate);
          EXPECT_EQ(List[I].Size, Complete[I].Size);
        }
        EXPECT_TRUE(OpensForWritingAlone(Path));
      }
    }
  }
}

// The stream serves the walk alone: whatever fault it meets, the touch fails before the
// archive's first byte is written, and leaves no journal.
TEST(InjectedFaults, EveryFaultInATouchsWalkIsAReadFailureThatChangesNothing) {
  for (const auto& F : Fixtures()) {
    SCOPED_TRACE(F.What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", F.Bytes);
    TFaultPlan Clean;
    ASSERT_EQ(TouchWith(Clean, Path), TTouchOutcome::Completed);
    ASSERT_NE(ReadBytes(Path), F.Bytes);

    for (const TFaultKind Kind : Kinds) {
      for (size_t N = 1; N <= Clean.Calls; ++N) {
        SCOPED_TRACE(testing::Message() << KindName(Kind) << " at call " << N);
        WriteBytes(Path, F.Bytes);
        TFaultPlan Plan{.FaultAt = N, .Kind = Kind};
        EXPECT_EQ(TouchWith(Plan, Path), TTouchOutcome::ReadFailure);
        EXPECT_EQ(ReadBytes(Path), F.Bytes);
        EXPECT_EQ(PathKindOf(JournalPathOf(Path)), TPathKind::Missing);
        EXPECT_TRUE(OpensForWritingAlone(Path));
      }
    }
  }
}
