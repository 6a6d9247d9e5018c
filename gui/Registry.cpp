#include "gui/Registry.h"

#include <vector>

std::optional<TRegistryKey> TRegistryKey::OpenCurrentUser(const std::string& Path) {
  HKEY Key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return std::nullopt;
  return TRegistryKey(Key);
}

std::optional<TRegistryKey> TRegistryKey::CreateCurrentUser(const std::string& Path) {
  HKEY Key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &Key, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  return TRegistryKey(Key);
}

std::optional<std::string> TRegistryKey::ReadString(const std::string& Name) const {
  DWORD Type = 0, Size = 0;
  if (RegQueryValueExA(Handle(), Name.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS || Type != REG_SZ)
    return std::nullopt;
  // The stored data need not end with its zero; one spare byte makes room for it.
  std::vector<char> Data(Size + 1, '\0');
  if (RegQueryValueExA(Handle(), Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &Size) !=
          ERROR_SUCCESS ||
      Type != REG_SZ)
    return std::nullopt;
  return std::string(Data.data());
}

std::optional<int32_t> TRegistryKey::ReadInteger(const std::string& Name) const {
  DWORD Type = 0, Value = 0, Size = sizeof Value;
  if (RegQueryValueExA(Handle(), Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(&Value), &Size) !=
          ERROR_SUCCESS ||
      Type != REG_DWORD || Size != sizeof Value)
    return std::nullopt;
  return static_cast<int32_t>(Value);
}

bool TRegistryKey::WriteString(const std::string& Name, const std::string& Value) {
  return RegSetValueExA(Handle(), Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                        static_cast<DWORD>(Value.size() + 1)) == ERROR_SUCCESS;
}

bool TRegistryKey::WriteInteger(const std::string& Name, int32_t Value) {
  DWORD Data = static_cast<DWORD>(Value);
  return RegSetValueExA(Handle(), Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Data), sizeof Data) ==
         ERROR_SUCCESS;
}
