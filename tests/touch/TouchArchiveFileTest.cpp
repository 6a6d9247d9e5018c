#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/FileTimes.h"
#include "tests/support/DateTimes.h"
#include "tests/support/FileClock.h"
#include "tests/support/FixedZone.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempDir.h"
#include "touch/TouchArchiveFile.h"

namespace {

// 5 March 2004 16:40:27.350, local time.
const TCalendarTime OldLocal{
    .Year = 2004, .Month = 3, .Day = 5, .Hour = 16, .Minute = 40, .Second = 27, .Millisecond = 350};

class TouchArchiveFile_ : public ::testing::Test {
protected:
  // Natively a zone with daylight saving; the checks that hold in any zone run under Wine.
  TFixedZone Zone{CentralEuropeanZone};

  std::string Archive(const TTempDir& Dir) {
    const std::string Text = "not even an archive: only its time counts";
    const std::string Path = Dir.Write("a.zip", TBytes(Text.begin(), Text.end()));
    EXPECT_TRUE(SetLastWriteLocal(Path, OldLocal));
    return Path;
  }
};

}  // namespace

TEST_F(TouchArchiveFile_, SetsTheComposedLocalTimeToTheSecond) {
  struct TCase {
    const char* What;
    TStampParts Options;
    TCalendarTime Local;
    int64_t UtcInTestZone;  // the moment under the native test's zone
  } Cases[] = {
      // Across the change to summer time: the local time of day stays.
      {"date only",
       DateOnly(2001, 6, 1),
       {.Year = 2001, .Month = 6, .Day = 1, .Hour = 16, .Minute = 40, .Second = 27},
       991'406'427},
      {"time only, odd second kept",
       TimeOnly(9, 5, 7),
       {.Year = 2004, .Month = 3, .Day = 5, .Hour = 9, .Minute = 5, .Second = 7},
       1'078'473'907},
      {"both, 23:59:59.9996 carried into the next day",
       {.ModifyDate = true, .NewDate = Date(2010, 7, 15), .ModifyTime = true, .NewTime = 86'399'999.6 / 86'400'000.0},
       {.Year = 2010, .Month = 7, .Day = 16},
       1'279'231'200},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Path = Archive(Dir);
    const TFileTimes Before = ReadFileTimes(Path);
    ASSERT_TRUE(TouchArchiveFile(Path, C.Options));
    const TFileTimes After = ReadFileTimes(Path);
    // Wine on Linux keeps no creation time of its own and reports the last-write time
    // in its place; Windows keeps one, and it must stay.
    if (Before.Creation != Before.LastWrite) {
      EXPECT_EQ(After.Creation, Before.Creation);
    }
    EXPECT_EQ(After.Access, Before.Access);

    const auto Local = DateTimeToCalendar(FileLastWriteLocal(Path).value());
    ASSERT_TRUE(Local);
    EXPECT_EQ(
        std::tie(Local->Year, Local->Month, Local->Day, Local->Hour, Local->Minute, Local->Second, Local->Millisecond),
        std::tie(C.Local.Year, C.Local.Month, C.Local.Day, C.Local.Hour, C.Local.Minute, C.Local.Second,
                 C.Local.Millisecond));
#ifndef _WIN32
    EXPECT_EQ(LastWriteUnixSeconds(Path), C.UtcInTestZone);
    EXPECT_EQ(After.LastWrite % 1'000'000'000, 0);
#endif
  }
}

// A moment given as such is the file's time in any zone, Wine's too; a check compares it.
TEST_F(TouchArchiveFile_, SetsAnInstantAsItIs) {
  TTempDir Dir;
  const std::string Path = Archive(Dir);
  const TStampInstant Options{.DateTime = Date(2023, 11, 14) + Time(22, 13, 20), .Seconds = 1'700'000'000};
  EXPECT_EQ(ArchiveFileTimeChanges(Path, Options), true);
  const TFileTimes Before = ReadFileTimes(Path);
  ASSERT_TRUE(TouchArchiveFile(Path, Options));
  EXPECT_EQ(FileLastWriteUnix(Path), 1'700'000'000);
  EXPECT_EQ(ReadFileTimes(Path).Access, Before.Access);
  EXPECT_EQ(ArchiveFileTimeChanges(Path, Options), false);
}

TEST_F(TouchArchiveFile_, FailsAndLeavesTheTime) {
  TTempDir Dir;
  const std::string Path = Archive(Dir);
  const TFileTimes Before = ReadFileTimes(Path);
  EXPECT_FALSE(TouchArchiveFile(Path, DateOnly(1600, 6, 1)));
  EXPECT_EQ(ReadFileTimes(Path), Before);
  {
    THeldFile Holder(Path);
    ASSERT_TRUE(Holder.Holding());
    EXPECT_FALSE(TouchArchiveFile(Path, DateOnly(2001, 6, 1)));
  }
  EXPECT_EQ(ReadFileTimes(Path), Before);

  std::filesystem::permissions(
      Path,
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove);
  EXPECT_FALSE(TouchArchiveFile(Path, DateOnly(2001, 6, 1)));
  EXPECT_EQ(ReadFileTimes(Path), Before);
  EXPECT_FALSE(TouchArchiveFile(Dir.Path("missing.zip"), DateOnly(2001, 6, 1)));
}
