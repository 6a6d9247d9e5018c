#include <gtest/gtest.h>

#include <string>

#include "touch/MessageTexts.h"
#include "windowrules/WindowWorkflow.h"

namespace {

const std::string Archive = "C:\\Work\\a.zip";
const TCountText Plain = [](uint64_t Count) { return std::to_string(Count); };

// A box's text by the message it is, where it is one of these about Archive.
std::string MessageName(const std::string& Text) {
  const std::pair<TArchiveMessage, const char*> Names[] = {
      {TArchiveMessage::RolledBack, "RolledBack"},
      {TArchiveMessage::NotFound, "NotFound"},
      {TArchiveMessage::ReadError, "ReadError"},
      {TArchiveMessage::WriteError, "WriteError"},
      {TArchiveMessage::TouchError, "TouchError"},
      {TArchiveMessage::JournalMismatch, "JournalMismatch"},
      {TArchiveMessage::ArchiveChanged, "ArchiveChanged"},
      {TArchiveMessage::RecordGone, "RecordGone"},
      {TArchiveMessage::ArchiveReplaced, "ArchiveReplaced"},
  };
  for (const auto& [Message, Name] : Names)
    if (Text == MessageText(Message, Archive)) return Name;
  return "'" + Text + "'";
}

// The steps as a line: "wait; status ''; error Touch archive WriteError; reload".
std::string Said(const TWorkSteps& Steps) {
  std::string Line = Steps.WaitCursor ? "wait" : "";
  const auto Add = [&Line](const std::string& Part) { Line += (Line.empty() ? "" : "; ") + Part; };
  for (const TWorkStep& Step : Steps.Steps) {
    if (const auto* Box = std::get_if<TShowBox>(&Step)) {
      const char* Kinds[] = {"notice", "error", "question"};
      Add(std::string(Kinds[static_cast<int>(Box->Kind)]) + " " + Box->Caption + " " + MessageName(Box->Text));
    } else if (const auto* Status = std::get_if<TSetStatus>(&Step)) {
      Add("status '" + Status->Text + "'");
    } else if (const auto* Shown = std::get_if<TShowResult>(&Step)) {
      Add(Shown->KeepSelection ? "shown, selection kept" : "shown");
    } else {
      Add("reload");
    }
  }
  return Line;
}

TReadEnd ReadOf(const std::string& FullName, TLoadResult Result, bool RolledBack = false) {
  TReadEnd Read{.FileName = Archive, .FullName = FullName};
  Read.Load.Result = Result;
  Read.Load.RolledBack = RolledBack;
  Read.State = TArchiveState{.Length = 100, .LastWrite = 5};
  return Read;
}

TArchiveTouchResult TouchOf(TTouchOutcome Outcome, bool RolledBack = false) {
  TArchiveTouchResult Result;
  Result.Outcome = Outcome;
  Result.Message = TouchMessage(Outcome);
  Result.RolledBack = RolledBack;
  if (Outcome == TTouchOutcome::Completed) Result.Rewritten = Result.RewrittenEntries = 2;
  return Result;
}

// A workflow that shows Archive; after a cancelled touch, which the status bar then says.
TWindowWorkflow Showing(bool TouchCancelled = false) {
  TWindowWorkflow Flow;
  Flow.Started(TWork::Reading);
  Flow.Finished();
  Flow.ReadDone(ReadOf(Archive, TReadResult::OK), "");
  if (TouchCancelled) {
    Flow.Started(TWork::Touching);
    Flow.Finished();
    Flow.TouchDone(TouchOf(TTouchOutcome::Cancelled), Archive, {}, true, Plain);
  }
  return Flow;
}

}  // namespace

