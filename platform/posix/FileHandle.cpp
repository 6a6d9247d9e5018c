#include "platform/FileHandle.h"

#include <cerrno>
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

TFileHandle::~TFileHandle() { Close(); }

bool TFileHandle::Open(const std::string& FileName, TOpenMode Mode) {
  Close();
  // Without blocking: opening a pipe would wait for its writer. Only a regular file is
  // kept, told before a byte is read.
  const int Flags = (Mode == TOpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  const int Fd = ::open(FileName.c_str(), Flags);
  if (Fd < 0) return false;
  struct stat Info {};
  // A file without any write permission is read-only, as the Windows attribute is, for
  // root too.
  const bool Usable = fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) &&
                      (Mode == TOpenMode::Read || (Info.st_mode & 0222) != 0) &&
                      fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK) == 0;
  if (!Usable || !LockWhole(Fd, Mode)) {
    ::close(Fd);
    return false;
  }
  Handle = Fd;
  return true;
}

void TFileHandle::Close() {
  if (Handle != Invalid) ::close(static_cast<int>(Handle));
  Handle = Invalid;
}

size_t TFileHandle::ReadAt(uint64_t Offset, void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count) {
    const ssize_t N = ::pread(static_cast<int>(Handle), static_cast<char*>(Buffer) + Done, Count - Done,
                              static_cast<off_t>(Offset + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  return Done;
}

size_t TFileHandle::WriteAt(uint64_t Offset, const void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count) {
    const ssize_t N = ::pwrite(static_cast<int>(Handle), static_cast<const char*>(Buffer) + Done,
                               Count - Done, static_cast<off_t>(Offset + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  return Done;
}

bool TFileHandle::Size(uint64_t& Result) const {
  struct stat Info {};
  if (fstat(static_cast<int>(Handle), &Info) != 0) return false;
  Result = static_cast<uint64_t>(Info.st_size);
  return true;
}
