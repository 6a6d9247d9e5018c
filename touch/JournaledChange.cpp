#include "touch/JournaledChange.h"

#include <utility>

#include "platform/FileSystem.h"
#include "touch/JournalRegions.h"

namespace {

// A journal's old bytes and the archive's old time back into the archive, from where the
// journal stands, flushed when Durable. False when a byte could not be put back; a time that
// cannot be set (a file of another owner) leaves the bytes whole all the same.
bool PutBackRegions(TFileHandle& Archive, TJournalReader& Journal, int64_t LastWrite, bool Durable) {
  if (!RestoreRegions(Archive, Journal) || (Durable && !Archive.Flush())) return false;
  Archive.SetLastWriteTime(LastWrite);
  return true;
}

}  // namespace

TLeftChange::TLeftChange(const std::string& ArchivePath, TFileHandle& Archive)
    : Path(JournalPathOf(ArchivePath)), Archive(Archive) {
  Found = Judge();
}

TLeftJournal TLeftChange::Judge() {
  if (!File.Open(Path, TOpenMode::Read)) {
    // Gone since it was seen, it is none; a folder or a device at its name is no journal either.
    const TPathKind Kind = PathKindOf(Path);
    if (Kind == TPathKind::Missing) return TLeftJournal::None;
    return Kind == TPathKind::RegularFile ? Unreadable(File.Error()) : TLeftJournal::Damaged;
  }
  TJournalReader::TState State;
  if (!Journal.Check(State)) return Unreadable(Journal.Error());
  if (State == TJournalReader::TState::CutShort) return CutShort();
  if (State != TJournalReader::TState::Complete) return TLeftJournal::Damaged;
  uint64_t Length = 0;
  if (!Archive.Size(Length)) return Unreadable(Archive.Error());
  if (Length != Journal.Head().ArchiveLength) return TLeftJournal::Mismatch;
  TRegionsHold Holds;
  if (!RegionsHold(Archive, Journal, Holds)) return Unreadable(ReadFailure());
  if (Holds == TRegionsHold::Other) return TLeftJournal::Mismatch;
  // Killed before its first write, the change left nothing to put back. A rollback killed
  // after its bytes left the time to put back.
  const bool Written = Holds != TRegionsHold::Old || Archive.LastWriteTime() != Journal.Head().LastWrite;
  return Written ? TLeftJournal::Written : TLeftJournal::Unused;
}

// A journal cut short comes from a change killed while it wrote it, before the archive's
// first write, only when the archive still is as the head says: its length, its time and,
// in every region the journal holds, its old bytes. Short of a head, the archive must not
// have been written after the journal.
TLeftJournal TLeftChange::CutShort() {
  if (!Journal.HasHead()) {
    const auto ArchiveTime = Archive.LastWriteTime(), JournalTime = File.LastWriteTime();
    return ArchiveTime && JournalTime && *ArchiveTime <= *JournalTime ? TLeftJournal::Unused : TLeftJournal::Damaged;
  }
  uint64_t Length = 0;
  if (!Archive.Size(Length)) return Unreadable(ReadFailure());
  if (Length != Journal.Head().ArchiveLength || Archive.LastWriteTime() != Journal.Head().LastWrite)
    return TLeftJournal::Damaged;
  TRegionsHold Holds;
  Journal.Rewind();
  if (!RegionsHold(Archive, Journal, Holds, true)) return Unreadable(ReadFailure());
  return Holds == TRegionsHold::Old ? TLeftJournal::Unused : TLeftJournal::Damaged;
}

// The archive's reason first: a journal that cannot be read failed by its own.
TSystemError TLeftChange::ReadFailure() const { return Archive.Error() ? Archive.Error() : Journal.Error(); }

TLeftJournal TLeftChange::Unreadable(TSystemError Reason) {
  Failure = Reason;
  return TLeftJournal::Unreadable;
}

bool TLeftChange::PutBack() {
  Journal.Rewind();
  // Its time as it was, too: the file is then as the change found it.
  if (PutBackRegions(Archive, Journal, Journal.Head().LastWrite, true)) return true;
  Failure = ReadFailure();
  return false;
}

bool TLeftChange::Remove() {
  File.Close();
  // Not flushed: a removal lost in a crash leaves a journal whose regions hold their old bytes.
  return RemoveFile(Path, Failure);
}

