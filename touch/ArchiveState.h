#pragma once
// What tells that an archive is still the one a front end listed: the file itself (not
// another put in its place under its name), its length and its last-write time.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

struct TArchiveState {
  TFileIdentity Identity;
  uint64_t Length = 0;
  int64_t LastWrite = 0;  // nanoseconds since 1970, UTC
  bool Same(const TArchiveState& Other) const {
    return Identity.SameFile(Other.Identity) && Length == Other.Length && LastWrite == Other.LastWrite;
  }
};

// Nothing when the file cannot be opened for reading or told apart.
std::optional<TArchiveState> ArchiveStateOf(const std::string& Path);