TEST(WindowWorkflow, AReadsEndShowsItsBoxesThenItsRowsOrKeepsTheList) {
  const struct {
    const char* Case;
    std::string FullName;
    TLoadResult Result;
    bool RolledBack;
    const char* Steps;
  } Cases[] = {
      {"another archive", "C:\\Work\\b.zip", TReadResult::OK, false, "wait; status ''; shown"},
      {"the same again", Archive, TReadResult::OK, false, "wait; shown, selection kept"},
      {"rolled back first", "C:\\Work\\b.zip", TReadResult::OK, true,
       "wait; notice Open archive RolledBack; status ''; shown"},
      {"not found", Archive, TReadResult::NotFound, false, "wait; error Open archive NotFound"},
      {"damaged", Archive, TReadResult::ReadFailed, false, "wait; error Open archive ReadError"},
      {"journal mismatch", Archive, TJournalRefusal::Mismatch, false, "wait; error Open archive JournalMismatch"},
      {"cancelled", Archive, TReadResult::Cancelled, false,
       "status 'Touch cancelled: the archive is as it was before; reading cancelled: the list is as it was'"},
      // The rollback came before the scan: it happened, cancelled or not.
      {"cancelled after a rollback", Archive, TReadResult::Cancelled, true,
       "notice Open archive RolledBack; status 'Touch cancelled: the archive is as it was before; reading cancelled: "
       "the list is as it was'"},
  };
  for (const auto& C : Cases) {
    TWindowWorkflow Flow = Showing(true);
    Flow.Started(TWork::Reading);
    EXPECT_EQ(Said(Flow.Finished()), "status 'Touch cancelled: the archive is as it was before'") << C.Case;
    EXPECT_EQ(Said(Flow.ReadDone(ReadOf(C.FullName, C.Result, C.RolledBack), Archive)), C.Steps) << C.Case;
  }
}

TEST(WindowWorkflow, ATouchsEndShowsItsBoxesThenReadsTheArchiveAgain) {
  const struct {
    const char* Case;
    TTouchOutcome Outcome;
    bool RolledBack, Recorded;
    const char* Steps;
    bool Undoable;
  } Cases[] = {
      {"completed", TTouchOutcome::Completed, false, true, "wait; status ''; reload", true},
      {"completed, no record", TTouchOutcome::Completed, false, false, "wait; status ''; reload", false},
      {"completed after a rollback", TTouchOutcome::Completed, true, true,
       "wait; status ''; notice Touch archive RolledBack; reload", true},
      {"write failure", TTouchOutcome::WriteFailure, false, true, "wait; status ''; error Touch archive WriteError",
       false},
      {"journal mismatch", TTouchOutcome::JournalMismatch, false, true,
       "wait; status ''; error Touch archive JournalMismatch", false},
      {"cancelled", TTouchOutcome::Cancelled, false, true,
       "wait; status ''; status 'Touch cancelled: the archive is as it was before'", false},
      {"cancelled after a rollback", TTouchOutcome::Cancelled, true, true,
       "wait; status ''; notice Touch archive RolledBack; status 'Touch cancelled: the archive is as it was before'",
       false},
  };
  for (const auto& C : Cases) {
    TWindowWorkflow Flow = Showing();
    Flow.Started(TWork::Touching);
    EXPECT_TRUE(Flow.Busy());
    Flow.Finished();
    EXPECT_EQ(Said(Flow.TouchDone(TouchOf(C.Outcome, C.RolledBack), Archive, 77, C.Recorded, Plain)), C.Steps)
        << C.Case;
    EXPECT_EQ(Flow.CanUndo(Archive), C.Undoable) << C.Case;
    EXPECT_FALSE(Flow.CanUndo("C:\\Work\\b.zip")) << C.Case;
    EXPECT_EQ(Flow.UndoTouchedAt(), C.Undoable ? std::optional<int64_t>(77) : std::nullopt) << C.Case;
  }
}

