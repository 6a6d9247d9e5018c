#include "cli/StampChoice.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "touch/DosTimeOfFile.h"

namespace {

constexpr int64_t SecondsPerDay = 86'400;
constexpr double FirstStampDay = 29'221;  // 1 January 1980

// The number held by Text[At, At + Count) when all of it is digits.
std::optional<int> Digits(std::string_view Text, size_t At, size_t Count) {
  if (Count == 0 || At + Count > Text.size()) return std::nullopt;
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

// A text of the form that names no day is told apart from one of another form.
std::string DateRefusal(const std::string& Text) {
  const bool OfTheForm = Text.size() == 10 && Text[4] == '-' && Text[7] == '-' && Digits(Text, 0, 4) &&
                         Digits(Text, 5, 2) && Digits(Text, 8, 2);
  if (OfTheForm) return "--date: " + Quoted(Text) + " is no day of the calendar";
  return "--date: " + Quoted(Text) + " is not a date of the form YYYY-MM-DD";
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
  if (Time) return Both(*Time, Source);
  if (PathKindOf(FileName) == TPathKind::Folder) return Source + " cannot be read: it is a folder";
  if (FileLastWriteLocal(FileName)) return OutsideStampDates(Source);
  const std::string Reason = SystemErrorText(LastSystemError());
  return Source + " cannot be read" + (Reason.empty() ? "" : ": " + Reason);
}

}  // namespace

std::optional<double> ParseDate(const std::string& Text) {
  if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-') return std::nullopt;
  const auto Year = Digits(Text, 0, 4), Month = Digits(Text, 5, 2), Day = Digits(Text, 8, 2);
  if (!Year || !Month || !Day || !IsValidCalendarDate(*Year, *Month, *Day)) return std::nullopt;
  return static_cast<double>(DayNumber(*Year, *Month, *Day));
}

namespace {

// H:MM or H:MM:SS, the hour of one or two digits and at most MaxHour: its seconds.
std::optional<int64_t> ClockSeconds(std::string_view Text, int MaxHour) {
  const size_t Colon = Text.find(':');
  if (Colon != 1 && Colon != 2) return std::nullopt;
  const auto Hour = Digits(Text, 0, Colon);
  const std::string_view Rest = Text.substr(Colon + 1);
  if (Rest.size() != 2 && (Rest.size() != 5 || Rest[2] != ':')) return std::nullopt;
  const auto Minute = Digits(Rest, 0, 2);
  const auto Second = Rest.size() == 5 ? Digits(Rest, 3, 2) : std::optional<int>(0);
  if (!Hour || !Minute || !Second || *Hour > MaxHour || *Minute > 59 || *Second > 59) return std::nullopt;
  return *Hour * 3600 + *Minute * 60 + *Second;
}

// The day count before Text[Marker], of one to five digits (npos is more).
std::optional<int> DayCount(std::string_view Text, size_t Marker) {
  if (Marker > 5) return std::nullopt;
  return Digits(Text, 0, Marker);
}

}  // namespace

std::optional<double> ParseTime(const std::string& Text) {
  const auto Seconds = ClockSeconds(Text, 23);
  if (!Seconds) return std::nullopt;
  return static_cast<double>(*Seconds) / SecondsPerDay;
}

std::optional<int64_t> ParseShift(const std::string& Text) {
  const bool Back = Text.starts_with("-");
  const std::string_view Amount = std::string_view(Text).substr(Back || Text.starts_with("+") ? 1 : 0);
  std::optional<int> Days = 0;
  std::optional<int64_t> Clock;
  if (const size_t Marker = Amount.find('d'); Marker != std::string_view::npos) {
    Days = DayCount(Amount, Marker);
    const std::string_view Rest = Amount.substr(Marker + 1);
    Clock = Rest.empty() ? 0 : ClockSeconds(Rest, 99);
  } else if (std::ranges::count(Amount, ':') == 3) {
    // D:HH:MM:SS: with four fields the first can only be days.
    const size_t Colon = Amount.find(':');
    Days = DayCount(Amount, Colon);
    Clock = ClockSeconds(Amount.substr(Colon + 1), 99);
  } else {
    Clock = ClockSeconds(Amount, 99);
  }
  if (!Days || !Clock) return std::nullopt;
  const int64_t Seconds = *Days * SecondsPerDay + *Clock;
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
  if (Arguments.Now) return Both(NowLocal(), "--now: the clock's date");
  if (Arguments.From) return FromFile(*Arguments.From);
  if (Arguments.Epoch) return FromEpoch(*Arguments.Epoch, "--epoch");
  if (Arguments.SourceDateEpoch) {
    if (!SourceDateEpoch || !*SourceDateEpoch) return std::string("--source-date-epoch: SOURCE_DATE_EPOCH is not set");
    return FromEpoch(SourceDateEpoch, "SOURCE_DATE_EPOCH");
  }
  if (Arguments.Shift) {
    const auto Seconds = ParseShift(*Arguments.Shift);
    if (!Seconds)
      return "--shift: " + Quoted(*Arguments.Shift) +
             " is not a shift; write [+|-]H:MM[:SS] for hours, [+|-]Nd for days "
             "or [+|-]NdH:MM[:SS] for both (-2:00, +1d, 1d12:30)";
    return TStampShift{*Seconds};
  }
  TStampParts Parts;
  if (Arguments.Date) {
    const auto Date = ParseDate(*Arguments.Date);
    if (!Date) return DateRefusal(*Arguments.Date);
    if (!IsStampDate(*Date)) return OutsideStampDates("--date " + *Arguments.Date);
    Parts.ModifyDate = true;
    Parts.NewDate = *Date;
  }
  if (Arguments.Time) {
    const auto Time = ParseTime(*Arguments.Time);
    if (!Time)
      return "--time: " + Quoted(*Arguments.Time) + " is not a time of day; write H:MM or H:MM:SS (0:00 to 23:59:59)";
    Parts.ModifyTime = true;
    Parts.NewTime = *Time;
  }
  if (!Parts.ModifyDate && !Parts.ModifyTime)
    return std::string(
        "touch: choose the new stamp with --date, --time, --now, --from, --epoch, "
        "--source-date-epoch or --shift");
  return Parts;
}
