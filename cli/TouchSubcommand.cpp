#include "cli/TouchSubcommand.h"

#include <ostream>
#include <sstream>

#include "cli/ExitStatus.h"
#include "cli/NameForm.h"
#include "cli/NameMatch.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/SideBySide.h"
#include "cli/TerminalText.h"
#include "platform/Interruption.h"
#include "platform/Terminal.h"
#include "touch/Journal.h"
#include "touch/JournalFile.h"
#include "touch/TouchArchive.h"

namespace {

// One archive by the window's Touch command.
// Progress, when given, is the walk's within the archive.
TArchiveTouch TouchOne(const std::string& Archive, const TCommandLine& Line, const TStampChoice& Stamp,
                       const std::function<void(uint64_t, uint64_t)>& Progress, std::ostream& Err) {
  TArchiveTouch Touch{.Archive = Archive};
  TTouchRequest Request{.ArchivePath = Archive,
                        .Stamp = Stamp,
                        .ArchiveTime = Line.ArchiveTime,
                        .Settings = {.Mode = Line.Mode,
                                     .DosOnly = Line.DosOnly,
                                     .OnlyIfNewer = Line.Clamp,
                                     .NoteEntries = Line.Verbose || Line.Mode == TWriteMode::Check,
                                     .Names = CommandLineNames(Line.Json),
                                     .Journal = !Line.NoJournal,
                                     .Sync = !Line.NoSync,
                                     .UndoFile = Line.UndoFile,
                                     .Cancel = &InterruptionRequested(),
                                     .Progress = Progress}};
  // The patterns choose inside the touch's own checking walk: no walk of their own.
  TNamePatterns Patterns(Line.Only);
  if (!Line.Only.empty())
    Request.Entries = TNamedEntries{[&Patterns](const std::string& Name) { return Patterns.Matches(Name); }};
  Touch.Result = TouchArchive(Request);
  // Only a walk that reached the end has seen every name.
  if (Touch.Result.Outcome == TTouchOutcome::Completed)
    for (const size_t I : Patterns.Unused())
      Err << "stampora: " << EscapeControls(Archive) << ": no entry matches " << EscapeControls(Line.Only[I]) << "\n";
  return Touch;
}

}  // namespace

int RunTouch(const TCommandLine& Line, const char* SourceDateEpoch, std::ostream& Out, std::ostream& Err) {
  const auto Choice = ResolveStampChoice(Line.Stamp, SourceDateEpoch);
  if (const auto* Message = std::get_if<std::string>(&Choice)) return UsageError(*Message, Line.Json, Out, Err);
  // One record holds one touch.
  if (!Line.UndoFile.empty() && Line.Archives.size() != 1)
    return UsageError("--undo-file takes the touch of one archive", Line.Json, Out, Err);
  const TStampChoice& Stamp = std::get<TStampChoice>(Choice);
  // Before anything is written: a record in the wrong place would take the archive's place,
  // or its journal's.
  if (!Line.UndoFile.empty() && Line.Mode == TWriteMode::Write) {
    TSystemError Reason;
    const char* Why = nullptr;
    switch (RecordPlaceOf(Line.UndoFile, Line.Archives[0], Reason)) {
      case TRecordPlace::Usable: break;
      case TRecordPlace::Archive: Why = "that is the archive itself"; break;
      case TRecordPlace::Journal: Why = "that is where the touch keeps its journal"; break;
      case TRecordPlace::NotAFile: Why = "not a file"; break;
      case TRecordPlace::Uncreatable: Why = "cannot be made"; break;
    }
    if (Why) {
      std::string Message = "--undo-file " + EscapeControls(Line.UndoFile) + ": " + Why;
      if (Reason) Message += " (" + SystemErrorText(Reason) + ")";
      return UsageError(Message, Line.Json, Out, Err);
    }
  }

  const size_t Count = Line.Archives.size();
  std::vector<TArchiveTouch> Touches(Count);
  std::vector<std::string> Notes(Count);  // each archive's messages, told in the archives' order
  size_t Failed = 0, Refused = 0, Changing = 0;
  auto Records = nlohmann::ordered_json::array();
  const bool ShowsProgress = StandardErrorIsTerminal() && !Line.Json && !Line.Quiet;
  TProgress Progress(Out, Err, ShowsProgress, Count);
  // A single archive runs on this thread, and a large one shows how far its walks are.
  std::function<void(uint64_t, uint64_t)> WithinArchive;
  if (Count == 1 && ShowsProgress)
    WithinArchive = [&Progress](uint64_t Done, uint64_t Total) { Progress.ShowShare(Done, Total); };
  RunSideBySide(
      Count, Line.Jobs, EarlierMentions(Line.Archives),
      [&](size_t I) {
        std::ostringstream Told;
        Touches[I] = TouchOne(Line.Archives[I], Line, Stamp, WithinArchive, Told);
        Notes[I] = Told.str();
      },
      [&](size_t I) {
        const TArchiveTouch& Touch = Touches[I];
        Progress.Clear();
        Err << Notes[I];
        if (Touch.Result.RolledBack)
          Err << MessageLine(TArchiveMessage::RolledBack, EscapeControls(Touch.Archive)) << "\n";
        // Named below a folder, a signed APK is one of many a build leaves, and told only;
        // named by itself, it cannot be what was asked.
        if (Touch.Result.Outcome == TTouchOutcome::Signed) {
          Err << MessageLine(Touch.Result.Message, EscapeControls(Touch.Archive)) << "\n";
          if (I >= Line.FoundInFolder.size() || !Line.FoundInFolder[I]) ++Refused;
        } else if (Touch.Result.Message != TArchiveMessage::None) {
          // The message says it all: a touch that failed, or an archive time that was not set.
          Err << MessageLine(Touch.Result.Message, EscapeControls(Touch.Archive), SystemErrorText(Touch.Result.Reason),
                             EscapeControls(JournalPathOf(Touch.Archive)), Touch.Result.Damage)
              << "\n";
          ++(IsRefusal(Touch.Result.Message) ? Refused : Failed);
        }
        if (Line.Json) Records.push_back(TouchJson(Touch, Line.Mode, Line.Verbose));
        else if (Touch.Result.Outcome == TTouchOutcome::Completed && !Line.Quiet)
          Out << TouchLine(Touch, Line.Mode) << "\n" << NoteLines(Touch.Result, Line.Mode, Line.Verbose);
        if (Touch.Result.Changed > 0 || Touch.Result.ArchiveTimeChanges) ++Changing;
        Progress.Show(I + 1);
      });
  Progress.Clear();
  if (Line.Json)
    Out << JsonText({{"format", JsonFormat},
                     {"dry_run", Line.Mode == TWriteMode::DryRun},
                     {"check", Line.Mode == TWriteMode::Check},
                     {"archives", Records}})
        << "\n";
  return Line.Mode == TWriteMode::Check ? CheckStatusFor(Failed + Refused, Changing) : ExitStatusFor(Failed, Refused);
}
