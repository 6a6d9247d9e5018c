/*
 * Formats an entry's numbers and stamp as cell texts. The regional separators and grouping are
 * read once, in the constructor, and every size is then formatted with them. A stamp that cannot
 * be shown gives an empty text, while a size falls back to plain digits.
 */
#include "ui/EntryCells.h"

#include <optional>

#include "archive/Ratio.h"
#include "gui/UserLocale.h"
#include "platform/SystemTime.h"
#include "touch/StampComposition.h"

std::string RatioText(uint64_t Size, uint64_t PackedSize) {
  const std::optional<int64_t> Percent = RatioPercent(Size, PackedSize);
  return Percent ? std::to_string(*Percent) + " %" : std::string();
}

// Keeps the digits, then turns the meaning of the last 0 round: "3;0" gives 30, loses its 0 and
// becomes 3; "3" gains one and becomes 30; "3;2;0" becomes 32. No digits at all give 0, which is
// no grouping.
UINT NumberGrouping(const std::string& LocaleGrouping) {
  std::string Groups;
  for (const char C : LocaleGrouping)
    if (C >= '0' && C <= '9') Groups += C;
  if (Groups.empty()) return 0;
  if (Groups.back() == '0') Groups.pop_back();
  else Groups += '0';
  UINT Value = 0;
  for (const char C : Groups) Value = Value * 10 + static_cast<UINT>(C - '0');
  return Value;
}

// The number format is built from the locale's parts: asked for the locale's own format,
// Wine groups "3;0" as if it were "3".
TRegionalCells::TRegionalCells()
    : Decimal(UserLocaleWideText(LOCALE_SDECIMAL)), Thousand(UserLocaleWideText(LOCALE_STHOUSAND)) {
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
  const std::string Date = LocaleShortDate(*Time), Clock = LocaleShortTime(*Time);
  // A date without its time, or the reverse, is not shown.
  if (Date.empty() || Clock.empty()) return {};
  return Date + ' ' + Clock;
}

std::string TRegionalCells::SizeText(uint64_t Value) const {
  const std::string Text = LocaleNumber(Value, Format);
  return Text.empty() ? std::to_string(Value) : Text;
}
