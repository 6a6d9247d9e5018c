#pragma once
// The current moment in local time as a date-time value, milliseconds kept.
double NowLocal();
