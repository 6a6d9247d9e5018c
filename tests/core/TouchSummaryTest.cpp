/*
 * Checks the wording of two status texts against tables: the counts shown for a listing, and the
 * report of a touch built from the counters in its result. Whole strings are compared, so a change
 * in punctuation, plural or order of parts fails.
 */
#include <gtest/gtest.h>

#include "touch/TouchSummary.h"

namespace {

TEST(TouchSummary, ListingCounts) {
  const struct {
    size_t Entries, Selected;
    const char* Text;
  } Cases[] = {{0, 0, "No entries"},
               {1, 0, "1 entry"},
               {1, 1, "1 entry, 1 selected"},
               {12, 0, "12 entries"},
               {12, 3, "12 entries, 3 selected"}};
  for (const auto& Case : Cases) EXPECT_EQ(ListingStatusText(Case.Entries, Case.Selected), Case.Text);
}

// Places missing from a shorter Kept list are zero. The header count Result.Kept is not set, since
// the text adds up the reasons: {1, 2, 0} reads as 3 kept.
TArchiveTouchResult Touched(size_t Entries, size_t Headers, std::array<size_t, KeepReasonCount> Kept = {},
                            std::optional<bool> ArchiveTime = std::nullopt) {
  TArchiveTouchResult Result;
  Result.RewrittenEntries = Entries;
  Result.Rewritten = Headers;
  Result.KeptEntriesFor = Kept;
  Result.ArchiveTime = ArchiveTime;
  return Result;
}

// A single reason follows the total without a count of its own; two reasons each get theirs. An
// ArchiveTime without a value adds no words, while false reads as not set.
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
  };
  for (const auto& Case : Cases) EXPECT_EQ(TouchSummaryText(Case.Result), Case.Text);
}

}  // namespace
