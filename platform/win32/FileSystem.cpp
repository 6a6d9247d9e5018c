#include "platform/FileSystem.h"

#include <windows.h>

#include "platform/win32/SystemTime.h"
#include "platform/win32/WidePath.h"

bool FileExists(const std::string& FileName) {
  const DWORD Attributes = GetFileAttributesW(WidePath(FileName).c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<double> FileLastWriteLocal(const std::string& FileName) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExW(WidePath(FileName).c_str(), GetFileExInfoStandard, &Data) ||
      (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  FILETIME Local;
  SYSTEMTIME Split;
  if (!FileTimeToLocalFileTime(&Data.ftLastWriteTime, &Local) ||
      !FileTimeToSystemTime(&Local, &Split))
    return std::nullopt;
  return SystemTimeToDateTime(Split);
}
