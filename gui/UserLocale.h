#pragma once
// The user's regional settings as the list's smart order reads them, and the locale's
// text order.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "windowrules/SmartCompare.h"

// One of the user locale's texts (GetLocaleInfo); empty when the locale has none.
std::string UserLocaleText(LCTYPE Type);
// The same in the system's UTF-16, for the formats that point at their separators.
std::wstring UserLocaleWideText(LCTYPE Type);

// Short date, the time pictures (the long time, the short time, and the long time
// without seconds, as times are shown), AM/PM markers, month names, decimal separator.
TRegionalFormats UserRegionalFormats();

// A moment's date in the regional short date format, its time of day in the regional
// time format without seconds; a whole number with Format's separators and grouping.
// Empty when the locale cannot format it.
std::string LocaleShortDate(const SYSTEMTIME& Time);
std::string LocaleShortTime(const SYSTEMTIME& Time);
std::string LocaleNumber(uint64_t Value, const NUMBERFMTW& Format);

// Appends the text's sort key in the user locale's case-sensitive order (CompareStringEx's)
// to Keys: two keys compare byte by byte as the texts compare, and far faster than the
// texts themselves.
void AppendLocaleSortKey(std::string_view Text, std::string& Keys);

// Whether Text starts with Start (Whole: is Start) in the user locale, case aside: the
// list's type-ahead.
bool LocaleStartsWith(std::string_view Text, const std::string& Start, bool Whole);
