#pragma once
// The commands and options of the command line.
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "cli/StampChoice.h"

enum class TCommand { List, Touch };

struct TCommandLine {
  TCommand Command = TCommand::List;
  std::vector<std::string> Archives;
  bool Json = false;
  // touch only
  TStampArguments Stamp;
  std::vector<std::string> Only;  // patterns; none: every entry
  bool Clamp = false;
  bool ArchiveTime = false;
  bool DryRun = false;
  bool DosOnly = false;
};

// Arguments without the program's name. The command to run, or the exit status when there
// is none: success after --help or --version (printed on Out), the usage status after a
// usage error (its message and a hint to --help on Err).
std::variant<TCommandLine, int> ParseCommandLine(const std::vector<std::string>& Arguments,
                                                 std::ostream& Out, std::ostream& Err);

// Prints Message and the hint to --help on Err; gives the usage status.
int UsageError(const std::string& Message, std::ostream& Err);
