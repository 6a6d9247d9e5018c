#include "touch/JournaledChange.h"

#include "touch/JournalRegions.h"

namespace {

// Every old byte back, on the disk, and the old time, the journal removed; else the journal
// stays. A time that cannot be set (a file of another owner) leaves the bytes whole all the
// same.
TChange PutBack(TFileHandle& Archive, TJournalFile& Journal, TChange Failure) {
  if (!RestoreRegions(Archive, Journal.Reader()) || (Journal.Durable() && !Archive.Flush())) {
    Failure.Outcome = TTouchOutcome::Unfinished;
    return Failure;
  }
  Archive.SetLastWriteTime(Journal.LastWrite());
  if (!Journal.Remove()) Failure.Outcome = TTouchOutcome::Unfinished;
  return Failure;
}

}  // namespace

TChange ApplyJournal(TFileHandle& Archive, TJournalFile& Journal, const std::function<bool(uint64_t)>& Progress) {
  if (!Journal.Finish()) {
    const TChange Failure{TTouchOutcome::JournalFailure, Journal.Error()};
    Journal.Remove();
    return Failure;
  }
  bool Stopped = false;
  const auto Step = [&](uint64_t Offset) { return !Progress || !(Stopped = !Progress(Offset)); };
  TJournalReader& Regions = Journal.Reader();
  if (WriteRegions(Archive, Regions, Step) && (!Journal.Durable() || Archive.Flush())) return {};
  if (Stopped) return PutBack(Archive, Journal, {TTouchOutcome::Cancelled});
  // The archive's reason first: a journal that cannot be read back failed by its own.
  const TSystemError Reason = Archive.Error() ? Archive.Error() : Regions.Error();
  return PutBack(Archive, Journal, {TTouchOutcome::WriteFailure, Reason});
}
