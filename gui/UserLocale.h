#pragma once
// The user's regional settings as the list's smart order reads them, and the locale's
// text order.
#include <string>

#include "gui/SmartCompare.h"

// Short date, the time pictures (the long time, the short time, and the long time
// without seconds, as times are shown), AM/PM markers, month names, decimal separator.
TRegionalFormats UserRegionalFormats();

// The user locale's case-sensitive order: negative, zero or positive.
int CompareLocaleText(const std::string& A, const std::string& B);
