#pragma once
// What the window's status bar says: the listing's counts, and what the last touch did.
#include <cstddef>
#include <string>

#include "touch/TouchArchive.h"

// "12 entries, 3 selected"; "1 entry"; "No entries".
std::string ListingStatusText(size_t Entries, size_t Selected);

// "6 entries touched, 12 headers; 1 kept: outside 1980-2099", then whether the archive's
// own time was set when that was asked for.
std::string TouchSummaryText(const TArchiveTouchResult& Result);
