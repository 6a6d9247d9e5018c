#include "platform/FileSystem.h"

#include "platform/FaultInjection.h"

#include <windows.h>

#include "platform/SystemTime.h"
#include "platform/win32/WidePath.h"

std::string FullPathName(const std::string& Name) {
  // Through UTF-16, so that neither the ANSI code page nor MAX_PATH limits it.
  const std::optional<std::wstring> Full = FullWidePath(WideFromUtf8(Name));
  return Full ? Utf8FromWide(*Full) : Name;
}

namespace {

// Opened for no access at all: nothing is read, and no other program's sharing is in the way.
HANDLE OpenForInformation(const std::string& Name) {
  return CreateFileW(WidePath(Name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::string ResolvedPathName(const std::string& Name) {
  const std::string Full = FullPathName(Name);
  const HANDLE H = OpenForInformation(Name);
  if (H == INVALID_HANDLE_VALUE) return Full;
  std::wstring Final(32768, L'\0');
  const DWORD Length = GetFinalPathNameByHandleW(H, Final.data(), static_cast<DWORD>(Final.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(H);
  if (Length == 0 || Length >= Final.size()) return Full;
  Final.resize(Length);
  // The system's long form, back to the usual one: "\\?\C:\..." and "\\?\UNC\server\...".
  if (Final.starts_with(L"\\\\?\\UNC\\")) Final.replace(0, 8, L"\\\\");
  else if (Final.starts_with(L"\\\\?\\")) Final.erase(0, 4);
  // The same path but for its letters' case keeps the spelling it was given.
  const std::wstring Given = WideFromUtf8(Full);
  if (CompareStringOrdinal(Given.c_str(), static_cast<int>(Given.size()), Final.c_str(), static_cast<int>(Final.size()),
                           TRUE) == CSTR_EQUAL)
    return Full;
  return Utf8FromWide(Final);
}

std::optional<TFileIdentity> FileIdentityOf(const std::string& Name) {
  const HANDLE H = OpenForInformation(Name);
  if (H == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION Info;
  const bool Known = GetFileInformationByHandle(H, &Info);
  CloseHandle(H);
  if (!Known) return std::nullopt;
  return TFileIdentity{Info.dwVolumeSerialNumber, static_cast<uint64_t>(Info.nFileIndexHigh) << 32 | Info.nFileIndexLow,
                       Info.nNumberOfLinks};
}

TPathKind PathKindOf(const std::string& FileName) {
  const std::wstring Path = WidePath(FileName);
  const DWORD Attributes = GetFileAttributesW(Path.c_str());
  if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY)) return TPathKind::Folder;
  // Devices and pipes answer no attributes, or a file's: only an open handle tells, by the
  // file information that they lack. Opened for no access at all, nothing is read and no
  // other program's sharing is in the way. (GetFileType would do, but Wine sets the
  // file's access time for it.)
  const HANDLE H = CreateFileW(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (H == INVALID_HANDLE_VALUE)
    return Attributes == INVALID_FILE_ATTRIBUTES ? TPathKind::Missing : TPathKind::RegularFile;
  BY_HANDLE_FILE_INFORMATION Info;
  const bool IsFile = GetFileInformationByHandle(H, &Info);
  CloseHandle(H);
  return IsFile ? TPathKind::RegularFile : TPathKind::Other;
}

bool IsReadOnlyFile(const std::string& FileName) {
  const DWORD Attributes = GetFileAttributesW(WidePath(FileName).c_str());
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (Attributes & FILE_ATTRIBUTE_READONLY);
}

std::optional<double> FileLastWriteLocal(const std::string& FileName) {
  WIN32_FILE_ATTRIBUTE_DATA Data;
  if (!GetFileAttributesExW(WidePath(FileName).c_str(), GetFileExInfoStandard, &Data) ||
      (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  FILETIME Local;
  SYSTEMTIME Split;
  if (!FileTimeToLocalFileTime(&Data.ftLastWriteTime, &Local) || !FileTimeToSystemTime(&Local, &Split))
    return std::nullopt;
  return SystemTimeToDateTime(Split);
}

std::string NewTemporaryFile(const std::string& Prefix) {
  wchar_t Folder[MAX_PATH + 1] = L"", Name[MAX_PATH + 1] = L"";
  if (!GetTempPathW(MAX_PATH + 1, Folder) || !GetTempFileNameW(Folder, WideFromUtf8(Prefix).c_str(), 0, Name))
    return {};
  return Utf8FromWide(Name);
}

bool RemoveFile(const std::string& FileName, TSystemError& Error) {
  if (!FaultAllowsCall()) {
    Error = InjectedSystemError();
    return false;
  }
  if (DeleteFileW(WidePath(FileName).c_str())) return true;
  Error = LastSystemError();
  return Error.Code == ERROR_FILE_NOT_FOUND;
}

// NTFS keeps its folders' changes in its own journal: nothing to flush by hand.
// Handles have no table to grow, nor a limit a touch reaches.
size_t RoomForOpenFiles(size_t Count) { return Count; }

bool FlushFolderOf(const std::string&) {
  if (FaultAllowsCall()) return true;
  SetLastError(ERROR_IO_DEVICE);
  return false;
}

bool MoveFileReplacing(const std::string& From, const std::string& To, TSystemError& Error) {
  if (MoveFileExW(WidePath(From).c_str(), WidePath(To).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
    return true;
  Error = LastSystemError();
  return false;
}
