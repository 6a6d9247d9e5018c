/*
 * Turns the touch options into one stamp choice or, for bad input, the message to show.
 * ResolveStampChoice takes the first source given and passes its text to the matching parser; a
 * parser answers bad text with an empty optional, and the caller words the message with the
 * option's name. Dates travel as day numbers in a double, with the time of day as the fraction.
 */
#include "cli/StampChoice.h"

#include <cmath>
#include <limits>

#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "touch/DosTimeOfFile.h"

namespace {

constexpr int64_t SecondsPerDay = 86'400;
constexpr double FirstStampDay = 29'221;  // 1 January 1980

// The number held by Text[At, At + Count) when all of it is digits.
std::optional<int> Digits(const std::string& Text, size_t At, size_t Count) {
  // Callers make sure that the range lies within Text, and ask for at most 5 digits, so the int
  // cannot overflow. A Count of 0 would give 0, not a failure.
  int Value = 0;
  for (size_t I = At; I < At + Count; ++I) {
    if (Text[I] < '0' || Text[I] > '9') return std::nullopt;
    Value = Value * 10 + (Text[I] - '0');
  }
  return Value;
}

// A date a header's stamp can hold: 1980 to 2099, as DateTimeToDosStamp covers.
bool IsStampDate(double Value) { return DateTimeToDosStamp(WholeDays(Value)).has_value(); }

std::string Quoted(const std::string& Text) { return "'" + Text + "'"; }

using TResult = std::variant<TStampChoice, std::string>;

std::string OutsideStampDates(const std::string& Source) {
  return Source + " lies outside 1980-01-01 to 2099-12-31, the dates a stamp can hold";
}

TResult Both(double Value, const std::string& Source) {
  if (!IsStampDate(Value)) return OutsideStampDates(Source);
  // One value serves as both date and time: its whole part is the day, its fraction the time of
  // day.
  return TStampParts{.ModifyDate = true, .NewDate = Value, .ModifyTime = true, .NewTime = Value};
}

// A moment: the stamps get its UTC wall-clock time, the times counted from 1970 the moment.
TResult FromEpoch(const std::string& Text, const std::string& Source) {
  const auto Seconds = ParseEpoch(Text);
  if (!Seconds) return Source + ": " + Quoted(Text) + " is not a whole number of seconds since 1970";
  // Moments before 1980 are raised to its first day here and in EpochInstant alike, so both fields
  // keep telling the same moment; the check below is left with dates past 2099. An epoch of 0
  // becomes day 29,221 and second 315,532,800.
  const double Value = EpochToDateTime(*Seconds);
  if (!IsStampDate(Value)) return OutsideStampDates(Source + " " + Text);
  return TStampInstant{.DateTime = Value, .Seconds = EpochInstant(*Seconds)};
}

// The file's last-write time as a dropped file gives it to the window: through its local
// DOS date-time, so the seconds are rounded down to even.
TResult FromFile(const std::string& FileName) {
  const std::string Source = "--from: the last-write time of " + Quoted(FileName);
  const auto Time = DosTimeOfFile(FileName);
  // The second query just tells the two failures apart: a time that can be read but not held in a
  // stamp, or one that cannot be read at all.
  if (!Time) return FileLastWriteLocal(FileName) ? OutsideStampDates(Source) : Source + " cannot be read";
  return Both(*Time, Source);
}

}  // namespace

std::optional<double> ParseDate(const std::string& Text) {
  if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-') return std::nullopt;
  const auto Year = Digits(Text, 0, 4), Month = Digits(Text, 5, 2), Day = Digits(Text, 8, 2);
  if (!Year || !Month || !Day || !IsValidCalendarDate(*Year, *Month, *Day)) return std::nullopt;
  return static_cast<double>(DayNumber(*Year, *Month, *Day));
}

std::optional<double> ParseTime(const std::string& Text) {
  // The length is settled first, so the fixed positions read below exist.
  if ((Text.size() != 5 && Text.size() != 8) || Text[2] != ':') return std::nullopt;
  if (Text.size() == 8 && Text[5] != ':') return std::nullopt;
  const auto Hour = Digits(Text, 0, 2), Minute = Digits(Text, 3, 2);
  const auto Second = Text.size() == 8 ? Digits(Text, 6, 2) : std::optional<int>(0);
  if (!Hour || !Minute || !Second || *Hour > 23 || *Minute > 59 || *Second > 59) return std::nullopt;
  // The result is a fraction of a day: 06:00 gives 21,600 / 86,400 = 0.25.
  return (*Hour * 3600.0 + *Minute * 60.0 + *Second) / SecondsPerDay;
}

