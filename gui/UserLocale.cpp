#include "gui/UserLocale.h"

#include <windows.h>

std::string UserLocaleText(LCTYPE Type) {
  char Buffer[100] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, Type, Buffer, sizeof Buffer) == 0) return {};
  return Buffer;
}

TRegionalFormats UserRegionalFormats() {
  TRegionalFormats Formats;
  if (auto Date = UserLocaleText(LOCALE_SSHORTDATE); !Date.empty()) Formats.ShortDate = Date;
  Formats.TimeFormats.clear();
  const std::string LongTime = UserLocaleText(LOCALE_STIMEFORMAT);
  for (const std::string& Picture : {LongTime, UserLocaleText(LOCALE_SSHORTTIME), WithoutSeconds(LongTime)})
    if (!Picture.empty()) Formats.TimeFormats.push_back(Picture);
  Formats.AM = UserLocaleText(LOCALE_S1159);
  Formats.PM = UserLocaleText(LOCALE_S2359);
  for (LCTYPE I = 0; I < 12; ++I) {
    Formats.MonthNames[I] = UserLocaleText(LOCALE_SMONTHNAME1 + I);
    Formats.AbbreviatedMonthNames[I] = UserLocaleText(LOCALE_SABBREVMONTHNAME1 + I);
  }
  if (auto Decimal = UserLocaleText(LOCALE_SDECIMAL); Decimal.size() == 1) Formats.DecimalSeparator = Decimal[0];
  return Formats;
}

std::string LocaleSortKey(const std::string& Text) {
  char Buffer[256];
  if (int Size = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, Text.c_str(), -1, Buffer, sizeof Buffer))
    return std::string(Buffer, Size - 1);
  std::string Key(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, Text.c_str(), -1, nullptr, 0), '\0');
  if (Key.empty()) return Key;
  LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, Text.c_str(), -1, Key.data(), static_cast<int>(Key.size()));
  Key.pop_back();  // its terminating zero
  return Key;
}