// A touch's completion is said once the reload has shown it; a reload that does not show it
// says so after it.
TEST(WindowWorkflow, TheReloadAfterATouchOrAnUndoSaysWhatItDid) {
  const char* Touched = "2 entries touched, 2 headers";
  const struct {
    const char* Case;
    bool TimeKept;  // for an undo; the touch's otherwise
    TLoadResult Result;
    std::string Status;
  } Touches[] = {
      {"shown", false, TReadResult::OK, Touched},
      {"cancelled", false, TReadResult::Cancelled, std::string(Touched) + "; reading cancelled: the list is as it was"},
      {"failed", false, TReadResult::NotFound, std::string(Touched) + "; reading failed: the list is as it was"},
  };
  for (const auto& C : Touches) {
    TWindowWorkflow Flow = Showing();
    Flow.Started(TWork::Touching);
    Flow.Finished();
    Flow.TouchDone(TouchOf(TTouchOutcome::Completed), Archive, 77, true, Plain);
    Flow.Started(TWork::Reading);
    Flow.Finished();
    const std::string Steps = Said(Flow.ReadDone(ReadOf(Archive, C.Result), Archive));
    EXPECT_TRUE(Steps.ends_with("status '" + C.Status + "'")) << C.Case << ": " << Steps;
    // Said once: the next read is a read like any other.
    Flow.Started(TWork::Reading);
    Flow.Finished();
    EXPECT_EQ(Said(Flow.ReadDone(ReadOf(Archive, TReadResult::OK), Archive)), "wait; shown, selection kept") << C.Case;
  }
  for (const bool TimeKept : {false, true}) {
    TWindowWorkflow Flow = Showing();
    Flow.Started(TWork::Touching);
    Flow.Finished();
    Flow.TouchDone(TouchOf(TTouchOutcome::Completed), Archive, 77, true, Plain);
    Flow.Started(TWork::Undoing);
    Flow.Finished();
    TUndoResult Undone;
    Undone.TimeKept = TimeKept;
    EXPECT_EQ(Said(Flow.UndoDone(Undone, Archive, "C:\\Temp\\spu1.tmp")), "wait; reload");
    EXPECT_FALSE(Flow.CanUndo(Archive));
    Flow.Started(TWork::Reading);
    Flow.Finished();
    EXPECT_EQ(Said(Flow.ReadDone(ReadOf(Archive, TReadResult::OK), Archive)),
              "wait; shown, selection kept; status '" + std::string(TimeKept ? UndoneTimeKeptText : UndoneText) + "'");
  }
}

TEST(WindowWorkflow, AnUndoThatDoesNotCompleteKeepsItsRecordForAnotherTry) {
  const struct {
    const char* Case;
    TTouchOutcome Outcome;
    bool ArchiveChanged, RolledBack;
    const char* Steps;
  } Cases[] = {
      {"archive changed", TTouchOutcome::ReadFailure, true, false, "wait; error Undo touch ArchiveChanged"},
      {"write failure", TTouchOutcome::WriteFailure, false, false, "wait; error Undo touch WriteError"},
      {"rolled back, then changed", TTouchOutcome::ReadFailure, true, true,
       "wait; notice Undo touch RolledBack; error Undo touch ArchiveChanged"},
  };
  for (const auto& C : Cases) {
    TWindowWorkflow Flow = Showing();
    Flow.Started(TWork::Touching);
    Flow.Finished();
    Flow.TouchDone(TouchOf(TTouchOutcome::Completed), Archive, 77, true, Plain);
    Flow.ReadDone(ReadOf(Archive, TReadResult::OK), Archive);
    Flow.Started(TWork::Undoing);
    Flow.Finished();
    TUndoResult Result;
    Result.Outcome = C.Outcome;
    Result.ArchiveChanged = C.ArchiveChanged;
    Result.RolledBack = C.RolledBack;
    EXPECT_EQ(Said(Flow.UndoDone(Result, Archive, "C:\\Temp\\spu1.tmp")), C.Steps) << C.Case;
    EXPECT_TRUE(Flow.CanUndo(Archive)) << C.Case;
  }
}

// Touch and Undo touch act only on the archive as it was listed.
TEST(WindowWorkflow, TheArchiveIsCheckedBeforeTouchAndUndo) {
  const TArchiveState Listed{.Length = 100, .LastWrite = 5};
  const struct {
    const char* Case;
    std::optional<TArchiveState> Now;
    const char* Touch;
    const char* Undo;
  } Cases[] = {
      {"as listed", Listed, "", ""},
      // The command's own box names it.
      {"gone", std::nullopt, "", ""},
      {"written since", TArchiveState{.Length = 100, .LastWrite = 6}, "question Touch archive ArchiveReplaced; reload",
       "question Undo touch ArchiveReplaced; reload"},
      {"longer", TArchiveState{.Length = 101, .LastWrite = 5}, "question Touch archive ArchiveReplaced; reload",
       "question Undo touch ArchiveReplaced; reload"},
  };
  const TWindowWorkflow Flow = Showing();
  for (const auto& C : Cases) {
    EXPECT_EQ(Said(Flow.ArchiveChecked(TWork::Touching, C.Now, Archive)), C.Touch) << C.Case;
    EXPECT_EQ(Said(Flow.ArchiveChecked(TWork::Undoing, C.Now, Archive)), C.Undo) << C.Case;
  }
  // Nothing listed yet: nothing to hold it against.
  EXPECT_EQ(Said(TWindowWorkflow().ArchiveChecked(TWork::Touching, Listed, Archive)), "");
}

