// Faults of the system's reads, writes and seeks under the stream's buffer: a refill or a
// gathered write that goes wrong must reach the walks as missing data, never as bytes the
// file does not hold, and a touch must still change nothing but stamps.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "platform/FaultInjection.h"
#include "platform/FileStream.h"
#include "tests/support/DateTimes.h"
#include "tests/support/ZipBuilder.h"
#include "touch/TouchEntries.h"

namespace {

constexpr TFaultKind Kinds[] = {TFaultKind::Fail, TFaultKind::Short};

// Small archives fit one buffer; the large one makes the walks refill it and write
// several gathered spans.
std::vector<std::pair<const char*, TBytes>> Fixtures() {
  TZipBuilder Large;
  for (int I = 0; I < 40; ++I)
    Large.Add({.Name = std::string("data/part") + std::to_string(I) + ".bin", .Data = TBytes(5000, static_cast<uint8_t>(I))});
  return {{"infozip", ReadBytes(FixturePath("infozip-extra.zip"))}, {"large", Large.Build()}};
}

TFaultPlan SystemFault(size_t At, TFaultKind Kind) {
  return {.FaultAt = At, .Kind = Kind, .Layer = TFaultLayer::System};
}

bool OpensForWritingAlone(const std::string& Path) {
  TFileStream Stream;
  return Stream.Open(Path, TOpenMode::ReadWrite);
}

TTouchOutcome TouchWith(TFaultPlan& Plan, const std::string& Path) {
  TFaultInjection Injection(Plan);
  return TouchEntries(Path, DateOnly(2010, 1, 2), {}).Outcome;
}

}  // namespace

TEST(SystemFaults, ATouchCompletesWholeOrChangesOnlyStampsToTheirNewValues) {
  for (const auto& [What, Original] : Fixtures()) {
    SCOPED_TRACE(What);
    TTempDir Dir;
    const std::string Path = Dir.Path("a.zip");
    WriteBytes(Path, Original);
    TFaultPlan Clean = SystemFault(0, TFaultKind::Fail);
    ASSERT_EQ(TouchWith(Clean, Path), TTouchOutcome::Completed);
    const TBytes Touched = ReadBytes(Path);
    ASSERT_NE(Touched, Original);

    for (const TFaultKind Kind : Kinds) {
      for (size_t N = 1; N <= Clean.Calls; ++N) {
        SCOPED_TRACE(testing::Message() << (Kind == TFaultKind::Fail ? "fail" : "short") << " at call " << N);
        WriteBytes(Path, Original);
        TFaultPlan Plan = SystemFault(N, Kind);
        const TTouchOutcome Outcome = TouchWith(Plan, Path);
        const TBytes After = ReadBytes(Path);
        ASSERT_EQ(After.size(), Original.size());
        if (Outcome == TTouchOutcome::Completed) {
          EXPECT_EQ(After, Touched);
        } else {
          EXPECT_EQ(Outcome, TTouchOutcome::ReadFailure);
          for (size_t I = 0; I < After.size(); ++I) {
            if (After[I] != Original[I]) {
              ASSERT_EQ(After[I], Touched[I]) << "byte " << I;
            }
          }
        }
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
      ASSERT_EQ(ReadZIPFile(Path, Complete), rrOK);
    }
    for (const TFaultKind Kind : Kinds) {
      for (size_t N = 1; N <= Clean.Calls; ++N) {
        SCOPED_TRACE(testing::Message() << (Kind == TFaultKind::Fail ? "fail" : "short") << " at call " << N);
        TFaultPlan Plan = SystemFault(N, Kind);
        TEntryList List;
        TFaultInjection Injection(Plan);
        const int Result = ReadZIPFile(Path, List);
        ASSERT_LE(List.size(), Complete.size());
        if (Result == rrOK) {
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
