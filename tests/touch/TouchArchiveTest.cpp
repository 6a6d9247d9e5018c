// The touch of one archive on real files: the walk, then, after a completed walk only,
// the archive's own time; and the one message that applies.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "tests/support/DateTimes.h"
#include "tests/support/FileClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "touch/ArchiveState.h"
#include "touch/TouchArchive.h"
#include "touch/Undo.h"

namespace {

const TCalendarTime OldLocal{.Year = 2004, .Month = 3, .Day = 5, .Hour = 16, .Minute = 40, .Second = 27};

}  // namespace

TEST(TouchArchive, SetsTheArchivesTimeOnlyAfterACompletedWalk) {
  const TBytes Archive = TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build();
  const struct {
    const char* What;
    TBytes Bytes;
    TStampChoice Options;
    TTouchOutcome Outcome;
    std::optional<bool> ArchiveTime;
    TArchiveMessage Message;
  } Cases[] = {
      {"completed", Archive, DateOnly(2011, 1, 2), TTouchOutcome::Completed, true, TArchiveMessage::None},
      {"not an archive", BytesOf("plain text"), DateOnly(2011, 1, 2), TTouchOutcome::ReadFailure, std::nullopt,
       TArchiveMessage::NotZIP},
      // The entries keep stamps they cannot hold; a file time cannot hold the year either.
      {"archive time not set", Archive, DateOnly(1500, 1, 2), TTouchOutcome::Completed, false,
       TArchiveMessage::TouchError},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", C.Bytes);
    ASSERT_TRUE(SetLastWriteLocal(Path, OldLocal));
    const int64_t Before = LastWriteUnixSeconds(Path);
    const TArchiveTouchResult Result = TouchArchive({.ArchivePath = Path, .Stamp = C.Options, .ArchiveTime = true});
    EXPECT_EQ(Result.Outcome, C.Outcome);
    EXPECT_EQ(Result.ArchiveTime, C.ArchiveTime);
    EXPECT_EQ(Result.Message, C.Message);
    if (C.ArchiveTime != true) {
      EXPECT_EQ(LastWriteUnixSeconds(Path), Before);
    }
  }
}

// What is gone or a folder by now (deleted or replaced since the window listed it) is named
// as such by a touch and an undo alike, and nothing is opened.
TEST(TouchArchive, AnArchiveOrRecordGoneOrAFolderIsNamedSo) {
  TTempDir Dir;
  const std::string Missing = Dir.Path("missing.zip"), Folder = Dir.Folder("folder.zip");
  const std::string File = Dir.Write("plain.zip", BytesOf("plain text"));
  const struct {
    std::string Path;
    TArchiveMessage Message;
  } Cases[] = {{Missing, TArchiveMessage::NotFound}, {Folder, TArchiveMessage::NotRegular}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    EXPECT_EQ(PathMessage(C.Path), C.Message);
    const TArchiveTouchResult Result =
        TouchArchive({.ArchivePath = C.Path, .Stamp = DateOnly(2011, 1, 2), .ArchiveTime = true});
    EXPECT_EQ(Result.Outcome, TTouchOutcome::OpenFailure);
    EXPECT_EQ(Result.ArchiveTime, std::nullopt);
    EXPECT_EQ(Result.Message, C.Message);
    const TUndoResult Undo{.Outcome = TTouchOutcome::OpenFailure, .Archive = C.Path};
    EXPECT_EQ(UndoMessage(Undo, File), C.Message);
  }
  EXPECT_EQ(PathMessage(File), TArchiveMessage::None);
  EXPECT_EQ(UndoMessage(UndoTouch(Missing, File), Missing), TArchiveMessage::RecordGone);
  EXPECT_EQ(UndoMessage(UndoTouch(File, File), File), TArchiveMessage::NotARecord);
  EXPECT_EQ(UndoMessage({.Outcome = TTouchOutcome::JournalMismatch, .ArchiveChanged = true}, File),
            TArchiveMessage::ArchiveChanged);
}

// The undo puts the archive's old time back only when no one wrote the archive since the
// touch; otherwise the time of the undo's own write stays, so that the other change shows.
TEST(TouchArchive, UndoPutsTheOldTimeBackOnlyIntoAnArchiveNotWrittenSince) {
  const TBytes Bytes =
      TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Add({.Name = "b.txt", .Data = BytesOf("b")}).Build();
  for (const bool WrittenSince : {false, true}) {
    SCOPED_TRACE(WrittenSince);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", Bytes), Record = Dir.Path("a.undo");
    ASSERT_TRUE(SetLastWriteLocal(Path, OldLocal));
    const int64_t Before = LastWriteUnixSeconds(Path);
    TTouchRequest Request{.ArchivePath = Path, .Stamp = DateOnly(2011, 1, 2)};
    Request.Entries = TNamedEntries{[](const std::string& Name) { return Name == "a.txt"; }};
    Request.Settings.UndoFile = Record;
    ASSERT_EQ(TouchArchive(Request).Outcome, TTouchOutcome::Completed);
    const std::optional<TArchiveState> Touched = ArchiveStateOf(Path);
    ASSERT_TRUE(Touched);
    const int64_t TouchedAt = Touched->LastWrite;
    if (WrittenSince) {
      // Another program's touch of the other entry, at a time of its own.
      Request.Entries = TNamedEntries{[](const std::string& Name) { return Name == "b.txt"; }};
      Request.Settings.UndoFile.clear();
      Request.ArchiveTime = true;
      Request.Stamp = DateOnly(2015, 6, 7);
      ASSERT_EQ(TouchArchive(Request).Outcome, TTouchOutcome::Completed);
    }
    const TUndoResult Undone = UndoTouch(Record, Path, TouchedAt);
    ASSERT_EQ(Undone.Outcome, TTouchOutcome::Completed);
    EXPECT_EQ(Undone.TimeKept, WrittenSince);
    if (WrittenSince) {
      EXPECT_NE(LastWriteUnixSeconds(Path), Before);
      EXPECT_GT(LastWriteUnixSeconds(Path), LastWriteUnixSeconds(Record) - 60);  // the undo's write, now
    } else {
      EXPECT_EQ(LastWriteUnixSeconds(Path), Before);
    }
  }
}
