#pragma once
// The system's reason for a call that failed: errno on POSIX, GetLastError on Windows. It
// travels with a failure up to the front ends, which print or show it.
#include <string>

struct TSystemError {
  int Code = 0;  // 0: the system gave no reason (data that ran out, a record that does not fit)
  explicit operator bool() const { return Code != 0; }
};

// The error of the system call that just failed on this thread.
TSystemError LastSystemError();
// The system's own words for it, without a closing period or line feed; empty for none.
std::string SystemErrorText(TSystemError Error);
// The error a fault plan stands in for: an input/output error.
TSystemError InjectedSystemError();
// Whether it tells of a file that another program (or another Stampora) holds open.
bool IsInUse(TSystemError Error);
