/*
 * Reads and writes values under HKEY_CURRENT_USER, with UTF-8 outside and UTF-16 in the registry.
 * A key is opened or created first and then serves the value methods. Failure comes back as an
 * empty optional or false without an error code, so an absent value and one of another type look
 * alike.
 */
#include "gui/Registry.h"

#include <vector>

#include "platform/WideText.h"

std::optional<TRegistryKey> TRegistryKey::OpenCurrentUser(const std::string& Path) {
  HKEY Key = nullptr;
  // KEY_READ alone: writes through this key fail.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(Path).c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS)
    return std::nullopt;
  return TRegistryKey(Key);
}

std::optional<TRegistryKey> TRegistryKey::CreateCurrentUser(const std::string& Path) {
  HKEY Key = nullptr;
  // Opens the key if it exists, else makes it.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, WideFromUtf8(Path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE, nullptr, &Key, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  return TRegistryKey(Key);
}

std::optional<std::string> TRegistryKey::ReadString(const std::string& Name) const {
  const std::wstring WideName = WideFromUtf8(Name);
  DWORD Type = 0, Size = 0;
  // Asks for the type and byte count only; "AB" with its zero is 6 bytes, so 4 characters are
  // reserved below.
  if (RegQueryValueExW(Handle(), WideName.c_str(), nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS || Type != REG_SZ)
    return std::nullopt;
  // The stored data need not end with its zero; one spare character makes room for it.
  std::vector<wchar_t> Data(Size / sizeof(wchar_t) + 1, L'\0');
  // Fails if the value has outgrown the buffer since the first query.
  if (RegQueryValueExW(Handle(), WideName.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &Size) !=
          ERROR_SUCCESS ||
      Type != REG_SZ)
    return std::nullopt;
  return Utf8FromWide(Data.data());
}

std::optional<int32_t> TRegistryKey::ReadInteger(const std::string& Name) const {
  DWORD Type = 0, Value = 0, Size = sizeof Value;
  if (RegQueryValueExW(Handle(), WideFromUtf8(Name).c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(&Value), &Size) !=
          ERROR_SUCCESS ||
      Type != REG_DWORD || Size != sizeof Value)
    return std::nullopt;
  // The bits are kept as they are: -1 is stored as 4294967295 and returns as -1.
  return static_cast<int32_t>(Value);
}

bool TRegistryKey::WriteString(const std::string& Name, const std::string& Value) {
  const std::wstring Text = WideFromUtf8(Value);
  // The size is in bytes and includes the zero.
  return RegSetValueExW(Handle(), WideFromUtf8(Name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                        static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool TRegistryKey::WriteInteger(const std::string& Name, int32_t Value) {
  DWORD Data = static_cast<DWORD>(Value);
  return RegSetValueExW(Handle(), WideFromUtf8(Name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Data),
                        sizeof Data) == ERROR_SUCCESS;
}