std::optional<int64_t> ParseShift(const std::string& Text) {
  const bool Back = Text.starts_with("-");
  const std::string Amount = Text.substr(Back || Text.starts_with("+") ? 1 : 0);
  int64_t Days = 0;
  // The whole amount is tried as a time first, so "10:12:30" is ten hours and not ten days.
  // "1:12:00" fails that, splits at its first colon and gives one day and twelve hours, 129,600
  // seconds.
  auto Time = ParseTime(Amount);
  if (!Time) {
    const size_t Colon = Amount.find(':');
    // A missing colon is npos, which is above 5 and is refused here too.
    if (Colon == 0 || Colon > 5) return std::nullopt;
    const auto DayCount = Digits(Amount, 0, Colon);
    Time = ParseTime(Amount.substr(Colon + 1));
    if (!DayCount || !Time) return std::nullopt;
    Days = *DayCount;
  }
  // Rounded, because the fraction of a day is seldom exact in binary and cutting it off could lose
  // a second.
  const int64_t Seconds = Days * SecondsPerDay + std::llround(*Time * SecondsPerDay);
  return Back ? -Seconds : Seconds;
}

std::optional<int64_t> ParseEpoch(const std::string& Text) {
  if (Text.empty()) return std::nullopt;
  int64_t Value = 0;
  for (const char C : Text) {
    if (C < '0' || C > '9') return std::nullopt;
    // Tested before multiplying, since signed overflow is undefined: after 922337203685477580 a 7
    // still fits, an 8 is refused.
    if (Value > (std::numeric_limits<int64_t>::max() - (C - '0')) / 10) return std::nullopt;
    Value = Value * 10 + (C - '0');
  }
  return Value;
}

int64_t EpochInstant(int64_t Seconds) {
  constexpr int64_t FirstStampSecond = (29'221 - 25'569) * SecondsPerDay;  // 1980-01-01 since 1970
  return Seconds < FirstStampSecond ? FirstStampSecond : Seconds;
}

double EpochToDateTime(int64_t Seconds) {
  // Days and seconds are split as integers, so just the time of day becomes a fraction:
  // 1,000,000,000 is 11,574 days after 1970 and 6,400 seconds.
  const double Value = static_cast<double>(DayNumber(1970, 1, 1) + Seconds / SecondsPerDay) +
                       static_cast<double>(Seconds % SecondsPerDay) / SecondsPerDay;
  return Value < FirstStampDay ? FirstStampDay : Value;
}

std::variant<TStampChoice, std::string> ResolveStampChoice(const TStampArguments& Arguments,
                                                           const char* SourceDateEpoch) {
  // The order decides when several sources are set: the first one returns, and --date and --time
  // are not looked at.
  if (Arguments.Now) return Both(NowLocal(), "--now: the clock's date");
  if (Arguments.From) return FromFile(*Arguments.From);
  if (Arguments.Epoch) return FromEpoch(*Arguments.Epoch, "--epoch");
  if (Arguments.SourceDateEpoch) {
    // An empty variable counts as one that is not set.
    if (!SourceDateEpoch || !*SourceDateEpoch) return std::string("--source-date-epoch: SOURCE_DATE_EPOCH is not set");
    return FromEpoch(SourceDateEpoch, "SOURCE_DATE_EPOCH");
  }
  if (Arguments.Shift) {
    const auto Seconds = ParseShift(*Arguments.Shift);
    if (!Seconds) return "--shift: " + Quoted(*Arguments.Shift) + " is not a shift of the form [+|-][D:]HH:MM[:SS]";
    return TStampShift{*Seconds};
  }
  // Date and time are independent here: a part not given keeps its Modify flag unset.
  TStampParts Parts;
  if (Arguments.Date) {
    const auto Date = ParseDate(*Arguments.Date);
    if (!Date) return "--date: " + Quoted(*Arguments.Date) + " is not a date of the form YYYY-MM-DD";
    if (!IsStampDate(*Date)) return OutsideStampDates("--date " + *Arguments.Date);
    Parts.ModifyDate = true;
    Parts.NewDate = *Date;
  }
  if (Arguments.Time) {
    const auto Time = ParseTime(*Arguments.Time);
    if (!Time) return "--time: " + Quoted(*Arguments.Time) + " is not a time of the form HH:MM or HH:MM:SS";
    Parts.ModifyTime = true;
    Parts.NewTime = *Time;
  }
  if (!Parts.ModifyDate && !Parts.ModifyTime)
    return std::string(
        "touch: choose the new stamp with --date, --time, --now, --from, --epoch, "
        "--source-date-epoch or --shift");
  return Parts;
}
