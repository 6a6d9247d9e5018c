#include "cli/TouchCommand.h"

#include <algorithm>
#include <ostream>

#include "archive/Archives.h"
#include "archive/Win32pas.h"
#include "cli/ExitStatus.h"
#include "cli/NameMatch.h"
#include "cli/Report.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "touch/MessageTexts.h"
#include "touch/TouchArchiveFile.h"

namespace {

// The names of the listed entries that match a pattern, in the form the touch pass
// compares: the listing's name in the ANSI code page, as the window's rows hold it.
struct TSelection {
  int ReadResult = rrOK;
  std::vector<std::string> Names;
  std::vector<std::string> Unmatched;  // patterns that matched no entry
};

TSelection Select(const std::string& Archive, const std::vector<std::string>& Patterns) {
  TSelection Selection;
  TEntryList Entries;
  Selection.ReadResult = ReadZIPFile(Archive, Entries);
  if (Selection.ReadResult != rrOK) return Selection;
  std::vector<std::string> Utf8Patterns;
  for (const auto& P : Patterns) Utf8Patterns.push_back(ConvertArgumentToUtf8(P));
  std::vector<bool> Used(Patterns.size());
  for (const auto& Entry : Entries) {
    const std::string Shown = ConvertOemToUtf8(Entry.FileName);
    bool Matched = false;
    for (size_t I = 0; I < Utf8Patterns.size(); ++I)
      if (MatchesPattern(Utf8Patterns[I], Shown)) Matched = Used[I] = true;
    const std::string Name = OemToAnsiStr(Entry.FileName);
    if (Matched && std::find(Selection.Names.begin(), Selection.Names.end(), Name) == Selection.Names.end())
      Selection.Names.push_back(Name);
  }
  for (size_t I = 0; I < Patterns.size(); ++I)
    if (!Used[I]) Selection.Unmatched.push_back(Patterns[I]);
  return Selection;
}

TTouchOutcome ScanOutcome(int ReadResult) {
  return ReadResult == rrOpenFailed || ReadResult == rrNotFound ? TTouchOutcome::OpenFailure
                                                               : TTouchOutcome::ReadFailure;
}

// One archive, as the window's Touch command does it: the walk, then, after a completed
// walk only, the archive's own time. Failures are told on Err in the window's words.
TArchiveTouch TouchOne(const std::string& Archive, const TCommandLine& Line,
                       const StampOptions& Options, std::ostream& Err) {
  TArchiveTouch Touch{.Archive = Archive};
  const auto Fail = [&](TTouchOutcome Outcome, const char* Text) {
    Touch.Result.Outcome = Outcome;
    Err << MessageText(Text, Archive) << "\n";
    return Touch;
  };
  // The window never touches what it could not load; a missing file gets the load's words.
  if (!FileExists(Archive)) return Fail(TTouchOutcome::OpenFailure, NotFoundText);

  const bool OnlySelected = !Line.Only.empty();
  TSelection Selection;
  if (OnlySelected) {
    Selection = Select(Archive, Line.Only);
    if (const char* Text = ListFailureText(Selection.ReadResult))
      return Fail(ScanOutcome(Selection.ReadResult), Text);
    for (const auto& Pattern : Selection.Unmatched)
      Err << Archive << ": no entry matches " << Pattern << "\n";
  }
  const TTouchSettings Settings{
      .DryRun = Line.DryRun, .DosOnly = Line.DosOnly, .OnlyIfNewer = Line.Clamp};
  Touch.Result = TouchEntries(Archive, Options, OnlySelected, Selection.Names, Settings);
  if (const char* Text = TouchFailureText(Touch.Result.Outcome)) {
    Err << MessageText(Text, Archive) << "\n";
    return Touch;
  }
  if (Line.ArchiveTime) {
    Touch.ArchiveTime = Line.DryRun || TouchArchiveFile(Archive, Options);
    if (!*Touch.ArchiveTime) Err << MessageText(TouchErrorText, Archive) << "\n";
  }
  return Touch;
}

bool Succeeded(const TArchiveTouch& Touch) {
  return Touch.Result.Outcome == TTouchOutcome::Completed && Touch.ArchiveTime.value_or(true);
}

}  // namespace

int RunTouch(const TCommandLine& Line, const char* SourceDateEpoch, std::ostream& Out,
             std::ostream& Err) {
  const auto Choice = ResolveStampChoice(Line.Stamp, SourceDateEpoch);
  if (const auto* Message = std::get_if<std::string>(&Choice)) return UsageError(*Message, Err);
  const StampOptions& Options = std::get<StampOptions>(Choice);

  size_t Failed = 0;
  auto Touches = nlohmann::ordered_json::array();
  for (const std::string& Archive : Line.Archives) {
    const TArchiveTouch Touch = TouchOne(Archive, Line, Options, Err);
    if (!Succeeded(Touch)) ++Failed;
    if (Line.Json) Touches.push_back(TouchJson(Touch));
    else if (Touch.Result.Outcome == TTouchOutcome::Completed) Out << TouchLine(Touch, Line.DryRun) << "\n";
  }
  if (Line.Json) Out << JsonText({{"dry_run", Line.DryRun}, {"archives", Touches}}) << "\n";
  return ExitStatusFor(Failed);
}
