#pragma once
// A fresh directory for one test, removed with everything in it afterwards.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Utf8Path.h"
#include "tests/support/Bytes.h"

class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  // The path of Name inside the directory, as the code under test takes it: UTF-8, with
  // the system's separators.
  std::string Path(const std::string& Name) const;
  std::string Write(const std::string& Name, const TBytes& Bytes) const;
  // Makes the folder Name inside the directory, with its parents; returns its path.
  std::string Folder(const std::string& Name) const;

private:
  std::filesystem::path Root;
};

TBytes ReadBytes(const std::string& FileName);
void WriteBytes(const std::string& FileName, const TBytes& Bytes);
// Where the test run put the real writers' archives (and a pipe, "fifo").
std::string FixturePath(const std::string& Name);
// /dev/null, as the code under test names it.
std::string NullDevicePath();
