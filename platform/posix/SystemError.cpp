#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

TSystemError LastSystemError() { return {errno}; }

std::string SystemErrorText(TSystemError Error) {
  if (!Error) return {};
  char Text[256];
  // The GNU form returns its text, which may or may not be the buffer.
  return strerror_r(Error.Code, Text, sizeof Text);
}

TSystemError InjectedSystemError() { return {EIO}; }

// The open's lock refusal is told as EBUSY (FileHandle.cpp).
bool IsInUse(TSystemError Error) { return Error.Code == EBUSY; }
