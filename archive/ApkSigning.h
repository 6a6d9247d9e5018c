#pragma once
// Android's APK Signing Block, which stands between an APK's entries and its central
// directory: its signature covers every byte of the entries and of the directory, stamps
// included, so a touch would break it.
#include <cstdint>

#include "platform/FileStream.h"

// Signed: whether the block ends right before the directory that starts at DirectoryStart.
// False when those bytes did not read. The stream's position stays as it was.
bool ReadApkSigning(TFileStream& Stream, uint64_t DirectoryStart, bool& Signed);
