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
