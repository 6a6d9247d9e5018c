#include "platform/FileHandle.h"

#include <windows.h>

#include "platform/win32/WidePath.h"

static HANDLE AsHandle(intptr_t Value) { return reinterpret_cast<HANDLE>(Value); }

TFileHandle::~TFileHandle() { Close(); }

bool TFileHandle::Open(const std::string& FileName, TOpenMode Mode) {
  Close();
  const DWORD Access = Mode == TOpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const HANDLE H = CreateFileW(WidePath(FileName).c_str(), Access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return false;
  // Only a file is kept: a device or a pipe, which may never answer a read, has no file
  // information. Windows refuses to write a read-only file; Wine run as root opens it all
  // the same.
  BY_HANDLE_FILE_INFORMATION Info;
  if (!GetFileInformationByHandle(H, &Info) ||
      (Mode == TOpenMode::ReadWrite && (Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))) {
    CloseHandle(H);
    return false;
  }
  Handle = reinterpret_cast<intptr_t>(H);
  return true;
}

void TFileHandle::Close() {
  if (Handle != Invalid) CloseHandle(AsHandle(Handle));
  Handle = Invalid;
}

size_t TFileHandle::Read(void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count) {
    DWORD N = 0;
    const DWORD Ask = static_cast<DWORD>(Count - Done > 0x40000000 ? 0x40000000 : Count - Done);
    if (!ReadFile(AsHandle(Handle), static_cast<char*>(Buffer) + Done, Ask, &N, nullptr) || N == 0)
      break;
    Done += N;
  }
  return Done;
}

size_t TFileHandle::Write(const void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count) {
    DWORD N = 0;
    const DWORD Ask = static_cast<DWORD>(Count - Done > 0x40000000 ? 0x40000000 : Count - Done);
    if (!WriteFile(AsHandle(Handle), static_cast<const char*>(Buffer) + Done, Ask, &N, nullptr) ||
        N == 0)
      break;
    Done += N;
  }
  return Done;
}

bool TFileHandle::SeekTo(uint64_t Offset) {
  LARGE_INTEGER To;
  To.QuadPart = static_cast<LONGLONG>(Offset);
  return SetFilePointerEx(AsHandle(Handle), To, nullptr, FILE_BEGIN) != 0;
}

bool TFileHandle::Size(uint64_t& Result) const {
  LARGE_INTEGER S;
  if (!GetFileSizeEx(AsHandle(Handle), &S)) return false;
  Result = static_cast<uint64_t>(S.QuadPart);
  return true;
}