TEST(WindowWorkflow, OneWorkAtATimeAndACloseWaitsForIt) {
  TWindowWorkflow Flow = Showing(true);
  EXPECT_TRUE(Flow.CanStart());
  EXPECT_TRUE(Flow.CloseAsked());
  EXPECT_FALSE(Flow.CloseDue());

  Flow.Started(TWork::Sorting);
  EXPECT_TRUE(Flow.Busy());
  EXPECT_FALSE(Flow.CanStart());
  EXPECT_EQ(Flow.ProgressText(1, 4, false), "Sorting the list... 25%");
  EXPECT_EQ(Flow.ProgressText(1, 4, true), CancellingText);
  EXPECT_FALSE(Flow.CloseAsked());
  EXPECT_FALSE(Flow.CloseDue());
  // The status bar as before the work, once it is done; then no work starts, and the
  // window closes, once.
  EXPECT_EQ(Said(Flow.Finished()), "status 'Touch cancelled: the archive is as it was before'");
  EXPECT_FALSE(Flow.Busy());
  EXPECT_FALSE(Flow.CanStart());
  EXPECT_EQ(Said(Flow.SortDone({}, false)), "status 'Sorting cancelled: the list is in its order before'");
  EXPECT_TRUE(Flow.CloseDue());
  EXPECT_FALSE(Flow.CloseDue());
  EXPECT_TRUE(Flow.CanStart());
}

TEST(WindowWorkflow, AHeaderClickAsksForASortThatRunsWhenNoOtherWorkDoes) {
  const TListSort ByName{0, true}, ByPath{6, true}, ByPathDown{6, false};
  {
    TWindowWorkflow Flow = Showing();
    EXPECT_FALSE(Flow.SortClicked(6, ByName));
    EXPECT_EQ(Flow.SortDue(), ByPath);
    EXPECT_EQ(Said(Flow.SortDone(ByPath, true)), "shown");
    EXPECT_EQ(Flow.SortDue(), std::nullopt);
    // The same column again: the other way.
    EXPECT_FALSE(Flow.SortClicked(6, ByPath));
    EXPECT_EQ(Flow.SortDue(), ByPathDown);
  }
  {
    // A click while a sort runs stops it and turns from the order it was making; the sort
    // stopped shows nothing and says nothing, and the new one follows.
    TWindowWorkflow Flow = Showing();
    Flow.SortClicked(6, ByName);
    Flow.Started(TWork::Sorting);
    EXPECT_TRUE(Flow.SortClicked(6, ByName));
    EXPECT_EQ(Flow.SortDue(), std::nullopt);
    Flow.Finished();
    EXPECT_EQ(Said(Flow.SortDone(ByPath, false)), "");
    EXPECT_EQ(Flow.SortDue(), ByPathDown);
  }
  {
    // A sort complete after another click is not shown either.
    TWindowWorkflow Flow = Showing();
    Flow.SortClicked(6, ByName);
    Flow.Started(TWork::Sorting);
    Flow.SortClicked(0, ByName);
    Flow.Finished();
    EXPECT_EQ(Said(Flow.SortDone(ByPath, true)), "");
    EXPECT_EQ(Flow.SortDue(), ByName);
  }
  {
    // Clicked during a read: it waits for it; Cancel takes it away with the read.
    TWindowWorkflow Flow = Showing();
    Flow.Started(TWork::Reading);
    EXPECT_FALSE(Flow.SortClicked(6, ByName));
    EXPECT_EQ(Flow.SortDue(), std::nullopt);
    Flow.Finished();
    EXPECT_EQ(Flow.SortDue(), ByPath);
    Flow.Started(TWork::Reading);
    Flow.CancelAsked();
    Flow.Finished();
    EXPECT_EQ(Flow.SortDue(), std::nullopt);
  }
  {
    // A sort cancelled says so; one clicked before a close waits for no sort.
    TWindowWorkflow Flow = Showing();
    Flow.SortClicked(6, ByName);
    Flow.Started(TWork::Sorting);
    Flow.CancelAsked();
    Flow.Finished();
    EXPECT_EQ(Said(Flow.SortDone(ByPath, false)), "status 'Sorting cancelled: the list is in its order before'");
    Flow.Started(TWork::Reading);
    Flow.SortClicked(6, ByName);
    EXPECT_FALSE(Flow.CloseAsked());
    Flow.Finished();
    EXPECT_EQ(Flow.SortDue(), std::nullopt);
  }
}
