/*
 * Keeps a file open for writing until the object is destroyed. The POSIX constructor waits for the
 * child's one-byte report, so Held is settled when it returns.
 */
#include "tests/support/HeldFile.h"

#ifdef _WIN32
#include <windows.h>

THeldFile::THeldFile(const std::string& FileName) {
  const HANDLE H = CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  Holder = reinterpret_cast<intptr_t>(H);
  Held = H != INVALID_HANDLE_VALUE;
}

THeldFile::~THeldFile() {
  if (Held) CloseHandle(reinterpret_cast<HANDLE>(Holder));
}

#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

THeldFile::THeldFile(const std::string& FileName) {
  int Ready[2];
  if (pipe(Ready) != 0) return;
  const pid_t Child = fork();
  if (Child == 0) {
    close(Ready[0]);
    const int Fd = open(FileName.c_str(), O_RDWR);
    struct flock Lock {};
    Lock.l_type = F_WRLCK;
    Lock.l_whence = SEEK_SET;
    const char Ok = Fd >= 0 && fcntl(Fd, F_OFD_SETLK, &Lock) == 0 ? 1 : 0;
    (void)!write(Ready[1], &Ok, 1);
    pause();
    _exit(0);
  }
  // Without this close, read would wait forever if the child died before writing.
  close(Ready[1]);
  char Ok = 0;
  Held = Child > 0 && read(Ready[0], &Ok, 1) == 1 && Ok == 1;
  close(Ready[0]);
  Holder = Child;
}

THeldFile::~THeldFile() {
  // Holder is -1 when pipe or fork failed, and kill with -1 would signal every process it may
  // reach. A child that got no lock is ended here too.
  if (Holder > 0) {
    kill(static_cast<pid_t>(Holder), SIGKILL);
    waitpid(static_cast<pid_t>(Holder), nullptr, 0);
  }
}
#endif
