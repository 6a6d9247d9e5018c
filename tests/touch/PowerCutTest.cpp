// A power cut at every step of a touch, as the file layer's log of the disk's work tells it:
// of what no flush had made lasting, any part may be lost (all of it, none, or a few random
// choices, as SQLite's crash tests choose), and the next open then runs its recovery. Each
// archive must then be byte for byte as it was or as the touch makes it, and one whose touch
// was told done must be touched. Without waits for the disk (--no-sync), nothing is lost but
// the process stops at the step, as a kill stops it.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "platform/FaultInjection.h"
#include "platform/FileHandle.h"
#include "platform/FileSystem.h"
#include "tests/support/DateTimes.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "touch/Journal.h"
#include "touch/Recovery.h"
#include "touch/TouchBatch.h"

namespace fs = std::filesystem;

namespace {

using TFiles = std::map<std::string, TBytes>;  // by path, as Key spells it

std::string Key(const std::string& Path) { return fs::weakly_canonical(Path).string(); }

TFiles FilesIn(const std::string& Root) {
  TFiles Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Root))
    if (Entry.is_regular_file()) Files[Key(Entry.path().string())] = ReadBytes(Entry.path().string());
  return Files;
}

// What the disk holds after the cut: the files as the log began, then every lasting step
// and those of the others that Keeps keeps, in their order.
TFiles AfterPowerCut(TFiles Files, const TDiskLog& Log, const std::function<bool(size_t)>& Keeps) {
  for (size_t I = 0; I < Log.Steps().size(); ++I) {
    const TDiskStep& Step = Log.Steps()[I];
    if (!Step.Lasting && !Keeps(I)) continue;
    const std::string Path = Key(Step.Path);
    const auto File = Files.find(Path);
    switch (Step.Kind) {
      case TDiskStep::TKind::Create: Files[Path] = {}; break;
      case TDiskStep::TKind::Write:
        // Into a file whose creation was lost: lost with it.
        if (File == Files.end()) break;
        if (File->second.size() < Step.Offset + Step.Bytes.size()) File->second.resize(Step.Offset + Step.Bytes.size());
        std::copy(Step.Bytes.begin(), Step.Bytes.end(), File->second.begin() + static_cast<ptrdiff_t>(Step.Offset));
        break;
      case TDiskStep::TKind::Remove:
        if (File != Files.end()) Files.erase(File);
        break;
      case TDiskStep::TKind::Rename:
        if (File == Files.end()) break;
        Files[Key(Step.Target)] = File->second;
        Files.erase(Path);
        break;
    }
  }
  return Files;
}

int64_t LastWriteOf(const std::string& Path) {
  TFileHandle File;
  return File.Open(Path, TOpenMode::Read) ? File.LastWriteTime().value_or(0) : 0;
}

// Files in place of what is under Root, with the last-write times the files there had when
// the process stopped (a time, unlike a name, is no step the cut takes back).
void Lay(const std::string& Root, const TFiles& Files, const std::map<std::string, int64_t>& Times) {
  for (const auto& [Path, Bytes] : FilesIn(Root)) fs::remove(Path);
  for (const auto& [Path, Bytes] : Files) {
    WriteBytes(Path, Bytes);
    TFileHandle File;
    if (const auto Time = Times.find(Path); Time != Times.end() && File.Open(Path, TOpenMode::ReadWrite))
      File.SetLastWriteTime(Time->second);
  }
}

