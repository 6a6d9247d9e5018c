#pragma once
// Another holder of a file, open for writing, as a second program would have it:
// on Windows a second handle with write access, on POSIX a child process with the
// same write lock the program's own opens take.
#include <cstdint>
#include <string>

class THeldFile {
public:
  explicit THeldFile(const std::string& FileName);
  ~THeldFile();
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;
  bool Holding() const { return Held; }

private:
  intptr_t Holder = -1;
  bool Held = false;
};
