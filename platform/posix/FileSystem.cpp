#include "platform/FileSystem.h"

#include "platform/FaultInjection.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/posix/LocalTime.h"

std::string FullPathName(const std::string& Name) {
  std::error_code Error;
  const std::filesystem::path Full = std::filesystem::absolute(Name, Error);
  return Error ? Name : Full.string();
}

namespace {

std::optional<std::string> RealPath(const std::string& Name) {
  char* Resolved = realpath(Name.c_str(), nullptr);
  if (!Resolved) return std::nullopt;
  std::string Result = Resolved;
  free(Resolved);
  return Result;
}

}  // namespace

// A name not there yet (a record to be made) is its folder's resolved path and its own name.
std::string ResolvedPathName(const std::string& Name) {
  if (const auto Resolved = RealPath(Name)) return *Resolved;
  const std::filesystem::path Path(Name);
  const auto Folder = RealPath(Path.has_parent_path() ? Path.parent_path().string() : ".");
  return Folder && Path.has_filename() ? (std::filesystem::path(*Folder) / Path.filename()).string()
                                       : FullPathName(Name);
}

std::optional<TFileIdentity> FileIdentityOf(const std::string& Name) {
  struct stat Info {};
  if (stat(Name.c_str(), &Info) != 0) return std::nullopt;
  return TFileIdentity{static_cast<uint64_t>(Info.st_dev), static_cast<uint64_t>(Info.st_ino),
                       static_cast<uint32_t>(Info.st_nlink)};
}

TPathKind PathKindOf(const std::string& FileName) {
  struct stat Info {};
  if (stat(FileName.c_str(), &Info) != 0) return TPathKind::Missing;
  if (S_ISDIR(Info.st_mode)) return TPathKind::Folder;
  return S_ISREG(Info.st_mode) ? TPathKind::RegularFile : TPathKind::Other;
}

bool IsReadOnlyFile(const std::string& FileName) {
  struct stat Info {};
  return stat(FileName.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && (Info.st_mode & 0222) == 0;
}

std::optional<double> FileLastWriteLocal(const std::string& FileName) {
  struct stat Info {};
  if (stat(FileName.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) return std::nullopt;
  return UnixTimeToLocalDateTime(Info.st_mtim.tv_sec, Info.st_mtim.tv_nsec / 1'000'000);
}

std::string NewTemporaryFile(const std::string& Prefix) {
  const char* Folder = std::getenv("TMPDIR");
  std::string Name = std::string(Folder && *Folder ? Folder : "/tmp") + "/" + Prefix + "XXXXXX";
  // mkstemp writes the chosen name over the six X's in Name's own buffer and creates the file, so
  // the name is already taken when the descriptor is closed.
  const int File = mkstemp(Name.data());
  if (File < 0) return {};
  close(File);
  return Name;
}

bool RemoveFile(const std::string& FileName, TSystemError& Error) {
  if (!FaultAllowsCall()) {
    Error = InjectedSystemError();
    return false;
  }
  if (unlink(FileName.c_str()) == 0) {
    if (InstalledDiskLog) InstalledDiskLog->Removed(FileName);
    return true;
  }
  if (errno == ENOENT) return true;
  Error = LastSystemError();
  return false;
}

bool FlushFolderOf(const std::string& FileName) {
  if (!FaultAllowsCall()) {
    errno = EIO;
    return false;
  }
  const std::filesystem::path Folder = std::filesystem::path(FileName).parent_path();
  const int Fd = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return false;
  const bool Flushed = fsync(Fd) == 0;
  ::close(Fd);
  if (Flushed && InstalledDiskLog) InstalledDiskLog->FolderFlushed(FileName);
  return Flushed;
}

// The descriptors the process already holds, and those the program opens besides.
constexpr size_t SpareDescriptors = 64;

size_t RoomForOpenFiles(size_t Count) {
  struct rlimit Limit {};
  if (getrlimit(RLIMIT_NOFILE, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY)
    Count = std::min<size_t>(Count, Limit.rlim_cur > 2 * SpareDescriptors ? Limit.rlim_cur - 2 * SpareDescriptors : 0);
  // A descriptor as high as the files will reach grows the table once, now.
  if (const int Probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC); Probe >= 0) {
    if (const int High = fcntl(Probe, F_DUPFD_CLOEXEC, static_cast<int>(Count + SpareDescriptors)); High >= 0)
      ::close(High);
    ::close(Probe);
  }
  return Count;
}

bool MoveFileReplacing(const std::string& From, const std::string& To, TSystemError& Error) {
  if (rename(From.c_str(), To.c_str()) == 0) {
    if (InstalledDiskLog) InstalledDiskLog->Renamed(From, To);
    return true;
  }
  if (errno != EXDEV) {
    Error = LastSystemError();
    return false;
  }
  std::error_code Failure;
  std::filesystem::copy_file(From, To, std::filesystem::copy_options::overwrite_existing, Failure);
  if (Failure || !RemoveFile(From, Error)) {
    if (Failure) Error = {Failure.value()};
    return false;
  }
  return true;
}
