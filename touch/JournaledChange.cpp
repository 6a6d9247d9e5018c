#include "touch/JournaledChange.h"

#include <utility>

#include "touch/JournalRegions.h"

bool PutBackRegions(TFileHandle& Archive, TJournalReader& Journal, int64_t LastWrite, bool Durable) {
  if (!RestoreRegions(Archive, Journal) || (Durable && !Archive.Flush())) return false;
  Archive.SetLastWriteTime(LastWrite);
  return true;
}

TJournaledChange::TJournaledChange(const std::string& ArchivePath, TFileHandle& Archive, TJournalPolicy Policy,
                                   std::string RecordPath)
    : ArchivePath(ArchivePath), Archive(Archive), Policy(Policy), RecordPath(std::move(RecordPath)) {}

TJournaledChange::~TJournaledChange() {
  try {
    Abandon(TTouchOutcome::Completed);
  } catch (...) {
    // The journal stays for the next open.
  }
}

TTouchOutcome TJournaledChange::Abandon(TTouchOutcome Otherwise) {
  const TStage Was = std::exchange(Stage, TStage::Done);
  if (Was == TStage::Writing) return PutBack({TTouchOutcome::WriteFailure}).Outcome;
  if (Was == TStage::Journaling) Journal.Remove();
  return Otherwise;
}

bool TJournaledChange::Begin() {
  if (Stage != TStage::Idle) return true;
  if (!Journal.Create(ArchivePath, Archive, Archive.SizeAtOpen(), Policy != TJournalPolicy::Temporary)) return false;
  Stage = TStage::Journaling;
  return true;
}

bool TJournaledChange::Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length) {
  return Begin() && Journal.Add(Offset, Old, New, Length);
}

TChange TJournaledChange::PutBack(TChange Failure) {
  Stage = TStage::Done;
  if (!PutBackRegions(Archive, Journal.Reader(), Journal.LastWrite(), Journal.Durable()) || !Journal.Remove())
    Failure.Outcome = TTouchOutcome::Unfinished;
  return Failure;
}

TChange TJournaledChange::Write(const std::function<bool(uint64_t)>& Progress) {
  if (!Journal.Finish()) {
    const TChange Failure{TTouchOutcome::JournalFailure, Journal.Error()};
    Journal.Remove();
    Stage = TStage::Done;
    return Failure;
  }
  Stage = TStage::Writing;
  bool Stopped = false;
  const auto Step = [&](uint64_t Offset) { return !Progress || !(Stopped = !Progress(Offset)); };
  TJournalReader& Regions = Journal.Reader();
  if (!WriteRegions(Archive, Regions, Step) || (Journal.Durable() && !Archive.Flush())) {
    if (Stopped) return PutBack({TTouchOutcome::Cancelled});
    // The archive's reason first: a journal that cannot be read back failed by its own.
    return PutBack({TTouchOutcome::WriteFailure, Archive.Error() ? Archive.Error() : Regions.Error()});
  }
  Stage = TStage::Done;
  // A journal left behind would put a whole change back at the next open.
  const bool Ended = Policy == TJournalPolicy::Record ? Journal.KeepAs(RecordPath) : Journal.Remove();
  return Ended ? TChange{} : TChange{TTouchOutcome::Unfinished, Journal.Error()};
}

TChange TJournaledChange::Commit(const std::function<bool(uint64_t)>& Progress) {
  // No region changes: nothing to write, unless a record of that is to stay.
  if (Stage == TStage::Done || (Stage == TStage::Idle && Policy != TJournalPolicy::Record)) return {};
  if (!Begin()) {
    Stage = TStage::Done;
    return {TTouchOutcome::JournalFailure, Journal.Error()};
  }
  return Write(Progress);
}
