/*
 * Checks how the words of the stamp options become the new date and time. ParseDate, ParseTime,
 * ParseEpoch and ParseShift each turn one text into a number, or into nothing if the text does not
 * fit; ResolveStampChoice takes all options together with the value of SOURCE_DATE_EPOCH and
 * returns either a choice or an error message. Dates and times are doubles that count days from
 * 1899-12-30, with the time of day as the fraction, so 1980-01-01 is 29221.0. Epochs and shifts
 * are whole seconds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "cli/StampChoice.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

namespace {

// Month and day count from 1, and a clock part left out is zero, so At(1980, 1, 1) is midnight,
// 29221.0.
double At(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0) {
  return CalendarToDateTime(
      {.Year = Year, .Month = Month, .Day = Day, .Hour = Hour, .Minute = Minute, .Second = Second});
}

// 1899-12-30 is day 0 of the count, which leaves only the fraction: 09:05 is 545 of 1440 minutes,
// about 0.3785.
double ClockTime(int Hour, int Minute, int Second) { return At(1899, 12, 30, Hour, Minute, Second); }

// The new date and time a choice gives the stamps: both an instant's wall-clock time.
std::optional<TStampParts> PartsOf(const std::variant<TStampChoice, std::string>& Result) {
  const auto* Choice = std::get_if<TStampChoice>(&Result);
  // No choice means that Result holds the error message; tests that print it read it from there.
  if (!Choice) return std::nullopt;
  if (const auto* Parts = std::get_if<TStampParts>(Choice)) return *Parts;
  // An instant always sets both halves, and its one value serves for both.
  if (const auto* Instant = std::get_if<TStampInstant>(Choice))
    return TStampParts{
        .ModifyDate = true, .NewDate = Instant->DateTime, .ModifyTime = true, .NewTime = Instant->DateTime};
  // Other choices, such as a shift, have no fixed date or time to give.
  return std::nullopt;
}

}  // namespace

// The shape is four, two and two digits with hyphens and nothing around them. Then the day must
// exist: 2000 was a leap year and has its 29 February, 2001 has none.
TEST(ParseDate, Table) {
  const struct {
    const char* Text;
    std::optional<double> Expected;
  } Cases[] = {
      {"2010-01-02", At(2010, 1, 2)},
      {"1980-01-01", 29221.0},
      {"2000-02-29", At(2000, 2, 29)},
      {"2099-12-31", At(2099, 12, 31)},
      {"1975-06-01", At(1975, 6, 1)},  // a real day; whether a stamp can hold it is
                                       // decided later
      {"2001-02-29", std::nullopt},
      {"2010-13-01", std::nullopt},
      {"2010-00-10", std::nullopt},
      {"2010-01-32", std::nullopt},
      {"2010-01-00", std::nullopt},
      {"2010-1-02", std::nullopt},
      {"20100102", std::nullopt},
      {"2010/01/02", std::nullopt},
      {"2010-01-02x", std::nullopt},
      {" 2010-01-02", std::nullopt},
      {"+010-01-02", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& C : Cases) EXPECT_EQ(ParseDate(C.Text), C.Expected) << C.Text;
}

// Hours may have one digit or two, minutes and seconds need two, and the seconds may be left out.
// Midnight is 0.0, a valid time and not the same as no result.
TEST(ParseTime, Table) {
  const struct {
    const char* Text;
    std::optional<double> Expected;
  } Cases[] = {
      {"09:05", ClockTime(9, 5, 0)},
      {"09:05:07", ClockTime(9, 5, 7)},
      {"9:05", ClockTime(9, 5, 0)},
      {"9:30", ClockTime(9, 30, 0)},
      {"9:05:07", ClockTime(9, 5, 7)},
      {"00:00", 0.0},
      {"0:00", 0.0},
      {"23:59:59", ClockTime(23, 59, 59)},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"12:00:60", std::nullopt},
      {"009:05", std::nullopt},
      {"9:5", std::nullopt},
      {"09:05:7", std::nullopt},
      {"09-05", std::nullopt},
      {"09:05:", std::nullopt},
      {"09:05 ", std::nullopt},
      {":05", std::nullopt},
      {"9", std::nullopt},
      {"", std::nullopt},
  };
  // The doubles are compared exactly, so the parser has to reach the very value that
  // CalendarToDateTime gives.
  for (const auto& C : Cases) EXPECT_EQ(ParseTime(C.Text), C.Expected) << C.Text;
}

// Digits only, with no sign, blank, point or exponent; leading zeros do no harm. INT64_MAX still
// fits, and one more is refused instead of wrapping round. Whether a stamp can hold the date is
// not asked here: ResolveStampChoice refuses 4102444800.
TEST(ParseEpoch, Table) {
  const struct {
    const char* Text;
    std::optional<int64_t> Expected;
  } Cases[] = {
      {"0", 0},
      {"1700000000", 1700000000},
      {"00012", 12},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1e9", std::nullopt},
      {"1.5", std::nullopt},
      {"12 ", std::nullopt},
      {" 12", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& C : Cases) EXPECT_EQ(ParseEpoch(C.Text), C.Expected) << C.Text;
}

// Every text has one reading: hours of one or two digits, days only with their marker
// (or as the first of four fields).
TEST(ParseShift, Table) {
  // The sign covers the whole shift: "-2:00:00:01" is -(172800 + 1) = -172801 seconds. Hours are
  // not held to a day, so "36:00" is 129600, but they have two digits at most, as days have five:
  // "99999d" passes and "123456d" does not.
  constexpr int64_t Hour = 3600, Day = 86400;
  const struct {
    const char* Text;
    std::optional<int64_t> Seconds;
  } Cases[] = {
      {"01:00", Hour},
      {"-01:00", -Hour},
      {"+23:59:59", Day - 1},
      {"01:02:03", Hour + 2 * 60 + 3},
      {"1:02:03", Hour + 2 * 60 + 3},  // once a day and two hours: now one reading only
      {"1:02:00", Hour + 2 * 60},
      {"01:02:00", Hour + 2 * 60},
      {"+2:00:00", 2 * Hour},  // once two days
      {"-2:00", -2 * Hour},    // once refused
      {"1:00", Hour},
      {"36:00", 36 * Hour},
      {"99:59:59", 99 * Hour + 59 * 60 + 59},
      {"1d", Day},
      {"-3d", -3 * Day},
      {"+1d12:30", Day + 12 * Hour + 30 * 60},
      {"1d2:00:05", Day + 2 * Hour + 5},
      {"99999d", 99999 * Day},
      {"0d0:00", 0},
      {"10:01:00:00", 10 * Day + Hour},  // four fields: the first is days
      {"-2:00:00:01", -(2 * Day + 1)},
      {"00:00", 0},
      {"100:00", std::nullopt},
      {"100:02:00", std::nullopt},
      {"123456d", std::nullopt},
      {"123456:00:00:00", std::nullopt},
      {"d", std::nullopt},
      {"d1:00", std::nullopt},
      {"1d1", std::nullopt},
      {"1d-1:00", std::nullopt},
      {"1dd", std::nullopt},
      {"1D", std::nullopt},
      {"2", std::nullopt},
      {"1:2", std::nullopt},
      {"1:00:60", std::nullopt},
      {"1:60", std::nullopt},
      {"x:01:00", std::nullopt},
      {"1:1:00:00", Day + Hour},
      {"--1:00", std::nullopt},
      {"+-1:00", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
  };
  // A shift of zero is a result, so "00:00" must give 0 and not an empty optional.
  for (const auto& C : Cases) EXPECT_EQ(ParseShift(C.Text), C.Seconds) << C.Text;
}

// Seconds before 315532800, the start of 1980, are raised to it. Later ones are kept exactly:
// 1700000000 is 19675 days and 80000 seconds, which is 22:13:20, and one second more stays odd at
// 22:13:21.
TEST(EpochToDateTime, UtcWallClockRaisedTo1980) {
  const struct {
    int64_t Seconds;
    double Expected;
  } Cases[] = {
      {0, 29221.0},
      {315532799, 29221.0},  // 1979-12-31 23:59:59
      {315532800, 29221.0},  // 1980-01-01 00:00:00
      {315532801, At(1980, 1, 1, 0, 0, 1)},
      {1700000000, At(2023, 11, 14, 22, 13, 20)},
      {1700000001, At(2023, 11, 14, 22, 13, 21)},
      {4102444799, At(2099, 12, 31, 23, 59, 59)},
  };
  for (const auto& C : Cases) {
    // Compared as calendar fields, since a time of day is seldom an exact fraction and two ways of
    // working it out may differ in the last bits. The millisecond is included, so a visible drift
    // would still fail.
    const auto Got = DateTimeToCalendar(EpochToDateTime(C.Seconds));
    const auto Want = DateTimeToCalendar(C.Expected);
    ASSERT_TRUE(Got && Want);
    EXPECT_EQ(std::tie(Got->Year, Got->Month, Got->Day, Got->Hour, Got->Minute, Got->Second, Got->Millisecond),
              std::tie(Want->Year, Want->Month, Want->Day, Want->Hour, Want->Minute, Want->Second, Want->Millisecond))
        << C.Seconds;
  }
}

// An epoch is an instant, raised to 1980 as its wall-clock time is; a local choice is none.
TEST(ResolveStampChoice, EpochsAreInstants) {
  const struct {
    TStampArguments Arguments;
    // Null stands for a variable that is not set.
    const char* SourceDateEpoch;
    std::optional<int64_t> Instant;
  } Cases[] = {
      {{.Epoch = "1700000000"}, nullptr, 1'700'000'000},
      {{.Epoch = "1"}, nullptr, 315'532'800},
      {{.SourceDateEpoch = true}, "1700000001", 1'700'000'001},
      {{.Date = "2010-01-02", .Time = "09:05"}, nullptr, std::nullopt},
      {{.Now = true}, nullptr, std::nullopt},
      {{.Shift = "01:00"}, nullptr, std::nullopt},
  };
  for (const auto& C : Cases) {
    const auto Result = ResolveStampChoice(C.Arguments, C.SourceDateEpoch);
    // Stops on an error message, on which the std::get below would throw.
    ASSERT_TRUE(std::holds_alternative<TStampChoice>(Result));
    const auto* Instant = std::get_if<TStampInstant>(&std::get<TStampChoice>(Result));
    // An epoch of 1 must report 315532800 here, so that the seconds name the same moment as the
    // raised wall-clock time.
    EXPECT_EQ(Instant ? std::optional(Instant->Seconds) : std::nullopt, C.Instant);
  }
}

TEST(ResolveStampChoice, ChoicesBecomeOptions) {
  const struct {
    TStampArguments Arguments;
    const char* SourceDateEpoch;
    bool ModifyDate, ModifyTime;
    // Where a flag is false, the 0 beside it only fills the place and is not compared.
    double NewDate, NewTime;
  } Cases[] = {
      {{.Date = "2010-01-02"}, nullptr, true, false, At(2010, 1, 2), 0},
      {{.Time = "09:05:07"}, nullptr, false, true, 0, ClockTime(9, 5, 7)},
      {{.Date = "2010-01-02", .Time = "09:05"}, nullptr, true, true, At(2010, 1, 2), ClockTime(9, 5, 0)},
      {{.Epoch = "1700000000"}, nullptr, true, true, At(2023, 11, 14, 22, 13, 20), At(2023, 11, 14, 22, 13, 20)},
      {{.Epoch = "1"}, nullptr, true, true, 29221.0, 29221.0},
      {{.SourceDateEpoch = true}, "1700000000", true, true, At(2023, 11, 14, 22, 13, 20), At(2023, 11, 14, 22, 13, 20)},
      {{.SourceDateEpoch = true}, "0", true, true, 29221.0, 29221.0},
      // The setting is read only for --source-date-epoch.
      {{.Date = "2010-01-02"}, "garbage", true, false, At(2010, 1, 2), 0},
  };
  for (const auto& C : Cases) {
    const auto Result = ResolveStampChoice(C.Arguments, C.SourceDateEpoch);
    const auto Options = PartsOf(Result);
    ASSERT_TRUE(Options) << std::get<std::string>(Result);
    EXPECT_EQ(Options->ModifyDate, C.ModifyDate);
    EXPECT_EQ(Options->ModifyTime, C.ModifyTime);
    if (C.ModifyDate) {
      // Allows for a few last bits, as the value may have been worked out by another route than
      // At().
      EXPECT_DOUBLE_EQ(Options->NewDate, C.NewDate);
    }
    if (C.ModifyTime) {
      EXPECT_DOUBLE_EQ(Options->NewTime, C.NewTime);
    }
  }
}

// Stamps are accepted from 1980 through 2099, and the two ends differ by option. A --date before
// 1980 is refused although ParseDate can read it, while an early epoch is raised; past 2099 both
// are refused. An empty SOURCE_DATE_EPOCH counts as not set and not as a bad number.
TEST(ResolveStampChoice, BadChoicesAreUsageErrorsNamingTheCulprit) {
  const struct {
    TStampArguments Arguments;
    const char* SourceDateEpoch;
    // Looked for anywhere in the message, so a case gives only the part that names the option and
    // the trouble.
    const char* Mentions;
  } Cases[] = {
      {{}, nullptr, "choose the new stamp"},
      {{.Date = "2010-1-2"}, nullptr, "--date: '2010-1-2' is not a date"},
      {{.Date = "1979-12-31"}, nullptr, "--date 1979-12-31 lies outside"},
      {{.Date = "2100-01-01"}, nullptr, "--date 2100-01-01 lies outside"},
      {{.Date = "2010-01-02", .Time = "25:00"}, nullptr, "--time: '25:00' is not a time"},
      {{.Epoch = "soon"}, nullptr, "--epoch: 'soon' is not a whole number"},
      {{.Epoch = "4102444800"}, nullptr, "--epoch 4102444800 lies outside"},  // 2100-01-01
      {{.SourceDateEpoch = true}, nullptr, "SOURCE_DATE_EPOCH is not set"},
      {{.SourceDateEpoch = true}, "", "SOURCE_DATE_EPOCH is not set"},
      {{.SourceDateEpoch = true}, "1.7e9", "SOURCE_DATE_EPOCH: '1.7e9' is not a whole number"},
      {{.SourceDateEpoch = true}, "-5", "SOURCE_DATE_EPOCH: '-5' is not a whole number"},
      {{.SourceDateEpoch = true}, "1700000000 ", "is not a whole number"},
      {{.From = "/no/such/file"}, nullptr, "--from: the last-write time of '/no/such/file' cannot be read"},
  };
  for (const auto& C : Cases) {
    const auto Result = ResolveStampChoice(C.Arguments, C.SourceDateEpoch);
    const auto* Message = std::get_if<std::string>(&Result);
    ASSERT_TRUE(Message) << C.Mentions;
    EXPECT_NE(Message->find(C.Mentions), std::string::npos) << *Message;
  }
}

TEST(ResolveStampChoice, NowIsTheClock) {
  // The clock is read before and after the call, so the choice must lie between the two and no
  // tolerance is needed. A local clock set back in between would fail the test.
  const double Before = NowLocal();
  const auto Result = ResolveStampChoice({.Now = true}, nullptr);
  const double After = NowLocal();
  const auto Options = PartsOf(Result);
  ASSERT_TRUE(Options);
  EXPECT_TRUE(Options->ModifyDate && Options->ModifyTime);
  EXPECT_GE(Options->NewDate, Before);
  EXPECT_LE(Options->NewDate, After);
  // Both halves must come from one reading; two could fall on either side of midnight and pair the
  // old date with the new time.
  EXPECT_EQ(Options->NewTime, Options->NewDate);
}

// DOS stamps count in steps of two seconds, so a borrowed time has to lose its odd second and its
// fraction.
TEST(ResolveStampChoice, FromFileRoundsSecondsDownToEven) {
  using namespace std::chrono;
  TTempDir Dir;
  const std::string File = Dir.Write("lender.txt", {'x'});
  // Give the file an odd second and a fraction, so that both are seen to go.
  auto Written = floor<seconds>(std::filesystem::last_write_time(File));
  // An even second would pass without any rounding, so it is moved on to an odd one.
  if (Written.time_since_epoch().count() % 2 == 0) Written += seconds(1);
  // With 700 milliseconds, rounding to the nearest second would go up, which tells it apart from
  // the rounding down that is wanted.
  std::filesystem::last_write_time(File, Written + milliseconds(700));
  const auto Local = DateTimeToCalendar(*FileLastWriteLocal(File));
  ASSERT_TRUE(Local);
  // Evenness was judged on the file clock's count; this makes sure that the local wall clock shows
  // an odd second too.
  ASSERT_EQ(Local->Second % 2, 1);

  const auto Result = ResolveStampChoice({.From = File}, nullptr);
  const auto Options = PartsOf(Result);
  ASSERT_TRUE(Options) << std::get<std::string>(Result);
  EXPECT_TRUE(Options->ModifyDate && Options->ModifyTime);
  const auto Chosen = DateTimeToCalendar(Options->NewDate);
  // Taking one from an odd second never reaches into the minute, so all the larger fields must
  // stay as they were.
  EXPECT_EQ(std::tie(Chosen->Year, Chosen->Month, Chosen->Day, Chosen->Hour, Chosen->Minute),
            std::tie(Local->Year, Local->Month, Local->Day, Local->Hour, Local->Minute));
  EXPECT_EQ(Chosen->Second, Local->Second - 1);
  EXPECT_EQ(Chosen->Millisecond, 0);
}
