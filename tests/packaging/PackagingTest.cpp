/*
 * Holds what ships around the program, namely the man page, the shell completions, the install
 * scripts, the Debian package and the static build, to what the program itself says and does. The
 * help output is the reference: it is parsed into sets of options and commands, and the man page
 * and each completion are parsed into the same kind of set, so order and repeats do not matter.
 * Completions run in the real shells. The install tests work below temporary folders and compare
 * the files found there before and after an uninstall.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

using TOptions = std::set<std::string>;

// Completions is built from Source and must stay below it, since objects in a file are set up in
// the order of their definitions.
const std::string Source = STAMPORA_SOURCE_DIR, Build = STAMPORA_BUILD_DIR;
const std::string Completions = Source + "/packaging/completions/";

// A script with its arguments ($1... in bash and zsh, $argv in fish), the shell reading
// no start-up files of the user's.
TProgramRun Shell(const std::string& Shell, const std::string& Script, const std::vector<std::string>& Arguments = {}) {
  // Bash and zsh take the first word after the script as $0, so "sh" fills that place and the
  // first argument becomes $1. Fish has no such place: its arguments go straight into $argv. For
  // bash the whole line is --norc -c Script sh Arguments.
  std::vector<std::string> All;
  if (Shell.ends_with("fish")) All = {"--no-config", "-c", Script};
  else All = {Shell.ends_with("zsh") ? "-fc" : "-c", Script, "sh"};
  All.insert(All.end(), Arguments.begin(), Arguments.end());
  // Goes in front at the end because bash wants its long options before the single-letter ones
  // such as -c.
  if (Shell.ends_with("bash")) All.insert(All.begin(), "--norc");
  return RunProgram(Shell, All);
}

// A set, so that callers can compare with no regard to the order in which a shell prints its
// candidates.
TOptions LinesOf(const std::string& Text) {
  const auto All = Lines(Text);
  return TOptions(All.begin(), All.end());
}

// What the help shows: the options at the start of its lines, and the commands.
TOptions HelpOptions(const std::vector<std::string>& Command) {
  std::vector<std::string> Arguments = Command;
  Arguments.push_back("--help");
  TOptions Options;
  for (const std::string& Line : Lines(Stampora(Arguments).Out)) {
    // Only indented lines that begin with a dash hold options. From "  -r,--recursive  text" the
    // part up to the next blank is "-r,--recursive", which the comma splits into two names.
    const size_t Start = Line.find_first_not_of(' ');
    if (Start == std::string::npos || Start == 0 || Line[Start] != '-') continue;
    std::istringstream Names(Line.substr(Start, Line.find(' ', Start) - Start));
    for (std::string Name; std::getline(Names, Name, ',');) Options.insert(Name);
  }
  return Options;
}

TOptions HelpCommands() {
  TOptions Commands;
  bool Within = false;
  for (const std::string& Line : Lines(Stampora({"--help"}).Out)) {
    // Commands stand between this heading and the next empty line, indented by two: "  list  text"
    // gives "list".
    if (Line == "Subcommands:") Within = true;
    else if (Line.empty()) Within = false;
    else if (Within) Commands.insert(Line.substr(2, Line.find(' ', 2) - 2));
  }
  return Commands;
}

// The man page's options: those of OPTIONS, and those of each command's subsection of
// COMMANDS (.It Fl r , Fl -recursive).
struct TManPage {
  TOptions Top;
  std::map<std::string, TOptions> Commands;
};

TManPage ManPage() {
  TManPage Page;
  std::ifstream In(Source + "/packaging/stampora.1");
  std::string Section, Command;
  for (std::string Line; std::getline(In, Line);) {
    // A new section clears Command, so items further down are not added to the last command. The
    // subsection line creates its map entry at once, which makes a command without options count
    // as well.
    if (Line.starts_with(".Sh ")) Section = Line.substr(4), Command.clear();
    else if (Line.starts_with(".Ss ") && Section == "COMMANDS") Page.Commands[Command = Line.substr(4)];
    if (!Line.starts_with(".It ")) continue;
    std::istringstream Words(Line);
    // Each word after Fl is an option without its first dash: in ".It Fl r , Fl -recursive" the
    // word "r" becomes "-r" and "-recursive" becomes "--recursive". Last starts empty on each
    // line.
    for (std::string Word, Last; Words >> Word; Last = Word) {
      if (Last != "Fl") continue;
      if (Section == "OPTIONS") Page.Top.insert("-" + Word);
      else if (Section == "COMMANDS" && !Command.empty()) Page.Commands[Command].insert("-" + Word);
    }
  }
  return Page;
}

// What bash completes for the words, the last being the one under the cursor.
TOptions BashCompletes(const std::vector<std::string>& Words, const std::string& Folder = ".") {
  // The script enters Folder, loads the completion and drops these two arguments, so that "$@" is
  // the words alone. It then sets what bash would set for a completion function and calls it
  // directly. For "stampora" and "" there are two words, and COMP_CWORD is 1, the empty one.
  const auto Run =
      Shell("/bin/bash",
            "cd \"$1\" && . \"$2\" && shift 2 && COMP_WORDS=(\"$@\") COMP_CWORD=$(($# - 1)) && { _stampora; "
            "printf '%s\\n' \"${COMPREPLY[@]}\"; }",
            [&] {
              // The completion is loaded after the change of folder, so its path has to be
              // absolute.
              std::vector<std::string> A = {Folder, Completions + "stampora.bash"};
              A.insert(A.end(), Words.begin(), Words.end());
              return A;
            }());
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  return LinesOf(Run.Out);
}

TOptions FishCompletes(const std::string& Line, const std::string& Folder = ".") {
  // Fish prints each candidate with a tab and its description; cut keeps the candidate.
  const auto Run = Shell("/usr/bin/fish", "cd $argv[1]; and source $argv[2]; and complete -C$argv[3] | cut -f1",
                         {Folder, Completions + "stampora.fish", Line});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  return LinesOf(Run.Out);
}

// What zsh's own completion offers for Line typed in Folder, by the real _arguments and
// _files on a pseudo-terminal.
TOptions ZshCompletes(const std::string& Line, const std::string& Folder) {
  const auto Run = Shell("/bin/bash", "cd \"$1\" && exec /usr/bin/zsh -f \"$2\" \"$3\" \"$4\"",
                         {Folder, Source + "/tests/packaging/zsh-completes.zsh", Completions, Line});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  std::string Out = Run.Out;
  // A terminal sends a carriage return before each line feed, which would keep the lines from
  // matching the plain names.
  std::erase(Out, '\r');
  return LinesOf(Out);
}

// zsh's completion, with _arguments standing in to show the option definitions it is given.
std::string ZshDefinitions(const std::vector<std::string>& Words) {
  // The function defined here prints its arguments one to a line in place of completing. The first
  // argument is the completion file, so the words start at the second; the quotes keep an empty
  // last word, and CURRENT points at it.
  const auto Run = Shell("/usr/bin/zsh",
                         "_arguments() { print -rl -- \"$@\" }; words=(\"${@:2}\"); CURRENT=$#words; source $1", [&] {
                           std::vector<std::string> A = {Completions + "_stampora"};
                           A.insert(A.end(), Words.begin(), Words.end());
                           return A;
                         }());
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  return Run.Out;
}

// The option each definition is for: [*][(excluded...)]-x or --name, then =, + or its [description].
TOptions ZshOptions(const std::vector<std::string>& Words) {
  TOptions Options;
  for (const std::string& Definition : Lines(ZshDefinitions(Words))) {
    // For "*(-r --recursive)--recursive[text]" Start is 1 after the star and 17 after the bracket;
    // the "[" at 28 ends the name, which leaves "--recursive".
    size_t Start = Definition.starts_with('*') ? 1 : 0;
    if (Definition.compare(Start, 1, "(") == 0) Start = Definition.find(')', Start) + 1;
    // Arguments' definitions and _arguments' own flags (-S) have no option with a description.
    const size_t End = Definition.find_first_of("=+[", Start);
    if (Definition.compare(Start, 1, "-") != 0 || End == std::string::npos ||
        Definition.find('[', End) == std::string::npos)
      continue;
    Options.insert(Definition.substr(Start, End - Start));
  }
  return Options;
}

// The commands of the definition '1:command:((list\:"..." touch\:"..."))'.
TOptions ZshCommands() {
  const std::string Definitions = ZshDefinitions({"stampora", ""});
  // Splitting at blanks also cuts the descriptions into words. Only a word with "\:" in it begins
  // a command, so list\:"List gives "list" and the remaining words of a description are passed
  // over.
  std::istringstream Words(Definitions.substr(Definitions.find("((") + 2));
  TOptions Commands;
  for (std::string Word; Words >> Word;)
    if (const size_t Colon = Word.find("\\:"); Colon != std::string::npos) Commands.insert(Word.substr(0, Colon));
  return Commands;
}

// Options is taken by value, so the caller's set stays whole.
TOptions Without(TOptions Options, const TOptions& Left) {
  for (const auto& L : Left) Options.erase(L);
  return Options;
}

// The files below Root, as paths relative to it.
TOptions FilesBelow(const std::string& Root) {
  // A missing Root gives the empty set, where the iterator would throw, so a tree that was removed
  // altogether compares equal to TOptions{}. Folders are not listed, so empty ones left behind do
  // not count.
  TOptions Files;
  if (!fs::exists(Root)) return Files;
  for (const auto& Entry : fs::recursive_directory_iterator(Root))
    if (!Entry.is_directory()) Files.insert(fs::relative(Entry.path(), Root).string());
  return Files;
}

// An install from the build tree rewrites its manifest; the one `make install` left is
// put back afterwards.
class TKeptManifest {
public:
  // Copies the manifest and leaves the original in place for the install about to run.
  TKeptManifest() {
    if (fs::exists(Manifest)) fs::copy_file(Manifest, Kept, fs::copy_options::overwrite_existing);
  }
  // With no kept copy there was no manifest before, so the one the test made is removed. Errors go
  // into Ignored because a destructor must not throw.
  ~TKeptManifest() {
    std::error_code Ignored;
    if (fs::exists(Kept)) fs::rename(Kept, Manifest, Ignored);
    else fs::remove(Manifest, Ignored);
  }

private:
  const std::string Manifest = Build + "/install_manifest.txt", Kept = Build + "/install_manifest.kept";
};

}  // namespace

// Whoever adds an option or a command to the program adds it to the man page and to the
// three shells' completions, or this fails naming it.
TEST(Packaging, ManPageAndCompletionsListTheHelpsOptions) {
  // These paths are only the messages of failed checks, to name the file that needs the change.
  const char *Bash = "packaging/completions/stampora.bash", *Fish = "packaging/completions/stampora.fish",
             *Zsh = "packaging/completions/_stampora";
  const TOptions Commands = HelpCommands();
  // If the help could not be parsed, every set would be empty and the loop over the commands would
  // check nothing.
  ASSERT_FALSE(Commands.empty());
  const TManPage Page = ManPage();
  TOptions ManCommands;
  for (const auto& [Name, Options] : Page.Commands) ManCommands.insert(Name);
  EXPECT_EQ(ManCommands, Commands) << "packaging/stampora.1: a subsection of COMMANDS per command";
  EXPECT_EQ(BashCompletes({"stampora", ""}), Commands) << Bash;
  EXPECT_EQ(FishCompletes("stampora "), Commands) << Fish;
  EXPECT_EQ(ZshCommands(), Commands) << Zsh;

  const TOptions Top = HelpOptions({});
  EXPECT_EQ(Page.Top, Top) << "packaging/stampora.1: OPTIONS";
  // The dash matters: an empty word completes to commands, a dash to options.
  EXPECT_EQ(BashCompletes({"stampora", "-"}), Top) << Bash;
  EXPECT_EQ(FishCompletes("stampora -"), Top) << Fish;
  EXPECT_EQ(ZshOptions({"stampora", ""}), Top) << Zsh;

  for (const std::string& Command : Commands) {
    SCOPED_TRACE(Command);
    const TOptions Help = HelpOptions({Command});
    // Each command has --help, so its absence means the help was not read as expected and the
    // checks below would say little.
    ASSERT_TRUE(Help.count("--help"));
    // The man page tells --help once, under OPTIONS.
    EXPECT_EQ(Page.Commands.at(Command), Without(Help, {"-h", "--help"}))
        << "packaging/stampora.1: COMMANDS, " << Command;
    EXPECT_EQ(BashCompletes({"stampora", Command, "-"}), Help) << Bash;
    EXPECT_EQ(FishCompletes("stampora " + Command + " -"), Help) << Fish;
    EXPECT_EQ(ZshOptions({"stampora", Command, ""}), Help) << Zsh;
  }
}

// Archive arguments complete to folders and the ZIP-based files, in either case.
TEST(Packaging, ArchiveArgumentsCompleteToZipBasedFiles) {
  TTempDir Dir;
  Dir.Folder("sub");
  for (const char* Name : {"a.zip", "B.JAR", "c.txt", "d.docx"}) Dir.Write(Name, {});
  const std::string Folder = Dir.Path("");
  // c.txt must be missing, and the upper-case B.JAR must be there. Bash gives the folder as "sub",
  // fish as "sub/".
  EXPECT_EQ(BashCompletes({"stampora", "touch", "--now", ""}, Folder), (TOptions{"B.JAR", "a.zip", "d.docx", "sub"}));
  EXPECT_EQ(FishCompletes("stampora list ", Folder), (TOptions{"B.JAR", "a.zip", "d.docx", "sub/"}));
  // The file after --files-from is a list of names and no archive, so c.txt is offered there.
  EXPECT_EQ(BashCompletes({"stampora", "list", "--files-from", "c"}, Folder), (TOptions{"c.txt"}));
}

// A file name with a blank or a shell's quote is offered whole after every option that
// takes a file, and by undo, in all three shells (which then quote it on the line).
TEST(Packaging, FileNamesCompleteWhole) {
  TTempDir Dir;
  for (const char* Name : {"sp ace.zip", "sp ace.txt", "q\"uo$te.jar"}) Dir.Write(Name, {});
  const std::string Folder = Dir.Path("");
  const TOptions Spaced = {"sp ace.txt", "sp ace.zip"};
  // Each entry is a command line up to the point where a file name follows. Bash needs it as
  // separate words, fish and zsh as one line, so both forms are built below.
  for (const std::vector<std::string>& Words : {std::vector<std::string>{"touch", "--from"},
                                                {"touch", "--files-from"},
                                                {"touch", "--undo-file"},
                                                {"list", "--files-from"},
                                                {"undo"}}) {
    std::string Line = "stampora";
    for (const auto& W : Words) Line += " " + W;
    SCOPED_TRACE(Line);
    std::vector<std::string> Bash = {"stampora"};
    Bash.insert(Bash.end(), Words.begin(), Words.end());
    Bash.push_back("sp");
    EXPECT_EQ(BashCompletes(Bash, Folder), Spaced);
    EXPECT_EQ(FishCompletes(Line + " sp", Folder), Spaced);
    const TOptions Zsh = ZshCompletes(Line + " sp", Folder);
    // Zsh's screen output may hold other lines too, so the names are looked for one by one and the
    // sets are not compared.
    for (const auto& Name : Spaced) EXPECT_TRUE(Zsh.count(Name)) << Name;
    // A name split at its blank would show up as these fragments.
    EXPECT_FALSE(Zsh.count("sp") || Zsh.count("ace.zip"));
  }
  // The quote and the dollar sign have to come back bare, with no backslash added.
  EXPECT_EQ(BashCompletes({"stampora", "touch", "--now", "q"}, Folder), TOptions{"q\"uo$te.jar"});
  EXPECT_EQ(FishCompletes("stampora touch --now q", Folder), TOptions{"q\"uo$te.jar"});
  EXPECT_TRUE(ZshCompletes("stampora touch --now q", Folder).count("q\"uo$te.jar"));
}

TEST(Packaging, ManPageIsCleanForMandoc) {
  const auto Lint = RunProgram("/usr/bin/mandoc", {"-Tlint", Source + "/packaging/stampora.1"});
  EXPECT_EQ(Lint.ExitStatus, 0);
  EXPECT_EQ(Lint.Out + Lint.Err, "");
}

TEST(Packaging, InstallLaysOutTheFilesAndUninstallRemovesThem) {
  // Declared first, so it is destroyed last and puts the manifest back when all installs of the
  // test are over.
  const TKeptManifest Kept;
  TTempDir Dir;
  const std::string Root = Dir.Path("root");
  // Goes to the install and to both uninstalls, so they share one record, kept below Dir and apart
  // from any other on the machine.
  const std::vector<TEnvironmentChange> Record = {{"STAMPORA_INSTALL_RECORD", Dir.Path("installs")}};
  const auto Install = RunProgram(Source + "/scripts/install.sh", {Build, "/usr/local", Root}, Record);
  ASSERT_EQ(Install.ExitStatus, 0) << Install.Err;
  const std::string Prefix = Root + "/usr/local/";
  // The whole set is compared, so a file too many fails just as a missing one does.
  EXPECT_EQ(
      FilesBelow(Root),
      (TOptions{"usr/local/bin/stampora", "usr/local/share/man/man1/stampora.1",
                "usr/local/share/bash-completion/completions/stampora", "usr/local/share/zsh/site-functions/_stampora",
                "usr/local/share/fish/vendor_completions.d/stampora.fish", "usr/local/share/doc/stampora/README.md",
                "usr/local/share/doc/stampora/json.md", "usr/local/share/doc/stampora/LICENSE",
                "usr/local/share/doc/stampora/THIRD-PARTY-NOTICES.txt",
                "usr/local/share/stampora/install-manifest.txt"}));
  // A result of 0 from rfind with position 0 means that the line begins with "stampora ".
  EXPECT_EQ(Lines(RunProgram(Prefix + "bin/stampora", {"--version"}).Out).at(0).rfind("stampora ", 0), 0u);

  // The installed page is read from its path and printed without a pager; the fixed width keeps
  // the layout the same on every terminal.
  const auto Page =
      RunProgram("/usr/bin/man", {"-P", "cat", "-l", Prefix + "share/man/man1/stampora.1"}, {{"MANWIDTH", "80"}});
  EXPECT_EQ(Page.ExitStatus, 0) << Page.Err;
  for (const char* Heading : {"NAME", "SYNOPSIS", "COMMANDS", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"})
    EXPECT_NE(Page.Out.find("\n" + std::string(Heading) + "\n"), std::string::npos) << Heading;
  // The header names the program's manual, not BSD's; the page speaks of no window.
  EXPECT_TRUE(Lines(Page.Out).at(0).find("Stampora General Commands Manual") != std::string::npos) << Page.Out;
  EXPECT_EQ(Page.Out.find("BSD"), std::string::npos);
  EXPECT_EQ(Page.Out.find("window"), std::string::npos);
  // Loading the installed file must be enough to register the function; complete -p prints the
  // registration.
  const auto Bash = Shell("/bin/bash", "source \"$1\"; complete -p stampora",
                          {Prefix + "share/bash-completion/completions/stampora"});
  EXPECT_EQ(Bash.Out, "complete -F _stampora stampora\n") << Bash.Err;

  // Aimed without the DESTDIR, the uninstall refuses and names the install there is.
  const auto Elsewhere = RunProgram(Source + "/scripts/uninstall.sh", {Dir.Path("nothing-here")}, Record);
  EXPECT_EQ(Elsewhere.ExitStatus, 2);
  EXPECT_NE(Elsewhere.Err.find("PREFIX=/usr/local DESTDIR=" + Root), std::string::npos) << Elsewhere.Err;
  // The refused uninstall must not have removed anything: the ten files listed above are still
  // there.
  EXPECT_EQ(FilesBelow(Root).size(), 10u);

  const auto Uninstall = RunProgram(Source + "/scripts/uninstall.sh", {"/usr/local", Root}, Record);
  EXPECT_EQ(Uninstall.ExitStatus, 0) << Uninstall.Err;
  EXPECT_EQ(FilesBelow(Root), TOptions{});
}

// `make install` as a user runs it, into two prefixes from a tree of its own: only the
// native build packages asked for, a stripped and hardened program, and each uninstall
// removing its own prefix's files alone, also once the tree is gone.
TEST(Packaging, MakeInstallIsHardenedAndUninstallFollowsThePrefix) {
  // With -n make prints the steps and does not carry them out, so the prefix does not have to
  // exist.
  const auto Steps = RunProgram("/usr/bin/make", {"-C", Source, "-n", "install", "PREFIX=/nowhere"});
  ASSERT_EQ(Steps.ExitStatus, 0) << Steps.Err;
  // The line feed in the text looked for makes --native the last argument of that step.
  EXPECT_NE(Steps.Out.find("scripts/install-deps.sh --native\n"), std::string::npos) << Steps.Out;
  for (const char* Other : {"mingw", "wine", "win32", "asan", "fuzz"})
    EXPECT_EQ(Steps.Out.find(Other), std::string::npos) << Other << " in\n" << Steps.Out;
  const TOptions Native = LinesOf(RunProgram(Source + "/scripts/install-deps.sh", {"--native", "--print"}).Out);
  EXPECT_EQ(Native, (TOptions{"binutils", "cmake", "dpkg-dev", "g++", "libcli11-dev", "make", "nlohmann-json3-dev"}));

  TTempDir Dir;
  const std::string Tree = Dir.Path("tree"), A = Dir.Path("a"), B = Dir.Path("b");
  const std::vector<TEnvironmentChange> Record = {{"STAMPORA_INSTALL_RECORD", Dir.Path("installs")}};
  const auto Make = [&](const std::vector<std::string>& Arguments) {
    // INSTALLED gives these runs a build tree below Dir, which can be deleted further down without
    // touching the tree the tests were built in.
    std::vector<std::string> All = {"-s", "-C", Source, "INSTALLED=" + Tree, "JOBS=4"};
    All.insert(All.end(), Arguments.begin(), Arguments.end());
    return RunProgram("/usr/bin/make", All, Record);
  };
  for (const std::string& Prefix : {A, B}) {
    const auto Installed = Make({"install", "PREFIX=" + Prefix});
    ASSERT_EQ(Installed.ExitStatus, 0) << Installed.Out << Installed.Err;
  }
  const std::string Program = A + "/bin/stampora";
  EXPECT_EQ(RunProgram(Program, {"--version"}).ExitStatus, 0);
  const auto Dynamic = RunProgram("/usr/bin/readelf", {"-d", Program});
  // BIND_NOW has the loader resolve all functions at the start, after which the table of their
  // addresses can be made read-only.
  EXPECT_NE(Dynamic.Out.find("BIND_NOW"), std::string::npos) << Dynamic.Out;
  const auto Symbols = RunProgram("/usr/bin/readelf", {"--dyn-syms", "-W", Program});
  // Calls with checked buffer sizes go to variants such as __memcpy_chk, which appear among the
  // dynamic symbols with a version after the @.
  EXPECT_NE(Symbols.Out.find("_chk@"), std::string::npos) << "no fortified call";
  const auto Sections = RunProgram("/usr/bin/readelf", {"-S", "-W", Program});
  // Stripping removes these sections. The dynamic symbols read above stay, because the loader
  // needs them.
  for (const char* Left : {".symtab", ".comment", ".debug_info"})
    EXPECT_EQ(Sections.Out.find(Left), std::string::npos) << Left;

  // Taken before the first uninstall, to show afterwards that removing A left B as it was.
  const TOptions FilesOfB = FilesBelow(B);
  EXPECT_EQ(FilesOfB.size(), 10u);
  // From here on an uninstall can read nothing from the build tree.
  fs::remove_all(Tree);  // as `make clean` leaves it
  const auto First = Make({"uninstall", "PREFIX=" + A});
  EXPECT_EQ(First.ExitStatus, 0) << First.Err;
  EXPECT_EQ(FilesBelow(A), TOptions{});
  EXPECT_EQ(FilesBelow(B), FilesOfB);
  // Nothing is installed in A any more, so the second uninstall has to fail and point to the
  // install that remains.
  const auto Again = Make({"uninstall", "PREFIX=" + A});
  EXPECT_NE(Again.ExitStatus, 0);
  EXPECT_NE(Again.Err.find("PREFIX=" + B), std::string::npos) << Again.Err;
  EXPECT_EQ(Make({"uninstall", "PREFIX=" + B}).ExitStatus, 0);
  EXPECT_EQ(FilesBelow(B), TOptions{});
}

// Built, checked by lintian, installed into a scratch root, run there, removed.
TEST(Packaging, DebianPackage) {
  const TKeptManifest Kept;
  TTempDir Dir;
  const auto Made =
      RunProgram(Source + "/scripts/make-deb.sh", {Build, Dir.Path("out")}, {{"SOURCE_DATE_EPOCH", "1700000000"}});
  ASSERT_EQ(Made.ExitStatus, 0) << Made.Err;
  // The script prints the package's path as its first line; at(0) throws if it printed nothing.
  const std::string Deb = Lines(Made.Out).at(0);
  // Cuts the nine characters of "stampora " off the line and leaves the version, which the
  // package's name and the installed program must both repeat.
  const std::string Version = Lines(Stampora({"--version"}).Out).at(0).substr(std::string("stampora ").size());
  const std::string Architecture = Lines(RunProgram("/usr/bin/dpkg", {"--print-architecture"}).Out).at(0);
  EXPECT_EQ(fs::path(Deb).filename().string(), "stampora_" + Version + "_" + Architecture + ".deb");

  const auto Lintian = RunProgram("/usr/bin/lintian", {"--fail-on", "error", Deb});
  EXPECT_EQ(Lintian.ExitStatus, 0) << Lintian.Out << Lintian.Err;
  EXPECT_EQ(Lintian.Out.find("E: "), std::string::npos) << Lintian.Out;

  const std::string Root = Dir.Folder("root");
  // These folders and an empty status file are the least that dpkg needs to take Root for a system
  // with no packages installed.
  fs::create_directories(Root + "/var/lib/dpkg/info");
  fs::create_directories(Root + "/var/lib/dpkg/updates");
  WriteBytes(Root + "/var/lib/dpkg/status", {});
  // The scratch root has none of the libraries the package needs; the machine's serve.
  const std::vector<std::string> Dpkg = {"--root=" + Root, "--log=/dev/null", "--force-depends",
                                         "--force-script-chrootless"};
  // Puts the shared options before each call's own. --root keeps the package database in the
  // scratch folder, the log is thrown away, and the last option runs package scripts without a
  // chroot, as Root has no shell to run them with.
  const auto Dpkg_ = [&](std::vector<std::string> More) {
    std::vector<std::string> A = Dpkg;
    A.insert(A.end(), More.begin(), More.end());
    return RunProgram("/usr/bin/dpkg", A);
  };
  const auto Installed = Dpkg_({"-i", Deb});
  ASSERT_EQ(Installed.ExitStatus, 0) << Installed.Out << Installed.Err;
  // Only the files named below are required; others in the package do not fail the test.
  const TOptions Files = FilesBelow(Root + "/usr");
  for (const char* File : {"bin/stampora", "share/man/man1/stampora.1.gz", "share/doc/stampora/copyright",
                           "share/doc/stampora/THIRD-PARTY-NOTICES.txt", "share/doc/stampora/json.md",
                           "share/bash-completion/completions/stampora", "share/zsh/vendor-completions/_stampora",
                           "share/fish/vendor_completions.d/stampora.fish"})
    EXPECT_TRUE(Files.count(File)) << File;
  const auto Run = RunProgram(Root + "/usr/bin/stampora", {"--version"});
  EXPECT_EQ(Run.ExitStatus, 0);
  EXPECT_EQ(Run.Out, "stampora " + Version + "\n");

  std::ifstream Copyright(Root + "/usr/share/doc/stampora/copyright");
  const std::string Text((std::istreambuf_iterator<char>(Copyright)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Text.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
  for (const char* Component : {"Upstream-Name: Stampora", "CLI11", "nlohmann-json"})
    EXPECT_NE(Text.find(Component), std::string::npos) << Component;

  // Purging removes configuration files as well, which a plain removal would leave.
  const auto Removed = Dpkg_({"--purge", "stampora"});
  EXPECT_EQ(Removed.ExitStatus, 0) << Removed.Out << Removed.Err;
  EXPECT_EQ(FilesBelow(Root + "/usr"), TOptions{});
}

// The static program alone in an empty folder used as the root: no conversion modules and
// no zones' rules to load, and names in the code pages still come out right.
TEST(Packaging, StaticProgramAloneInAnEmptyRoot) {
  if (std::string(STAMPORA_STATIC_PROGRAM).empty()) GTEST_SKIP() << "a sanitized program cannot be linked statically";
  if (geteuid() != 0) GTEST_SKIP() << "chroot needs root";
  TTempDir Dir;
  const std::string Root = Dir.Folder("root");
  fs::copy_file(STAMPORA_STATIC_PROGRAM, Root + "/stampora");
  // Some names are split into two literals because a hex escape takes in every hex digit that
  // follows: the "be" of "benhavn" would become part of \x9D. That byte is Ø in code page 850 but
  // ¥ in 437, so the case fails if the setting is ignored. The second byte in the name of
  // cp932.zip equals a backslash and must not be taken for a separator.
  const struct {
    const char* Archive;
    const char* Stored;
    const char* CodePage;  // nothing: the default
    const char* Shown;
  } Cases[] = {
      {"cp437.zip", "caf\x82.txt", nullptr, "caf\xC3\xA9.txt"},  // café
      {"cp850.zip",
       "K\x9D"
       "benhavn.txt",
       "850",
       "K\xC3\x98"
       "benhavn.txt"},                                                                                   // KØbenhavn
      {"cp932.zip", "\x83\x5C\x83\x74\x83\x67.txt", "932", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.txt"},  // ソフト
      {"cp936.zip", "\xD6\xD0\xCE\xC4.txt", "CP936", "\xE4\xB8\xAD\xE6\x96\x87.txt"},                    // 中文
  };
  for (const auto& C : Cases)
    WriteBytes(Root + "/" + C.Archive, TZipBuilder().Add({.Name = C.Stored, .Data = BytesOf("x")}).Build());
  // Confirms that the root holds the program and the archives alone, so whatever a run below needs
  // must come from the program itself.
  EXPECT_EQ(FilesBelow(Root), (TOptions{"stampora", "cp437.zip", "cp850.zip", "cp932.zip", "cp936.zip"}));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Archive);
    // The entries without a value keep settings of the calling environment out of the run. The
    // code page has to stay first, as the next line changes it by its index.
    std::vector<TEnvironmentChange> Environment = {{"STAMPORA_OEM_CODEPAGE", std::nullopt}, {"TZ", std::nullopt}};
    if (C.CodePage) Environment[0].second = C.CodePage;
    const auto Run =
        RunProgram("/usr/sbin/chroot", {Root, "/stampora", "list", std::string("/") + C.Archive}, Environment);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    // A name that could not be converted might still leave the status at 0, so nothing may be
    // written to the error stream either.
    EXPECT_EQ(Run.Err, "");
    const auto Shown = Lines(Run.Out);
    ASSERT_EQ(Shown.size(), 1u) << Run.Out;
    // The blank in front rules out a longer name with the same ending.
    EXPECT_TRUE(Shown[0].ends_with(std::string(" ") + C.Shown)) << Shown[0];
  }
  // A touch's extra-field times are local time; the warning comes with it.
  const auto Berlin = RunProgram("/usr/sbin/chroot", {Root, "/stampora", "touch", "-q", "--time", "1:00", "/cp437.zip"},
                                 {{"TZ", "Europe/Berlin"}, {"TZDIR", std::nullopt}});
  // A zone without rules brings a warning and no failure, and -q does not silence it.
  EXPECT_EQ(Berlin.ExitStatus, 0);
  EXPECT_EQ(
      Berlin.Err,
      "stampora: warning: TZ=Europe/Berlin: the rules of this zone are not on this system; local time counts as UTC\n");
}
