// stampora: the command-line front end on the same core as the window.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/ArchiveTree.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/FileList.h"
#include "cli/ListSubcommand.h"
#include "cli/TouchSubcommand.h"
#include "cli/UndoSubcommand.h"
#include "platform/CodePage.h"
#include "platform/Interruption.h"
#include "platform/ZoneRules.h"

namespace {

// Local time enters where a stamp meets a moment: the clock, a file's time, the extra
// fields' times and the archive's own time. An epoch is a moment already.
bool UsesLocalTime(const TCommandLine& Line) {
  if (Line.Command != TCommand::Touch || Line.Stamp.Epoch || Line.Stamp.SourceDateEpoch) return false;
  return Line.Stamp.Now || Line.Stamp.From || !Line.DosOnly || Line.ArchiveTime;
}

int Run(TCommandLine& Line) {
  if (const std::string Setting = UnknownCodePageSetting(); !Setting.empty())
    return UsageError(Setting + ": no such code page", Line.Json, std::cout, std::cerr);
  // A touch or an undo asked to stop puts the archive back first; a listing just stops.
  if (Line.Command != TCommand::List) CatchInterruptions();
  if (Line.Command == TCommand::Undo) return RunUndo(Line, std::cout, std::cerr);
  if (const std::string Zone = UsesLocalTime(Line) ? MissingZoneSetting() : std::string(); !Zone.empty())
    std::cerr << "stampora: warning: " << Zone << ": the rules of this zone are not on this system; "
              << "local time counts as UTC\n";
  if (!Line.FilesFrom.empty()) {
    std::string Why;
    const auto Listed = ReadFileList(Line.FilesFrom, Line.NullSeparated, Why);
    if (!Listed) return UsageError("--files-from " + Line.FilesFrom + ": " + Why, Line.Json, std::cout, std::cerr);
    Line.Archives.insert(Line.Archives.end(), Listed->begin(), Listed->end());
  }
  const TArchiveSet Found = FindArchives(Line, std::cerr);
  Line.Archives = Found.Archives;
  Line.FoundInFolder = Found.FoundInFolder;
  const int Status = Line.Command == TCommand::List
                         ? RunList(Line, std::cout, std::cerr)
                         : RunTouch(Line, std::getenv("SOURCE_DATE_EPOCH"), std::cout, std::cerr);
  return Found.Complete ? Status : std::max<int>(Status, esFailure);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing here writes through C's stdio: the streams may keep their own buffers.
  std::ios::sync_with_stdio(false);
#ifdef SIGPIPE
  // A reader that goes away (| head) is an output error, not a reason to die with archives
  // half touched; and a file size limit fails a write instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const TUtf8Console Console;
  const std::vector<std::string> Arguments = ProgramArguments(argc, argv);
  auto Parsed = ParseCommandLine(Arguments, std::cout, std::cerr);
  int Status = std::holds_alternative<int>(Parsed) ? std::get<int>(Parsed) : Run(std::get<TCommandLine>(Parsed));
  // Output that never arrived is a failure, whatever the command made of its work.
  if (!std::cout.flush()) {
    std::cerr << "stampora: standard output cannot be written\n";
    Status = std::max<int>(Status, esFailure);
  }
  // Stopped on request, with every archive whole: the status tells by what.
  if (const int Stopped = InterruptionStatus(); Stopped != 0) return Stopped;
  return Status;
}
