/*
 * Undoes one touch from its record and reports the result: success goes to Out, a rollback notice
 * and failures to Err, and the exit status follows from the outcome.
 */
#include "cli/UndoSubcommand.h"

#include <ostream>

#include "cli/ExitStatus.h"
#include "cli/TerminalText.h"
#include "touch/Journal.h"
#include "touch/MessageTexts.h"
#include "touch/Undo.h"

int RunUndo(const TCommandLine& Line, std::ostream& Out, std::ostream& Err) {
  const TUndoResult Result = UndoTouch(Line.Record, Line.Archives.empty() ? std::string() : Line.Archives[0]);
  const std::string Archive = EscapeControls(Result.Archive);
  // Told before the outcome is looked at, so it appears whether the undo completed or failed.
  if (Result.RolledBack) Err << MessageLine(TArchiveMessage::RolledBack, Archive) << "\n";
  if (Result.Outcome == TTouchOutcome::Completed) {
    Out << Archive << ": touch undone\n";
    return esSuccess;
  }
  const TArchiveMessage Message = UndoMessage(Result, Line.Record);
  Err << MessageLine(Message, Result.NotARecord ? EscapeControls(Line.Record) : Archive, SystemErrorText(Result.Reason),
                     EscapeControls(JournalPathOf(Result.Archive)))
      << "\n";
  // A changed archive gives esUsage even when IsRefusal does not count its message.
  return Result.ArchiveChanged || IsRefusal(Message) ? esUsage : esFailure;
}
