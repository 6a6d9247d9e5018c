#include <gtest/gtest.h>

#include "touch/TouchSummary.h"

namespace {

// Commas between groups of three, as a region that writes 1,234,567 does.
std::string WithCommas(uint64_t Count) {
  const std::string Digits = std::to_string(Count);
  std::string Text;
  for (size_t I = 0; I < Digits.size(); ++I) {
    if (I > 0 && (Digits.size() - I) % 3 == 0) Text += ',';
    Text += Digits[I];
  }
  return Text;
}

TEST(TouchSummary, ListingCounts) {
  const struct {
    size_t Entries, Selected;
    const char* Text;
  } Cases[] = {{0, 0, "No entries"},
               {1, 0, "1 entry"},
               {1, 1, "1 entry, 1 selected"},
               {12, 0, "12 entries"},
               {12, 3, "12 entries, 3 selected"},
               {899'513, 1'000, "899,513 entries, 1,000 selected"}};
  for (const auto& Case : Cases) EXPECT_EQ(ListingStatusText(Case.Entries, Case.Selected, WithCommas), Case.Text);
}

TArchiveTouchResult Touched(size_t Entries, size_t Headers, std::array<size_t, KeepReasonCount> Kept = {},
                            std::optional<bool> ArchiveTime = std::nullopt, size_t UnlistedEntries = 0,
                            size_t UnlistedHeaders = 0) {
  TArchiveTouchResult Result;
  Result.RewrittenUnlistedEntries = UnlistedEntries;
  Result.RewrittenUnlisted = UnlistedHeaders;
  Result.RewrittenEntries = Entries;
  Result.Rewritten = Headers;
  Result.KeptEntriesFor = Kept;
  Result.ArchiveTime = ArchiveTime;
  return Result;
}

TEST(TouchSummary, WhatTheTouchDid) {
  const struct {
    TArchiveTouchResult Result;
    const char* Text;
  } Cases[] = {
      {Touched(6, 12, {1, 0, 0}), "6 entries touched, 12 headers; 1 kept: outside 1980-2099"},
      {Touched(1, 2), "1 entry touched, 2 headers"},
      {Touched(0, 0, {0, 2, 0}), "0 entries touched, 0 headers; 2 kept: encrypted, checked against the old time"},
      {Touched(3, 6, {1, 2, 0}, true),
       "3 entries touched, 6 headers; 3 kept: 1 outside 1980-2099, 2 encrypted, checked against the old time; "
       "the archive's own time set"},
      {Touched(3, 6, {}, false), "3 entries touched, 6 headers; the archive's own time not set"},
      {Touched(2, 4, {0, 0, 0, 1}), "2 entries touched, 4 headers; 1 kept: old stamp unreadable"},
      // The counts beside the list's own are of the entries it shows.
      {Touched(1'000'000, 2'000'000, {}, std::nullopt, 100'487, 200'974),
       "899,513 entries touched, 1,799,026 headers; also 100,487 folders and empty files the list does not show, "
       "200,974 headers"},
      {Touched(3, 6, {}, true, 1, 2),
       "2 entries touched, 4 headers; also 1 folder or empty file the list does not show, 2 headers; the archive's "
       "own time set"},
  };
  for (const auto& Case : Cases) EXPECT_EQ(TouchSummaryText(Case.Result, WithCommas), Case.Text);
}

}  // namespace
