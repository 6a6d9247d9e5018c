#pragma once
// The main window's work as one state machine: which work runs off the window's thread (a
// read, a sort, a touch, an undo), the sort a header click asks for, whether the window
// waits to close, and what each end of the work means for the window: its boxes, the status
// bar's text, the rows or the order shown, the archive read again. Pure, so that the window
// only carries the steps out and a table can check what they are.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "touch/ArchiveLoad.h"
#include "touch/ArchiveState.h"
#include "touch/TouchArchive.h"
#include "touch/TouchSummary.h"
#include "touch/Undo.h"
#include "windowrules/WorkStatus.h"

// A system message box: Notice has the information icon and OK, Error the stop icon and
// OK, Question the warning icon with Yes and No.
enum class TBoxKind { Notice, Error, Question };
struct TShowBox {
  TBoxKind Kind = TBoxKind::Notice;
  std::string Caption, Text;
};
// The status bar's part that says what the last work did.
struct TSetStatus {
  std::string Text;
};
// The work's result shown: a read's rows in place of those shown, its archive the one
// shown (the rows that were selected stay selected when it is the same archive again), or
// a sort's order.
struct TShowResult {
  bool KeepSelection = false;
};
// The archive shown, read again.
struct TReload {};

using TWorkStep = std::variant<TShowBox, TSetStatus, TShowResult, TReload>;
// Carried out in order; a question answered No ends them.
struct TWorkSteps {
  std::vector<TWorkStep> Steps;
  bool WaitCursor = false;  // the wait cursor while they are carried out
};

// A read's end, as it comes back from the window's worker.
struct TReadEnd {
  std::string FileName;  // as the user gave it: the boxes name it so
  std::string FullName;  // what the window keeps as the archive shown
  TArchiveLoad Load;
  std::optional<TArchiveState> State;  // the file as the read found it
};

// An order of the list: by a column, one way or the other.
struct TListSort {
  int Column = 0;
  bool Ascending = true;
  bool operator==(const TListSort&) const = default;
};

class TWindowWorkflow {
public:
  bool Busy() const { return Running.has_value(); }
  // No new work while other work runs, nor once the window waits to close.
  bool CanStart() const { return !Busy() && !CloseWhenDone; }
  void Started(TWork Kind);
  // The status bar's text while the work runs.
  std::string ProgressText(uint64_t Done, uint64_t Total, bool Cancelled) const;
  // The work has returned, before its end is shown: the status as it was before the work.
  TWorkSteps Finished();
  // Cancel: the work under way is asked to stop. A sort cancelled is not started again;
  // one asked for while other work runs goes with it.
  void CancelAsked() { SortWanted.reset(); }
  // The window asked to close: true when it may close now; otherwise it closes once the
  // work under way, which the window then cancels, is done (CloseDue).
  bool CloseAsked();
  // Once the work is done and no other has started: true, once, when the window is to close.
  bool CloseDue();

  // Before Touch or Undo touch (Command) acts on the archive shown, ArchiveName, which is
  // Now on disk: nothing when it is the one listed (or gone or no file, which the command's
  // own box names); otherwise what is done instead: a question whether to show it anew.
  TWorkSteps ArchiveChecked(TWork Command, const std::optional<TArchiveState>& Now,
                            const std::string& ArchiveName) const;
  // What a read found, with ShownName the archive the window showed before it.
  TWorkSteps ReadDone(const TReadEnd& Read, const std::string& ShownName);
  // What a touch of Archive did; TouchedAt its last-write time right after; Recorded when
  // the touch kept a record for Undo touch.
  TWorkSteps TouchDone(const TArchiveTouchResult& Result, const std::string& Archive, std::optional<int64_t> TouchedAt,
                       bool Recorded, const TCountText& Number);
  // What the undo of the last touch from Record did to Archive.
  TWorkSteps UndoDone(const TUndoResult& Result, const std::string& Archive, const std::string& Record);
  // A header click on Column, the list in Shown's order: the order it asks for turns from
  // the one still wanted, so a click while a sort runs turns from the order that sort is
  // making. True when a sort runs: it is to stop, and this one follows it.
  bool SortClicked(int Column, const TListSort& Shown);
  // The sort to start now: the one wanted, while no work runs and no close waits.
  std::optional<TListSort> SortDue() const;
  // A sort to Sorted ended, Complete or stopped: its order is shown while it is still the one
  // wanted; when none is wanted any more, the status says it was cancelled.
  TWorkSteps SortDone(const TListSort& Sorted, bool Complete);

  // The last touch's record fits ArchiveName, the archive shown.
  bool CanUndo(const std::string& ArchiveName) const { return !UndoArchive.empty() && UndoArchive == ArchiveName; }
  // The last-write time the last touch left its archive with, for the undo.
  std::optional<int64_t> UndoTouchedAt() const { return TouchedAt; }

private:
  std::optional<TWork> Running;
  bool CloseWhenDone = false;
  // What the status bar says of the last work; while work runs, what it said before.
  std::string Status;
  // Set by a touch or an undo for the reload after it: what the status says once it is shown.
  std::optional<std::string> AfterReload;
  // The archive the last completed touch touched, and its last-write time then: Undo puts
  // the old time back only into an archive no one has written since.
  std::string UndoArchive;
  std::optional<int64_t> TouchedAt;
  // The archive shown as its read found it: Touch and Undo act only on that one.
  std::optional<TArchiveState> ListedState;
  // The order the last header click asked for, until it is shown or cancelled.
  std::optional<TListSort> SortWanted;

  void SetStatus(TWorkSteps& Steps, std::string Text);
};
