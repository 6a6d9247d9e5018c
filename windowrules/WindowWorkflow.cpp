#include "windowrules/WindowWorkflow.h"

#include <utility>

#include "touch/MessageTexts.h"

namespace {

TShowBox Notice(const char* Caption, TArchiveMessage Message, const std::string& FileName) {
  return {TBoxKind::Notice, Caption, MessageText(Message, FileName)};
}

TShowBox Failure(const char* Caption, TArchiveMessage Message, const std::string& FileName,
                 const TArchiveDamage& Damage = {}) {
  return {TBoxKind::Error, Caption, MessageText(Message, FileName, Damage)};
}

}  // namespace

void TWindowWorkflow::Started(TWork Kind) {
  Running = Kind;
  // A touch in place of the last one: its record is the new touch's from now on.
  if (Kind == TWork::Touching) UndoArchive.clear();
}

std::string TWindowWorkflow::ProgressText(uint64_t Done, uint64_t Total, bool Cancelled) const {
  if (!Running) return Status;
  return Cancelled ? CancellingText : WorkText(*Running, Done, Total);
}

TWorkSteps TWindowWorkflow::Finished() {
  Running.reset();
  return {{TSetStatus{Status}}};
}

bool TWindowWorkflow::CloseAsked() {
  if (!Busy()) return true;
  CloseWhenDone = true;
  return false;
}

bool TWindowWorkflow::CloseDue() { return !Busy() && std::exchange(CloseWhenDone, false); }

void TWindowWorkflow::SetStatus(TWorkSteps& Steps, std::string Text) {
  Status = std::move(Text);
  Steps.Steps.emplace_back(TSetStatus{Status});
}

TWorkSteps TWindowWorkflow::ArchiveChecked(TWork Command, const std::optional<TArchiveState>& Now,
                                           const std::string& ArchiveName) const {
  if (!Now || !ListedState || Now->Same(*ListedState)) return {};
  const char* Caption = Command == TWork::Undoing ? UndoTouchCaption : TouchArchiveCaption;
  return {{TShowBox{TBoxKind::Question, Caption, MessageText(ArchiveReplacedText, ArchiveName)}, TReload{}}};
}

TWorkSteps TWindowWorkflow::ReadDone(const TReadEnd& Read, const std::string& ShownName) {
  TWorkSteps Steps;
  const std::optional<std::string> After = std::exchange(AfterReload, std::nullopt);
  const TArchiveLoad& Load = Read.Load;
  // The journal's rollback came before the scan: it happened, cancelled or not.
  if (Load.RolledBack) Steps.Steps.emplace_back(Notice(OpenArchiveCaption, TArchiveMessage::RolledBack, Read.FileName));
  if (Load.Result == TLoadResult(TReadResult::Cancelled)) {
    SetStatus(Steps, ReadCancelledText(After.value_or(Status)));
    return Steps;
  }
  // The boxes and the rows under the wait cursor: showing many rows takes a moment.
  Steps.WaitCursor = true;
  const TArchiveMessage Failure = LoadMessage(Load.Result);
  if (Failure != TArchiveMessage::None) {
    Steps.Steps.emplace_back(::Failure(OpenArchiveCaption, Failure, Read.FileName, Load.Read.Damage));
    // After a touch or an undo, the list stays as it was before them.
    if (After) SetStatus(Steps, ReadFailedText(*After));
    return Steps;
  }
  // What a touch did is told of its own archive only; the same archive again (Reload, the
  // reload after a Touch) keeps its selected entries selected.
  const bool Again = Read.FullName == ShownName;
  if (!Again) SetStatus(Steps, "");
  Steps.Steps.emplace_back(TShowResult{Again});
  ListedState = Read.State;
  if (After) SetStatus(Steps, *After);
  return Steps;
}

TWorkSteps TWindowWorkflow::TouchDone(const TArchiveTouchResult& Result, const std::string& Archive,
                                      std::optional<int64_t> Touched, bool Recorded, const TCountText& Number) {
  // The boxes, then the reload, as the archive is: the wait cursor while they are up.
  TWorkSteps Steps{.WaitCursor = true};
  SetStatus(Steps, "");
  if (Result.RolledBack) Steps.Steps.emplace_back(Notice(TouchArchiveCaption, TArchiveMessage::RolledBack, Archive));
  // A cancelled touch left the archive as it was: no failure, no box.
  if (Result.Outcome == TTouchOutcome::Cancelled) {
    SetStatus(Steps, TouchCancelledText);
    return Steps;
  }
  if (Result.Message != TArchiveMessage::None)
    Steps.Steps.emplace_back(Failure(TouchArchiveCaption, Result.Message, Archive, Result.Damage));
  // The list shows what is on disk once the walk is through; after a failure it stays.
  if (Result.Outcome != TTouchOutcome::Completed) return Steps;
  if (Recorded) {
    UndoArchive = Archive;
    TouchedAt = Touched;
  }
  AfterReload = TouchSummaryText(Result, Number);
  Steps.Steps.emplace_back(TReload{});
  return Steps;
}

TWorkSteps TWindowWorkflow::UndoDone(const TUndoResult& Result, const std::string& Archive, const std::string& Record) {
  TWorkSteps Steps{.WaitCursor = true};
  if (Result.RolledBack) Steps.Steps.emplace_back(Notice(UndoTouchCaption, TArchiveMessage::RolledBack, Archive));
  if (Result.Outcome != TTouchOutcome::Completed) {
    // Refused or failed, the archive is as it was: the record stays for another try.
    Steps.Steps.emplace_back(Failure(UndoTouchCaption, UndoMessage(Result, Record), Archive));
    return Steps;
  }
  UndoArchive.clear();
  AfterReload = Result.TimeKept ? UndoneTimeKeptText : UndoneText;
  Steps.Steps.emplace_back(TReload{});
  return Steps;
}

bool TWindowWorkflow::SortClicked(int Column, const TListSort& Shown) {
  const TListSort Base = SortWanted.value_or(Shown);
  SortWanted = TListSort{Column, Column == Base.Column ? !Base.Ascending : true};
  return Running == TWork::Sorting;
}

std::optional<TListSort> TWindowWorkflow::SortDue() const { return CanStart() ? SortWanted : std::nullopt; }

TWorkSteps TWindowWorkflow::SortDone(const TListSort& Sorted, bool Complete) {
  TWorkSteps Steps;
  // Cancel and another click leave the order as it is.
  if (Complete && SortWanted == Sorted) {
    SortWanted.reset();
    Steps.Steps.emplace_back(TShowResult{});
  } else if (!SortWanted) {
    SetStatus(Steps, SortCancelledText);
  }
  return Steps;
}
