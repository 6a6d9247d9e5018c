#include "gui/UserLocale.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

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

namespace {

// The locale's own key of Text, appended to Keys.
void AppendLocaleKey(std::string_view Text, std::string& Keys) {
  // A sort asks this for every row, on several threads: a short text takes no allocation.
  wchar_t Short[256];
  std::wstring Long;
  const wchar_t* Wide = Short;
  int Length = Text.empty() ? 0
                            : MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Short,
                                                  static_cast<int>(std::size(Short)));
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
  if (const int Size = MapInto(Buffer, sizeof Buffer)) {
    Keys.append(reinterpret_cast<char*>(Buffer), Size - 1);  // not its terminating zero
    return;
  }
  const int Size = MapInto(nullptr, 0);
  if (Size <= 0) return;
  const size_t Start = Keys.size();
  Keys.resize(Start + Size);
  MapInto(reinterpret_cast<BYTE*>(Keys.data() + Start), Size);
  Keys.pop_back();
}

std::string LocaleKey(std::string_view Text) {
  std::string Key;
  AppendLocaleKey(Text, Key);
  return Key;
}

// The keys of texts of printable ASCII characters made from each character's own: its
// primary weights one after the other, then its case weights (the default ones at the end
// left out), in the frame of a single character's key. A locale's key costs a microsecond
// a name under Wine; this, some tens of nanoseconds. Used only where it gives the locale's own key,
// byte for byte, for every such character and every pair of them (where a locale joins two
// letters into one, a pair differs) and for texts of the kinds archives hold.
class TAsciiKeys {
public:
  TAsciiKeys() : Locale(GetUserDefaultLCID()) {
    std::string Frame;
    for (char C = First; C <= Last; ++C) {
      // A single character's key: its primary weights, a separator, no diacritic weights,
      // a separator, its case weight if not the default, then the frame's end.
      const std::string Key = LocaleKey(std::string_view(&C, 1));
      const size_t Primary = Key.find(Separator);
      if (Primary == 0 || Primary == std::string::npos || Key.compare(Primary, 2, "\x01\x01") != 0) continue;
      size_t End = Primary + 2;
      uint8_t Case = DefaultCase;
      if (End < Key.size() && Key[End] != Separator) Case = static_cast<uint8_t>(Key[End++]);
      if (Frame.empty()) Frame = Key.substr(End);
      if (Key.substr(End) != Frame || Frame.empty()) continue;
      Weights[Index(C)] = {Key.substr(0, Primary), Case};
    }
    After = Frame;
    Usable = !After.empty() && Checked();
  }

  // False, and Keys as they were, unless this makes Text's key in the user's locale.
  bool Append(std::string_view Text, std::string& Keys) const {
    if (!Usable || Text.empty() || GetUserDefaultLCID() != Locale) return false;
    size_t Length = 2 + After.size();
    for (const char C : Text) {
      if (C < First || C > Last || Weights[Index(C)].Primary.empty()) return false;
      Length += Weights[Index(C)].Primary.size();
    }
    size_t Cased = Text.size();
    while (Cased > 0 && Weights[Index(Text[Cased - 1])].Case == DefaultCase) --Cased;
    // Written byte by byte into room made once: an append of each character's weights
    // would be a call to Wine's memcpy for every character of a million names.
    const size_t Start = Keys.size();
    Keys.resize(Start + Length + Cased);
    char* Out = Keys.data() + Start;
    for (const char C : Text)
      for (const char Byte : Weights[Index(C)].Primary) *Out++ = Byte;
    *Out++ = Separator;
    *Out++ = Separator;
    for (const char C : Text.substr(0, Cased)) *Out++ = static_cast<char>(Weights[Index(C)].Case);
    for (const char Byte : After) *Out++ = Byte;
    return true;
  }

private:
  static constexpr char First = ' ', Last = '~', Separator = '\x01';
  static constexpr uint8_t DefaultCase = 0x02;
  static size_t Index(char C) { return static_cast<size_t>(C - First); }

  bool Checked() const {
    std::vector<std::string> Texts = {"File0123456.TXT", "readme.txt", "IMG_20230101_120000.jpg", "a b c", "Zz9.Aa"};
    for (char C = First; C <= Last; ++C)
      for (char D = First; D <= Last; ++D) Texts.push_back({C, D});
    std::string Made;
    for (const std::string& Text : Texts) {
      Made.clear();
      // A text with a character left out goes to the locale anyway.
      if (Append(Text, Made) && Made != LocaleKey(Text)) return false;
    }
    return true;
  }

  struct TWeights {
    std::string Primary;  // empty: the locale's key for any text with this character
    uint8_t Case = DefaultCase;
  };
  std::array<TWeights, Last - First + 1> Weights;
  std::string After;
  LCID Locale;
  bool Usable = true;  // while checking
};

}  // namespace

void AppendLocaleSortKey(std::string_view Text, std::string& Keys) {
  // The order CompareStringEx gives in the user's locale, as bytes that compare in it.
  static const TAsciiKeys Ascii;
  if (!Ascii.Append(Text, Keys)) AppendLocaleKey(Text, Keys);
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
