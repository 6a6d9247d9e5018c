#include "touch/TouchBatch.h"

#include <set>

#include "platform/Utf8Path.h"

namespace {

// The pending changes of the batches made on this thread, closed and kept for the next: the
// walks' buffers are then the same memory again, not new pages for every archive (which
// cost a batch of small archives more than its walks).
thread_local std::vector<std::unique_ptr<TPendingChange>> Spares;

// Only the default guarantee waits for the disk: without it there is nothing to share.
bool WaitsForDisk(const TTouchSettings& Settings) {
  return Writes(Settings.Mode) && Settings.Journal && Settings.Sync && Settings.UndoFile.empty();
}

}  // namespace

void TTouchBatch::Spare(std::unique_ptr<TPendingChange> Pending) const {
  Pending->Close();
  if (Spares.size() < MostArchives) Spares.push_back(std::move(Pending));
}

void TTouchBatch::Add(const TTouchRequest& Request, TArchiveTouchResult& Into) {
  if (!WaitsForDisk(Request.Settings)) {
    Into = TouchArchive(Request);
    return;
  }
  // A second touch of a file waits for the first: its open would find the file held.
  std::optional<TFileIdentity> Identity = FileIdentityOf(Request.ArchivePath);
  for (const auto& Other : Waiting)
    if (Identity && Other->Identity && Identity->SameFile(*Other->Identity)) {
      Make();
      break;
    }
  std::unique_ptr<TPendingChange> Pending;
  if (Spares.empty()) Pending = std::make_unique<TPendingChange>();
  else {
    Pending = std::move(Spares.back());
    Spares.pop_back();
  }
  auto Touch = std::make_unique<TWaiting>(Request, Into, Identity, std::move(Pending));
  Into = WalkArchive(Request, *Touch->Pending, Touch->Before);
  if (!Touch->Pending->HasWrites(Into) || Into.Message != TArchiveMessage::None) {
    Spare(std::move(Touch->Pending));
    EndArchiveTouch(Request, Touch->Before, Into);
    return;
  }
  Bytes += Touch->Pending->Stream.Handle().SizeAtOpen();
  Waiting.push_back(std::move(Touch));
}

// Step(Change) of every change still under way; one that fails, or throws, ends it.
template <typename TStep>
void TTouchBatch::EachGoing(TStep Step) {
  for (const auto& Touch : Waiting) {
    if (!Touch->Going) continue;
    TJournaledChange& Change = *Touch->Pending->Change;
    try {
      if (Step(Change, *Touch)) continue;
      TakeChange(Change.Result(), Touch->Result);
    } catch (...) {
      // Nothing throws but a failed allocation: in the archive's writes, the old bytes go back.
      Touch->Result = TArchiveTouchResult{
          TTouchResult{.Outcome = Change.Abandon(TTouchOutcome::ReadFailure), .RolledBack = Touch->Result.RolledBack}};
    }
    Touch->Going = false;
  }
}

void TTouchBatch::Make() {
  if (Waiting.empty()) return;
  EachGoing([](TJournaledChange& Change, TWaiting&) { return Change.FinishJournal(); });
  EachGoing([](TJournaledChange& Change, TWaiting&) { return (Change.StartJournalFlush(), true); });
  EachGoing([](TJournaledChange& Change, TWaiting&) { return Change.FlushJournal(); });
  EachGoing([](TJournaledChange& Change, TWaiting& Touch) { return Change.WriteArchive(Touch.Pending->Progress); });
  EachGoing([](TJournaledChange& Change, TWaiting&) { return (Change.StartArchiveFlush(), true); });
  EachGoing([](TJournaledChange& Change, TWaiting&) { return Change.FlushArchive(); });
  EachGoing(
      [](TJournaledChange& Change, TWaiting&) { return Change.EndJournal(false).Outcome == TTouchOutcome::Completed; });
  // Each journal's removal on the disk before its touch is reported done. A flush of the
  // folder that fails leaves each change whole all the same, as a rename's does.
  std::set<std::filesystem::path> Folders;
  for (const auto& Touch : Waiting)
    if (const std::string& Journal = Touch->Pending->Change->JournalLocation();
        Touch->Going && Folders.insert(PathOf(Journal).parent_path()).second)
      FlushFolderOf(Journal);
  for (auto& Touch : Waiting) {
    // Closed first: the archive's own time opens it again.
    Spare(std::move(Touch->Pending));
    EndArchiveTouch(Touch->Request, Touch->Before, Touch->Result);
  }
  Waiting.clear();
  Bytes = 0;
}
