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

// The offset travels in an OVERLAPPED: on a handle opened without FILE_FLAG_OVERLAPPED the
// call still completes before it returns, and no seek goes before it.
static OVERLAPPED At(uint64_t Offset) {
  OVERLAPPED Where{};
  Where.Offset = static_cast<DWORD>(Offset);
  Where.OffsetHigh = static_cast<DWORD>(Offset >> 32);
  return Where;
}

static DWORD Ask(size_t Left) { return static_cast<DWORD>(Left > 0x40000000 ? 0x40000000 : Left); }

size_t TFileHandle::ReadAt(uint64_t Offset, void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count) {
    DWORD N = 0;
    OVERLAPPED Where = At(Offset + Done);
    if (!ReadFile(AsHandle(Handle), static_cast<char*>(Buffer) + Done, Ask(Count - Done), &N, &Where) || N == 0)
      break;
    Done += N;
  }
  return Done;
}

size_t TFileHandle::WriteAt(uint64_t Offset, const void* Buffer, size_t Count) {
  size_t Done = 0;
  while (Done < Count) {
    DWORD N = 0;
    OVERLAPPED Where = At(Offset + Done);
    if (!WriteFile(AsHandle(Handle), static_cast<const char*>(Buffer) + Done, Ask(Count - Done), &N, &Where) ||
        N == 0)
      break;
    Done += N;
  }
  return Done;
}

bool TFileHandle::Size(uint64_t& Result) const {
  LARGE_INTEGER S;
  if (!GetFileSizeEx(AsHandle(Handle), &S)) return false;
  Result = static_cast<uint64_t>(S.QuadPart);
  return true;
}
