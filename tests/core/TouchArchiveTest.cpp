// The touch of one archive on real files: the walk, then, after a completed walk only,
// the archive's own time; and the one message that applies.
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "tests/support/DateTimes.h"
#include "tests/support/FileClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "touch/TouchArchive.h"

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

TEST(TouchArchive, AMissingArchiveIsAnOpenError) {
  TTempDir Dir;
  const TArchiveTouchResult Result =
      TouchArchive({.ArchivePath = Dir.Path("missing.zip"), .Stamp = DateOnly(2011, 1, 2), .ArchiveTime = true});
  EXPECT_EQ(Result.Outcome, TTouchOutcome::OpenFailure);
  EXPECT_EQ(Result.ArchiveTime, std::nullopt);
  EXPECT_EQ(Result.Message, TArchiveMessage::OpenError);
}
