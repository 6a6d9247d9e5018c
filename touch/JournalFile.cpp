#include "touch/JournalFile.h"

#include "platform/FileSystem.h"

bool TJournalFile::Create(const std::string& ArchivePath, TFileHandle& Archive, uint64_t Length, bool Durable) {
  const TJournalHead Head{ResolvedPathName(ArchivePath), Length, Archive.LastWriteTime().value_or(0)};
  LastWriteBefore = Head.LastWrite;
  IsDurable = Durable;
  Path = Durable ? JournalPathOf(ArchivePath) : std::string();
  if (!(Durable ? File.Open(Path, TOpenMode::Create) : File.OpenTemporary())) return Failed(File.Error());
  Writer.emplace(File, Head);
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
bool TJournalFile::Finish() { return Writer->Finish(IsDurable) || Failed(Writer->Error()); }

TJournalReader& TJournalFile::Reader() {
  if (!Read) Read.emplace(File);
  Read->Rewind();
  return *Read;
}

// The removal is not flushed: should a crash lose it, the next open finds the journal of a
// whole touch and puts the old bytes back, which leaves the archive whole all the same.
bool TJournalFile::Remove() {
  File.Close();
  if (!IsDurable) return true;
  TSystemError Reason;
  return RemoveFile(Path, Reason) || Failed(Reason);
}

bool TJournalFile::KeepAs(const std::string& Target) {
  File.Close();
  TSystemError Reason;
  if (!MoveFileReplacing(Path, Target, Reason)) return Failed(Reason);
  FlushFolderOf(Path);
  FlushFolderOf(Target);
  return true;
}
