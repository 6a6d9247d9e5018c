/*
 * Carries Windows error codes as TSystemError values and turns them into text short enough to sit
 * inside a longer message.
 */
#include "platform/SystemError.h"

#include <windows.h>

#include "platform/WideText.h"

// Call it right after the failure: a later system call may replace the thread's last error.
TSystemError LastSystemError() { return {static_cast<int>(GetLastError())}; }

std::string SystemErrorText(TSystemError Error) {
  if (!Error) return {};
  wchar_t* Text = nullptr;
  // Windows allocates Text here, hence the LocalFree below; ignoring inserts keeps messages with
  // %1 from wanting arguments.
  const DWORD Length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(Error.Code), 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
  // Unsigned, so that 0x80004005 reads 2147500037 and not a negative number.
  if (Length == 0) return "system error " + std::to_string(static_cast<unsigned>(Error.Code));
  std::wstring Words(Text, Length);
  LocalFree(Text);
  // The system's sentences end in a period and a line break; ours go inside parentheses.
  while (!Words.empty() &&
         (Words.back() == L'\n' || Words.back() == L'\r' || Words.back() == L'.' || Words.back() == L' '))
    Words.pop_back();
  return Utf8FromWide(Words);
}

TSystemError InjectedSystemError() { return {ERROR_IO_DEVICE}; }

bool IsInUse(TSystemError Error) { return Error.Code == ERROR_SHARING_VIOLATION || Error.Code == ERROR_LOCK_VIOLATION; }
