#pragma once
// The system's date and time picker: a date with a drop-down calendar, or a time of day
// with spin arrows, both in the regional formats and without free-form text entry.
// Values are date-time values (days since 30 December 1899, the fraction the time).
#include <optional>

#include "gui/Control.h"

enum class TPickerKind { Date, Time };

class TDateTimePicker : public TControl {
public:
  bool Create(HWND Parent, int Id, const RECT& Bounds, TPickerKind Kind);
  double DateTime() const;
  // Like the system's picker, each part is replaced alone: SetDate keeps the time of day,
  // SetTime keeps the date.
  void SetDate(double Value) const;
  void SetTime(double Value) const;
  // Values outside [First, Last] cannot be picked; the bounds are whole days.
  void SetDateRange(double First, double Last) const;

private:
  SYSTEMTIME Current() const;
  void Assign(const SYSTEMTIME& Time) const;
};
