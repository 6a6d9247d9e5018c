// The journal of a touch: what it records, how the next open reads it back, and the undo
// that its kept record allows.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/support/DateTimes.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/FileClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "touch/Journal.h"
#include "touch/Recovery.h"
#include "touch/TouchEntries.h"
#include "touch/Undo.h"

namespace {

// The length is taken from Old alone, so New has to hold just as many bytes.
TJournalRegion Region(uint64_t Offset, std::vector<uint8_t> Old, std::vector<uint8_t> New) {
  TJournalRegion R{Offset, Old.size()};
  std::copy(Old.begin(), Old.end(), R.Old.begin());
  std::copy(New.begin(), New.end(), R.New.begin());
  return R;
}

// Only the first Length bytes of each side count. The reading test passes one region object to
// every Next, so bytes of a longer predecessor may still lie behind them.
bool SameRegion(const TJournalRegion& A, const TJournalRegion& B) {
  return A.Offset == B.Offset && A.Length == B.Length &&
         std::equal(A.Old.begin(), A.Old.begin() + A.Length, B.Old.begin()) &&
         std::equal(A.New.begin(), A.New.begin() + A.Length, B.New.begin());
}

// Regions as touches make them: runs of equal stamps, times of other widths between, gaps
// of every size up to far past 32 bits.
std::vector<TJournalRegion> Regions() {
  std::vector<TJournalRegion> Result;
  // Offsets have to rise without overlap. The extra regions end at At + 48 and At + 61, inside the
  // smallest step of 64: for I = 0 the regions start at 10, 50 and 70, and the next one at 74.
  uint64_t At = 10;
  for (int I = 0; I < 300; ++I) {
    Result.push_back(Region(At, {1, 2, 3, 4}, {5, 6, 7, 8}));
    if (I % 7 == 0) Result.push_back(Region(At + 40, {9, 9, 9, 9, 0, 0, 0, 0}, {uint8_t(I), 1, 2, 3, 4, 5, 6, 7}));
    if (I % 11 == 0) Result.push_back(Region(At + 60, {uint8_t(I)}, {0}));
    At += I == 150 ? uint64_t{1} << 40 : 64 + I * 13;
  }
  return Result;
}

// The length is far below the offsets that Regions() reaches, and the reading test still expects
// such a journal to be Complete.
TJournalHead Head() { return {"/some/where/a.zip", 123456, 1'700'000'000'123'456'789}; }

// A failed ASSERT leaves only this function, which must return void for it; the calling test goes
// on.
void WriteJournal(const std::string& Path, const std::vector<TJournalRegion>& Regions) {
  TFileHandle File;
  ASSERT_TRUE(File.Open(Path, TOpenMode::Create));
  TJournalWriter Writer(File, Head());
  for (const auto& R : Regions) ASSERT_TRUE(Writer.Add(R.Offset, R.Old.data(), R.New.data(), R.Length));
  ASSERT_TRUE(Writer.Finish(true));
}

// Check reports through two channels: its result says that the check could be made, and State what
// it found. A cut or spoilt journal therefore still has to return true here. State starts out
// initialised, so a failed Check does not hand back a random value.
TJournalReader::TState StateOf(const std::string& Path) {
  TFileHandle File;
  EXPECT_TRUE(File.Open(Path, TOpenMode::Read));
  TJournalReader Reader(File);
  TJournalReader::TState State{};
  EXPECT_TRUE(Reader.Check(State));
  return State;
}

// The setup and the repeated touch after a recovery share this date, so both must arrive at the
// same bytes.
const TStampChoice NewDate = DateOnly(2010, 1, 2);

TBytes SmallArchive() {
  return TZipBuilder()
      .Add({.Name = "readme.txt",
            .Data = BytesOf("read me"),
            .LocalExtra = UT(1, {1'000'000'000}),
            .CentralExtra = UT(1, {1'000'000'000})})
      .Add({.Name = "docs/a.gif", .Data = BytesOf("GIF89a"), .Method = 8})
      .Add({.Name = "b.txt", .Data = BytesOf("b")})
      .Build();
}

bool Exists(const std::string& Path) { return PathKindOf(Path) != TPathKind::Missing; }

// An archive, what a touch makes of it, and that touch's record.
struct TTouched {
  // The order of these members matters, as they are initialised from top to bottom: the directory
  // before the paths in it, and Before and TimesBefore read while the archive is still untouched.
  TTempDir Dir;
  std::string Archive = Dir.Write("a.zip", SmallArchive());
  std::string Record = Dir.Path("a.undo");
  TBytes Before = ReadBytes(Archive), After;
  TFileTimes TimesBefore = ReadFileTimes(Archive);

  TTouched() {
    const TTouchResult Result = TouchEntries(Archive, NewDate, {}, {.UndoFile = Record});
    EXPECT_EQ(Result.Outcome, TTouchOutcome::Completed);
    After = ReadBytes(Archive);
    // If the touch changed nothing, the recovery and undo tests would pass without proving
    // anything.
    EXPECT_NE(After, Before);
    EXPECT_FALSE(Exists(JournalPathOf(Archive)));
  }
  // The record laid beside the archive, as a touch that was cut short leaves it.
  void Unfinished(const TBytes& Holding) const {
    WriteBytes(Archive, Holding);
    // Called without options, copy_file throws if the target exists, so no journal may lie beside
    // the archive yet. The record is copied, not moved, so that a test can compare the journal
    // with it later.
    std::filesystem::copy_file(PathOf(Record), PathOf(JournalPathOf(Archive)));
  }
};

}  // namespace

TEST(Journal, ReadsBackWhatWasWrittenAndOnlyWhenWhole) {
  TTempDir Dir;
  const std::string Path = Dir.Path("j");
  const auto Written = Regions();
  WriteJournal(Path, Written);
  {
    TFileHandle File;
    ASSERT_TRUE(File.Open(Path, TOpenMode::Read));
    TJournalReader Reader(File);
    TJournalReader::TState State;
    ASSERT_TRUE(Reader.Check(State));
    ASSERT_EQ(State, TJournalReader::TState::Complete);
    EXPECT_EQ(Reader.Head().Archive, Head().Archive);
    EXPECT_EQ(Reader.Head().ArchiveLength, Head().ArchiveLength);
    EXPECT_EQ(Reader.Head().LastWrite, Head().LastWrite);
    EXPECT_EQ(Reader.Regions(), Written.size());
    // The second pass reads after a Rewind and must deliver the same regions from the first one
    // on.
    for (int Pass = 0; Pass < 2; ++Pass, Reader.Rewind()) {
      TJournalRegion Read;
      for (const auto& R : Written) {
        ASSERT_TRUE(Reader.Next(Read));
        ASSERT_TRUE(SameRegion(Read, R)) << R.Offset;
      }
      // Next also answers false here, so AtEnd has to confirm that the regions simply ran out.
      EXPECT_FALSE(Reader.Next(Read));
      EXPECT_TRUE(Reader.AtEnd());
    }
  }
  // Cut anywhere, or with any byte changed, it is no journal of a touch that began to write.
  const TBytes Whole = ReadBytes(Path);
  // The step grows with the length: every cut from 0 to 16 is tried, then 18, 20 and so on in
  // widening steps, which keeps the number of files small. The whole length itself is left out.
  for (size_t Length = 0; Length < Whole.size(); Length += 1 + Length / 16) {
    WriteBytes(Path, TBytes(Whole.begin(), Whole.begin() + static_cast<ptrdiff_t>(Length)));
    EXPECT_EQ(StateOf(Path), TJournalReader::TState::Incomplete) << "cut at " << Length;
  }
  for (const size_t At : {size_t{3}, size_t{40}, Whole.size() / 2, Whole.size() - 5, Whole.size() - 1}) {
    // A fresh copy each time, so that exactly one bit of the file is wrong.
    TBytes Spoilt = Whole;
    Spoilt[At] ^= 0x10;
    WriteBytes(Path, Spoilt);
    EXPECT_EQ(StateOf(Path), TJournalReader::TState::Incomplete) << "byte " << At;
  }
}

TEST(Journal, NeighboursThatShareTheirStampsCostTwoBytesEach) {
  TTempDir Dir;
  const std::string Path = Dir.Path("j");
  std::vector<TJournalRegion> Run;
  // 100,000 regions may take 200,100 bytes: two for each, and 100 for whatever is written only
  // once. The old and new stamps alone would take 800,000 if each region spelled them out.
  for (uint64_t At = 0; At < 100'000 * 64; At += 64) Run.push_back(Region(At, {1, 2, 3, 4}, {5, 6, 7, 8}));
  WriteJournal(Path, Run);
  EXPECT_LE(std::filesystem::file_size(PathOf(Path)), 2 * Run.size() + 100);
}

TEST(Journal, TheNextOpenPutsBackAnUnfinishedTouchOnlyIntoTheArchiveItWasWrittenFor) {
  struct TCase {
    const char* What;
    // Makes the archive's bytes at the moment of recovery. The lambdas below capture nothing and
    // so convert to this plain function pointer.
    TBytes (*Holding)(const TTouched&);
    TRecoveryState State;
    bool Restored;  // the archive is as before the touch, and the journal gone
  };
  const TCase Cases[] = {
      {"cut short half way",
       [](const TTouched& T) {
         // The first half as touched, the rest as before, so recovery meets old and new bytes in
         // one archive. This relies on a touch keeping the archive's length.
         TBytes Half = T.Before;
         std::copy(T.After.begin(), T.After.begin() + static_cast<ptrdiff_t>(T.After.size() / 2), Half.begin());
         return Half;
       },
       TRecoveryState::RolledBack, true},
      {"cut short at the end", [](const TTouched& T) { return T.After; }, TRecoveryState::RolledBack, true},
      {"killed before its first write", [](const TTouched& T) { return T.Before; }, TRecoveryState::Clean, true},
      {"changed since, where the touch wrote",
       [](const TTouched& T) {
         // Only bytes that the touch altered are inverted. The length stays right, so the mismatch
         // must be found by comparing contents.
         TBytes Changed = T.After;
         for (size_t I = 0; I < Changed.size(); ++I)
           if (Changed[I] != T.Before[I]) Changed[I] ^= 0xFF;
         return Changed;
       },
       TRecoveryState::Mismatch, false},
      {"grown since",
       [](const TTouched& T) {
         // Every byte the touch wrote is in place, so the added length has to give the change
         // away.
         TBytes Grown = T.After;
         Grown.push_back(0);
         return Grown;
       },
       TRecoveryState::Mismatch, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case gets its own directory, archive and record, as recovery changes the files.
    const TTouched T;
    const TBytes Holding = C.Holding(T);
    T.Unfinished(Holding);
    EXPECT_EQ(RecoverArchive(T.Archive).State, C.State);
    if (C.Restored) {
      EXPECT_EQ(ReadBytes(T.Archive), T.Before);
      EXPECT_FALSE(Exists(JournalPathOf(T.Archive)));
    } else {
      EXPECT_EQ(ReadBytes(T.Archive), Holding);
      // A journal that does not fit is kept byte for byte, since it is still the only way back if
      // the right archive returns to this path.
      EXPECT_EQ(ReadBytes(JournalPathOf(T.Archive)), ReadBytes(T.Record));
    }
    // Every command looks first: a touch too, which then refuses or goes on from the original.
    const TTouchResult Again = TouchEntries(T.Archive, NewDate, {});
    if (C.Restored) {
      EXPECT_EQ(Again.Outcome, TTouchOutcome::Completed);
      EXPECT_EQ(ReadBytes(T.Archive), T.After);
    } else {
      EXPECT_EQ(Again.Outcome, TTouchOutcome::JournalMismatch);
      EXPECT_EQ(ReadBytes(T.Archive), Holding);
    }
  }
}

TEST(Journal, AJournalCutShortWhileItWasWrittenIsRemovedAndTheArchiveLeft) {
  const TTouched T;
  T.Unfinished(T.Before);
  const std::string Journal = JournalPathOf(T.Archive);
  TBytes Cut = ReadBytes(Journal);
  // Three missing bytes make the journal Incomplete. Such a journal means that the touch had not
  // begun to write, so the state is Clean and there is nothing to put back.
  Cut.resize(Cut.size() - 3);
  WriteBytes(Journal, Cut);
  EXPECT_EQ(RecoverArchive(T.Archive).State, TRecoveryState::Clean);
  EXPECT_FALSE(Exists(Journal));
  EXPECT_EQ(ReadBytes(T.Archive), T.Before);
}

TEST(Journal, UndoPutsBackTheBytesAndTheTimeAndRefusesAChangedArchive) {
  {
    const TTouched T;
    const TUndoResult Undone = UndoTouch(T.Record);
    EXPECT_EQ(Undone.Outcome, TTouchOutcome::Completed);
    EXPECT_EQ(ReadBytes(T.Archive), T.Before);
    // Putting the bytes back is itself a write, so the old time has to be set again afterwards.
    EXPECT_EQ(ReadFileTimes(T.Archive).LastWrite, T.TimesBefore.LastWrite);
    EXPECT_FALSE(Exists(JournalPathOf(T.Archive)));
    // Undone once, the archive no longer holds what the touch wrote.
    EXPECT_TRUE(UndoTouch(T.Record).ArchiveChanged);
    EXPECT_EQ(ReadBytes(T.Archive), T.Before);
  }
  {
    const TTouched T;
    // A second touch with another date overwrites the stamps that the record expects to find.
    ASSERT_EQ(TouchEntries(T.Archive, DateOnly(2012, 5, 6), {}).Outcome, TTouchOutcome::Completed);
    const TBytes Retouched = ReadBytes(T.Archive);
    const TUndoResult Refused = UndoTouch(T.Record);
    EXPECT_EQ(Refused.Outcome, TTouchOutcome::JournalMismatch);
    EXPECT_TRUE(Refused.ArchiveChanged);
    EXPECT_EQ(ReadBytes(T.Archive), Retouched);
  }
  {
    // Moved with its record: the archive is named anew.
    const TTouched T;
    const std::string Moved = T.Dir.Path("moved.zip");
    std::filesystem::rename(PathOf(T.Archive), PathOf(Moved));
    // The record names the archive by its old path, where nothing lies now. The second argument
    // replaces that path.
    EXPECT_EQ(UndoTouch(T.Record).Outcome, TTouchOutcome::OpenFailure);
    EXPECT_EQ(UndoTouch(T.Record, Moved).Outcome, TTouchOutcome::Completed);
    EXPECT_EQ(ReadBytes(Moved), T.Before);
  }
  {
    TTempDir Dir;
    const TUndoResult NoRecord = UndoTouch(Dir.Write("not.undo", BytesOf("no record at all")));
    // The outcome is the same as for a failed read; only NotARecord tells the two apart.
    EXPECT_TRUE(NoRecord.NotARecord);
    EXPECT_EQ(NoRecord.Outcome, TTouchOutcome::ReadFailure);
  }
}
