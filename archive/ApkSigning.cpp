#include "archive/ApkSigning.h"

#include <cstring>

namespace {

// The block ends with its size (8 bytes) and this magic, right before the directory.
constexpr char Magic[] = "APK Sig Block 42";
constexpr size_t MagicSize = sizeof Magic - 1;

}  // namespace

bool ReadApkSigning(TFileStream& Stream, uint64_t DirectoryStart, bool& Signed) {
  Signed = false;
  char Tail[MagicSize];
  if (DirectoryStart < MagicSize) return true;
  if (Stream.ReadElsewhere(DirectoryStart - MagicSize, Tail, MagicSize) != MagicSize) return false;
  Signed = std::memcmp(Tail, Magic, MagicSize) == 0;
  return true;
}
