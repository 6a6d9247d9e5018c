#include "platform/FileHandle.h"

#include "platform/FaultInjection.h"

TFileHandle::~TFileHandle() { Close(); }

bool TFileHandle::Open(const std::string& FileName, TOpenMode Mode) {
  Close();
  if (!FaultAllowsCall()) return Injected();
  if (!SystemOpen(FileName, Mode)) return false;
  if (InstalledDiskLog) InstalledDiskLog->Opened(Handle, FileName, Mode == TOpenMode::Create);
  return true;
}

bool TFileHandle::OpenTemporary() {
  Close();
  if (!FaultAllowsCall()) return Injected();
  return SystemOpenTemporary();
}

void TFileHandle::Close() {
  if (Handle == Invalid) return;
  if (InstalledDiskLog) InstalledDiskLog->Closed(Handle);
  SystemClose();
  Handle = Invalid;
}

size_t TFileHandle::ReadAt(uint64_t Offset, void* Buffer, size_t Count) {
  LastError = {};
  if (const size_t Allowed = FaultLimit(Count, TFaultLayer::System); Allowed < Count) {
    LastError = InjectedSystemError();
    Count = Allowed;
  }
  size_t Done = 0;
  while (Done < Count) {
    const TTransfer Call = SystemRead(Offset + Done, static_cast<char*>(Buffer) + Done, Count - Done);
    if (Call.Interrupted) continue;
    if (Call.Failed || Call.Bytes == 0) break;
    Done += Call.Bytes;
  }
  return Done;
}

size_t TFileHandle::WriteAt(uint64_t Offset, const void* Buffer, size_t Count) {
  LastError = {};
  const size_t Asked = Count;
  Count = FaultLimit(Count, TFaultLayer::System);
  size_t Done = 0;
  while (Done < Count) {
    const TTransfer Call = SystemWrite(Offset + Done, static_cast<const char*>(Buffer) + Done, Count - Done);
    if (Call.Interrupted) continue;
    if (Call.Failed) break;
    Done += Call.Bytes;
  }
  // Bytes left unwritten without the system's reason (a fault plan's short write) are an
  // input/output error all the same.
  if (Done < Asked && !LastError) LastError = InjectedSystemError();
  if (InstalledDiskLog) InstalledDiskLog->Wrote(Handle, Offset, Buffer, Done);
  return Done;
}

bool TFileHandle::Flush() {
  if (!FaultAllowsCall()) return Injected();
  if (!SystemFlush()) return false;
  if (InstalledDiskLog) InstalledDiskLog->Flushed(Handle);
  return true;
}

bool TFileHandle::SetLastWriteTime(int64_t Nanoseconds) {
  if (!FaultAllowsCall()) return Injected();
  return SystemSetLastWriteTime(Nanoseconds);
}