bool TJournaledChange::AnyLeft(const std::string& ArchivePath) {
  return PathKindOf(JournalPathOf(ArchivePath)) != TPathKind::Missing;
}

TLeftChange TJournaledChange::Left(const std::string& ArchivePath, TFileHandle& Archive) {
  return {ArchivePath, Archive};
}

TJournaledChange::TJournaledChange(const std::string& ArchivePath, TFileHandle& Archive, TJournalPolicy Policy,
                                   std::string RecordPath, bool Synced)
    : ArchivePath(ArchivePath), Archive(Archive), Policy(Policy), RecordPath(std::move(RecordPath)), Synced(Synced) {}

TJournaledChange::~TJournaledChange() {
  try {
    Abandon(TTouchOutcome::Completed);
  } catch (...) {
    // The journal stays for the next open.
  }
}

TTouchOutcome TJournaledChange::Abandon(TTouchOutcome Otherwise) {
  const TStage Was = std::exchange(Stage, TStage::Done);
  if (Was == TStage::Writing) {
    PutBack({TTouchOutcome::WriteFailure});
    return Ended.Outcome;
  }
  if (Was == TStage::Journaling || Was == TStage::Finished) Journal.Remove();
  return Otherwise;
}

bool TJournaledChange::Begin() {
  if (Stage != TStage::Idle) return true;
  if (!Journal.Create(ArchivePath, Archive, Archive.SizeAtOpen(), Policy != TJournalPolicy::Temporary, Synced))
    return false;
  Stage = TStage::Journaling;
  return true;
}

bool TJournaledChange::Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length) {
  return Begin() && Journal.Add(Offset, Old, New, Length);
}

bool TJournaledChange::PutBack(TChange Failure) {
  Stage = TStage::Done;
  if (!PutBackRegions(Archive, Journal.Reader(), Journal.LastWrite(), Journal.Synced()) || !Journal.Remove())
    Failure.Outcome = TTouchOutcome::Unfinished;
  Ended = Failure;
  return false;
}

bool TJournaledChange::JournalFailed() {
  Ended = {TTouchOutcome::JournalFailure, Journal.Error()};
  Journal.Remove();
  Stage = TStage::Done;
  return false;
}

bool TJournaledChange::FinishJournal() {
  if (!Journal.Finish(false)) return JournalFailed();
  Stage = TStage::Finished;
  return true;
}

bool TJournaledChange::FlushJournal() { return !Journal.Synced() || Journal.Flush() || JournalFailed(); }

bool TJournaledChange::WriteArchive(const std::function<bool(uint64_t)>& Progress) {
  Stage = TStage::Writing;
  bool Stopped = false;
  const auto Step = [&](uint64_t Offset) { return !Progress || !(Stopped = !Progress(Offset)); };
  TJournalReader& Regions = Journal.Reader();
  THeldBytes Held;
  if (Walk) Held = [this](uint64_t Offset, size_t& Count) { return Walk->HeldAt(Offset, Count); };
  if (WriteRegions(Archive, Regions, Step, Held)) return true;
  if (Stopped) return PutBack({TTouchOutcome::Cancelled});
  // The archive's reason first: a journal that cannot be read back failed by its own.
  return PutBack({TTouchOutcome::WriteFailure, Archive.Error() ? Archive.Error() : Regions.Error()});
}

bool TJournaledChange::FlushArchive() {
  return !Journal.Synced() || Archive.Flush() || PutBack({TTouchOutcome::WriteFailure, Archive.Error()});
}

TChange TJournaledChange::EndJournal(bool FlushFolder) {
  Stage = TStage::Done;
  // A journal left behind would put a whole change back at the next open.
  const bool Gone = Policy == TJournalPolicy::Record ? Journal.KeepAs(RecordPath) : Journal.Remove(FlushFolder);
  Ended = Gone ? TChange{} : TChange{TTouchOutcome::Unfinished, Journal.Error()};
  return Ended;
}

TChange TJournaledChange::Commit(const std::function<bool(uint64_t)>& Progress) {
  // No region changes: nothing to write, unless a record of that is to stay.
  if (Stage == TStage::Done || (Stage == TStage::Idle && Policy != TJournalPolicy::Record)) return Ended;
  if (!Begin()) {
    Stage = TStage::Done;
    return Ended = {TTouchOutcome::JournalFailure, Journal.Error()};
  }
  if (FinishJournal() && FlushJournal() && WriteArchive(Progress) && FlushArchive()) return EndJournal();
  return Ended;
}