// Entries with times of their own in some headers, so that a touch changes more than stamps.
TBytes SmallArchive(size_t Entries, int Seed) {
  TZipBuilder Builder;
  for (size_t I = 0; I < Entries; ++I)
    Builder.Add({.Name = "f" + std::to_string(Seed) + "-" + std::to_string(I),
                 .Data = BytesOf("data"),
                 .LocalExtra = I % 2 ? UT(1, {1'000'000'000}) : TBytes{}});
  return Builder.Build();
}

struct TArchiveCase {
  std::string Name;  // below the folder
  TBytes Original;
  TBytes Touched;  // filled by a touch without faults
};

// What the touches told: each result, and whether it was told before the process stopped
// (a result made after it is none that anyone saw).
struct TTold {
  std::vector<TArchiveTouchResult> Results;
  std::vector<bool> Before;
};

// The touches of Cases, one by one or in batches of two, with Settings, as the command line
// tells them: each batch's once it is made. Plan, when given, says when the process stopped.
TTold TouchAll(const std::string& Root, const std::vector<TArchiveCase>& Cases, const TTouchSettings& Settings,
               bool Batched, const TFaultPlan* Plan = nullptr) {
  std::deque<TTouchRequest> Requests;
  TTold Told{std::vector<TArchiveTouchResult>(Cases.size()), std::vector<bool>(Cases.size())};
  TTouchBatch Batch(2, uint64_t{1} << 26);
  size_t Untold = 0;
  const auto Tell = [&](size_t End) {
    for (; Untold < End; ++Untold) Told.Before[Untold] = !Plan || Plan->FaultAt == 0 || Plan->Calls < Plan->FaultAt;
  };
  for (size_t I = 0; I < Cases.size(); ++I) {
    const TTouchRequest& Request = Requests.emplace_back(
        TTouchRequest{.ArchivePath = Root + "/" + Cases[I].Name, .Stamp = DateOnly(2011, 3, 4), .Settings = Settings});
    if (!Batched) {
      Told.Results[I] = TouchArchive(Request);
      Tell(I + 1);
      continue;
    }
    Batch.Add(Request, Told.Results[I]);
    if (Batch.Full()) {
      Batch.Make();
      Tell(I + 1);
    }
  }
  Batch.Make();
  Tell(Cases.size());
  return Told;
}

void LayOriginals(const std::string& Root, const std::vector<TArchiveCase>& Cases) {
  for (const auto& [Path, Bytes] : FilesIn(Root)) fs::remove(Path);
  for (const TArchiveCase& Case : Cases) WriteBytes(Root + "/" + Case.Name, Case.Original);
}

// Every step of the touches in turn cut (PowerCut) or killed; each archive checked after the
// next open. Returns the steps tried.
size_t CutAtEveryStep(std::vector<TArchiveCase> Cases, const TTouchSettings& Settings, bool Batched, bool PowerCut) {
  TTempDir Dir;
  const std::string Root = Dir.Path("tree");
  for (const TArchiveCase& Case : Cases) fs::create_directories(fs::path(Root + "/" + Case.Name).parent_path());
  LayOriginals(Root, Cases);
  TouchAll(Root, Cases, Settings, Batched);
  for (TArchiveCase& Case : Cases) Case.Touched = ReadBytes(Root + "/" + Case.Name);
  size_t Step = 1;
  for (;; ++Step) {
    SCOPED_TRACE(testing::Message() << "cut at step " << Step);
    LayOriginals(Root, Cases);
    const TFiles Before = FilesIn(Root);
    TDiskLog Log;
    TFaultPlan Plan{.FaultAt = Step, .Kind = TFaultKind::Stop, .Layer = TFaultLayer::System};
    TTold Told;
    {
      TFaultInjection Injection(Plan);
      TDiskLogging Logging(Log);
      Told = TouchAll(Root, Cases, Settings, Batched, &Plan);
    }
    std::map<std::string, int64_t> Times;
    for (const auto& [Path, Bytes] : FilesIn(Root)) Times[Path] = LastWriteOf(Path);
    // Of what was not lasting: all lost, none, and a few random choices.
    std::vector<std::function<bool(size_t)>> Cuts = {[](size_t) { return false; }};
    for (const unsigned Seed : {1u, 2u, 3u}) {
      auto Random = std::make_shared<std::mt19937>(Seed * 7919 + static_cast<unsigned>(Step));
      Cuts.emplace_back([Random](size_t) { return (*Random)() % 2 == 0; });
    }
    Cuts.emplace_back([](size_t) { return true; });
    if (!PowerCut) Cuts.erase(Cuts.begin(), Cuts.end() - 1);
    for (size_t C = 0; C < Cuts.size(); ++C) {
      SCOPED_TRACE(testing::Message() << "losses " << C);
      Lay(Root, AfterPowerCut(Before, Log, Cuts[C]), Times);
      for (size_t I = 0; I < Cases.size(); ++I) {
        const std::string Path = Root + "/" + Cases[I].Name;
        SCOPED_TRACE(Cases[I].Name);
        const TRecoveryState State = RecoverArchive(Path).State;
        EXPECT_TRUE(State == TRecoveryState::Clean || State == TRecoveryState::RolledBack) << static_cast<int>(State);
        const TBytes After = ReadBytes(Path);
        EXPECT_TRUE(After == Cases[I].Original || After == Cases[I].Touched);
        if (Told.Before[I] && Told.Results[I].Outcome == TTouchOutcome::Completed) {
          EXPECT_EQ(After, Cases[I].Touched) << "told done, not touched";
        }
        EXPECT_EQ(PathKindOf(JournalPathOf(Path)), TPathKind::Missing);
      }
      if (testing::Test::HasFailure()) return Step;
    }
    // The fault came after the touches' last call: every step was cut.
    if (Plan.Calls < Step) break;
  }
  return Step;
}

std::vector<TArchiveCase> OneArchive() { return {{"a.zip", SmallArchive(6, 1), {}}}; }

// Three in two folders and one that is no archive at all, whose failure leaves the others as
// they would be without it.
std::vector<TArchiveCase> ABatch() {
  return {{"one/a.zip", SmallArchive(4, 1), {}},
          {"one/b.zip", SmallArchive(3, 2), {}},
          {"one/bad.zip", BytesOf("no archive here, not even close to one"), {}},
          {"two/c.zip", SmallArchive(5, 3), {}}};
}

}  // namespace

TEST(PowerCut, AtEveryStepOfATouchTheArchiveIsAsItWasOrTouched) {
  const size_t Steps = CutAtEveryStep(OneArchive(), {}, false, true);
  RecordProperty("steps", static_cast<int>(Steps));
  EXPECT_GT(Steps, 5u);
}

TEST(PowerCut, AtEveryStepOfABatchEachArchiveIsAsItWasOrTouched) {
  const size_t Steps = CutAtEveryStep(ABatch(), {}, true, true);
  RecordProperty("steps", static_cast<int>(Steps));
  EXPECT_GT(Steps, 20u);
}

TEST(PowerCut, WithoutWaitsAKillAtEveryStepLeavesEachArchiveAsItWasOrTouched) {
  for (const bool Batched : {false, true}) {
    SCOPED_TRACE(Batched ? "many archives" : "one archive");
    CutAtEveryStep(Batched ? ABatch() : OneArchive(), {.Sync = false}, Batched, false);
  }
}
