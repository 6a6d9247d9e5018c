#pragma once
// Android's APK Signing Block, which stands between an APK's entries and its central
// directory: its signature covers every byte of the entries and of the directory, stamps
// included, so a touch would break it.
#include <string>

// False too when the file cannot be read or has no end record.
bool HasApkSigningBlock(const std::string& FileName);
