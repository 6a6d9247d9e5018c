#include "platform/FileSystem.h"

#include <ctime>
#include <filesystem>
#include <sys/stat.h>

#include "platform/posix/LocalTime.h"

std::string FullPathName(const std::string& Name) {
  std::error_code Error;
  const std::filesystem::path Full = std::filesystem::absolute(Name, Error);
  return Error ? Name : Full.string();
}

TPathKind PathKindOf(const std::string& FileName) {
  struct stat Info {};
  if (stat(FileName.c_str(), &Info) != 0) return TPathKind::Missing;
  if (S_ISDIR(Info.st_mode)) return TPathKind::Folder;
  return S_ISREG(Info.st_mode) ? TPathKind::RegularFile : TPathKind::Other;
}

std::optional<double> FileLastWriteLocal(const std::string& FileName) {
  struct stat Info {};
  if (stat(FileName.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) return std::nullopt;
  return UnixTimeToLocalDateTime(Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec / 1'000'000);
}
