#include "touch/JournalFile.h"

#include "platform/FileSystem.h"

bool TJournalFile::Create(const std::string& ArchivePath, TFileHandle& Archive, uint64_t Length, bool Beside,
                          bool Synced) {
  const TJournalHead Head{ResolvedPathName(ArchivePath), Length, Archive.LastWriteTime().value_or(0)};
  LastWriteBefore = Head.LastWrite;
  IsSynced = Beside && Synced;
  Path = Beside ? JournalPathOf(ArchivePath) : std::string();
  // A temporary one is made only for a journal too large to keep in memory.
  if (Beside && !File.Open(Path, TOpenMode::Create)) return Failed(File.Error());
  Writer.emplace(File, Head, !Beside);
  return true;
}

TRecordPlace RecordPlaceOf(const std::string& Path, const std::string& Archive, TSystemError& Reason) {
  const TPathKind Kind = PathKindOf(Path);
  if (Kind == TPathKind::Folder || Kind == TPathKind::Other) return TRecordPlace::NotAFile;
  if (ResolvedPathName(Path) == JournalPathOf(Archive)) return TRecordPlace::Journal;
  if (Kind == TPathKind::RegularFile) {
    const auto Record = FileIdentityOf(Path), Of = FileIdentityOf(Archive);
    return Record && Of && Record->SameFile(*Of) ? TRecordPlace::Archive : TRecordPlace::Usable;
  }
  TFileHandle Probe;
  if (!Probe.Open(Path, TOpenMode::Create)) {
    Reason = Probe.Error();
    return TRecordPlace::Uncreatable;
  }
  Probe.Close();
  return RemoveFile(Path, Reason) ? TRecordPlace::Usable : TRecordPlace::Uncreatable;
}

bool HasOtherNames(const std::string& ArchivePath) {
  const auto Identity = FileIdentityOf(ArchivePath);
  return Identity && Identity->Links > 1;
}

// Its data flushed, not its folder: the file systems that keep their own journal (ext4,
// XFS, btrfs, NTFS) make a new file's name lasting with the flush of its data, and a flush
// of the folder would cost as much again for every archive.
bool TJournalFile::Finish(bool Wait) { return Writer->Finish(IsSynced && Wait) || Failed(Writer->Error()); }

// From memory while it holds the whole journal; else read back from the file.
TJournalReader& TJournalFile::Reader() {
  if (!Read && Writer->Kept()) Read.emplace(Writer->Bytes().data(), Writer->Bytes().size());
  if (!Read) Read.emplace(File);
  Read->Rewind();
  return *Read;
}

// The removal flushed as well: should a power cut lose it, the next open would find the
// journal of a whole touch and put the old bytes back, undoing a touch reported as done. A
// flush of the folder that fails leaves the change whole all the same, as a rename's does.
bool TJournalFile::Remove(bool Wait) {
  File.Close();
  if (Path.empty()) return true;
  TSystemError Reason;
  if (!RemoveFile(Path, Reason)) return Failed(Reason);
  if (IsSynced && Wait) FlushFolderOf(Path);
  return true;
}

bool TJournalFile::KeepAs(const std::string& Target) {
  File.Close();
  TSystemError Reason;
  if (!MoveFileReplacing(Path, Target, Reason)) return Failed(Reason);
  if (IsSynced) {
    FlushFolderOf(Path);
    FlushFolderOf(Target);
  }
  return true;
}
