#pragma once
// What the window's status bar says: the listing's counts, and what the last touch did.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "touch/TouchArchive.h"

// A count as the user reads numbers: the window's gives the regional thousands separator.
using TCountText = std::function<std::string(uint64_t Count)>;

// "12 entries, 3 selected"; "1 entry"; "No entries".
std::string ListingStatusText(size_t Entries, size_t Selected, const TCountText& Number);

// "6 entries touched, 12 headers; 1 kept: outside 1980-2099", of the entries the list shows;
// then the entries it does not show that were touched too, and whether the archive's own
// time was set when that was asked for.
std::string TouchSummaryText(const TArchiveTouchResult& Result, const TCountText& Number);
