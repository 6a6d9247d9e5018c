/*
 * Reads and sets a file's modification time, as Unix seconds or as a local date-time value that a
 * callback turns into the new one. ReplaceLastWriteTime reads and writes through one descriptor,
 * so both act on the same file even if its name changes hands in between.
 */
#include "platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/FileHandle.h"
#include "platform/posix/LocalTime.h"

bool ReplaceLastWriteTime(const std::string& FileName, const std::function<double(double)>& Compose) {
  TFileHandle File;
  if (!File.Open(FileName, TOpenMode::ReadWrite)) return false;
  const int Fd = static_cast<int>(File.Native());
  struct stat Info {};
  if (fstat(Fd, &Info) != 0) return false;
  const auto Old = UnixTimeToLocalDateTime(Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec / 1'000'000);
  if (!Old) return false;
  const auto New = LocalDateTimeToUnixTime(Compose(*Old));
  if (!New) return false;
  // UTIME_OMIT leaves the access time as it was; the modification time is written with no fraction
  // of a second.
  const struct timespec Times[2] = {{0, UTIME_OMIT}, {*New, 0}};
  return futimens(Fd, Times) == 0;
}

std::optional<int64_t> FileLastWriteUnix(const std::string& FileName) {
  struct stat Info {};
  if (stat(FileName.c_str(), &Info) != 0) return std::nullopt;
  return static_cast<int64_t>(Info.st_mtim.tv_sec);
}

bool SetLastWriteUnix(const std::string& FileName, int64_t UnixSeconds) {
  TFileHandle File;
  if (!File.Open(FileName, TOpenMode::ReadWrite)) return false;
  const struct timespec Times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(UnixSeconds), 0}};
  return futimens(static_cast<int>(File.Native()), Times) == 0;
}
