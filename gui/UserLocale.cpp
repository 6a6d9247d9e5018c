/*
 * Reads the user's regional settings and lets the system format, order and compare text by them.
 * The calls work in UTF-16, and results go back as UTF-8, except for the wide texts and the sort
 * keys, which are raw bytes. A call that fails gives an empty text, an unchanged default or no
 * match, not an error.
 */
#include "gui/UserLocale.h"

#include <windows.h>

#include <iterator>

#include "platform/WideText.h"

std::string UserLocaleText(LCTYPE Type) { return Utf8FromWide(UserLocaleWideText(Type)); }

std::wstring UserLocaleWideText(LCTYPE Type) {
  wchar_t Buffer[100] = {};
  // The size includes the terminating zero: a text of more than 99 characters makes the call fail
  // and reads as empty.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, Type, Buffer, static_cast<int>(std::size(Buffer))) == 0) return {};
  return Buffer;
}

namespace {

// What one of the locale's formatting calls wrote, without its terminating zero.
template <typename TFormat>
std::string Formatted(TFormat Format) {
  wchar_t Buffer[100];
  const int Length = Format(Buffer, static_cast<int>(std::size(Buffer)));
  // The length returned counts the terminating zero: for "1,234" it is 6, and 5 characters are
  // kept. Zero means failure.
  return Length > 0 ? Utf8FromWide(std::wstring_view(Buffer, Length - 1)) : std::string();
}

}  // namespace

std::string LocaleShortDate(const SYSTEMTIME& Time) {
  return Formatted([&](wchar_t* Buffer, int Size) {
    return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &Time, nullptr, Buffer, Size);
  });
}

std::string LocaleShortTime(const SYSTEMTIME& Time) {
  return Formatted([&](wchar_t* Buffer, int Size) {
    return GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &Time, nullptr, Buffer, Size);
  });
}

std::string LocaleNumber(uint64_t Value, const NUMBERFMTW& Format) {
  const std::wstring Digits = std::to_wstring(Value);
  return Formatted([&](wchar_t* Buffer, int Size) {
    // The flags must be 0 when a format is passed, and the input is plain digits, as the call
    // requires.
    return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, Digits.c_str(), &Format, Buffer, Size);
  });
}

TRegionalFormats UserRegionalFormats() {
  TRegionalFormats Formats;
  // A setting that cannot be read leaves the default ShortDate in place. The time pictures are
  // cleared first instead, so their list can end up empty.
  if (auto Date = UserLocaleText(LOCALE_SSHORTDATE); !Date.empty()) Formats.ShortDate = Date;
  Formats.TimeFormats.clear();
  const std::string LongTime = UserLocaleText(LOCALE_STIMEFORMAT);
  for (const std::string& Picture : {LongTime, UserLocaleText(LOCALE_SSHORTTIME), WithoutSeconds(LongTime)})
    if (!Picture.empty()) Formats.TimeFormats.push_back(Picture);
  Formats.AM = UserLocaleText(LOCALE_S1159);
  Formats.PM = UserLocaleText(LOCALE_S2359);
  for (LCTYPE I = 0; I < 12; ++I) {
    // The constants for the twelve months follow one another, so I = 11 gives December.
    Formats.MonthNames[I] = UserLocaleText(LOCALE_SMONTHNAME1 + I);
    Formats.AbbreviatedMonthNames[I] = UserLocaleText(LOCALE_SABBREVMONTHNAME1 + I);
  }
  // The size is in UTF-8 bytes: a separator outside ASCII takes more than one and leaves the
  // default.
  if (auto Decimal = UserLocaleText(LOCALE_SDECIMAL); Decimal.size() == 1) Formats.DecimalSeparator = Decimal[0];
  return Formats;
}

void AppendLocaleSortKey(std::string_view Text, std::string& Keys) {
  // The order CompareStringEx gives in the user's locale, as bytes that compare in it. A
  // sort asks this for every row, on several threads: a short text takes no allocation.
  wchar_t Short[256];
  std::wstring Long;
  const wchar_t* Wide = Short;
  // The conversion rejects a length of zero, so an empty text skips it. Its key then cannot be
  // mapped either, and nothing is appended.
  int Length = Text.empty() ? 0
                            : MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Short,
                                                  static_cast<int>(std::size(Short)));
  // Zero for a text that is not empty means it did not fit in Short; the allocating conversion
  // takes over.
  if (Length == 0 && !Text.empty()) {
    Long = WideFromUtf8(Text);
    Wide = Long.c_str();
    Length = static_cast<int>(Long.size());
  }
  auto MapInto = [&](BYTE* Key, int Size) {
    return LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY, Wide, Length, reinterpret_cast<LPWSTR>(Key), Size,
                         nullptr, nullptr, 0);
  };
  BYTE Buffer[512];
  // For sort keys the size is in bytes. Zero here means the key did not fit or the mapping failed;
  // the sizing call below tells which.
  if (const int Size = MapInto(Buffer, sizeof Buffer)) {
    Keys.append(reinterpret_cast<char*>(Buffer), Size - 1);  // not its terminating zero
    return;
  }
  const int Size = MapInto(nullptr, 0);
  if (Size <= 0) return;
  // The key is written straight behind what Keys holds: with 10 bytes there and a key of 600, Keys
  // grows to 610, then drops the terminating zero to end at 609.
  const size_t Start = Keys.size();
  Keys.resize(Start + Size);
  MapInto(reinterpret_cast<BYTE*>(Keys.data() + Start), Size);
  Keys.pop_back();
}

bool LocaleStartsWith(std::string_view Text, const std::string& Start, bool Whole) {
  const std::wstring WideText = WideFromUtf8(Text), WideStart = WideFromUtf8(Start);
  // A text shorter than Start cannot begin with it, and Length would otherwise reach past the
  // text's end.
  if (!Whole && WideText.size() < WideStart.size()) return false;
  // For "Berlin" and "be" the first 2 characters are compared, "Be" with "be", which match; with
  // Whole all 6 are, which do not.
  const int Length = static_cast<int>(Whole ? WideText.size() : WideStart.size());
  return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, WideText.c_str(), Length, WideStart.c_str(),
                         static_cast<int>(WideStart.size()), nullptr, nullptr, 0) == CSTR_EQUAL;
}
