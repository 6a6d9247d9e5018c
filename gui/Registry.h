#pragma once
// A key of the current user's registry hive, owned once: closed when the object goes.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "gui/UniqueHandle.h"

class TRegistryKey {
public:
  // An existing key, for reading; nothing when it is missing or cannot be opened.
  static std::optional<TRegistryKey> OpenCurrentUser(const std::string& Path);
  // For reading and writing, creating the missing keys on the way.
  static std::optional<TRegistryKey> CreateCurrentUser(const std::string& Path);

  // Nothing when the value is missing or of another type (REG_SZ, REG_DWORD).
  std::optional<std::string> ReadString(const std::string& Name) const;
  std::optional<int32_t> ReadInteger(const std::string& Name) const;
  // Replaces a value of the same name whatever its type.
  bool WriteString(const std::string& Name, const std::string& Value);
  bool WriteInteger(const std::string& Name, int32_t Value);

  HKEY Handle() const { return Key.Get(); }

private:
  explicit TRegistryKey(HKEY Key) : Key(Key) {}
  TUniqueKey Key;
};
