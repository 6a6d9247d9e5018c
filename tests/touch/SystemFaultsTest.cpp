// Faults of the system's calls under the file layer: a refill that goes wrong must reach the
// walks as missing data, never as bytes the file does not hold; a touch must be whole or
// leave the file as it was, at once or, after a kill, at the next open.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "platform/FaultInjection.h"
#include "platform/FileStream.h"
#include "platform/FileSystem.h"
#include "tests/support/DateTimes.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/ZipBuilder.h"
#include "touch/Journal.h"
#include "touch/Recovery.h"
#include "touch/TouchEntries.h"

namespace {

constexpr TFaultKind Kinds[] = {TFaultKind::Fail, TFaultKind::Short, TFaultKind::Stop};

const char* KindName(TFaultKind Kind) {
  return Kind == TFaultKind::Fail ? "fail" : Kind == TFaultKind::Short ? "short" : "stop";
}

// Small archives fit one buffer; the large one makes the walks refill it and write
// several gathered spans.
std::vector<std::pair<const char*, TBytes>> Fixtures() {
  TZipBuilder Large;
  for (int I = 0; I < 40; ++I)
    Large.Add(
        {.Name = std::string("data/part") + std::to_string(I) + ".bin", .Data = TBytes(5000, static_cast<uint8_t>(I))});
  return {{"infozip", ReadBytes(FixturePath("infozip-extra.zip"))}, {"large", Large.Build()}};
}

TFaultPlan SystemFault(size_t At, TFaultKind Kind) {
  return {.FaultAt = At, .Kind = Kind, .Layer = TFaultLayer::System};
}

bool OpensForWritingAlone(const std::string& Path) {
  TFileStream Stream;
  return Stream.Open(Path, TOpenMode::ReadWrite);
}

// Headers with times of their own in both headers, one every 4095 bytes. Of Entries 20 the
// file is small and comes in whole with its first read. Of 100, past the small files' bound,
// the first read brings a few headers' worth (4 KiB) and each after it a read-ahead buffer,
// whose ends fall inside headers: the first ends 17 bytes into the 18th, its stamp in that
// buffer and its times in the next, the second between the 34th's fixed part and its name.
TBytes Straddling(int Entries) {
  static_assert(TFileStream::ReadAhead == 16 * 4095 + 16);
  TZipBuilder Builder;
  for (int I = 0; I < Entries; ++I) {
    const std::string Name = "part" + std::string(I < 10 ? "00" : I < 100 ? "0" : "") + std::to_string(I) + ".bin";
    // 30 + 11 + 9 header bytes and 4045 of data: one entry every 4095 bytes.
    Builder.Add({.Name = Name,
                 .Data = TBytes(4045, static_cast<uint8_t>(I)),
                 .LocalExtra = UT(1, {1'000'000'000}),
                 .CentralExtra = UT(1, {1'000'000'000})});
  }
  return Builder.Build();
}

TTouchResult TouchWith(TFaultPlan& Plan, const std::string& Path, const TStampChoice& Options) {
  TFaultInjection Injection(Plan);
  return TouchEntries(Path, Options, {});
}

}  // namespace

// Every system call of a touch in turn fails, comes up short, or stops every call from there
// on, as a kill would. A touch that says it completed holds all its new bytes; any other
// leaves the file as it was, at once or, when even the way back failed, once the next open
// has read its journal. Its count says what the file holds.
TEST(SystemFaults, ATouchIsWholeOrTheFileIsAsItWasAfterTheNextOpen) {
  auto Archives = Fixtures();
  Archives.emplace_back("straddling, small", Straddling(20));
  Archives.emplace_back("straddling, large", Straddling(100));
  for (const auto& [What, Original] : Archives) {
    SCOPED_TRACE(What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", Original);
    // No entry of these archives has this date: every touched header changes.
    const TStampChoice Options = DateOnly(2011, 3, 4);
    TFaultPlan Clean = SystemFault(0, TFaultKind::Fail);
    const TTouchResult Whole = TouchWith(Clean, Path, Options);
    ASSERT_EQ(Whole.Outcome, TTouchOutcome::Completed);
    const TBytes Touched = ReadBytes(Path);
    ASSERT_NE(Touched, Original);

    for (const TFaultKind Kind : Kinds) {
      for (size_t N = 1; N <= Clean.Calls; ++N) {
        SCOPED_TRACE(testing::Message() << KindName(Kind) << " at call " << N);
        WriteBytes(Path, Original);
        TFaultPlan Plan = SystemFault(N, Kind);
        const TTouchResult Result = TouchWith(Plan, Path, Options);
        if (Result.Outcome == TTouchOutcome::Completed) {
          EXPECT_EQ(ReadBytes(Path), Touched);
          EXPECT_EQ(Result.Rewritten, Whole.Rewritten);
          continue;
        }
        EXPECT_EQ(Result.Rewritten, 0u);
        EXPECT_TRUE(Result.Reason) << "no reason for outcome " << static_cast<int>(Result.Outcome);
        if (Result.Outcome != TTouchOutcome::Unfinished) {
          EXPECT_EQ(ReadBytes(Path), Original);
        }
        ASSERT_NE(RecoverArchive(Path).State, TRecoveryState::Failed);
        EXPECT_EQ(ReadBytes(Path), Original);
        EXPECT_EQ(PathKindOf(JournalPathOf(Path)), TPathKind::Missing);
        EXPECT_TRUE(OpensForWritingAlone(Path));
      }
    }
  }
}

TEST(SystemFaults, AScanListsWholeOrAStartOfTheListing) {
  for (const auto& [What, Bytes] : Fixtures()) {
    SCOPED_TRACE(What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", Bytes);
    TFaultPlan Clean = SystemFault(0, TFaultKind::Fail);
    TEntryList Complete;
    {
      TFaultInjection Injection(Clean);
      ASSERT_EQ(ReadZIPFile(Path, Complete), TReadResult::OK);
    }
    for (const TFaultKind Kind : Kinds) {
      for (size_t N = 1; N <= Clean.Calls; ++N) {
        SCOPED_TRACE(testing::Message() << (Kind == TFaultKind::Fail ? "fail" : "short") << " at call " << N);
        TFaultPlan Plan = SystemFault(N, Kind);
        TEntryList List;
        TFaultInjection Injection(Plan);
        const TReadResult Result = ReadZIPFile(Path, List);
        ASSERT_LE(List.size(), Complete.size());
        if (Result == TReadResult::OK) {
          EXPECT_EQ(List.size(), Complete.size());
        }
        for (size_t I = 0; I < List.size(); ++I) {
          EXPECT_EQ(List[I].FileName, Complete[I].FileName);
          EXPECT_EQ(List[I].FileDate, Complete[I].FileDate);
          EXPECT_EQ(List[I].Size, Complete[I].Size);
        }
      }
    }
  }
}
