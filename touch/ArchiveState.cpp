/*
 * Takes a file's identity, length and last-write time together, or gives nothing when the
 * identity, the opening or the time fails.
 */
#include "touch/ArchiveState.h"

#include "platform/FileHandle.h"

std::optional<TArchiveState> ArchiveStateOf(const std::string& Path) {
  const std::optional<TFileIdentity> Identity = FileIdentityOf(Path);
  TFileHandle File;
  if (!Identity || !File.Open(Path, TOpenMode::Read)) return std::nullopt;
  const std::optional<int64_t> LastWrite = File.LastWriteTime();
  if (!LastWrite) return std::nullopt;
  return TArchiveState{*Identity, File.SizeAtOpen(), *LastWrite};
}
