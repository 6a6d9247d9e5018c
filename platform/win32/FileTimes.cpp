#include "platform/FileTimes.h"

#include <windows.h>

#include "platform/FileHandle.h"
#include "platform/SystemTime.h"

// The file opened for writing as TFileHandle opens it (FILE_SHARE_READ, OPEN_EXISTING), then the
// file time services in the order the conversions need them, and CloseHandle on every path.
bool ReplaceLastWriteTime(const std::string& FileName,
                          const std::function<double(double)>& Compose) {
  TFileHandle File;
  if (!File.Open(FileName, TOpenMode::ReadWrite)) return false;
  const HANDLE Handle = reinterpret_cast<HANDLE>(File.Native());

  FILETIME LastWrite, Local;
  SYSTEMTIME Split;
  if (!GetFileTime(Handle, nullptr, nullptr, &LastWrite) ||
      !FileTimeToLocalFileTime(&LastWrite, &Local) || !FileTimeToSystemTime(&Local, &Split))
    return false;
  const auto Old = SystemTimeToDateTime(Split);
  if (!Old) return false;

  auto New = DateTimeToSystemTime(Compose(*Old));
  if (!New) return false;
  New->wMilliseconds = 0;
  FILETIME NewLocal, NewUtc;
  return SystemTimeToFileTime(&*New, &NewLocal) && LocalFileTimeToFileTime(&NewLocal, &NewUtc) &&
         SetFileTime(Handle, nullptr, nullptr, &NewUtc);
}
