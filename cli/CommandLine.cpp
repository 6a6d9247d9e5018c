#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "cli/ExitStatus.h"

namespace {

constexpr const char* Hint = "Run with --help for more information.";

void AddListCommand(CLI::App& App, TCommandLine& Line) {
  auto* List = App.add_subcommand("list", "List the entries of ZIP archives, in file order");
  List->callback([&Line] { Line.Command = TCommand::List; });
  List->add_flag("--json", Line.Json, "Write one JSON document on stdout");
  List->add_option("ARCHIVE", Line.Archives, "ZIP archive")->required();
}

void AddTouchCommand(CLI::App& App, TCommandLine& Line) {
  auto* Touch = App.add_subcommand(
      "touch", "Rewrite the time stamps of the entries of ZIP archives, in place");
  Touch->callback([&Line] { Line.Command = TCommand::Touch; });
  TStampArguments& S = Line.Stamp;
  auto* Stamp = Touch->add_option_group("new stamp", "Choose a new date, a new time, or both");
  auto* Date = Stamp->add_option("--date", S.Date, "New date, each entry's time of day kept")
                   ->type_name("YYYY-MM-DD");
  auto* Time = Stamp->add_option("--time", S.Time, "New time of day, each entry's date kept")
                   ->type_name("HH:MM[:SS]");
  auto* Now = Stamp->add_flag("--now", S.Now, "Date and time from the clock");
  auto* From = Stamp->add_option("--from", S.From, "Date and time of FILE's last-write time")
                   ->type_name("FILE");
  auto* Epoch = Stamp->add_option("--epoch", S.Epoch,
                                  "Date and time of SECONDS since 1970 as UTC wall-clock time, "
                                  "not before 1980-01-01")
                    ->type_name("SECONDS");
  auto* SourceDateEpoch = Stamp->add_flag("--source-date-epoch", S.SourceDateEpoch,
                                          "As --epoch, with the SOURCE_DATE_EPOCH variable");
  // A choice of both parts stands alone; --date and --time go together.
  const std::vector<CLI::Option*> Whole = {Now, From, Epoch, SourceDateEpoch};
  for (auto* W : Whole) {
    W->excludes(Date)->excludes(Time);
    for (auto* Other : Whole)
      if (Other != W) W->excludes(Other);
  }
  Touch->add_option("--only", Line.Only,
                    "Touch only entries whose full name matches NAME (* and ? wildcards; "
                    "/ and \\ alike); may be repeated")
      ->type_name("NAME")
      ->allow_extra_args(false);
  Touch->add_flag("--clamp", Line.Clamp,
                  "Touch only entries whose stamp is later than the new one");
  Touch->add_flag("--archive-time", Line.ArchiveTime,
                  "Then set the archive's own last-write time by the same rule");
  Touch->add_flag("--dos-only", Line.DosOnly,
                  "Rewrite only the DOS stamps, not the times in the extra fields");
  Touch->add_flag("--dry-run", Line.DryRun, "Report what would change; write nothing");
  Touch->add_flag("--json", Line.Json, "Write one JSON document on stdout");
  Touch->add_option("ARCHIVE", Line.Archives, "ZIP archive")->required();
}

}  // namespace

int UsageError(const std::string& Message, std::ostream& Err) {
  Err << Message << "\n" << Hint << "\n";
  return esUsage;
}

std::variant<TCommandLine, int> ParseCommandLine(const std::vector<std::string>& Arguments,
                                                 std::ostream& Out, std::ostream& Err) {
  TCommandLine Line;
  CLI::App App("Rewrites the time stamps stored inside ZIP archives, in place.", "stampora");
  App.set_version_flag("--version", "stampora " STAMPORA_VERSION);
  App.require_subcommand(1);
  AddListCommand(App, Line);
  AddTouchCommand(App, Line);
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> Reversed(Arguments.rbegin(), Arguments.rend());
    App.parse(std::move(Reversed));
  } catch (const CLI::CallForHelp& Call) {
    return App.exit(Call, Out, Err);
  } catch (const CLI::CallForAllHelp& Call) {
    return App.exit(Call, Out, Err);
  } catch (const CLI::CallForVersion& Call) {
    return App.exit(Call, Out, Err);
  } catch (const CLI::ParseError& Error) {
    return UsageError(Error.what(), Err);
  }
  return Line;
}
