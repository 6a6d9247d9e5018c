#include "platform/FileHandle.h"

#include <windows.h>

#include "platform/win32/WidePath.h"

static HANDLE AsHandle(intptr_t Value) { return reinterpret_cast<HANDLE>(Value); }

// FILETIME counts 100 ns from 1601; the stream's times count nanoseconds from 1970.
static constexpr int64_t FileTimeAt1970 = 116444736000000000;

bool TFileHandle::SystemOpen(const std::string& FileName, TOpenMode Mode) {
  const DWORD Access = Mode == TOpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD Disposition = Mode == TOpenMode::Create ? CREATE_NEW : OPEN_EXISTING;
  const HANDLE H = CreateFileW(WidePath(FileName).c_str(), Access, FILE_SHARE_READ, nullptr, Disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return Failed();
  // Only a file is kept: a device or a pipe, which may never answer a read, has no file
  // information. Windows refuses to write a read-only file; Wine run as root opens it all
  // the same.
  BY_HANDLE_FILE_INFORMATION Info;
  bool Usable = GetFileInformationByHandle(H, &Info);
  if (!Usable) SetLastError(ERROR_INVALID_FUNCTION);
  if (Usable && Mode == TOpenMode::ReadWrite && (Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    Usable = false;
  }
  if (!Usable) {
    Failed();
    CloseHandle(H);
    return false;
  }
  Handle = reinterpret_cast<intptr_t>(H);
  OpenSize = static_cast<uint64_t>(Info.nFileSizeHigh) << 32 | Info.nFileSizeLow;
  return true;
}

bool TFileHandle::SystemOpenTemporary() {
  wchar_t Folder[MAX_PATH + 1], Name[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, Folder) || !GetTempFileNameW(Folder, L"stp", 0, Name)) return Failed();
  const HANDLE H = CreateFileW(Name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (H == INVALID_HANDLE_VALUE) {
    Failed();
    DeleteFileW(Name);
    return false;
  }
  Handle = reinterpret_cast<intptr_t>(H);
  OpenSize = 0;
  return true;
}

void TFileHandle::SystemClose() { CloseHandle(AsHandle(Handle)); }

// The offset travels in an OVERLAPPED: on a handle opened without FILE_FLAG_OVERLAPPED the
// call still completes before it returns, and no seek goes before it.
static OVERLAPPED At(uint64_t Offset) {
  OVERLAPPED Where{};
  // The cast keeps the low 32 bits: offset 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
  Where.Offset = static_cast<DWORD>(Offset);
  Where.OffsetHigh = static_cast<DWORD>(Offset >> 32);
  return Where;
}

// The count of one call is a DWORD, so larger transfers go in pieces of at most 1 GiB: 2.5 GiB
// takes at least three calls of the loops below.
static DWORD Ask(size_t Left) { return static_cast<DWORD>(Left > 0x40000000 ? 0x40000000 : Left); }

TFileHandle::TTransfer TFileHandle::SystemRead(uint64_t Offset, void* Buffer, size_t Count) {
  DWORD N = 0;
  OVERLAPPED Where = At(Offset);
  if (ReadFile(AsHandle(Handle), Buffer, Ask(Count), &N, &Where)) return {.Bytes = N};
  // The end of the file is no error: the read is short.
  if (GetLastError() == ERROR_HANDLE_EOF) return {};
  Failed();
  return {.Failed = true};
}

TFileHandle::TTransfer TFileHandle::SystemWrite(uint64_t Offset, const void* Buffer, size_t Count) {
  DWORD N = 0;
  OVERLAPPED Where = At(Offset);
  if (WriteFile(AsHandle(Handle), Buffer, Ask(Count), &N, &Where) && N > 0) return {.Bytes = N};
  if (N == 0 && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);
  Failed();
  return {.Failed = true};
}

bool TFileHandle::Size(uint64_t& Result) const {
  LARGE_INTEGER S;
  if (!GetFileSizeEx(AsHandle(Handle), &S)) return false;
  Result = static_cast<uint64_t>(S.QuadPart);
  return true;
}

// FlushFileBuffers alone, one file after the other.
void TFileHandle::StartFlush() {}

bool TFileHandle::SystemFlush() { return FlushFileBuffers(AsHandle(Handle)) || Failed(); }

std::optional<int64_t> TFileHandle::LastWriteTime() {
  FILETIME LastWrite;
  if (!GetFileTime(AsHandle(Handle), nullptr, nullptr, &LastWrite)) {
    Failed();
    return std::nullopt;
  }
  const int64_t Ticks =
      static_cast<int64_t>(static_cast<uint64_t>(LastWrite.dwHighDateTime) << 32 | LastWrite.dwLowDateTime);
  return (Ticks - FileTimeAt1970) * 100;
}

bool TFileHandle::SystemSetLastWriteTime(int64_t Nanoseconds) {
  const uint64_t Ticks = static_cast<uint64_t>(Nanoseconds / 100 + FileTimeAt1970);
  const FILETIME LastWrite{static_cast<DWORD>(Ticks), static_cast<DWORD>(Ticks >> 32)};
  return SetFileTime(AsHandle(Handle), nullptr, nullptr, &LastWrite) || Failed();
}
