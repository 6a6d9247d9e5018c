#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/Calendar.h"
#include "windowrules/SmartCompare.h"
#include "windowrules/SmartOrder.h"

namespace {

int64_t At(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0) {
  return DayNumber(Year, Month, Day) * 86'400 + Hour * 3'600 + Minute * 60 + Second;
}
int64_t Time(int Hour, int Minute, int Second = 0) { return Hour * 3'600 + Minute * 60 + Second; }

TRegionalFormats UnitedStates() { return {}; }

TRegionalFormats Germany() {
  TRegionalFormats F;
  F.ShortDate = "dd.MM.yyyy";
  F.TimeFormats = {"HH:mm:ss", "HH:mm"};
  F.AM = F.PM = "";
  F.DecimalSeparator = ',';
  return F;
}

TRegionalFormats Named() {
  TRegionalFormats F;
  F.ShortDate = "d MMM yy";
  F.TimeFormats = {"tt h'h'mm"};
  F.AbbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  F.MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                  "July",    "August",   "September", "October", "November", "December"};
  return F;
}

}  // namespace

TEST(PlainNumber, Table) {
  struct TCase {
    const char* Text;
    char Decimal;
    std::optional<double> Expected;
  } Cases[] = {
      {"0", '.', 0},        {"42", '.', 42},  {"-42", '.', -42},  {"+42", '.', 42},       {"3.25", '.', 3.25},
      {".5", '.', 0.5},     {"5.", '.', 5},   {"1e3", '.', 1000}, {"1.5E-2", '.', 0.015}, {"-2e+2", '.', -200},
      {"3,25", ',', 3.25},  {"007", '.', 7},  {"", '.', {}},      {"-", '.', {}},         {".", '.', {}},
      {"e5", '.', {}},      {"1e", '.', {}},  {"1e+", '.', {}},   {"1,234", '.', {}},     {"1.234,5", ',', {}},
      {"3.25", ',', {}},    {" 42", '.', {}}, {"42 ", '.', {}},   {"62 %", '.', {}},      {"12kB", '.', {}},
      {"0x1F", '.', {}},    {"1-2", '.', {}}, {"--1", '.', {}},   {"inf", '.', {}},       {"nan", '.', {}},
      {"1e99999", '.', {}},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ParsePlainNumber(Case.Text, Case.Decimal), Case.Expected) << Case.Text;
}

