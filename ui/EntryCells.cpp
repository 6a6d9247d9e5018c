#include "ui/EntryCells.h"

#include <iterator>
#include <optional>

#include "archive/Ratio.h"
#include "gui/UserLocale.h"
#include "platform/SystemTime.h"
#include "platform/WideText.h"
#include "touch/StampComposition.h"

namespace {

// What one of the locale's formatting calls wrote, without its terminating zero.
template <typename TFormat>
std::string Formatted(TFormat Format) {
  wchar_t Buffer[100];
  const int Length = Format(Buffer, static_cast<int>(std::size(Buffer)));
  return Length > 0 ? Utf8FromWide(std::wstring_view(Buffer, Length - 1)) : std::string();
}

}  // namespace

std::string RatioText(uint64_t Size, uint64_t PackedSize) {
  const std::optional<int64_t> Percent = RatioPercent(Size, PackedSize);
  return Percent ? std::to_string(*Percent) + " %" : std::string();
}

UINT NumberGrouping(const std::string& LocaleGrouping) {
  std::string Groups;
  for (const char C : LocaleGrouping)
    if (C >= '0' && C <= '9') Groups += C;
  if (Groups.empty()) return 0;
  if (Groups.back() == '0')
    Groups.pop_back();
  else
    Groups += '0';
  UINT Value = 0;
  for (const char C : Groups) Value = Value * 10 + static_cast<UINT>(C - '0');
  return Value;
}

// The number format is built from the locale's parts: asked for the locale's own format,
// Wine groups "3;0" as if it were "3".
TRegionalCells::TRegionalCells()
    : Decimal(WideFromUtf8(UserLocaleText(LOCALE_SDECIMAL))), Thousand(WideFromUtf8(UserLocaleText(LOCALE_STHOUSAND))) {
  Format.NumDigits = 0;
  Format.LeadingZero = 0;
  Format.Grouping = NumberGrouping(UserLocaleText(LOCALE_SGROUPING));
  Format.lpDecimalSep = Decimal.data();
  Format.lpThousandSep = Thousand.data();
  Format.NegativeOrder = 1;
}

std::string TRegionalCells::StampText(uint32_t DosStamp) const {
  const std::optional<double> Value = DosStampToDateTime(DosStamp);
  const std::optional<SYSTEMTIME> Time = Value ? DateTimeToSystemTime(*Value) : std::nullopt;
  if (!Time) return {};
  const std::string Date = Formatted([&](wchar_t* Buffer, int Size) {
    return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &*Time, nullptr, Buffer, Size);
  });
  const std::string Clock = Formatted([&](wchar_t* Buffer, int Size) {
    return GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &*Time, nullptr, Buffer, Size);
  });
  if (Date.empty() || Clock.empty()) return {};
  return Date + ' ' + Clock;
}

std::string TRegionalCells::SizeText(uint64_t Value) const {
  const std::wstring Digits = std::to_wstring(Value);
  const std::string Text = Formatted([&](wchar_t* Buffer, int Size) {
    return GetNumberFormatW(LOCALE_USER_DEFAULT, 0, Digits.c_str(), &Format, Buffer, Size);
  });
  return Text.empty() ? std::to_string(Value) : Text;
}
