#include "platform/FileHandle.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The share rule "others may read, not write" as open-file-description locks: a reader
// holds a shared lock, a writer an exclusive one, so a second Stampora (or any program
// that locks the same way) meets the same refusals as on Windows. POSIX locks are
// advisory: a program that does not lock is not kept out.
static bool LockWhole(int Fd, TOpenMode Mode) {
  struct flock Lock {};
  Lock.l_type = Mode == TOpenMode::Read ? F_RDLCK : F_WRLCK;
  Lock.l_whence = SEEK_SET;
  return fcntl(Fd, F_OFD_SETLK, &Lock) == 0;
}

static int OpenFlags(TOpenMode Mode) {
  switch (Mode) {
    case TOpenMode::Read: return O_RDONLY;
    case TOpenMode::ReadWrite: return O_RDWR;
    case TOpenMode::Create: break;
  }
  return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
}

bool TFileHandle::SystemOpen(const std::string& FileName, TOpenMode Mode) {
  // Without blocking: opening a pipe would wait for its writer. Only a regular file is
  // kept, told before a byte is read.
  const int Fd = ::open(FileName.c_str(), OpenFlags(Mode) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (Fd < 0) return Failed();
  struct stat Info {};
  bool Usable = fstat(Fd, &Info) == 0;
  if (Usable && !S_ISREG(Info.st_mode)) {
    errno = S_ISDIR(Info.st_mode) ? EISDIR : EINVAL;
    Usable = false;
  }
  // A file without any write permission is read-only, as the Windows attribute is, for
  // root too.
  if (Usable && Mode == TOpenMode::ReadWrite && (Info.st_mode & 0222) == 0) {
    errno = EACCES;
    Usable = false;
  }
  Usable = Usable && fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK) == 0;
  if (Usable && !LockWhole(Fd, Mode)) {
    // Another program holds the file: in use, whatever the lock's own errno says.
    errno = EBUSY;
    Usable = false;
  }
  if (!Usable) {
    Failed();
    ::close(Fd);
    return false;
  }
  Handle = Fd;
  OpenSize = static_cast<uint64_t>(Info.st_size);
  return true;
}

bool TFileHandle::SystemOpenTemporary() {
  const char* Folder = std::getenv("TMPDIR");
  std::string Pattern = std::string(Folder && *Folder ? Folder : "/tmp") + "/stampora-XXXXXX";
  const int Fd = mkostemp(Pattern.data(), O_CLOEXEC);
  if (Fd < 0) return Failed();
  unlink(Pattern.c_str());
  Handle = Fd;
  OpenSize = 0;
  return true;
}

void TFileHandle::SystemClose() { ::close(static_cast<int>(Handle)); }

TFileHandle::TTransfer TFileHandle::SystemRead(uint64_t Offset, void* Buffer, size_t Count) {
  const ssize_t N = ::pread(static_cast<int>(Handle), Buffer, Count, static_cast<off_t>(Offset));
  if (N < 0 && errno == EINTR) return {.Interrupted = true};
  if (N < 0) {
    Failed();
    return {.Failed = true};
  }
  return {.Bytes = static_cast<size_t>(N)};
}

TFileHandle::TTransfer TFileHandle::SystemWrite(uint64_t Offset, const void* Buffer, size_t Count) {
  const ssize_t N = ::pwrite(static_cast<int>(Handle), Buffer, Count, static_cast<off_t>(Offset));
  if (N < 0 && errno == EINTR) return {.Interrupted = true};
  if (N > 0) return {.Bytes = static_cast<size_t>(N)};
  // A write that moves nothing without an error is a full disk by another name.
  if (N == 0) errno = ENOSPC;
  Failed();
  return {.Failed = true};
}

bool TFileHandle::Size(uint64_t& Result) const {
  struct stat Info {};
  if (fstat(static_cast<int>(Handle), &Info) != 0) return false;
  Result = static_cast<uint64_t>(Info.st_size);
  return true;
}

bool TFileHandle::SystemFlush() { return fdatasync(static_cast<int>(Handle)) == 0 || Failed(); }

// Its failure is the flush's to tell.
void TFileHandle::StartFlush() { sync_file_range(static_cast<int>(Handle), 0, 0, SYNC_FILE_RANGE_WRITE); }

std::optional<int64_t> TFileHandle::LastWriteTime() {
  struct stat Info {};
  if (fstat(static_cast<int>(Handle), &Info) != 0) {
    Failed();
    return std::nullopt;
  }
  return static_cast<int64_t>(Info.st_mtim.tv_sec) * 1'000'000'000 + Info.st_mtim.tv_nsec;
}

bool TFileHandle::SystemSetLastWriteTime(int64_t Nanoseconds) {
  const int64_t Seconds =
      Nanoseconds >= 0 ? Nanoseconds / 1'000'000'000 : -((-Nanoseconds + 999'999'999) / 1'000'000'000);
  const struct timespec Times[2] = {
      {0, UTIME_OMIT}, {static_cast<time_t>(Seconds), static_cast<long>(Nanoseconds - Seconds * 1'000'000'000)}};
  return futimens(static_cast<int>(Handle), Times) == 0 || Failed();
}
