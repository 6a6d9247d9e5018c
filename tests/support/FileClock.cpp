/*
 * Reads and sets file times through system calls, once for Windows and once for POSIX, with the
 * same three functions. ReadFileTimes keeps the system's own units, so its values compare only
 * with others from the same platform; LastWriteUnixSeconds gives seconds on both. A file that
 * cannot be read gives all zeros from ReadFileTimes.
 */
#include "tests/support/FileClock.h"

#ifdef _WIN32
#include <windows.h>

namespace {

int64_t Ticks(const FILETIME& F) {
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32.
  return static_cast<int64_t>(static_cast<uint64_t>(F.dwHighDateTime) << 32 | F.dwLowDateTime);
}
FILETIME FromTicks(int64_t T) { return {static_cast<DWORD>(T), static_cast<DWORD>(static_cast<uint64_t>(T) >> 32)}; }
constexpr int64_t TicksPerSecond = 10'000'000;
// 1601 to 1970 in 100 ns steps: 11,644,473,600 seconds times 10,000,000.
constexpr int64_t UnixEpochTicks = 116'444'736'000'000'000;

}  // namespace

TFileTimes ReadFileTimes(const std::string& FileName) {
  WIN32_FILE_ATTRIBUTE_DATA D;
  if (!GetFileAttributesExA(FileName.c_str(), GetFileExInfoStandard, &D)) return {};
  return {Ticks(D.ftCreationTime), Ticks(D.ftLastAccessTime), Ticks(D.ftLastWriteTime)};
}

bool SetLastWriteLocal(const std::string& FileName, const TCalendarTime& Local) {
  SYSTEMTIME S{};
  S.wYear = static_cast<WORD>(Local.Year);
  S.wMonth = static_cast<WORD>(Local.Month);
  S.wDay = static_cast<WORD>(Local.Day);
  S.wHour = static_cast<WORD>(Local.Hour);
  S.wMinute = static_cast<WORD>(Local.Minute);
  S.wSecond = static_cast<WORD>(Local.Second);
  S.wMilliseconds = static_cast<WORD>(Local.Millisecond);
  FILETIME LocalTime, Write;
  // An impossible calendar date fails here, before the file is opened. The second call applies the
  // zone offset in force now, not the one of the given date.
  if (!SystemTimeToFileTime(&S, &LocalTime) || !LocalFileTimeToFileTime(&LocalTime, &Write)) return false;
  const FILETIME Access = FromTicks(UnixEpochTicks + 978'307'200 * TicksPerSecond);
  const HANDLE H = CreateFileA(FileName.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return false;
  // The null pointer leaves the creation time as it is.
  const bool Done = SetFileTime(H, nullptr, &Access, &Write);
  CloseHandle(H);
  return Done;
}

int64_t LastWriteUnixSeconds(const std::string& FileName) {
  return (ReadFileTimes(FileName).LastWrite - UnixEpochTicks) / TicksPerSecond;
}

#else
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
int64_t Nanoseconds(const struct timespec& T) { return T.tv_sec * 1'000'000'000LL + T.tv_nsec; }
}  // namespace

TFileTimes ReadFileTimes(const std::string& FileName) {
  struct stat S {};
  if (stat(FileName.c_str(), &S) != 0) return {};
  return {0, Nanoseconds(S.st_atim), Nanoseconds(S.st_mtim)};
}

bool SetLastWriteLocal(const std::string& FileName, const TCalendarTime& Local) {
  struct tm T {};
  // tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  T.tm_year = Local.Year - 1900;
  T.tm_mon = Local.Month - 1;
  T.tm_mday = Local.Day;
  T.tm_hour = Local.Hour;
  T.tm_min = Local.Minute;
  T.tm_sec = Local.Second;
  // -1 makes mktime work out whether daylight saving holds on that date.
  T.tm_isdst = -1;
  const time_t Seconds = mktime(&T);
  // utimensat takes the access time first, then the modification time; 250 ms becomes 250,000,000
  // ns.
  const struct timespec Times[2] = {{978'307'200, 0}, {Seconds, Local.Millisecond * 1'000'000L}};
  return utimensat(AT_FDCWD, FileName.c_str(), Times, 0) == 0;
}

int64_t LastWriteUnixSeconds(const std::string& FileName) {
  struct stat S {};
  if (stat(FileName.c_str(), &S) != 0) return -1;
  return S.st_mtim.tv_sec;
}
#endif
