// Faults of the system's reads and writes under the stream's buffer: a refill or a
// gathered write that goes wrong must reach the walks as missing data, never as bytes the
// file does not hold, and a touch must still change nothing but stamps.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "platform/FaultInjection.h"
#include "platform/FileStream.h"
#include "tests/support/DateTimes.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/TouchCheck.h"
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

// Headers with times of their own in both headers; the 17th local header starts 16 bytes
// before the end of the first read-ahead buffer: its stamp lies in that buffer, its times
// in the next.
TBytes Straddling() {
  static_assert(TFileStream::ReadAhead == 16 * 4095 + 16);
  TZipBuilder Builder;
  for (int I = 0; I < 20; ++I) {
    const std::string Name = "part" + std::string(I < 10 ? "0" : "") + std::to_string(I) + ".bin";
    // 30 + 10 + 9 header bytes and 4046 of data: one entry every 4095 bytes.
    Builder.Add({.Name = Name, .Data = TBytes(4046, static_cast<uint8_t>(I)),
                 .LocalExtra = UT(1, {1'000'000'000}), .CentralExtra = UT(1, {1'000'000'000})});
  }
  return Builder.Build();
}

// Where a header's touch may change bytes: its stamp and its extra field.
std::vector<std::pair<size_t, size_t>> Spans(const TStampSite& Site) {
  return {{Site.Offset, 4}, {Site.ExtraOffset, Site.ExtraLength}};
}

bool SpansEqual(const TStampSite& Site, const TBytes& A, const TBytes& B) {
  for (const auto& [At, Length] : Spans(Site))
    if (!std::equal(A.begin() + At, A.begin() + At + Length, B.begin() + At)) return false;
  return true;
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

// A fault that stops the writes for good stands for a kill at that write: whatever went
// before is on disk, nothing after. Each header must then be wholly old or wholly new, and
// the count must be the headers that are new, also after a write that came up short.
TEST(SystemFaults, EachHeaderIsWhollyOldOrNewAndTheCountIsExact) {
  const std::pair<const char*, TBytes> Archives[] = {
      {"infozip", ReadBytes(FixturePath("infozip-extra.zip"))}, {"straddling", Straddling()}};
  for (const auto& [What, Original] : Archives) {
    SCOPED_TRACE(What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", Original);
    // No entry of either archive has this date: every touched header changes.
    const StampOptions Options = DateOnly(2011, 3, 4);
    TFaultPlan Clean = SystemFault(0, TFaultKind::Fail);
    TTouchResult Result;
    {
      TFaultInjection Injection(Clean);
      Result = TouchEntries(Path, Options, {});
    }
    ASSERT_EQ(Result.Outcome, TTouchOutcome::Completed);
    const TBytes Touched = ReadBytes(Path);
    const std::vector<TStampSite> Sites = StampSites(Original);
    for (const TFaultKind Kind : Kinds) {
      for (size_t N = 1; N <= Clean.Calls; ++N) {
        SCOPED_TRACE(testing::Message() << (Kind == TFaultKind::Fail ? "fail" : "short") << " at call " << N);
        WriteBytes(Path, Original);
        TFaultPlan Plan = SystemFault(N, Kind);
        {
          TFaultInjection Injection(Plan);
          Result = TouchEntries(Path, Options, {});
        }
        const TBytes After = ReadBytes(Path);
        size_t New = 0;
        for (const TStampSite& Site : Sites) {
          const bool Old = SpansEqual(Site, After, Original), Whole = SpansEqual(Site, After, Touched);
          if (Whole && !Old) ++New;
          if (Kind == TFaultKind::Fail) {
            EXPECT_TRUE(Old || Whole) << (Site.Local ? "local " : "central ") << Site.Index;
          }
        }
        EXPECT_EQ(Result.Rewritten, New);
        if (Result.Outcome == TTouchOutcome::Completed) {
          EXPECT_EQ(After, Touched);
        }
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
