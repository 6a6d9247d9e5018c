#include "platform/FileTimes.h"

#include <windows.h>

#include "platform/win32/SystemTime.h"

namespace {

struct TOwnedFile {
  HANDLE Handle;
  ~TOwnedFile() {
    if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
  }
};

}  // namespace

bool ReplaceLastWriteTime(const std::string& FileName,
                          const std::function<double(double)>& Compose) {
  TOwnedFile File{CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (File.Handle == INVALID_HANDLE_VALUE) return false;

  FILETIME LastWrite, Local;
  SYSTEMTIME Split;
  if (!GetFileTime(File.Handle, nullptr, nullptr, &LastWrite) ||
      !FileTimeToLocalFileTime(&LastWrite, &Local) || !FileTimeToSystemTime(&Local, &Split))
    return false;
  const auto Old = SystemTimeToDateTime(Split);
  if (!Old) return false;

  auto New = DateTimeToSystemTime(Compose(*Old));
  if (!New) return false;
  New->wMilliseconds = 0;
  FILETIME NewLocal, NewUtc;
  return SystemTimeToFileTime(&*New, &NewLocal) && LocalFileTimeToFileTime(&NewLocal, &NewUtc) &&
         SetFileTime(File.Handle, nullptr, nullptr, &NewUtc);
}
