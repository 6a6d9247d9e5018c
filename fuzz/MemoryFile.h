#pragma once
// A file in memory with a path the code under test can open like any other (a memfd seen
// through /proc/self/fd), refilled for every input: no disk traffic, nothing left behind.
#include <string>

#include "fuzz/FuzzInputs.h"

class TMemoryFile {
public:
  TMemoryFile();
  ~TMemoryFile();
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  const std::string& Path() const { return FilePath; }
  void Fill(const TFuzzBytes& Bytes);
  TFuzzBytes Contents() const;

private:
  int Fd = -1;
  std::string FilePath;
};
