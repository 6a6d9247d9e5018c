// Local date-time values to UTC in zones with daylight saving, against mktime asked value by
// value.
#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

#include "platform/UtcTime.h"
#include "tests/support/DateTimes.h"
#include "tests/support/FixedZone.h"

namespace {

const char* const Zones[] = {
    CentralEuropeanZone, "EST5EDT,M3.2.0,M11.1.0",
    "<-03>3<-02>,M10.3.0/0,M2.3.0/0",        // the southern half: summer across the new year
    "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",  // a change of half an hour
};

std::optional<int64_t> Mktime(int Y, int M, int D, int H, int Mi, int S) {
  struct tm Local {};
  Local.tm_year = Y - 1900;
  Local.tm_mon = M - 1;
  Local.tm_mday = D;
  Local.tm_hour = H;
  Local.tm_min = Mi;
  Local.tm_sec = S;
  Local.tm_isdst = -1;
  const time_t Result = mktime(&Local);
  if (Result == -1) return std::nullopt;
  return Result;
}

// Two years in steps of 599 seconds: every second of the minute and every hour of the day
// come round, the changes of both years included.
std::vector<double> Values() {
  std::vector<double> Result;
  for (int64_t S = 0; S < 2 * 365 * 86'400; S += 599) Result.push_back(Date(2010, 1, 1) + S / 86'400.0);
  return Result;
}

}  // namespace

TEST(LocalDateTimeToUtcUnix, AgreesWithMktimeInZonesWithDaylightSaving) {
  const std::vector<double> Local = Values();
  for (const char* Zone : Zones) {
    SCOPED_TRACE(Zone);
    TFixedZone Fixed(Zone);
    size_t Differences = 0;
    for (const double Value : Local) {
      const auto Got = LocalDateTimeToUtcUnix(Value);
      const auto C = DateTimeToCalendar(Value).value();
      // mktime answers a repeated hour by its own previous answer: asked in order, as here,
      // that is the earlier moment.
      Mktime(C.Year, C.Month, C.Day, C.Hour - 1, C.Minute, C.Second);
      const auto Expected = Mktime(C.Year, C.Month, C.Day, C.Hour, C.Minute, C.Second);
      if (Got != Expected && ++Differences <= 3)
        ADD_FAILURE() << C.Year << "-" << C.Month << "-" << C.Day << " " << C.Hour << ":" << C.Minute << ":"
                      << C.Second;
    }
    EXPECT_EQ(Differences, 0u);
  }
}

TEST(LocalDateTimeToUtcUnix, SkippedAndRepeatedHours) {
  TFixedZone Zone(CentralEuropeanZone);
  const struct {
    const char* What;
    double Local;
    int64_t Utc;
  } Cases[] = {
      {"before the skipped hour", Date(2010, 3, 28) + Time(1, 59, 59), 1'269'737'999},
      {"in the skipped hour: read by the rules before it", Date(2010, 3, 28) + Time(2, 30, 0), 1'269'739'800},
      {"after the skipped hour", Date(2010, 3, 28) + Time(3, 0, 0), 1'269'738'000},
      {"in the repeated hour: its first time", Date(2010, 10, 31) + Time(2, 30, 0), 1'288'485'000},
      {"after the repeated hour", Date(2010, 10, 31) + Time(3, 0, 0), 1'288'490'400},
  };
  // Whatever mktime answered before: the answer depends on the value alone.
  for (const int Month : {1, 7})
    for (const auto& C : Cases) {
      Mktime(2010, Month, 1, 12, 0, 0);
      EXPECT_EQ(LocalDateTimeToUtcUnix(C.Local), C.Utc) << C.What;
    }
}

TEST(LocalDateTimeToUtcUnix, SameAnswersFromSeveralThreads) {
  TFixedZone Zone(CentralEuropeanZone);
  const std::vector<double> Local = Values();
  std::vector<std::optional<int64_t>> Expected;
  for (const double Value : Local) Expected.push_back(LocalDateTimeToUtcUnix(Value));
  std::vector<size_t> Differences(4);
  std::vector<std::thread> Threads;
  for (size_t T = 0; T < Differences.size(); ++T)
    Threads.emplace_back([&, T] {
      // Each thread from another place in the list, so that they meet new hours together.
      for (size_t I = 0; I < Local.size(); ++I) {
        const size_t At = (I + T * Local.size() / Differences.size()) % Local.size();
        Differences[T] += LocalDateTimeToUtcUnix(Local[At]) != Expected[At];
      }
    });
  for (auto& Thread : Threads) Thread.join();
  for (const size_t D : Differences) EXPECT_EQ(D, 0u);
}
