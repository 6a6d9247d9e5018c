#include "archive/ApkSigning.h"

#include <cstring>

#include "archive/CentralIndex.h"

namespace {

// The block ends with its size (8 bytes) and this magic, right before the directory.
constexpr char Magic[] = "APK Sig Block 42";
constexpr size_t MagicSize = sizeof Magic - 1;

}  // namespace

bool HasApkSigningBlock(const std::string& FileName) {
  TFileStream Stream;
  if (!Stream.Open(FileName, TOpenMode::Read)) return false;
  TDirectoryPlace Place;
  if (FindDirectory(Stream, Place) != TDirectoryRead::Read || Place.Offset < MagicSize) return false;
  char Tail[MagicSize];
  return Stream.MoveTo(Place.Offset - MagicSize) && Stream.Read(Tail, MagicSize) == MagicSize &&
         std::memcmp(Tail, Magic, MagicSize) == 0;
}
