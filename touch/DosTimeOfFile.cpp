/*
 * Passes a file's local write time through a DOS stamp and back, giving nothing when either step
 * fails.
 */
#include "touch/DosTimeOfFile.h"

#include "platform/FileSystem.h"
#include "touch/StampComposition.h"

std::optional<double> DosTimeOfFile(const std::string& FileName) {
  const auto Written = FileLastWriteLocal(FileName);
  if (!Written) return std::nullopt;
  const auto Stamp = DateTimeToDosStamp(*Written);
  if (!Stamp) return std::nullopt;
  return DosStampToDateTime(*Stamp);
}
