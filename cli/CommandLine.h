#pragma once
// The commands and options of the command line.
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "cli/StampChoice.h"
#include "touch/WriteMode.h"

enum class TCommand { List, Touch, Undo };

struct TCommandLine {
  TCommand Command = TCommand::List;
  std::vector<std::string> Archives;
  // For each of Archives once the folders are walked: found below a folder, not named.
  std::vector<bool> FoundInFolder;
  bool Json = false;
  bool All = false;  // list: the entries the window does not list too
  // Folder arguments walked for archives
  bool Recursive = false;
  bool AnyFile = false;      // every file that starts as a ZIP archive, whatever its extension
  bool FollowLinks = false;  // symbolic links in a walked folder
  // More archive arguments, read from a file ("-": standard input), one a line or with
  // NullSeparated each ended by a NUL
  std::string FilesFrom;
  bool NullSeparated = false;
  // touch only
  TStampArguments Stamp;
  std::vector<std::string> Only;  // patterns; none: every entry
  bool Clamp = false;
  bool ArchiveTime = false;
  // --dry-run or --check; a check's status tells whether anything would change
  TWriteMode Mode = TWriteMode::Write;
  bool DosOnly = false;
  bool Verbose = false;    // name each kept entry and its reason
  unsigned Jobs = 0;       // archives touched side by side; 0: one per core
  bool Quiet = false;      // nothing on the terminal but errors
  bool NoJournal = false;  // no journal beside the archive: faster, and unsafe against kills
  bool NoSync = false;     // no wait for the disk: safe against kills, not against power cuts
  std::string UndoFile;    // keep the record of the completed touch there
  // undo only
  std::string Record;  // the record a touch kept with --undo-file
};

// Arguments without the program's name. The command to run, or the exit status when there
// is none: success after --help or --version (printed on Out), the usage status after a
// usage error (see UsageError).
std::variant<TCommandLine, int> ParseCommandLine(const std::vector<std::string>& Arguments, std::ostream& Out,
                                                 std::ostream& Err);

// Prints Message, after the program's name, and the hint to --help on Err, and with Json
// also a document with an "error" member on Out; gives the usage status.
int UsageError(const std::string& Message, bool Json, std::ostream& Out, std::ostream& Err);
