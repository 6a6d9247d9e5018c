#include <gtest/gtest.h>

#include "windowrules/ListSettings.h"

using TWidths = std::optional<std::vector<int>>;

TEST(ColumnSizes, EncodeJoinsWithoutTrailingComma) {
  EXPECT_EQ(EncodeColumnSizes({}), "");
  EXPECT_EQ(EncodeColumnSizes({120}), "120");
  EXPECT_EQ(EncodeColumnSizes({120, 0, 75, 32767}), "120,0,75,32767");
}

TEST(ColumnSizes, DecodeTable) {
  struct TCase {
    const char* Text;
    TWidths Expected;
  } Cases[] = {
      {"", std::vector<int>{}},
      {"120", std::vector<int>{120}},
      {"120,80,75", std::vector<int>{120, 80, 75}},
      {"0,32767", std::vector<int>{0, 32767}},
      {"120,", std::nullopt},
      {",120", std::nullopt},
      {"120,,80", std::nullopt},
      {"120;80", std::nullopt},
      {"120, 80", std::nullopt},
      {"-5,80", std::nullopt},
      {"+5", std::nullopt},
      {"32768", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& Case : Cases) EXPECT_EQ(DecodeColumnSizes(Case.Text), Case.Expected) << Case.Text;
}

TEST(ColumnSizes, RoundTrip) {
  const std::vector<int> Widths{97, 64, 110, 60, 72, 40, 150};
  EXPECT_EQ(DecodeColumnSizes(EncodeColumnSizes(Widths)), Widths);
}

TEST(SortSettings, AscendingTable) {
  EXPECT_EQ(EncodeFlag(true), "1");
  EXPECT_EQ(EncodeFlag(false), "0");
  struct TCase {
    const char* Text;
    std::optional<bool> Expected;
  } Cases[] = {{"1", true},          {"0", false},        {"", std::nullopt},  {"true", std::nullopt},
               {"01", std::nullopt}, {"2", std::nullopt}, {" 1", std::nullopt}};
  for (const auto& Case : Cases) EXPECT_EQ(DecodeFlag(Case.Text), Case.Expected) << Case.Text;
}

TEST(SortSettings, SortColumnTable) {
  EXPECT_EQ(EncodeSortColumn(0), "0");
  EXPECT_EQ(EncodeSortColumn(6), "6");
  struct TCase {
    const char* Text;
    std::optional<int> Expected;
  } Cases[] = {{"0", 0},
               {"6", 6},
               {"42", 42},
               {"-1", -1},
               {"", std::nullopt},
               {"3x", std::nullopt},
               {"x", std::nullopt},
               {"1.0", std::nullopt},
               {"99999999999999", std::nullopt}};
  for (const auto& Case : Cases) EXPECT_EQ(DecodeSortColumn(Case.Text), Case.Expected) << Case.Text;
}

TEST(SortSettings, ClampIntoColumns) {
  struct TCase {
    int Column, Count, Expected;
  } Cases[] = {{0, 7, 0}, {6, 7, 6}, {7, 7, 6}, {1000, 7, 6}, {-1, 7, 0}, {3, 0, 0}, {3, 1, 0}};
  for (const auto& Case : Cases)
    EXPECT_EQ(ClampSortColumn(Case.Column, Case.Count), Case.Expected) << Case.Column << " of " << Case.Count;
}
