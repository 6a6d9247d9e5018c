// The journal of a touch: what it records, how the next open reads it back, and the undo
// that its kept record allows.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FaultInjection.h"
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

TJournalRegion Region(uint64_t Offset, std::vector<uint8_t> Old, std::vector<uint8_t> New) {
  TJournalRegion R{Offset, Old.size()};
  std::copy(Old.begin(), Old.end(), R.Old.begin());
  std::copy(New.begin(), New.end(), R.New.begin());
  return R;
}

bool SameRegion(const TJournalRegion& A, const TJournalRegion& B) {
  return A.Offset == B.Offset && A.Length == B.Length &&
         std::equal(A.Old.begin(), A.Old.begin() + A.Length, B.Old.begin()) &&
         std::equal(A.New.begin(), A.New.begin() + A.Length, B.New.begin());
}

// Regions as touches make them: runs of equal stamps, times of other widths between, gaps
// of every size up to far past 32 bits.
std::vector<TJournalRegion> Regions() {
  std::vector<TJournalRegion> Result;
  uint64_t At = 10;
  for (int I = 0; I < 300; ++I) {
    Result.push_back(Region(At, {1, 2, 3, 4}, {5, 6, 7, 8}));
    if (I % 7 == 0) Result.push_back(Region(At + 40, {9, 9, 9, 9, 0, 0, 0, 0}, {uint8_t(I), 1, 2, 3, 4, 5, 6, 7}));
    if (I % 11 == 0) Result.push_back(Region(At + 60, {uint8_t(I)}, {0}));
    At += I == 150 ? uint64_t{1} << 40 : 64 + I * 13;
  }
  return Result;
}

TJournalHead Head() { return {"/some/where/a.zip", uint64_t{1} << 42, 1'700'000'000'123'456'789}; }

void WriteJournal(const std::string& Path, const std::vector<TJournalRegion>& Regions) {
  TFileHandle File;
  ASSERT_TRUE(File.Open(Path, TOpenMode::Create));
  TJournalWriter Writer(File, Head());
  for (const auto& R : Regions) ASSERT_TRUE(Writer.Add(R.Offset, R.Old.data(), R.New.data(), R.Length));
  ASSERT_TRUE(Writer.Finish(true));
}

TJournalReader::TState StateOf(const std::string& Path) {
  TFileHandle File;
  EXPECT_TRUE(File.Open(Path, TOpenMode::Read));
  TJournalReader Reader(File);
  TJournalReader::TState State{};
  EXPECT_TRUE(Reader.Check(State));
  return State;
}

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

// The last-write time as the journal's head keeps it.
int64_t LastWriteOf(const std::string& Path) {
  TFileHandle File;
  EXPECT_TRUE(File.Open(Path, TOpenMode::Read));
  return File.LastWriteTime().value_or(0);
}
void SetLastWrite(const std::string& Path, int64_t Time) {
  TFileHandle File;
  ASSERT_TRUE(File.Open(Path, TOpenMode::ReadWrite));
  ASSERT_TRUE(File.SetLastWriteTime(Time));
}

// An archive, what a touch makes of it, and that touch's record.
struct TTouched {
  TTempDir Dir;
  std::string Archive = Dir.Write("a.zip", SmallArchive());
  std::string Record = Dir.Path("a.undo");
  TBytes Before = ReadBytes(Archive), After;
  TFileTimes TimesBefore = ReadFileTimes(Archive);
  int64_t TimeBefore = LastWriteOf(Archive);

  TTouched() {
    const TTouchResult Result = TouchEntries(Archive, NewDate, {}, {.UndoFile = Record});
    EXPECT_EQ(Result.Outcome, TTouchOutcome::Completed);
    After = ReadBytes(Archive);
    EXPECT_NE(After, Before);
    EXPECT_FALSE(Exists(JournalPathOf(Archive)));
  }
  // The record laid beside the archive, as a touch that was cut short leaves it: an
  // archive it never wrote keeps its time too.
  void Unfinished(const TBytes& Holding) const {
    WriteBytes(Archive, Holding);
    if (Holding == Before) SetLastWrite(Archive, TimeBefore);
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
    for (int Pass = 0; Pass < 2; ++Pass, Reader.Rewind()) {
      TJournalRegion Read;
      for (const auto& R : Written) {
        ASSERT_TRUE(Reader.Next(Read));
        ASSERT_TRUE(SameRegion(Read, R)) << R.Offset;
      }
      EXPECT_FALSE(Reader.Next(Read));
      EXPECT_TRUE(Reader.AtEnd());
    }
  }
  // Cut anywhere it is a journal cut short; with any byte changed, no whole journal.
  const TBytes Whole = ReadBytes(Path);
  for (size_t Length = 0; Length < Whole.size(); Length += 1 + Length / 16) {
    WriteBytes(Path, TBytes(Whole.begin(), Whole.begin() + static_cast<ptrdiff_t>(Length)));
    EXPECT_EQ(StateOf(Path), TJournalReader::TState::CutShort) << "cut at " << Length;
  }
  for (const size_t At : {size_t{3}, size_t{40}, Whole.size() / 2, Whole.size() - 5, Whole.size() - 1}) {
    TBytes Spoilt = Whole;
    Spoilt[At] ^= 0x10;
    WriteBytes(Path, Spoilt);
    EXPECT_NE(StateOf(Path), TJournalReader::TState::Complete) << "byte " << At;
  }
}

