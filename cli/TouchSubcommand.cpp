#include "cli/TouchSubcommand.h"

#include <algorithm>
#include <deque>
#include <ostream>
#include <sstream>

#include "cli/ExitStatus.h"
#include "cli/NameForm.h"
#include "cli/NameMatch.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/SideBySide.h"
#include "cli/TerminalText.h"
#include "platform/FileSystem.h"
#include "platform/Interruption.h"
#include "platform/Terminal.h"
#include "touch/Journal.h"
#include "touch/JournalFile.h"
#include "touch/TouchArchive.h"
#include "touch/TouchBatch.h"

namespace {

// Archives held open at once by the batches of all workers (each with its journal: two
// files), and the lengths of their archives, whose walks' buffers a batch keeps. More held
// at once saves no wait and costs memory traffic: of the 2,000 jars in memory at the
// default -j, batches of 4 took 0.09 s, of 16 0.15 s.
constexpr size_t HeldArchives = 64;
constexpr uint64_t HeldBytes = uint64_t{64} << 20;
// More in a batch saves little: its waits are already few.
constexpr size_t BatchArchives = 64;

// One archive by the window's Touch command: the request, and the patterns that choose
// inside the touch's own checking walk (no walk of their own). Progress, when given, is the
// walk's within the archive.
struct TArchiveAsk {
  TArchiveAsk(const std::string& Archive, const TCommandLine& Line, const TStampChoice& Stamp,
              const std::function<void(uint64_t, uint64_t)>& Progress)
      : Patterns(Line.Only),
        Request{.ArchivePath = Archive,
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
                             .Progress = Progress}} {
    if (!Line.Only.empty())
      Request.Entries = TNamedEntries{[this](const std::string& Name) { return Patterns.Matches(Name); }};
  }
  TArchiveAsk(const TArchiveAsk&) = delete;
  TArchiveAsk& operator=(const TArchiveAsk&) = delete;

  TNamePatterns Patterns;
  TTouchRequest Request;

  // Only a walk that reached the end has seen every name.
  std::string Notes(const TArchiveTouchResult& Result, const TCommandLine& Line) const {
    std::ostringstream Err;
    if (Result.Outcome == TTouchOutcome::Completed)
      for (const size_t I : Patterns.Unused())
        Err << "stampora: " << EscapeControls(Request.ArchivePath) << ": no entry matches "
            << EscapeControls(Line.Only[I]) << "\n";
    return Err.str();
  }
};

// How many archives in a row a worker takes and makes together (TTouchBatch): of those that
// wait for the disk, a worker's share of the run, as many as the open files (room made for
// them before the workers start) and the memory allow. One where nothing waits, and where a
// file is named twice: its second touch waits for the first, wherever that is.
size_t ArchivesABatch(const TCommandLine& Line, const std::vector<size_t>& Before) {
  const size_t Count = Before.size();
  bool Repeated = false;
  for (size_t I = 0; I < Count; ++I) Repeated = Repeated || Before[I] < I;
  if (Count < 2 || Repeated || Line.Mode != TWriteMode::Write || Line.NoJournal || Line.NoSync ||
      !Line.UndoFile.empty())
    return 1;
  const size_t Workers = std::min<size_t>(WorkerCount(Line.Jobs), Count);
  const size_t Held = RoomForOpenFiles(2 * HeldArchives) / 2;
  return std::max<size_t>(1, std::min({BatchArchives, Held / Workers, (Count + Workers - 1) / Workers}));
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
  const std::vector<size_t> Before = EarlierMentions(Line.Archives);
  const size_t Batch = ArchivesABatch(Line, Before);
  const size_t Batches = (Count + Batch - 1) / Batch;
  const uint64_t BatchBytes = HeldBytes / std::clamp<size_t>(Batches, 1, WorkerCount(Line.Jobs));
  RunSideBySide(
      Batches, Line.Jobs, Batch == 1 ? Before : std::vector<size_t>(Batches, Batches),
      [&](size_t B) {
        const size_t First = B * Batch, End = std::min(Count, First + Batch);
        std::deque<TArchiveAsk> Asks;
        TTouchBatch Made(Batch, BatchBytes);
        for (size_t I = First; I < End; ++I) {
          const TArchiveAsk& Ask = Asks.emplace_back(Line.Archives[I], Line, Stamp, WithinArchive);
          Touches[I].Archive = Line.Archives[I];
          if (Batch == 1) {
            Touches[I].Result = TouchArchive(Ask.Request);
            continue;
          }
          Made.Add(Ask.Request, Touches[I].Result);
          if (Made.Full()) Made.Make();
        }
        Made.Make();
        for (size_t I = First; I < End; ++I) Notes[I] = Asks[I - First].Notes(Touches[I].Result, Line);
      },
      [&](size_t B) {
        for (size_t I = B * Batch; I < std::min(Count, (B + 1) * Batch); ++I) {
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
            Err << MessageLine(Touch.Result.Message, EscapeControls(Touch.Archive),
                               SystemErrorText(Touch.Result.Reason), EscapeControls(JournalPathOf(Touch.Archive)),
                               Touch.Result.Damage)
                << "\n";
            ++(IsRefusal(Touch.Result.Message) ? Refused : Failed);
          }
          if (Line.Json) Records.push_back(TouchJson(Touch, Line.Mode, Line.Verbose));
          else if (Touch.Result.Outcome == TTouchOutcome::Completed && !Line.Quiet)
            Out << TouchLine(Touch, Line.Mode) << "\n" << NoteLines(Touch.Result, Line.Mode, Line.Verbose);
          if (Touch.Result.Changed > 0 || Touch.Result.ArchiveTimeChanges) ++Changing;
          Progress.Show(I + 1);
        }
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
