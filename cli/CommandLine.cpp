/*
 * Turns the program's arguments into a filled TCommandLine, or into an exit status once help, the
 * version or an error has been written. ParseCommandLine builds a CLI11 parser whose options and
 * callbacks write straight into one Line, which therefore has to outlive the parse. Before CLI11
 * runs, the raw words are searched for --json and for options that lack their value. CLI11's
 * exceptions are then sorted into help and version output, or into usage errors, which go through
 * UsageError so that they look alike and can also be given as JSON. The one rule left to check
 * after the parse is that list and touch have some source of archives.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <set>

#include "StamporaVersion.h"
#include "cli/ExitStatus.h"
#include "cli/Report.h"

namespace {

constexpr const char* Hint = "Run with --help for more information.";

// Shared by list and touch. CLI11's needs() makes the other two flags a usage error without -r, so
// neither is silently without effect.
void AddTreeOptions(CLI::App& Command, TCommandLine& Line) {
  auto* Recursive =
      Command.add_flag("-r,--recursive", Line.Recursive, "Walk folder arguments for ZIP-based files, by extension");
  Command
      .add_flag("--any-file", Line.AnyFile, "With -r, take every file that starts as a ZIP archive, whatever its name")
      ->needs(Recursive);
  Command.add_flag("--follow-links", Line.FollowLinks, "With -r, follow symbolic links")->needs(Recursive);
}

// The archive arguments themselves, from the command line or from a list; one of the two
// is needed.
void AddArchiveArguments(CLI::App& Command, TCommandLine& Line) {
  auto* FilesFrom = Command
                        .add_option("--files-from", Line.FilesFrom,
                                    "Also take the archives named in FILE, one a line (- reads standard input)")
                        ->type_name("FILE");
  Command.add_flag("-0,--null", Line.NullSeparated, "With --files-from, the names end with NUL, not a line's end")
      ->needs(FilesFrom);
  // Not marked required, because --files-from alone is enough. ParseCommandLine checks after the
  // parse that one of the two was given.
  Command.add_option("ARCHIVE", Line.Archives, "ZIP archive");
}

// The exit statuses, for the end of a command's help.
constexpr const char* ExitStatuses =
    "Exit status: 0 when every archive succeeded; 1 when any failed (the others are still done);\n"
    "2 for a usage error, when an archive named is a folder, a device or a pipe, when an\n"
    "unfinished touch's journal no longer fits its archive or the file at the journal's name\n"
    "is no sound journal, when a dry run or a check finds a rollback due, or when a touch\n"
    "would keep a journal beside an archive of more than one name (hard link). 129, 130 or\n"
    "143 when SIGHUP, SIGINT or SIGTERM stopped a touch, which put the archive back first.";

// What a touch survives with each choice of journal: whole or not at all, or half touched.
constexpr const char* Guarantees =
    "What a touch survives whole or not at all (a failed write always puts the old bytes back):\n"
    "                kill, crash, full disk, closed pipe   power cut, system crash\n"
    "  (default)     yes                                   yes; a touch reported done stays done\n"
    "  --no-sync     yes                                   no: it may be half touched\n"
    "  --no-journal  no: it may be half touched            no";

void AddListSubcommand(CLI::App& App, TCommandLine& Line) {
  auto* List = App.add_subcommand("list", "List the entries of ZIP archives, in file order");
  // Runs inside App.parse when this subcommand was given. Line.Command is set nowhere else for it,
  // and the check for a missing ARCHIVE relies on it.
  List->callback([&Line] { Line.Command = TCommand::List; });
  List->add_flag("--json", Line.Json, "Write one JSON document on stdout (see share/doc/stampora/json.md)");
  List->add_flag("-a,--all", Line.All,
                 "Also the folders and the empty files stored as entries of their own, marked as "
                 "unlisted");
  AddTreeOptions(*List, Line);
  AddArchiveArguments(*List, Line);
  List->footer(ExitStatuses);
}

void AddTouchSubcommand(CLI::App& App, TCommandLine& Line) {
  auto* Touch = App.add_subcommand("touch", "Rewrite the time stamps of the entries of ZIP archives, in place");
  Touch->callback([&Line] { Line.Command = TCommand::Touch; });
  TStampArguments& S = Line.Stamp;
  auto* Stamp = Touch->add_option_group("new stamp", "Choose a new date, a new time, or both");
  auto* Date = Stamp->add_option("--date", S.Date, "New date, each entry's time of day kept")->type_name("YYYY-MM-DD");
  auto* Time = Stamp->add_option("--time", S.Time, "New time of day, each entry's date kept")->type_name("H:MM[:SS]");
  auto* Now = Stamp->add_flag("--now", S.Now, "Date and time from the clock");
  auto* From = Stamp->add_option("--from", S.From, "Date and time of FILE's last-write time")->type_name("FILE");
  auto* Epoch = Stamp
                    ->add_option("--epoch", S.Epoch,
                                 "Date and time of SECONDS since 1970 as UTC wall-clock time, "
                                 "not before 1980-01-01")
                    ->type_name("SECONDS");
  auto* SourceDateEpoch =
      Stamp->add_flag("--source-date-epoch", S.SourceDateEpoch, "As --epoch, with the SOURCE_DATE_EPOCH variable");
  auto* Shift =
      Stamp->add_option("--shift", S.Shift, "Move each entry's stamp by this much (N days, hours, minutes, seconds)")
          ->type_name("[+|-][Nd][H:MM[:SS]]");
  // A choice of both parts stands alone; --date and --time go together.
  const std::vector<CLI::Option*> Whole = {Now, From, Epoch, SourceDateEpoch, Shift};
  // Each member of Whole shuts out --date, --time and the other members, so --now --epoch 0 is a
  // usage error while --date with --time passes. An option added to Whole gets all these
  // exclusions from the loop; one left out of it could be combined with the rest.
  for (auto* W : Whole) {
    W->excludes(Date)->excludes(Time);
    for (auto* Other : Whole)
      if (Other != W) W->excludes(Other);
  }
  // Without allow_extra_args(false), an option that fills a list goes on taking words: in --only
  // a.txt x.zip the archive would become a second pattern. With it, each --only takes one NAME,
  // and more names need the option again.
  Touch
      ->add_option("--only", Line.Only,
                   "Touch only entries whose full name matches NAME (* and ? wildcards; "
                   "/ and \\ alike); may be repeated")
      ->type_name("NAME")
      ->allow_extra_args(false);
  // A shift gives every entry a stamp of its own, so there is no single new stamp for --clamp to
  // compare with.
  Touch->add_flag("--clamp", Line.Clamp, "Touch only entries whose stamp is later than the new one")->excludes(Shift);
  Touch->add_flag("--archive-time", Line.ArchiveTime, "Then set the archive's own last-write time by the same rule");
  Touch->add_flag("--dos-only", Line.DosOnly, "Rewrite only the DOS stamps, not the times in the extra fields");
  auto* DryRun = Touch->add_flag_callback(
      "--dry-run", [&Line] { Line.Mode = TWriteMode::DryRun; }, "Report what would change; write nothing");
  // --dry-run and --check write the same field, Line.Mode. Excluding one another keeps the result
  // from depending on which callback ran last.
  Touch
      ->add_flag_callback(
          "--check", [&Line] { Line.Mode = TWriteMode::Check; },
          "Write nothing; exit 0 when every chosen stamp is as asked, 1 when any would change (named), 2 on an error")
      ->excludes(DryRun);
  Touch->add_flag("-v,--verbose", Line.Verbose, "Name each kept entry and why it keeps its stamp");
  auto* Json =
      Touch->add_flag("--json", Line.Json, "Write one JSON document on stdout (see share/doc/stampora/json.md)");
  AddTreeOptions(*Touch, Line);
  // -j 0 is refused by the range check; the default is had by leaving the option out.
  Touch->add_option("-j,--jobs", Line.Jobs, "Touch N archives side by side (default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u));
  // The document is all --json writes: nothing is left for --quiet to leave out.
  Touch->add_flag("-q,--quiet", Line.Quiet, "Print nothing but errors: no counts, names or progress")->excludes(Json);
  auto* NoJournal = Touch->add_flag("--no-journal", Line.NoJournal,
                                    "Keep no journal beside the archive; unsafe: a kill or a crash can "
                                    "leave it half touched");
  Touch->add_flag("--no-sync", Line.NoSync,
                  "Keep the journal without waiting for the disk; safe against a kill, not against a power "
                  "cut");
  Touch->add_option("--undo-file", Line.UndoFile, "Keep the record of the completed touch as FILE, for 'stampora undo'")
      ->type_name("FILE")
      ->excludes(NoJournal)
      ->excludes(DryRun);
  AddArchiveArguments(*Touch, Line);
  Touch->footer(std::string(ExitStatuses) +
                "\nWith --check: 0 when nothing would change, 1 when something would, 2 on an error.\n\n" + Guarantees);
}

void AddUndoSubcommand(CLI::App& App, TCommandLine& Line) {
  auto* Undo =
      App.add_subcommand("undo", "Put back the stamps a touch changed, from the record it kept with --undo-file");
  Undo->callback([&Line] { Line.Command = TCommand::Undo; });
  // Positionals are filled in the order they are added, so the first word is the record and a
  // second one the archive. Swapping these two calls would swap their meaning.
  Undo->add_option("FILE", Line.Record, "The record of the touch")->required();
  Undo->add_option("ARCHIVE", Line.Archives, "The archive, when it is no longer where the record says")->expected(0, 1);
  Undo->footer(
      "Exit status: 0 when the touch was undone; 1 when it failed; 2 for a usage error, or when the\n"
      "archive no longer holds what the touch wrote (nothing is changed).");
}

// The spellings of every option that takes a value, in App and its subcommands and groups.
void CollectValueOptions(const CLI::App& App, std::set<std::string>& Names) {
  for (const CLI::Option* Option : App.get_options()) {
    // Positionals have no spelling to look for, and flags expect no value: --json is passed over
    // here, --date is kept.
    if (Option->get_positional() || Option->get_items_expected_min() == 0) continue;
    for (const auto& Long : Option->get_lnames()) Names.insert("--" + Long);
    for (const auto& Short : Option->get_snames()) Names.insert("-" + Short);
  }
  // The filter that accepts everything is needed: get_subcommands() without one gives only the
  // subcommands already parsed, and this runs before the parse. Option groups count as subcommands
  // in CLI11, which is how --date and the other stamp options are reached.
  for (const CLI::App* Sub : App.get_subcommands([](const CLI::App*) { return true; }))
    CollectValueOptions(*Sub, Names);
}

// A word that looks like an option: "-" and a letter, or "--". A "-" before a digit is a
// sign (--shift -01:00).
bool LooksLikeOption(const std::string& Word) {
  // A lone "-" is too short to count, so --files-from - still names standard input.
  return Word.size() >= 2 && Word[0] == '-' && !(Word[1] >= '0' && Word[1] <= '9');
}

// Such a word is never an option's value, lest a forgotten value swallow the next option
// (--only --dry-run); --only=-x still says it on purpose.
std::string OptionWithoutValue(const CLI::App& App, const std::vector<std::string>& Arguments) {
  std::set<std::string> ValueOptions;
  CollectValueOptions(App, ValueOptions);
  // Words after "--" are archive names, however they are spelled, so the search ends there.
  for (size_t I = 0; I < Arguments.size() && Arguments[I] != "--"; ++I) {
    // Only a whole word matches. --only=-x and -j4 carry their value with them and pass by.
    if (!ValueOptions.count(Arguments[I])) continue;
    // For touch --only --dry-run a.zip, the word after --only looks like an option, so the message
    // names both. When --only is the last word, the part about the next word is left out.
    if (I + 1 == Arguments.size() || LooksLikeOption(Arguments[I + 1])) {
      const std::string Next = I + 1 < Arguments.size() ? ", and '" + Arguments[I + 1] + "' is not one" : "";
      return "option '" + Arguments[I] + "' needs a value" + Next + " (write " + Arguments[I] +
             "=VALUE for a value that starts with '-')";
    }
    ++I;
  }
  return {};
}

// The first word CLI11 could not place, named as a user would call it.
std::string UnexpectedWord(const CLI::App& App) {
  // The parser's own leftovers come ahead of the subcommand's. Only the front one is named, so a
  // word gathered twice does no harm.
  std::vector<std::string> Left = App.remaining(true);
  for (const CLI::App* Sub : App.get_subcommands())
    for (const auto& Word : Sub->remaining(true)) Left.push_back(Word);
  if (Left.empty()) return "unexpected argument";
  const std::string& Word = Left.front();
  if (Word.starts_with("-")) return "unknown option '" + Word + "'";
  // Without a filter, get_subcommands() gives those recognized in the parse. None means the word
  // stood where a command belongs: lst a.zip gives unknown command 'lst'.
  return App.get_subcommands().empty() ? "unknown command '" + Word + "'" : "unexpected argument '" + Word + "'";
}

// Read from the raw words, because a parse that fails may not have set Line.Json yet. A --json
// after "--" is an archive's name and does not count.
bool AsksForJson(const std::vector<std::string>& Arguments) {
  const auto End = std::find(Arguments.begin(), Arguments.end(), "--");
  return std::find(Arguments.begin(), End, "--json") != End;
}

}  // namespace

// The message goes to Err with or without Json; the document on Out repeats it without the hint.
// The returned status lets a caller report and return in one statement.
int UsageError(const std::string& Message, bool Json, std::ostream& Out, std::ostream& Err) {
  Err << "stampora: " << Message << "\n" << Hint << "\n";
  if (Json) Out << JsonText({{"format", JsonFormat}, {"error", Message}}) << "\n";
  return esUsage;
}

// An int in the result means that everything to be said has been written and the program should
// exit with it; this covers help and the version as well as errors.
std::variant<TCommandLine, int> ParseCommandLine(const std::vector<std::string>& Arguments, std::ostream& Out,
                                                 std::ostream& Err) {
  TCommandLine Line;
  CLI::App App("Rewrites the time stamps stored inside ZIP archives, in place.", "stampora");
  // An argument that starts with "/" is a path on Windows too; subcommands inherit this.
  App.allow_windows_style_options(false);
  App.set_version_flag("--version", "stampora " STAMPORA_VERSION);
  App.require_subcommand(1);
  App.footer(ExitStatuses);
  // A subcommand copies the parser's settings when it is created, so these calls have to follow
  // allow_windows_style_options.
  AddListSubcommand(App, Line);
  AddTouchSubcommand(App, Line);
  AddUndoSubcommand(App, Line);
  const bool Json = AsksForJson(Arguments);
  // Comes before the parse, so touch --only --help is told as a missing value and does not show
  // the help.
  if (const std::string Missing = OptionWithoutValue(App, Arguments); !Missing.empty())
    return UsageError(Missing, Json, Out, Err);
  // The order of the handlers matters: the help, version and extras exceptions all derive from
  // ParseError, which would catch them if it stood first.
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
  } catch (const CLI::ExtrasError&) {
    return UsageError(UnexpectedWord(App), Json, Out, Err);
  } catch (const CLI::ParseError& Error) {
    // With no command recognized, CLI11 may complain of the missing subcommand although a mistyped
    // word is the cause. That word is named when there is one; an empty command line is asked for
    // a command instead.
    if (App.get_subcommands().empty())
      return UsageError(App.remaining(true).empty() ? "name a command: list, touch or undo" : UnexpectedWord(App), Json,
                        Out, Err);
    return UsageError(Error.what(), Json, Out, Err);
  }
  // Undo is left out: its record can say where the archive is.
  if ((Line.Command == TCommand::List || Line.Command == TCommand::Touch) && Line.Archives.empty() &&
      Line.FilesFrom.empty())
    return UsageError("ARCHIVE is required", Json, Out, Err);
  return Line;
}