// Headers as touches meet them: one stamp for all, or the extra field's times taking turns
// with the stamps, each entry two seconds younger than the one before, given one new time
// or a new date that keeps each time of day. A region costs a byte, whatever the kinds.
TEST(Journal, NeighbouringHeadersCostAByteARegionWhateverTheirKindsTakeTurns) {
  const auto Le = [](uint64_t Value, size_t Length) {
    std::vector<uint8_t> Bytes(Length);
    for (auto& B : Bytes) B = static_cast<uint8_t>(Value), Value >>= 8;
    return Bytes;
  };
  const struct {
    const char* What;
    std::vector<size_t> Widths;  // the regions of a header, a stamp first
    bool KeepsTimeOfDay;
  } Cases[] = {{"one stamp for all", {4}, false},
               {"stamps and UT times", {4, 4}, false},
               {"stamps and UT times, a new date", {4, 4}, true},
               {"stamps, UT times and access times, a new date", {4, 4, 4}, true},
               {"stamps and NTFS times", {4, 8, 8, 8}, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Path = Dir.Path("j");
    std::vector<TJournalRegion> Run;
    const size_t Headers = 100'000;
    const bool Rising = C.Widths.size() > 1;
    for (uint64_t I = 0, At = 0; I < Headers; ++I, At += 70)
      for (size_t K = 0; K < C.Widths.size(); ++K) {
        const uint64_t Old = (K == 0 ? 0x50215000 : 1'600'000'000 + K) + (Rising ? 2 * I : 0);
        const uint64_t New = C.KeepsTimeOfDay ? Old + 86'400 : 0x3E210000 + K;
        Run.push_back(Region(K == 0 ? At : At + 20 + 8 * K, Le(Old, C.Widths[K]), Le(New, C.Widths[K])));
      }
    WriteJournal(Path, Run);
    EXPECT_LE(std::filesystem::file_size(PathOf(Path)), 1.01 * static_cast<double>(Run.size()) + 100);
  }
}

// Where no journal is kept beside the archive, its regions stay in memory; past the limit
// they go to a temporary file, whose failure is the writer's, with the system's reason.
TEST(Journal, WithoutAJournalBesideTheArchiveTheRegionsStayInMemoryUpToTheLimit) {
  // Regions that share nothing: each costs its bytes in full.
  uint64_t Seed = 1;
  const auto Next = [&] {
    TJournalRegion R{0, 8};
    for (auto& B : R.Old) B = static_cast<uint8_t>(Seed >> 56), Seed = Seed * 6364136223846793005u + 1;
    for (auto& B : R.New) B = static_cast<uint8_t>(Seed >> 56), Seed = Seed * 6364136223846793005u + 1;
    return R;
  };
  const size_t PastLimit = KeptJournalLimit / 16 + 1000;
  for (const bool Usable : {true, false}) {
    SCOPED_TRACE(Usable);
    // The temporary file cannot be made: its open is the first call to the system.
    TFaultPlan Plan{.FaultAt = Usable ? 0u : 1u, .Layer = TFaultLayer::System};
    TFaultInjection Faults(Plan);
    TFileHandle File;
    TJournalWriter Writer(File, Head(), true);
    std::vector<TJournalRegion> Written;
    for (size_t I = 0; I < PastLimit; ++I) {
      TJournalRegion R = Next();
      R.Offset = 20 * I;
      if (!Writer.Add(R.Offset, R.Old.data(), R.New.data(), R.Length)) break;
      Written.push_back(R);
      if (I == 1000) {
        EXPECT_FALSE(File.IsOpen());
        EXPECT_TRUE(Writer.Kept());
        EXPECT_EQ(Plan.Calls, 0u);
      }
    }
    if (!Usable) {
      EXPECT_GT(Written.size(), KeptJournalLimit / 18);
      EXPECT_LT(Written.size(), PastLimit);
      EXPECT_EQ(Writer.Error().Code, InjectedSystemError().Code);
      continue;
    }
    ASSERT_TRUE(Writer.Finish(false));
    EXPECT_TRUE(File.IsOpen());
    EXPECT_FALSE(Writer.Kept());
    TJournalReader Reader(File);
    TJournalReader::TState State;
    ASSERT_TRUE(Reader.Check(State));
    ASSERT_EQ(State, TJournalReader::TState::Complete);
    TJournalRegion Read;
    for (const auto& R : Written) {
      ASSERT_TRUE(Reader.Next(Read));
      ASSERT_TRUE(SameRegion(Read, R)) << R.Offset;
    }
  }
}

TEST(Journal, TheNextOpenPutsBackAnUnfinishedTouchOnlyIntoTheArchiveItWasWrittenFor) {
  struct TCase {
    const char* What;
    TBytes (*Holding)(const TTouched&);
    TRecoveryState State;
    bool Restored;  // the archive is as before the touch, and the journal gone
  };
  const TCase Cases[] = {
      {"cut short half way",
       [](const TTouched& T) {
         TBytes Half = T.Before;
         std::copy(T.After.begin(), T.After.begin() + static_cast<ptrdiff_t>(T.After.size() / 2), Half.begin());
         return Half;
       },
       TRecoveryState::RolledBack, true},
      {"cut short at the end", [](const TTouched& T) { return T.After; }, TRecoveryState::RolledBack, true},
      {"killed before its first write", [](const TTouched& T) { return T.Before; }, TRecoveryState::Clean, true},
      {"changed since, where the touch wrote",
       [](const TTouched& T) {
         TBytes Changed = T.After;
         for (size_t I = 0; I < Changed.size(); ++I)
           if (Changed[I] != T.Before[I]) Changed[I] ^= 0xFF;
         return Changed;
       },
       TRecoveryState::Mismatch, false},
      {"grown since",
       [](const TTouched& T) {
         TBytes Grown = T.After;
         Grown.push_back(0);
         return Grown;
       },
       TRecoveryState::Mismatch, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TTouched T;
    const TBytes Holding = C.Holding(T);
    T.Unfinished(Holding);
    EXPECT_EQ(RecoverArchive(T.Archive).State, C.State);
    if (C.Restored) {
      EXPECT_EQ(ReadBytes(T.Archive), T.Before);
      EXPECT_FALSE(Exists(JournalPathOf(T.Archive)));
    } else {
      EXPECT_EQ(ReadBytes(T.Archive), Holding);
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
  Cut.erase(Cut.end() - 3, Cut.end());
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
    EXPECT_EQ(ReadFileTimes(T.Archive).LastWrite, T.TimesBefore.LastWrite);
    EXPECT_FALSE(Exists(JournalPathOf(T.Archive)));
    // Undone once, the archive no longer holds what the touch wrote.
    EXPECT_TRUE(UndoTouch(T.Record).ArchiveChanged);
    EXPECT_EQ(ReadBytes(T.Archive), T.Before);
  }
  {
    const TTouched T;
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
    EXPECT_EQ(UndoTouch(T.Record).Outcome, TTouchOutcome::OpenFailure);
    EXPECT_EQ(UndoTouch(T.Record, Moved).Outcome, TTouchOutcome::Completed);
    EXPECT_EQ(ReadBytes(Moved), T.Before);
  }
  {
    TTempDir Dir;
    const TUndoResult NoRecord = UndoTouch(Dir.Write("not.undo", BytesOf("no record at all")));
    EXPECT_TRUE(NoRecord.NotARecord);
    EXPECT_EQ(NoRecord.Outcome, TTouchOutcome::ReadFailure);
  }
}

namespace {

// A journal's bytes laid out by hand: the head, the records as given, the end record with
// Count, and the CRC-32 of all before it.
TBytes HandJournal(uint64_t ArchiveLength, int64_t LastWrite, const TBytes& Records, uint64_t Count,
                   uint32_t Version = 1) {
  TBytes J = BytesOf("STAMPJNL");
  PutLE32(J, Version);
  PutLE64(J, ArchiveLength);
  PutLE64(J, static_cast<uint64_t>(LastWrite));
  PutLE16(J, 1);
  J.push_back('a');
  J.insert(J.end(), Records.begin(), Records.end());
  J.push_back(0);
  PutLE64(J, Count);
  PutLE32(J, Crc32(J));
  return J;
}

// One region's record: its length in the tag, the gap from the previous region, its bytes.
TBytes Record(uint8_t Tag, const TBytes& Gap, size_t Length) { return TBytes(1, Tag) + Gap + TBytes(2 * Length, 0x5A); }

}  // namespace

// A touch's journal as version 1 wrote it, which users may still hold as a record or find
// left by a kill: bytes as the previous region's, of the same length, or as they are.
TEST(Journal, AJournalOfTheFirstVersionReadsAsItWasWritten) {
  const TBytes Records = TBytes{0x04, 10, 1, 2, 3, 4, 5, 6, 7, 8} + TBytes{0xC4, 60} +
                         TBytes{0x08, 2, 9, 9, 9, 9, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8} +
                         TBytes{0x48, 0, 8, 7, 6, 5, 4, 3, 2, 1} + TBytes{0x88, 0, 7, 7, 7, 7, 7, 7, 7, 7} +
                         TBytes{0x04, 1, 4, 3, 2, 1, 4, 3, 2, 1};
  const std::vector<TJournalRegion> Expected{Region(10, {1, 2, 3, 4}, {5, 6, 7, 8}),
                                             Region(74, {1, 2, 3, 4}, {5, 6, 7, 8}),
                                             Region(80, {9, 9, 9, 9, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}),
                                             Region(88, {9, 9, 9, 9, 0, 0, 0, 0}, {8, 7, 6, 5, 4, 3, 2, 1}),
                                             Region(96, {7, 7, 7, 7, 7, 7, 7, 7}, {8, 7, 6, 5, 4, 3, 2, 1}),
                                             Region(105, {4, 3, 2, 1}, {4, 3, 2, 1})};
  TTempDir Dir;
  const std::string Path = Dir.Write("j", HandJournal(1000, 5, Records, Expected.size()));
  TFileHandle File;
  ASSERT_TRUE(File.Open(Path, TOpenMode::Read));
  TJournalReader Reader(File);
  TJournalReader::TState State;
  ASSERT_TRUE(Reader.Check(State));
  ASSERT_EQ(State, TJournalReader::TState::Complete);
  EXPECT_EQ(Reader.Head().ArchiveLength, 1000u);
  TJournalRegion Read;
  for (const auto& R : Expected) {
    ASSERT_TRUE(Reader.Next(Read));
    EXPECT_TRUE(SameRegion(Read, R)) << R.Offset;
  }
  EXPECT_FALSE(Reader.Next(Read));
  EXPECT_TRUE(Reader.AtEnd());
}

// Whatever lies at the journal's name, beside the archive as the touch found it, half
// written or wholly written: nothing crashes, and the next open either makes the archive
// wholly as it was, or leaves the archive and the file as they are and says why. A half
// written archive is never taken for a whole one.
TEST(Journal, NoFileAtTheJournalsNameMakesAHalfWrittenArchivePassForWhole) {
  const TTouched T;
  const TBytes Journal = ReadBytes(T.Record);
  // Half written: the first half of the bytes the touch changed.
  std::vector<size_t> Changed;
  for (size_t I = 0; I < T.After.size(); ++I)
    if (T.After[I] != T.Before[I]) Changed.push_back(I);
  ASSERT_GE(Changed.size(), 4u);
  TBytes Half = T.Before;
  for (size_t I = 0; I < Changed.size() / 2; ++I) Half[Changed[I]] = T.After[Changed[I]];
  const struct {
    const char* What;
    const TBytes& Bytes;
    bool Written;  // then its time is later than the journal's own
  } Archives[] = {{"original", T.Before, false}, {"half written", Half, true}, {"wholly written", T.After, true}};
  // The archive's bytes, and its time as the touch's writes leave it: the journal's own and
  // a second, or as it was before the touch.
  const auto Lay = [&](const TBytes& Bytes, bool Written, const TBytes& JournalBytes) {
    WriteBytes(T.Archive, Bytes);
    WriteBytes(JournalPathOf(T.Archive), JournalBytes);
    SetLastWrite(T.Archive, Written ? LastWriteOf(JournalPathOf(T.Archive)) + 1'000'000'000 : T.TimeBefore);
  };

  std::vector<std::pair<std::string, TBytes>> Files;
  for (size_t Length = 0; Length < Journal.size(); ++Length)
    Files.push_back({"cut at " + std::to_string(Length), TBytes(Journal.begin(), Journal.begin() + Length)});
  for (size_t At = 0; At < Journal.size(); ++At)
    for (const uint8_t Flip : {0x01, 0x80, 0xFF}) {
      TBytes Spoilt = Journal;
      Spoilt[At] ^= Flip;
      Files.push_back({"byte " + std::to_string(At) + " ^ " + std::to_string(Flip), Spoilt});
    }
  // Lengths, counts and offsets at and past their limits, each with a right CRC.
  const uint64_t Length = T.Before.size();
  const int64_t Time = T.TimeBefore;
  const TBytes TenBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  const TBytes Edge{static_cast<uint8_t>(((Length - 8) & 0x7F) | 0x80), static_cast<uint8_t>((Length - 8) >> 7)};
  const TBytes PastEdge{static_cast<uint8_t>(((Length - 7) & 0x7F) | 0x80), static_cast<uint8_t>((Length - 7) >> 7)};
  ASSERT_LT(Length, 1u << 14);
  Files.insert(Files.end(),
               {{"a region of 8 bytes", HandJournal(Length, Time, Record(8, {10}, 8), 1)},
                {"a region of 9 bytes", HandJournal(Length, Time, Record(9, {10}, 9), 1)},
                {"a region of 63 bytes", HandJournal(Length, Time, Record(63, {10}, 63), 1)},
                {"a region that ends the archive", HandJournal(Length, Time, Record(8, Edge, 8), 1)},
                {"a region one past the archive", HandJournal(Length, Time, Record(8, PastEdge, 8), 1)},
                {"a gap of ten bytes past 64 bits", HandJournal(Length, Time, Record(4, TenBytes, 4), 1)},
                {"a gap of eleven bytes", HandJournal(Length, Time, Record(4, TBytes(10, 0x80) + TBytes{0}, 4), 1)},
                {"as before with nothing before", HandJournal(Length, Time, TBytes{0xC4, 10}, 1)},
                {"a tag of no length", HandJournal(Length, Time, TBytes{0x40}, 0)},
                {"a version to come", HandJournal(Length, Time, {}, 0, 3)},
                {"a reference with nothing before", HandJournal(Length, Time, TBytes{0x09, 10, 1, 2, 3, 4}, 1, 2)},
                {"a reference past the regions before",
                 HandJournal(Length, Time, Record(0x08, {10}, 1) + Record(0x08, {1}, 1) + TBytes{0x03, 1}, 3, 2)},
                {"new bytes in no form there is",
                 HandJournal(Length, Time, Record(0x20, {10}, 4) + TBytes{0x61, 1, 1, 2, 3, 4}, 2, 2)},
                {"a region of 9 bytes without a reference", HandJournal(Length, Time, Record(0x48, {10}, 9), 1, 2)},
                {"a difference wider than the region",
                 HandJournal(Length, Time, Record(0x08, {10}, 1) + TBytes{0x39, 0, 0x80, 0x02}, 2, 2)},
                {"one region more than counted", HandJournal(Length, Time, Record(4, {10}, 4), 0)},
                {"one region fewer than counted", HandJournal(Length, Time, Record(4, {10}, 4), 2)},
                {"the count past 64 bits", HandJournal(Length, Time, {}, UINT64_MAX)},
                {"a byte after the CRC", HandJournal(Length, Time, {}, 0) + TBytes{0}},
                {"a path longer than the file", TBytes(Journal.begin(), Journal.begin() + 28) + TBytes{0xFF, 0xFF}},
                {"no journal at all", BytesOf("PK\3\4 an archive, say")}});

  for (const auto& A : Archives)
    for (const auto& [What, Bytes] : Files) {
      SCOPED_TRACE(std::string(A.What) + ", " + What);
      Lay(A.Bytes, A.Written, Bytes);
      const std::string Path = JournalPathOf(T.Archive);
      const TRecoveryState State = RecoverArchive(T.Archive).State;
      if (State == TRecoveryState::Clean || State == TRecoveryState::RolledBack) {
        ASSERT_EQ(ReadBytes(T.Archive), T.Before);
        ASSERT_FALSE(Exists(Path));
      } else {
        ASSERT_TRUE(State == TRecoveryState::Damaged || State == TRecoveryState::Mismatch) << static_cast<int>(State);
        ASSERT_EQ(ReadBytes(T.Archive), A.Bytes);
        ASSERT_EQ(ReadBytes(Path), Bytes);
        std::filesystem::remove(PathOf(Path));
      }
    }
  // The journal itself, whole: the archive goes back from wherever the touch got.
  for (const auto& A : Archives) {
    SCOPED_TRACE(A.What);
    Lay(A.Bytes, A.Written, Journal);
    EXPECT_EQ(RecoverArchive(T.Archive).State, A.Written ? TRecoveryState::RolledBack : TRecoveryState::Clean);
    EXPECT_EQ(ReadBytes(T.Archive), T.Before);
    EXPECT_EQ(LastWriteOf(T.Archive), T.TimeBefore);
  }
}
