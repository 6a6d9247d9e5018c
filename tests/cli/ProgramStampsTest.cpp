/*
 * Runs the built program on small archives made in memory and checks what its touch command does
 * with stamps: moving them by an amount, keeping them for a stated reason, only reading them, and
 * choosing entries by name. A test writes an archive into a temporary folder, runs touch through
 * Stampora, and compares the exit status, the printed text or JSON, and often the times a second
 * run, the list command, reads back. Counts are of headers, not entries: an entry has a local and
 * a central header, so touching one entry counts as 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <tuple>

#include "tests/cli/ProgramRunning.h"
#include "platform/FileSystem.h"
#include "tests/support/FileClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

// Packs a date and time into the 32-bit DOS stamp: the years since 1980 on top, then month, day,
// hour, minute and half the seconds. An odd second is lost (11 is stored as 5 and reads back as
// 10), so the calls below keep to even ones. Nothing is masked, so a value out of its range would
// spill into the next field.
uint32_t Stamp(int Y, int Mo, int D, int H, int Mi, int S) {
  // From 2044 on the year reaches int's sign bit (64 << 25 is 2^31). The cast turns the result
  // back into the unsigned value, which the entry of 2099 below depends on.
  return static_cast<uint32_t>((Y - 1980) << 25 | Mo << 21 | D << 16 | H << 11 | Mi << 5 | S / 2);
}

// The entries' times as the listing gives them, in ISO form.
std::vector<std::string> ListedTimes(const std::string& Archive) {
  // The times keep the listing's order, which callers compare place by place. An unreadable stamp
  // is null in the JSON, and converting null to a string throws, so archives given here need
  // readable stamps.
  std::vector<std::string> Times;
  const auto Document = nlohmann::json::parse(Stampora({"list", "--json", Archive}).Out);
  for (const auto& E : Document["archives"][0]["entries"]) Times.push_back(E["time"]);
  return Times;
}

TBytes OneEntry(uint32_t S) { return TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a"), .Stamp = S}).Build(); }

}  // namespace

TEST(ProgramShift, MovesEachStampByTheAmount) {
  // Several results cross a border where a carry counts: 23:30 plus an hour is 00:30 on the next
  // day, and three days after 28 February 2005, not a leap year, is 3 March. One sign covers the
  // whole amount: -1d2:00 takes 22:00 on the 28th back a day and two more hours, to 20:00 on the
  // 27th.
  const struct {
    uint32_t Old;
    std::string Shift, New;
  } Cases[] = {
      {Stamp(2005, 6, 7, 8, 9, 10), "-01:00", "2005-06-07T07:09:10"},
      {Stamp(2005, 6, 7, 8, 9, 10), "+02:30:20", "2005-06-07T10:39:30"},
      {Stamp(2005, 6, 7, 23, 30, 0), "01:00", "2005-06-08T00:30:00"},
      {Stamp(2005, 3, 1, 1, 0, 0), "-02:00", "2005-02-28T23:00:00"},
      {Stamp(2005, 2, 28, 22, 0, 0), "+3d", "2005-03-03T22:00:00"},
      {Stamp(2005, 2, 28, 22, 0, 0), "-1d2:00", "2005-02-27T20:00:00"},
      // Each reads one way only: hours first, days with their marker.
      {Stamp(2005, 6, 7, 8, 0, 0), "1:02:00", "2005-06-07T09:02:00"},
      {Stamp(2005, 6, 7, 8, 0, 0), "01:02:00", "2005-06-07T09:02:00"},
      {Stamp(2005, 6, 7, 8, 0, 0), "+2:00:00", "2005-06-07T10:00:00"},
      {Stamp(2005, 6, 7, 8, 0, 0), "-2:00", "2005-06-07T06:00:00"},
      {Stamp(2004, 2, 28, 22, 0, 0), "-10:01:00:00", "2004-02-18T21:00:00"},
      {Stamp(2005, 12, 31, 23, 59, 58), "+00:00:02", "2006-01-01T00:00:00"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Shift);
    // Each case needs its own copy, because shifts add up on an archive that is touched twice.
    TTempDir Dir;
    const std::string Archive = Dir.Write("s.zip", OneEntry(C.Old));
    const auto Run = Stampora({"touch", "--shift=" + C.Shift, Archive});
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(ListedTimes(Archive), std::vector<std::string>{C.New});
  }
}

TEST(ProgramShift, CombinesWithOnlyAndTheArchiveTime) {
  TTempDir Dir;
  const std::string Archive =
      Dir.Write("s.zip", TZipBuilder()
                             .Add({.Name = "a.txt", .Data = BytesOf("a"), .Stamp = Stamp(2005, 6, 7, 8, 9, 10)})
                             .Add({.Name = "b.txt", .Data = BytesOf("b"), .Stamp = Stamp(2005, 6, 7, 8, 9, 10)})
                             .Build());
  // This has to follow the write, which gives the file the clock's time.
  ASSERT_TRUE(SetLastWriteLocal(Archive, {.Year = 2004, .Month = 3, .Day = 5, .Hour = 23, .Minute = 40, .Second = 27}));
  // The pattern limits the entries alone: a.txt stays as it was, while the archive file's own time
  // moves although no pattern names it.
  const auto Run = Stampora({"touch", "--shift", "+1d0:30", "--only", "b.txt", "--archive-time", Archive});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(ListedTimes(Archive), (std::vector<std::string>{"2005-06-07T08:09:10", "2005-06-08T08:39:10"}));
  // One day and 30 minutes later, to the second, with no 2-second grain.
  const auto C = DateTimeToCalendar(*FileLastWriteLocal(Archive));
  // 23:40:27 on 5 March plus a day falls on the 6th, and the 30 minutes carry it past midnight to
  // 00:10:27 on the 7th.
  EXPECT_EQ(std::make_tuple(C->Year, C->Month, C->Day, C->Hour, C->Minute, C->Second),
            std::make_tuple(2004, 3, 7, 0, 10, 27));
}

TEST(ProgramShift, BadAmountsAreUsageErrors) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("s.zip", OneEntry(Stamp(2005, 6, 7, 8, 9, 10)));
  // Near misses of the accepted forms, among them minutes of one digit or above 59, hours of three
  // digits, a bare number, two signs, and hours after days without their minutes.
  for (const std::string Shift :
       {"1:0", "100:00", "01:60", "01", "+-01:00", "123456d", "1d1", "2d:00", ":01:00", "01:00:", "1:2:3:4:5"}) {
    SCOPED_TRACE(Shift);
    const auto Run = Stampora({"touch", "--shift=" + Shift, Archive});
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_NE(
        Run.Err.find("is not a shift; write [+|-]H:MM[:SS] for hours, [+|-]Nd for days or [+|-]NdH:MM[:SS] for both"),
        std::string::npos)
        << Run.Err;
  }
  // The amount is well formed here; what is refused is a shift together with --clamp or --now.
  EXPECT_EQ(Stampora({"touch", "--shift", "01:00", "--clamp", Archive}).ExitStatus, 2);
  EXPECT_EQ(Stampora({"touch", "--shift", "01:00", "--now", Archive}).ExitStatus, 2);
}

// One header and one kept stamp are told in the singular, more in the plural.
TEST(ProgramKept, CountsAgreeWithTheirNumbers) {
  TTempDir Dir;
  // The two headers differ so that one shift splits them: a day back, the local stamp would fall
  // in 1979 and is kept, while the central one moves from 5 to 4 January.
  const std::string One = Dir.Write("one.zip", TZipBuilder()
                                                   .Add({.Name = "a.txt",
                                                         .Data = BytesOf("a"),
                                                         .Stamp = Stamp(1980, 1, 1, 0, 30, 0),
                                                         .CentralStamp = Stamp(1980, 1, 5, 0, 30, 0)})
                                                   .Build());
  EXPECT_EQ(Stampora({"touch", "--shift", "-1d", One}).Out,
            One + ": 1 header rewritten, 1 kept: 1 stamp outside 1980-2099\n");
  // This works on the file the first touch left: four days before 4 January is 31 December 1979,
  // so now both headers are kept. On a fresh archive the central stamp would land on 1 January and
  // be rewritten.
  EXPECT_EQ(Stampora({"touch", "--shift", "-4d", One}).Out,
            One + ": 0 headers rewritten, 2 kept: 2 stamps outside 1980-2099\n");
}

// A header that keeps its stamp is counted under its reason, and --verbose names it.
TEST(ProgramKept, CountedByReasonAndNamed) {
  const TBytes Zip = TZipBuilder()
                         .Add({.Name = "early.txt", .Data = BytesOf("e"), .Stamp = Stamp(1980, 1, 1, 0, 30, 0)})
                         .Add({.Name = "late.txt", .Data = BytesOf("l"), .Stamp = Stamp(2099, 12, 31, 23, 30, 0)})
                         .Add({.Name = "secret.bin",
                               .Data = BytesOf("0123456789ab"),
                               .Flags = 0x9,
                               .Stamp = Stamp(2003, 7, 15, 14, 22, 36),
                               .Descriptor = TDescriptor::Plain})
                         .Add({.Name = "plain.txt", .Data = BytesOf("p"), .Stamp = Stamp(2003, 7, 15, 14, 22, 36)})
                         .Build();
  // Four entries make eight headers. An hour back takes early.txt out of range and an hour forward
  // late.txt, two headers each; secret.bin keeps its two both times, which leaves four rewritten.
  // Under the clamp only late.txt is later than 2005, so secret.bin counts as not later instead of
  // under its password.
  const struct {
    std::vector<std::string> Choice;
    std::string Counts;
    std::vector<std::string> Named;
    std::map<std::string, int> KeptFor;
  } Cases[] = {
      {{"--shift", "-01:00"},
       "4 headers rewritten, 4 kept: 2 stamps outside 1980-2099, 2 encrypted, their passwords checked against the old "
       "time",
       {"  kept: early.txt (stamp outside 1980-2099)",
        "  kept: secret.bin (encrypted, its password checked against the old time)"},
       {{"out_of_range", 2}, {"password_check", 2}, {"not_later", 0}}},
      {{"--shift", "+01:00"},
       "4 headers rewritten, 4 kept: 2 stamps outside 1980-2099, 2 encrypted, their passwords checked against the old "
       "time",
       {"  kept: late.txt (stamp outside 1980-2099)",
        "  kept: secret.bin (encrypted, its password checked against the old time)"},
       {{"out_of_range", 2}, {"password_check", 2}, {"not_later", 0}}},
      // 2005-01-01: a stamp not later is kept for that, before any other reason.
      {{"--clamp", "--epoch", "1104537600"},
       "2 headers rewritten, 6 kept: 6 not later than the new stamp",
       {"  kept: early.txt (not later than the new stamp)", "  kept: secret.bin (not later than the new stamp)",
        "  kept: plain.txt (not later than the new stamp)"},
       {{"out_of_range", 0}, {"password_check", 0}, {"not_later", 6}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Counts);
    TTempDir Dir;
    const std::string Archive = Dir.Write("k.zip", Zip);
    std::vector<std::string> Arguments = {"touch", "--dry-run", "--verbose"};
    Arguments.insert(Arguments.end(), C.Choice.begin(), C.Choice.end());
    Arguments.push_back(Archive);
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    // The table holds the wording of a real run. In a copy of it the 10 characters of " rewritten"
    // become " would be rewritten", as in "4 headers would be rewritten, 4 kept: ... (dry run)".
    std::vector<std::string> Expected = {
        Archive + ": " + std::string(C.Counts).replace(C.Counts.find(" rewritten"), 10, " would be rewritten") +
        " (dry run)"};
    // An entry is named once, though both of its headers are kept.
    Expected.insert(Expected.end(), C.Named.begin(), C.Named.end());
    EXPECT_EQ(Lines(Run.Out), Expected);

    Arguments.push_back("--json");
    // The value is copied out, since the parsed document is a temporary that ends with this
    // statement. The dry run before it wrote nothing, so the counts are the same.
    const auto Json = nlohmann::json::parse(Stampora(Arguments).Out)["archives"][0];
    // Reasons with a count of 0 are looked up too: the program has to write all three keys, as
    // reading a missing key of a const document is undefined.
    for (const auto& [Reason, Count] : C.KeptFor) EXPECT_EQ(Json["kept_for"][Reason], Count) << Reason;
  }
}

// A dry run and a check only read: a read-only archive will do.
TEST(ProgramCheck, ReadOnlyArchivesAreRead) {
  TTempDir Dir;
  const TBytes Zip = OneEntry(Stamp(2005, 6, 7, 8, 9, 10));
  const std::string Archive = Dir.Write("ro.zip", Zip);
  std::filesystem::permissions(Archive, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
  const struct {
    std::vector<std::string> Arguments;
    int Status;
    std::string Out;
  } Cases[] = {
      {{"--dry-run", "--date", "2012-03-04"}, 0, ": 2 headers would be rewritten, 0 kept (dry run)"},
      {{"--check", "--date", "2012-03-04"}, 1, ": 2 headers would change, 0 kept (check)"},
      {{"--check", "--date", "2005-06-07"}, 0, ": 0 headers would change, 0 kept (check)"},
  };
  // The cases can share one archive because its bytes are compared after each run. The last date
  // is the one the stamp already has: such headers count neither as changing nor as kept, and the
  // check passes with 0.
  for (const auto& C : Cases) {
    std::vector<std::string> Arguments = {"touch"};
    Arguments.insert(Arguments.end(), C.Arguments.begin(), C.Arguments.end());
    Arguments.push_back(Archive);
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, C.Status) << Run.Err;
    EXPECT_EQ(Lines(Run.Out).at(0), Archive + C.Out);
    EXPECT_TRUE(ReadBytes(Archive) == Zip);
  }
}

// --only chooses what `list --all` shows: a folder by its name with or without its "/",
// and an empty file; both of each entry's headers.
TEST(ProgramOnly, ChoosesFoldersAndEmptyFiles) {
  const TBytes Zip = TZipBuilder()
                         .Add({.Name = "docs/", .Data = {}})
                         .Add({.Name = "docs/empty.txt", .Data = {}})
                         .Add({.Name = "docs/a.txt", .Data = BytesOf("a")})
                         .Build();
  const struct {
    const char* Only;
    std::vector<std::string> Touched;
  } Cases[] = {
      {"docs/", {"docs/"}},
      {"docs", {"docs/"}},
      {"docs/empty.txt", {"docs/empty.txt"}},
      {"docs/*", {"docs/", "docs/empty.txt", "docs/a.txt"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Only);
    TTempDir Dir;
    const std::string Archive = Dir.Write("o.zip", Zip);
    const auto Run = Stampora({"touch", "--date", "2011-02-03", "--only", C.Only, Archive});
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    EXPECT_EQ(Run.Out, Archive + ": " + std::to_string(2 * C.Touched.size()) + " headers rewritten, 0 kept\n");
    const auto Document = nlohmann::json::parse(Stampora({"list", "--json", "--all", Archive}).Out);
    std::vector<std::string> Touched;
    for (const auto& E : Document["archives"][0]["entries"])
      if (E["time"].get<std::string>().starts_with("2011-02-03")) Touched.push_back(E["name"]);
    EXPECT_EQ(Touched, C.Touched);
  }
}
