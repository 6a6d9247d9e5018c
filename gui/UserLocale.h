#pragma once
// The user's regional settings as the list's smart order reads them, and the locale's
// text order.
#include <windows.h>

#include <string>

#include "gui/SmartCompare.h"

// One of the user locale's texts (GetLocaleInfo); empty when the locale has none.
std::string UserLocaleText(LCTYPE Type);

// Short date, the time pictures (the long time, the short time, and the long time
// without seconds, as times are shown), AM/PM markers, month names, decimal separator.
TRegionalFormats UserRegionalFormats();

// The text's sort key in the user locale's case-sensitive order (CompareStringEx's): two
// keys compare byte by byte as the texts compare, and far faster than the texts themselves.
std::string LocaleSortKey(const std::string& Text);

// Whether Text starts with Start (Whole: is Start) in the user locale, case aside: the
// list's type-ahead.
bool LocaleStartsWith(const std::string& Text, const std::string& Start, bool Whole);
