/*
 * Drives the system's picker by messages, converting between date-time values and SYSTEMTIME. The
 * control itself holds the value: both setters read it whole, replace their own fields and write
 * it back, so the window must exist first. A value that does not convert changes nothing.
 */
#include "gui/DateTimePicker.h"

#include <commctrl.h>

#include "platform/SystemTime.h"

bool TDateTimePicker::Create(HWND Parent, int Id, const RECT& Bounds, TPickerKind Kind) {
  const INITCOMMONCONTROLSEX Classes{sizeof(Classes), ICC_DATE_CLASSES};
  // Registers the picker's window class, which the creation below needs.
  InitCommonControlsEx(&Classes);
  const DWORD Format = Kind == TPickerKind::Date ? DTS_SHORTDATEFORMAT : DTS_TIMEFORMAT;
  return CreateControl(DATETIMEPICK_CLASSW, "", Format | WS_TABSTOP, 0, Bounds, Parent, Id);
}

SYSTEMTIME TDateTimePicker::Current() const {
  SYSTEMTIME Time{};
  SendMessageW(Wnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&Time));
  return Time;
}

void TDateTimePicker::Assign(const SYSTEMTIME& Time) const {
  SendMessageW(Wnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&Time));
}

double TDateTimePicker::DateTime() const { return SystemTimeToDateTime(Current()).value_or(0); }

// SetDate(2.75) moves to 1 January 1900 and leaves the time alone; SetTime(2.75) sets 18:00 on the
// day shown.
void TDateTimePicker::SetDate(double Value) const {
  const auto Given = DateTimeToSystemTime(Value);
  if (!Given) return;
  SYSTEMTIME Time = Current();
  Time.wYear = Given->wYear;
  Time.wMonth = Given->wMonth;
  Time.wDay = Given->wDay;
  Time.wDayOfWeek = Given->wDayOfWeek;
  Assign(Time);
}

void TDateTimePicker::SetTime(double Value) const {
  const auto Given = DateTimeToSystemTime(Value);
  if (!Given) return;
  SYSTEMTIME Time = Current();
  Time.wHour = Given->wHour;
  Time.wMinute = Given->wMinute;
  Time.wSecond = Given->wSecond;
  Time.wMilliseconds = Given->wMilliseconds;
  Assign(Time);
}

void TDateTimePicker::SetDateRange(double First, double Last) const {
  const auto Low = DateTimeToSystemTime(First), High = DateTimeToSystemTime(Last);
  if (!Low || !High) return;
  SYSTEMTIME Range[2] = {*Low, *High};
  // The last day counts to its end, so a time of day kept by SetDate stays in range: 2.0 becomes 1
  // January 1900, 23:59:59.999.
  Range[1].wHour = 23;
  Range[1].wMinute = Range[1].wSecond = 59;
  Range[1].wMilliseconds = 999;
  SendMessageW(Wnd, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(Range));
}
