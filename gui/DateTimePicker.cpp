#include "gui/DateTimePicker.h"

#include <commctrl.h>

#include "platform/Calendar.h"

namespace {

// The calendar fields of Value within the years the picker's SYSTEMTIME can hold.
std::optional<TCalendarTime> PickableFields(double Value) {
  const auto Fields = DateTimeToCalendar(Value);
  if (!Fields || Fields->Year < 1 || Fields->Year > 9999) return std::nullopt;
  return Fields;
}

void SetDateFields(SYSTEMTIME& Time, const TCalendarTime& Fields) {
  Time.wYear = static_cast<WORD>(Fields.Year);
  Time.wMonth = static_cast<WORD>(Fields.Month);
  Time.wDay = static_cast<WORD>(Fields.Day);
  Time.wDayOfWeek = static_cast<WORD>(Fields.DayOfWeek);
}

void SetTimeFields(SYSTEMTIME& Time, const TCalendarTime& Fields) {
  Time.wHour = static_cast<WORD>(Fields.Hour);
  Time.wMinute = static_cast<WORD>(Fields.Minute);
  Time.wSecond = static_cast<WORD>(Fields.Second);
  Time.wMilliseconds = static_cast<WORD>(Fields.Millisecond);
}

}  // namespace

bool TDateTimePicker::Create(HWND Parent, int Id, const RECT& Bounds, TPickerKind Kind) {
  const INITCOMMONCONTROLSEX Classes{sizeof(Classes), ICC_DATE_CLASSES};
  InitCommonControlsEx(&Classes);
  const DWORD Format = Kind == TPickerKind::Date ? DTS_SHORTDATEFORMAT : DTS_TIMEFORMAT;
  return CreateControl(DATETIMEPICK_CLASSA, "", Format | WS_TABSTOP, 0, Bounds, Parent, Id);
}

SYSTEMTIME TDateTimePicker::Current() const {
  SYSTEMTIME Time{};
  SendMessageA(Wnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&Time));
  return Time;
}

void TDateTimePicker::Assign(const SYSTEMTIME& Time) const {
  SendMessageA(Wnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&Time));
}

double TDateTimePicker::DateTime() const {
  const SYSTEMTIME Time = Current();
  return CalendarToDateTime({Time.wYear, Time.wMonth, Time.wDay, Time.wHour, Time.wMinute,
                             Time.wSecond, Time.wMilliseconds});
}

void TDateTimePicker::SetDate(double Value) const {
  const auto Given = PickableFields(Value);
  if (!Given) return;
  SYSTEMTIME Time = Current();
  SetDateFields(Time, *Given);
  Assign(Time);
}

void TDateTimePicker::SetTime(double Value) const {
  const auto Given = PickableFields(Value);
  if (!Given) return;
  SYSTEMTIME Time = Current();
  SetTimeFields(Time, *Given);
  Assign(Time);
}

void TDateTimePicker::SetDateRange(double First, double Last) const {
  const auto Low = PickableFields(First), High = PickableFields(Last);
  if (!Low || !High) return;
  SYSTEMTIME Range[2] = {};
  SetDateFields(Range[0], *Low);
  SetDateFields(Range[1], *High);
  Range[1].wHour = 23;
  Range[1].wMinute = Range[1].wSecond = 59;
  Range[1].wMilliseconds = 999;
  SendMessageA(Wnd, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(Range));
}
