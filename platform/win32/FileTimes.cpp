/*
 * Reads and sets a file's last write time, as Unix seconds or as a local date-time value that a
 * callback replaces. The Unix functions only shift and scale the 100 ns ticks of a FILETIME, while
 * ReplaceLastWriteTime goes through the system's local time conversions in both directions.
 */
#include "platform/FileTimes.h"

#include <windows.h>

#include "platform/FileHandle.h"
#include "platform/SystemTime.h"
#include "platform/win32/WidePath.h"

namespace {

constexpr int64_t TicksPerSecond = 10'000'000, UnixEpochTicks = 116'444'736'000'000'000;

}  // namespace

// The file opened for writing as TFileHandle opens it (FILE_SHARE_READ, OPEN_EXISTING), then the
// file time services in the order the conversions need them, and CloseHandle on every path.
bool ReplaceLastWriteTime(const std::string& FileName, const std::function<double(double)>& Compose) {
  TFileHandle File;
  if (!File.Open(FileName, TOpenMode::ReadWrite)) return false;
  const HANDLE Handle = reinterpret_cast<HANDLE>(File.Native());

  FILETIME LastWrite, Local;
  SYSTEMTIME Split;
  if (!GetFileTime(Handle, nullptr, nullptr, &LastWrite) || !FileTimeToLocalFileTime(&LastWrite, &Local) ||
      !FileTimeToSystemTime(&Local, &Split))
    return false;
  const auto Old = SystemTimeToDateTime(Split);
  if (!Old) return false;

  auto New = DateTimeToSystemTime(Compose(*Old));
  if (!New) return false;
  // The time is set to the whole second, as the POSIX side does.
  New->wMilliseconds = 0;
  FILETIME NewLocal, NewUtc;
  // Each step needs the result of the one before; the first failure ends the chain with the file's
  // time untouched.
  return SystemTimeToFileTime(&*New, &NewLocal) && LocalFileTimeToFileTime(&NewLocal, &NewUtc) &&
         SetFileTime(Handle, nullptr, nullptr, &NewUtc);
}

std::optional<int64_t> FileLastWriteUnix(const std::string& FileName) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExW(WidePath(FileName).c_str(), GetFileExInfoStandard, &Data)) return std::nullopt;
  const FILETIME& LastWrite = Data.ftLastWriteTime;
  const int64_t Ticks =
      static_cast<int64_t>(static_cast<uint64_t>(LastWrite.dwHighDateTime) << 32 | LastWrite.dwLowDateTime);
  // Negative before 1970, where division rounds toward zero: -1 tick gives 0 with remainder -1,
  // and the correction makes it second -1.
  const int64_t Since1970 = Ticks - UnixEpochTicks;
  // Whole seconds toward the past, as POSIX keeps them.
  return Since1970 / TicksPerSecond - (Since1970 % TicksPerSecond < 0 ? 1 : 0);
}

bool SetLastWriteUnix(const std::string& FileName, int64_t UnixSeconds) {
  TFileHandle File;
  if (!File.Open(FileName, TOpenMode::ReadWrite)) return false;
  const int64_t Ticks = UnixSeconds * TicksPerSecond + UnixEpochTicks;
  // FILETIME starts in 1601: second -11644473600 gives tick 0, and earlier ones are refused.
  if (Ticks < 0) return false;
  const FILETIME Time{static_cast<DWORD>(Ticks), static_cast<DWORD>(static_cast<uint64_t>(Ticks) >> 32)};
  return SetFileTime(reinterpret_cast<HANDLE>(File.Native()), nullptr, nullptr, &Time);
}