TEST(TimePicture, WithoutSecondsTable) {
  struct TCase {
    const char *Picture, *Expected;
  } Cases[] = {
      {"h:mm:ss tt", "h:mm tt"},   {"HH:mm:ss", "HH:mm"}, {"H.mm.ss", "H.mm"}, {"tt h:mm:ss", "tt h:mm"},
      {"HH'h'mm':'ss", "HH'h'mm"}, {"HH:mm", "HH:mm"},    {"ss", ""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(WithoutSeconds(Case.Picture), Case.Expected) << Case.Picture;
}

TEST(RegionalDateTime, UnitedStatesTable) {
  const TSmartCellReader Reader(UnitedStates());
  struct TCase {
    const char* Text;
    std::optional<int64_t> Expected;
  } Cases[] = {
      {"12/31/1999", At(1999, 12, 31)},
      {"1/2/2000", At(2000, 1, 2)},
      {"01/02/2000", At(2000, 1, 2)},
      {"12/31/1999 11:59 PM", At(1999, 12, 31, 23, 59)},
      {"12/31/1999 12:00 AM", At(1999, 12, 31, 0, 0)},
      {"12/31/1999 12:30 PM", At(1999, 12, 31, 12, 30)},
      {"12/31/1999 11:59:58 pm", At(1999, 12, 31, 23, 59, 58)},
      {"12/31/1999  1:05 AM", At(1999, 12, 31, 1, 5)},
      {"1:05 AM", Time(1, 5)},
      {"2/29/2000", At(2000, 2, 29)},
      {"1/1/29", At(2029, 1, 1)},
      {"1/1/30", At(1930, 1, 1)},
      {"2/29/1999", std::nullopt},
      {"13/1/2000", std::nullopt},
      {"0/1/2000", std::nullopt},
      {"12/31/1999 13:00 PM", std::nullopt},
      {"12/31/1999 0:30 AM", std::nullopt},
      {"12/31/1999 11:60 PM", std::nullopt},
      {"12/31/1999 11:59", std::nullopt},
      {"12/31/1999 11:59 PM x", std::nullopt},
      {"12/31/1999x", std::nullopt},
      {"12/31/1999 ", std::nullopt},
      {"12.31.1999", std::nullopt},
      {"2000", std::nullopt},
      {"", std::nullopt},
      {"readme.txt", std::nullopt},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Reader.ReadDateTime(Case.Text), Case.Expected) << Case.Text;
}

TEST(RegionalDateTime, OtherRegionsTable) {
  const TSmartCellReader German(Germany()), Names(Named());
  struct TCase {
    const TSmartCellReader& Reader;
    const char* Text;
    std::optional<int64_t> Expected;
  } Cases[] = {
      {German, "31.12.1999 23:59", At(1999, 12, 31, 23, 59)},
      {German, "31.12.1999 23:59:58", At(1999, 12, 31, 23, 59, 58)},
      {German, "01.02.2000", At(2000, 2, 1)},
      {German, "23:59", Time(23, 59)},
      {German, "24:00", std::nullopt},
      {German, "12/31/1999", std::nullopt},
      {Names, "5 Mar 01", At(2001, 3, 5)},
      {Names, "5 March 01", At(2001, 3, 5)},
      {Names, "5 mar 01 PM 1h07", At(2001, 3, 5, 13, 7)},
      {Names, "AM 12h00", Time(0, 0)},
      {Names, "5 Mrz 01", std::nullopt},
      {Names, "5 Mar 01 1h07", std::nullopt},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Case.Reader.ReadDateTime(Case.Text), Case.Expected) << Case.Text;
}

TEST(SmartOrder, Table) {
  const TSmartCellReader Reader(UnitedStates());
  struct TCase {
    const char *A, *B;
    std::optional<int> Expected;  // nothing: compared as text
  } Cases[] = {
      {"12/31/1999 11:59 PM", "1/1/2000 12:00 AM", -1},  // as text "1..." would come first
      {"2/1/2000", "10/1/1999", 1},
      {"1/1/2000", "1/1/2000 12:00 AM", 0},
      {"9", "10", -1},
      {"-3", "2", -1},
      {"1e3", "999", 1},
      {"2.50", "2.5", 0},
      {"10", "1/1/2000", std::nullopt},
      {"1,234", "999", std::nullopt},
      {"62 %", "8 %", std::nullopt},
      {"b.txt", "a.txt", std::nullopt},
      {"", "5", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& Case : Cases) {
    const auto Forward = CompareSmartCells(Reader.Read(Case.A), Reader.Read(Case.B));
    const auto Backward = CompareSmartCells(Reader.Read(Case.B), Reader.Read(Case.A));
    ASSERT_EQ(Forward.has_value(), Case.Expected.has_value()) << Case.A << " vs " << Case.B;
    if (!Forward) continue;
    EXPECT_EQ(*Forward, *Case.Expected) << Case.A << " vs " << Case.B;
    EXPECT_EQ(*Backward, -*Case.Expected) << Case.B << " vs " << Case.A;
  }
}

// Many texts out of order, sorted on several threads by their keys alone, 8 bytes at a time:
// the order and ranks of one plain stable sort of the keys, both ways. The texts share long
// starts, end inside one another's chunks, hold zero and high bytes, and repeat (ties keep
// their order); with two numbers among them, the smart order decides again.
TEST(SmartOrder, ManyTextsOutOfOrderSortAsOneStableSortOfTheirKeys) {
  const TSmartCellReader Reader(UnitedStates());
  const auto ByteKey = [](std::string_view Text, std::string& Keys) { Keys.append(Text); };
  std::mt19937 Random(7);
  std::vector<std::string> Texts;
  for (int I = 0; I < 60'000; ++I) {
    std::string Text(Random() % 24, 'a');
    for (size_t Length = Random() % 12; Length > 0; --Length) Text += "ab\0\xff z"[Random() % 6];
    Texts.push_back(Random() % 4 == 0 && !Texts.empty() ? Texts[Random() % Texts.size()] : Text);
  }
  for (const bool WithNumbers : {false, true}) {
    if (WithNumbers) Texts[10] = "9", Texts[20] = "10";
    for (const bool Ascending : {true, false}) {
      SCOPED_TRACE(testing::Message() << "numbers " << WithNumbers << ", ascending " << Ascending);
      std::vector<uint32_t> Order(Texts.size()), Expected, Ranks;
      std::iota(Order.begin(), Order.end(), 0);
      Expected = Order;
      const auto Less = [&](uint32_t A, uint32_t B) {
        if (WithNumbers && A == 10 && B == 20) return Ascending;  // 9 before 10 as numbers
        if (WithNumbers && A == 20 && B == 10) return !Ascending;
        return Ascending ? Texts[A] < Texts[B] : Texts[B] < Texts[A];
      };
      std::stable_sort(Expected.begin(), Expected.end(), Less);
      ASSERT_TRUE(SortBySmartCells(
          Order, [&](uint32_t I) { return std::string_view(Texts[I]); }, Ascending, Reader, ByteKey, {}, &Ranks));
      ASSERT_EQ(Order, Expected);
      for (size_t I = 1; I < Order.size(); ++I) {
        // Ranks ascend with the ascending order, equal for equal texts.
        ASSERT_EQ(Ranks[Order[I - 1]] == Ranks[Order[I]], Texts[Order[I - 1]] == Texts[Order[I]]) << I;
        ASSERT_EQ(Ranks[Order[I - 1]] < Ranks[Order[I]], Ascending && Texts[Order[I - 1]] != Texts[Order[I]]) << I;
      }
    }
  }
}
