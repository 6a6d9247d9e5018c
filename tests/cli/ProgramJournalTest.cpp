// The command line's touch against what ends a process or a write early: kills, a reader
// that goes away, a file size limit; and what the next command and undo make of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <functional>
#include <random>

#include "platform/FileSystem.h"
#include "tests/cli/ProgramRunning.h"
#include "platform/FileHandle.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "touch/Journal.h"
#include "touch/MessageTexts.h"

#ifndef _WIN32
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& Path) { return PathKindOf(Path) != TPathKind::Missing; }

int64_t LastWriteOf(const std::string& Path) {
  TFileHandle File;
  return File.Open(Path, TOpenMode::Read) ? File.LastWriteTime().value_or(0) : 0;
}

// Entries with times of their own, so that a touch changes more than the stamps.
TBytes ManyEntries(size_t Count) {
  TZipBuilder Builder;
  for (size_t I = 0; I < Count; ++I)
    Builder.Add({.Name = "f" + std::to_string(I),
                 .Data = BytesOf("x"),
                 .LocalExtra = I % 2 ? UT(1, {1'000'000'000}) : TBytes{}});
  return Builder.Build();
}

}  // namespace

TEST(ProgramJournal, UndoPutsTheArchiveBackAndRefusesOnceItChanged) {
  TTempDir Dir;
  const TBytes Original = ManyEntries(20);
  const std::string Archive = Dir.Write("a.zip", Original), Record = Dir.Path("a.undo");
  ASSERT_EQ(Stampora({"touch", "--date", "2011-02-03", "--undo-file", Record, Archive}).ExitStatus, 0);
  const TBytes Touched = ReadBytes(Archive);
  ASSERT_NE(Touched, Original);
  const auto Undo = Stampora({"undo", Record});
  EXPECT_EQ(Undo.ExitStatus, 0) << Undo.Err;
  EXPECT_EQ(ReadBytes(Archive), Original);

  ASSERT_EQ(Stampora({"touch", "--date", "2011-02-03", "--undo-file", Record, Archive}).ExitStatus, 0);
  ASSERT_EQ(Stampora({"touch", "--time", "10:00", Archive}).ExitStatus, 0);
  const TBytes Changed = ReadBytes(Archive);
  const auto Refused = Stampora({"undo", Record});
  EXPECT_EQ(Refused.ExitStatus, 2);
  EXPECT_EQ(Refused.Err, MessageLine(TArchiveMessage::ArchiveChanged, Archive) + "\n");
  EXPECT_EQ(ReadBytes(Archive), Changed);

  EXPECT_EQ(Stampora({"touch", "--now", "--undo-file", Record, Archive, Archive}).ExitStatus, 2);
  EXPECT_EQ(Stampora({"undo", Dir.Write("not.undo", BytesOf("no"))}).ExitStatus, 1);
}

// An archive touched, with that touch's journal laid beside it, as a touch killed after its
// last write leaves it.
struct TUnfinished {
  TTempDir Dir;
  TBytes Original = ManyEntries(20);
  std::string Archive = Dir.Write("a.zip", Original), Record = Dir.Path("a.undo");
  int64_t TimeBefore = LastWriteOf(Archive);
  TUnfinished() {
    EXPECT_EQ(Stampora({"touch", "--date", "2011-02-03", "--undo-file", Record, Archive}).ExitStatus, 0);
    fs::copy_file(PathOf(Record), PathOf(JournalPathOf(Archive)));
  }
};

TEST(ProgramJournal, AJournalThatNoLongerFitsStopsEveryCommandAndIsKept) {
  const TUnfinished T;
  const std::string& Archive = T.Archive;
  WriteBytes(Archive, ManyEntries(21));  // replaced since
  const TBytes Replaced = ReadBytes(Archive);
  for (const std::vector<std::string>& Command : {std::vector<std::string>{"list", Archive},
                                                  {"touch", "--now", Archive},
                                                  {"touch", "--now", "--check", Archive}}) {
    SCOPED_TRACE(Command[0]);
    const auto Run = Stampora(Command);
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::JournalMismatch, Archive) + "\n");
    // The journal by its name, and the way out.
    EXPECT_NE(Run.Err.find("journal " + JournalPathOf(Archive) + " beside"), std::string::npos);
    EXPECT_NE(Run.Err.find("remove the journal"), std::string::npos);
    EXPECT_EQ(ReadBytes(Archive), Replaced);
    EXPECT_TRUE(Exists(JournalPathOf(Archive)));
  }
}

// A file at the journal's name that is no sound journal (or a folder) is kept: every command
// names it, says what to do and leaves the archive alone.
TEST(ProgramJournal, AFileAtTheJournalsNameThatIsNoJournalIsKeptAndNamed) {
  const TUnfinished T;
  const std::string& Archive = T.Archive;
  const std::string Journal = JournalPathOf(Archive);
  const TBytes Touched = ReadBytes(Archive);
  TBytes Spoilt = ReadBytes(Journal);
  Spoilt[Spoilt.size() / 2] ^= 0x40;
  fs::remove(PathOf(Journal));
  for (const auto& [What, Bytes] : {std::pair<std::string, TBytes>{"notes", BytesOf("my notes, not a journal")},
                                    {"a journal with one byte changed", Spoilt},
                                    {"a folder", {}}}) {
    SCOPED_TRACE(What);
    if (What == "a folder") fs::create_directory(PathOf(Journal));
    else WriteBytes(Journal, Bytes);
    for (const std::vector<std::string>& Command : {std::vector<std::string>{"list", Archive},
                                                    {"touch", "--now", Archive},
                                                    {"touch", "--now", "--dry-run", Archive},
                                                    {"touch", "--now", "--check", Archive}}) {
      SCOPED_TRACE(Command[1]);
      const auto Run = Stampora(Command);
      EXPECT_EQ(Run.ExitStatus, 2);
      EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::JournalDamaged, Archive, {}, Journal) + "\n");
      EXPECT_NE(Run.Err.find(Journal), std::string::npos);
      EXPECT_EQ(ReadBytes(Archive), Touched);
      if (What != "a folder") {
        EXPECT_EQ(ReadBytes(Journal), Bytes);
      }
    }
    fs::remove(PathOf(Journal));
  }
}

// A dry run and a check write nothing, a rollback neither: with one due they say so.
TEST(ProgramJournal, ADryRunOrACheckBesideAHotJournalWritesNothingAndSaysSo) {
  const TUnfinished T;
  const TBytes Touched = ReadBytes(T.Archive);
  const TBytes Journal = ReadBytes(JournalPathOf(T.Archive));
  for (const char* Mode : {"--dry-run", "--check"}) {
    SCOPED_TRACE(Mode);
    const auto Run = Stampora({"touch", "--now", Mode, T.Archive});
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::RollbackDue, T.Archive, {}, JournalPathOf(T.Archive)) + "\n");
    EXPECT_EQ(ReadBytes(T.Archive), Touched);
    EXPECT_EQ(ReadBytes(JournalPathOf(T.Archive)), Journal);
  }
  EXPECT_EQ(Stampora({"list", T.Archive}).ExitStatus, 0);
  EXPECT_EQ(ReadBytes(T.Archive), T.Original);
}

// While a touch holds the archive, its journal is its own: readers find the archive in use.
TEST(ProgramJournal, ABusyArchiveWithItsJournalIsInUseAndLeftAlone) {
  const TUnfinished T;
  const TBytes Touched = ReadBytes(T.Archive);
  const THeldFile Held(T.Archive);
  ASSERT_TRUE(Held.Holding());
  for (const std::vector<std::string>& Command : {std::vector<std::string>{"list", T.Archive},
                                                  {"touch", "--now", "--check", T.Archive},
                                                  {"touch", "--now", T.Archive}}) {
    SCOPED_TRACE(Command[1]);
    const auto Run = Stampora(Command);
    EXPECT_NE(Run.ExitStatus, 0);
    const std::string InUse = MessageLine(TArchiveMessage::OpenError, T.Archive) + " (";
    EXPECT_EQ(Run.Err.substr(0, InUse.size()), InUse);
    EXPECT_TRUE(Exists(JournalPathOf(T.Archive)));
  }
  EXPECT_EQ(ReadBytes(T.Archive), Touched);
}

// A rollback killed after its bytes, before the time: the next one puts the time back.
TEST(ProgramJournal, ARollbackKilledBeforeTheTimeIsFinishedByTheNext) {
  const TUnfinished T;
  WriteBytes(T.Archive, T.Original);
  {
    TFileHandle File;
    ASSERT_TRUE(File.Open(T.Archive, TOpenMode::ReadWrite));
    ASSERT_TRUE(File.SetLastWriteTime(T.TimeBefore + 7'000'000'000));
  }
  const auto Run = Stampora({"list", T.Archive});
  EXPECT_EQ(Run.ExitStatus, 0);
  EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::RolledBack, T.Archive) + "\n");
  EXPECT_EQ(ReadBytes(T.Archive), T.Original);
  TFileHandle File;
  ASSERT_TRUE(File.Open(T.Archive, TOpenMode::Read));
  EXPECT_EQ(File.LastWriteTime(), T.TimeBefore);
  EXPECT_FALSE(Exists(JournalPathOf(T.Archive)));
}

TEST(ProgramJournal, TheNextListingRollsBackAnUnfinishedTouchAndSaysSo) {
  const TUnfinished T;
  const auto Run = Stampora({"list", T.Archive});
  EXPECT_EQ(Run.ExitStatus, 0);
  EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::RolledBack, T.Archive) + "\n");
  EXPECT_EQ(ReadBytes(T.Archive), T.Original);
  EXPECT_FALSE(Exists(JournalPathOf(T.Archive)));
}

#ifndef _WIN32
namespace {

TBytes TouchedCopy(TTempDir& Dir, const TBytes& Original, const std::vector<std::string>& Stamp) {
  const std::string Path = Dir.Write("reference.zip", Original);
  std::vector<std::string> Arguments = {"touch", "--quiet"};
  Arguments.insert(Arguments.end(), Stamp.begin(), Stamp.end());
  Arguments.push_back(Path);
  EXPECT_EQ(Stampora(Arguments).ExitStatus, 0);
  return ReadBytes(Path);
}

// The program started with Arguments, its output dropped, not waited for.
pid_t StartStampora(const std::vector<std::string>& Arguments) {
  std::vector<std::string> Words = {STAMPORA_CLI_PROGRAM};
  Words.insert(Words.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> Argv;
  for (auto& W : Words) Argv.push_back(W.data());
  Argv.push_back(nullptr);
  const pid_t Child = fork();
  if (Child == 0) {
    const int Nowhere = open("/dev/null", O_WRONLY);
    dup2(Nowhere, 1);
    dup2(Nowhere, 2);
    execv(Argv[0], Argv.data());
    _exit(127);
  }
  return Child;
}

// Sends Signal at a moment drawn from up to Limit after the start, or, with Begun, after
// Begun first holds, and waits: the wait status.
int SignalAtRandom(pid_t Child, int Signal, std::chrono::microseconds Limit, std::mt19937& Random,
                   const std::function<bool()>& Begun = {}) {
  int Status = 0;
  while (Begun && !Begun()) {
    if (waitpid(Child, &Status, WNOHANG) == Child) return Status;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::microseconds(Random() % (Limit.count() + 1)));
  kill(Child, Signal);
  waitpid(Child, &Status, 0);
  return Status;
}

// The calls of the system the program makes with Arguments, Calls of them (strace's -e
// trace=), one a line, each descriptor shown with its path.
std::vector<std::string> TracedCalls(const TTempDir& Dir, const std::string& Calls,
                                     const std::vector<std::string>& Arguments,
                                     const std::vector<TEnvironmentChange>& Environment = {}) {
  const std::string Trace = Dir.Path("trace");
  // A sanitized program's leak check cannot run under a tracer: off there.
  std::vector<std::string> Words = {"-E",
                                    "ASAN_OPTIONS=detect_leaks=0",
                                    "-f",
                                    "-qq",
                                    "-y",
                                    "-o",
                                    Trace,
                                    "-e",
                                    "trace=" + Calls,
                                    STAMPORA_CLI_PROGRAM};
  Words.insert(Words.end(), Arguments.begin(), Arguments.end());
  EXPECT_EQ(RunProgram(STAMPORA_STRACE_PROGRAM, Words, Environment).ExitStatus, 0);
  const TBytes Traced = ReadBytes(Trace);
  return Lines(std::string(Traced.begin(), Traced.end()));
}

std::chrono::microseconds TimeOf(const std::vector<std::string>& Arguments) {
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(Stampora(Arguments).ExitStatus, 0);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Start);
}

}  // namespace

// Killed at any moment, a touch leaves an archive that the next command makes wholly old,
// or that is wholly touched already; run again, the touch then gives a clean touch's bytes.
TEST(ProgramJournal, AKillAtAnyMomentLeavesTheArchiveWholeAfterTheNextCommand) {
  TTempDir Dir;
  const TBytes Original = ManyEntries(100'000);
  std::mt19937 Random(2026);
  // --no-sync keeps the same promise against a kill: only a power cut is beyond it.
  for (const std::vector<std::string>& Stamp : {std::vector<std::string>{"--date", "2011-02-03"},
                                                {"--shift", "+01:00"},
                                                {"--date", "2011-02-03", "--no-sync"}}) {
    SCOPED_TRACE(Stamp.back());
    const TBytes Clean = TouchedCopy(Dir, Original, Stamp);
    const std::string Archive = Dir.Path("a.zip");
    std::vector<std::string> Arguments = {"touch", "--quiet"};
    Arguments.insert(Arguments.end(), Stamp.begin(), Stamp.end());
    Arguments.push_back(Archive);
    // How long a whole touch takes here: the kills fall anywhere in it, and a little after.
    WriteBytes(Archive, Original);
    const auto Whole = TimeOf(Arguments);
    size_t Mixed = 0;
    for (int Kill = 0; Kill < 12; ++Kill) {
      SCOPED_TRACE(Kill);
      WriteBytes(Archive, Original);
      SignalAtRandom(StartStampora(Arguments), SIGKILL, Whole * 6 / 5, Random);
      Mixed += Exists(JournalPathOf(Archive));
      ASSERT_EQ(Stampora({"list", Archive}).ExitStatus, 0);
      const TBytes After = ReadBytes(Archive);
      ASSERT_TRUE(After == Original || After == Clean);
      if (After == Original) {
        ASSERT_EQ(Stampora(Arguments).ExitStatus, 0);
        EXPECT_EQ(ReadBytes(Archive), Clean);
      }
    }
    RecordProperty("kills that left a journal", static_cast<int>(Mixed));
  }
}

// What each choice waits for on the disk, as the system is asked: by default the journal's
// flush before the archive's first write, the archive's, and, after the journal's removal,
// its folder's, so that a power cut can neither leave the archive half touched nor undo a
// touch reported as done; with --no-sync or --no-journal nothing at all.
TEST(ProgramJournal, EachChoiceWaitsForTheDiskAsItPromises) {
  const std::string Strace = STAMPORA_STRACE_PROGRAM;
  if (Strace.ends_with("NOTFOUND")) GTEST_SKIP() << "strace is not installed";
  TTempDir Dir;
  const std::string Archive = ResolvedPathName(Dir.Write("a.zip", ManyEntries(3)));
  const std::string Journal = JournalPathOf(Archive), Folder = fs::path(Archive).parent_path().string();
  // Each call as "flush journal", "remove journal", ...: strace -y shows the path of a descriptor.
  // A date of its own each time: every touch changes every header.
  const auto Calls = [&](const char* Date, const std::vector<std::string>& Options) {
    std::vector<std::string> Arguments = {"touch", "--quiet", "--date", Date};
    Arguments.insert(Arguments.end(), Options.begin(), Options.end());
    Arguments.push_back(Archive);
    std::vector<std::string> Seen;
    for (const std::string& Line : TracedCalls(Dir, "fsync,fdatasync,unlink,unlinkat", Arguments)) {
      const bool Removal = Line.find("unlink") != std::string::npos;
      const size_t Open = Line.find(Removal ? '"' : '<'), Close = Line.find(Removal ? '"' : '>', Open + 1);
      if (Open == std::string::npos || Close == std::string::npos) continue;
      const std::string Path = Line.substr(Open + 1, Close - Open - 1);
      const std::string What = Path == Journal   ? "journal"
                               : Path == Archive ? "archive"
                               : Path == Folder  ? "folder"
                                                 : "";
      if (!What.empty()) Seen.push_back((Removal ? "remove " : "flush ") + What);
    }
    return Seen;
  };
  using TCalls = std::vector<std::string>;
  EXPECT_EQ(Calls("2011-02-03", {}), (TCalls{"flush journal", "flush archive", "remove journal", "flush folder"}));
  EXPECT_EQ(Calls("2012-02-03", {"--no-sync"}), TCalls{"remove journal"});
  EXPECT_EQ(Calls("2013-02-03", {"--no-journal"}), TCalls{});
  EXPECT_FALSE(Exists(Journal));
}

// Of many archives, a batch's waits come together: its journals flushed, then its archives
// (each one's writing started first, so that their flushes wait together), then its
// journals removed and each of their folders flushed once; a touch is told done only after.
TEST(ProgramJournal, ManyArchivesShareTheirWaitsForTheDisk) {
  const std::string Strace = STAMPORA_STRACE_PROGRAM;
  if (Strace.ends_with("NOTFOUND")) GTEST_SKIP() << "strace is not installed";
  TTempDir Dir;
  fs::create_directories(Dir.Path("one"));
  fs::create_directories(Dir.Path("two"));
  std::vector<std::string> Archives;
  for (const char* Name : {"one/a.zip", "one/b.zip", "two/c.zip"})
    Archives.push_back(ResolvedPathName(Dir.Write(Name, ManyEntries(3))));
  const std::vector<std::string> Traced =
      TracedCalls(Dir, "fsync,fdatasync,sync_file_range,unlink,unlinkat,write",
                  {"touch", "-j", "1", "--date", "2011-02-03", "-r", Dir.Path("one"), Dir.Path("two")});
  std::vector<std::string> Seen;
  for (const std::string& Line : Traced) {
    // What is told: a line on the standard output. Each line of the trace begins with its
    // process's id.
    if (Line.find("write(1<") != std::string::npos) {
      Seen.emplace_back("told");
      continue;
    }
    const bool Removal = Line.find("unlink") != std::string::npos;
    const char* Call = Removal ? "remove " : Line.find("sync_file_range") != std::string::npos ? "start " : "flush ";
    const size_t Open = Line.find(Removal ? '"' : '<'), Close = Line.find(Removal ? '"' : '>', Open + 1);
    if (Open == std::string::npos || Close == std::string::npos) continue;
    const std::string Path = Line.substr(Open + 1, Close - Open - 1);
    for (const std::string& A : Archives) {
      const std::string Name = fs::path(A).filename().string();
      if (Path == A) Seen.push_back(Call + Name);
      else if (Path == JournalPathOf(A)) Seen.push_back(Call + Name + " journal");
    }
    for (const char* Folder : {"one", "two"})
      if (Path == ResolvedPathName(Dir.Path(Folder))) Seen.push_back(Call + std::string(Folder));
  }
  const std::vector<std::string> Expected = {"start a.zip journal",
                                             "start b.zip journal",
                                             "start c.zip journal",
                                             "flush a.zip journal",
                                             "flush b.zip journal",
                                             "flush c.zip journal",
                                             "start a.zip",
                                             "start b.zip",
                                             "start c.zip",
                                             "flush a.zip",
                                             "flush b.zip",
                                             "flush c.zip",
                                             "remove a.zip journal",
                                             "remove b.zip journal",
                                             "remove c.zip journal",
                                             "flush one",
                                             "flush two",
                                             "told",
                                             "told",
                                             "told"};
  EXPECT_EQ(Seen, Expected);
}

// Archives that fail inside a batch (no archive at all, read-only, cut short) fail alone:
// the others are touched and told, in their order, as one by one; a second name of a file
// already in the batch waits for the first's touch instead of finding the file held.
TEST(ProgramJournal, AFailureInABatchTellsOnlyOfItsOwnArchive) {
  TTempDir Dir;
  const TBytes Zip = ManyEntries(3);
  std::vector<std::string> Archives = {
      Dir.Write("a.zip", Zip),  Dir.Write("bad.zip", BytesOf("PK\x03\x04 no more")),
      Dir.Write("ro.zip", Zip), Dir.Write("cut.zip", TBytes(Zip.begin(), Zip.end() - 30)),
      Dir.Write("c.zip", Zip),  Dir.Path("link.zip")};
  fs::create_symlink(Archives[0], Archives[5]);
  fs::permissions(Archives[2], fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> Arguments = {"touch", "-j", "1", "--date", "2011-02-03"};
  Arguments.insert(Arguments.end(), Archives.begin(), Archives.end());
  const auto Run = Stampora(Arguments);
  EXPECT_EQ(Run.ExitStatus, 1);
  EXPECT_EQ(Lines(Run.Out), (std::vector<std::string>{Archives[0] + ": 6 headers rewritten, 0 kept",
                                                      Archives[4] + ": 6 headers rewritten, 0 kept",
                                                      Archives[5] + ": 6 headers rewritten, 0 kept"}));
  EXPECT_EQ(Lines(Run.Err),
            (std::vector<std::string>{"stampora: " + Archives[1] + ": The archive is damaged or cut short.",
                                      "stampora: " + Archives[2] + ": The file is read-only. (Permission denied)",
                                      "stampora: " + Archives[3] + ": The archive is damaged or cut short."}));
  const TBytes Touched = ReadBytes(Archives[0]);
  EXPECT_NE(Touched, Zip);
  EXPECT_EQ(ReadBytes(Archives[4]), Touched);
  EXPECT_EQ(ReadBytes(Archives[2]), Zip);
  for (const std::string& A : Archives) EXPECT_FALSE(Exists(JournalPathOf(A))) << A;
}

// The write pass takes what it writes from memory: the journal's regions as they were
// written (the journal is never read back), the bytes between them from the walk's buffer,
// which holds a small archive whole. So a small archive is read once, and without a journal
// beside it no file at all is made for the regions.
TEST(ProgramJournal, ATouchOfASmallArchiveReadsItOnceAndNeverItsJournal) {
  const std::string Strace = STAMPORA_STRACE_PROGRAM;
  if (Strace.ends_with("NOTFOUND")) GTEST_SKIP() << "strace is not installed";
  TTempDir Dir;
  const std::string Archive = ResolvedPathName(Dir.Write("a.zip", ManyEntries(500)));
  const std::string Journal = JournalPathOf(Archive), Temporary = ResolvedPathName(Dir.Folder("tmp"));
  ASSERT_LT(ReadBytes(Archive).size(), 256u * 1024);
  const char* Dates[] = {"2011-02-03", "2012-02-03"};
  for (const bool Beside : {true, false}) {
    SCOPED_TRACE(Beside);
    std::vector<std::string> Arguments = {"touch", "--quiet", "--date", Dates[Beside]};
    if (!Beside) Arguments.push_back("--no-journal");
    Arguments.push_back(Archive);
    size_t ArchiveReads = 0, JournalReads = 0, Temporaries = 0;
    for (const std::string& Line :
         TracedCalls(Dir, "read,pread64,readv,preadv,open,openat", Arguments, {{"TMPDIR", Temporary}})) {
      const bool Read = Line.find("read") < Line.find('(');
      ArchiveReads += Read && Line.find("<" + Archive + ">") != std::string::npos;
      JournalReads += Read && Line.find("<" + Journal + ">") != std::string::npos;
      Temporaries += Line.find(Temporary) != std::string::npos;
    }
    EXPECT_EQ(ArchiveReads, 1u);
    EXPECT_EQ(JournalReads, 0u);
    EXPECT_EQ(Temporaries, 0u);
    EXPECT_EQ(Stampora({"list", Archive}).ExitStatus, 0);
  }
}

// SIGINT, SIGTERM and SIGHUP during a touch stop it at its next header or span: the program
// itself puts the archive back, removes the journal and exits with 128 and the signal's
// number. Of many archives, those whose touch had ended stay touched, whole; so does one whose
// touch ended before the signal came.
TEST(ProgramJournal, ASignalStopsTheTouchAndPutsTheArchiveBackAtOnce) {
  TTempDir Dir;
  std::mt19937 Random(31);
  const struct {
    const char* What;
    size_t Archives, Entries;
    std::vector<std::string> Options;
  } Rounds[] = {{"one archive", 1, 100'000, {}}, {"30 archives, 8 at a time", 30, 10'000, {"-j", "8"}}};
  for (const auto& R : Rounds) {
    SCOPED_TRACE(R.What);
    const TBytes Original = ManyEntries(R.Entries);
    const TBytes Clean = TouchedCopy(Dir, Original, {"--date", "2011-02-03"});
    std::vector<std::string> Archives;
    for (size_t I = 0; I < R.Archives; ++I) Archives.push_back(Dir.Path(std::to_string(I) + ".zip"));
    std::vector<std::string> Arguments = {"touch", "--quiet", "--date", "2011-02-03"};
    Arguments.insert(Arguments.end(), R.Options.begin(), R.Options.end());
    Arguments.insert(Arguments.end(), Archives.begin(), Archives.end());
    const auto Lay = [&] {
      for (const std::string& A : Archives) WriteBytes(A, Original);
    };
    Lay();
    const auto Whole = TimeOf(Arguments);
    size_t Stopped = 0;
    for (int Round = 0; Round < 8; ++Round)
      for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(std::to_string(Round) + ": signal " + std::to_string(Signal));
        Lay();
        // At a moment in the first half of a touch, once a journal shows that one has begun.
        const auto Begun = [&] {
          return std::any_of(Archives.begin(), Archives.end(),
                             [](const std::string& A) { return Exists(JournalPathOf(A)); });
        };
        const int Status = SignalAtRandom(StartStampora(Arguments), Signal, Whole / 2, Random, Begun);
        // It came after the program had ended, every archive touched, or it was caught.
        ASSERT_TRUE(WIFEXITED(Status)) << Status;
        ASSERT_TRUE(WEXITSTATUS(Status) == 128 + Signal || WEXITSTATUS(Status) == 0) << Status;
        size_t Untouched = 0;
        for (const std::string& A : Archives) {
          const TBytes After = ReadBytes(A);
          ASSERT_TRUE(After == Original || After == Clean) << A;
          ASSERT_FALSE(Exists(JournalPathOf(A))) << A;
          Untouched += After == Original;
        }
        if (WEXITSTATUS(Status) == 0) {
          ASSERT_EQ(Untouched, 0u);
        }
        Stopped += Untouched > 0;
      }
    RecordProperty(std::string("signals that stopped a touch of ") + R.What, static_cast<int>(Stopped));
    // A machine busy elsewhere may end some touches before the signal comes, not most.
    EXPECT_GE(Stopped, 6u);
  }
}

// A reader that goes away is an output error; every archive still ends whole.
TEST(ProgramJournal, AClosedPipeLeavesNoArchiveHalfTouched) {
  TTempDir Dir;
  const TBytes Original = ManyEntries(50'000);  // 100,000 headers
  const TBytes Clean = TouchedCopy(Dir, Original, {"--date", "2011-02-03"});
  const std::string Tree = Dir.Folder("tree");
  for (int I = 0; I < 40; ++I) WriteBytes(Tree + "/" + std::to_string(I) + ".zip", Original);
  const std::string Command = std::string("'") + STAMPORA_CLI_PROGRAM + "' touch -r -j 15 --date 2011-02-03 '" + Tree +
                              "' | head -1; exit ${PIPESTATUS[0]}";
  const auto Run = RunProgram("/bin/bash", {"-c", Command});
  EXPECT_TRUE(Run.ExitStatus == 0 || Run.ExitStatus == 1) << Run.ExitStatus;
  EXPECT_EQ(Lines(Run.Out).size(), 1u);
  for (int I = 0; I < 40; ++I) {
    const std::string Archive = Tree + "/" + std::to_string(I) + ".zip";
    EXPECT_TRUE(ReadBytes(Archive) == Clean) << Archive;
    EXPECT_FALSE(Exists(JournalPathOf(Archive)));
  }
}

// Where no journal can be made beside the archive, the touch fails with the reason and
// changes nothing; without a journal it goes ahead. The journal is only ever a new file: a
// link in its place, to wherever, is never followed.
TEST(ProgramJournal, NoJournalBesideTheArchiveIsAFailureUnlessTurnedOff) {
  TTempDir Dir;
  const TBytes Original = ManyEntries(20);
  const std::string Archive = Dir.Write("a.zip", Original), Elsewhere = Dir.Path("elsewhere");
  fs::create_symlink(PathOf(Elsewhere), PathOf(JournalPathOf(Archive)));
  const auto Run = Stampora({"touch", "--date", "2011-02-03", Archive});
  EXPECT_EQ(Run.ExitStatus, 1);
  EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::JournalError, Archive, std::strerror(EEXIST)) + "\n");
  EXPECT_EQ(ReadBytes(Archive), Original);
  EXPECT_FALSE(Exists(Elsewhere));
  EXPECT_EQ(Stampora({"touch", "--date", "2011-02-03", "--no-journal", Archive}).ExitStatus, 0);
  EXPECT_NE(ReadBytes(Archive), Original);
}

// A journal too large for a file size limit fails with the reason, however far it got. With
// --no-journal the regions stay in memory, so the archive's own writes meet the limit: that
// failure is named, and the headers written go back.
TEST(ProgramJournal, AJournalThatCannotBeWrittenFailsWithItsReasonAtAnySize) {
  TTempDir Dir;
  const TBytes Original = ManyEntries(100'000);
  const std::string Archive = Dir.Write("a.zip", Original);
  for (const bool Beside : {true, false}) {
    SCOPED_TRACE(Beside);
    std::vector<std::string> Arguments = {"--fsize=100000", STAMPORA_CLI_PROGRAM, "touch", "--date", "2011-02-03"};
    if (!Beside) Arguments.push_back("--no-journal");
    Arguments.push_back(Archive);
    const auto Run = RunProgram("/usr/bin/prlimit", Arguments, {{"TMPDIR", Dir.Folder("tmp")}});
    EXPECT_EQ(Run.ExitStatus, 1);
    EXPECT_EQ(Run.Err, MessageLine(Beside ? TArchiveMessage::JournalError : TArchiveMessage::WriteError, Archive,
                                   std::strerror(EFBIG)) +
                           "\n");
    EXPECT_EQ(ReadBytes(Archive), Original);
    EXPECT_FALSE(Exists(JournalPathOf(Archive)));
  }
}

// Writes past a file size limit fail: the touch says so with the system's reason, and the
// headers it had written go back.
TEST(ProgramJournal, AWriteThatFailsIsAWriteFailureWithItsReasonAndChangesNothing) {
  TTempDir Dir;
  TZipBuilder Builder;
  for (int I = 0; I < 40; ++I) Builder.Add({.Name = "part" + std::to_string(I), .Data = TBytes(5000, 7)});
  const std::string Archive = Dir.Write("a.zip", Builder.Build());
  const TBytes Original = ReadBytes(Archive);
  const auto Run = RunProgram("/usr/bin/prlimit",
                              {"--fsize=100000", STAMPORA_CLI_PROGRAM, "touch", "--date", "2011-02-03", Archive});
  EXPECT_EQ(Run.ExitStatus, 1);
  EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::WriteError, Archive, std::strerror(EFBIG)) + "\n");
  EXPECT_EQ(ReadBytes(Archive), Original);
  EXPECT_FALSE(Exists(JournalPathOf(Archive)));
}
#endif

// A record may not take the archive's place, nor its journal's, nor go where no file can be
// made: the touch fails before its first write and changes nothing.
TEST(ProgramJournal, AnUndoFileInTheWrongPlaceFailsAtOnceAndChangesNothing) {
  TTempDir Dir;
  const TBytes Original = ManyEntries(20);
  const std::string Archive = Dir.Write("a.zip", Original);
  const std::string Folder = Dir.Folder("sub");
  std::error_code NoLinks;
  fs::create_hard_link(PathOf(Archive), PathOf(Dir.Path("hard.zip")), NoLinks);
  const struct {
    const char* What;
    std::string Record;
  } Cases[] = {
      {"the archive", Archive},
      {"the archive, spelt another way", Folder + "/../a.zip"},
      {"the archive's journal", JournalPathOf(Archive)},
      {"the archive's journal, spelt another way", Folder + "/../a.zip.stampora-journal"},
      {"a folder", Folder},
      {"in a folder that is not there", Dir.Path("nowhere/a.undo")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const bool Existed = Exists(C.Record);
    const auto Run = Stampora({"touch", "--date", "2011-11-11", "--undo-file", C.Record, Archive});
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_EQ(Run.Err.rfind("stampora: --undo-file ", 0), 0u) << Run.Err;
    EXPECT_EQ(ReadBytes(Archive), Original);
    EXPECT_FALSE(Exists(JournalPathOf(Archive)));
    EXPECT_EQ(Exists(C.Record), Existed);
  }
  if (!NoLinks) {
    const auto Run = Stampora({"touch", "--date", "2011-11-11", "--undo-file", Dir.Path("hard.zip"), Archive});
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_NE(Run.Err.find("the archive itself"), std::string::npos);
    EXPECT_EQ(ReadBytes(Archive), Original);
  }
}

// The journal belongs to the file: beside its real name, whichever name the touch and the
// next command reach it by. A file of more than one name is not touched with a journal, since
// a command through another name would not see it.
TEST(ProgramJournal, TheJournalBelongsToTheFileNotToTheName) {
  TTempDir Dir;
  const TBytes Original = ManyEntries(20);
  const std::string Real = Dir.Write("real.zip", Original), Link = Dir.Path("link.zip");
  std::error_code Failure;
  fs::create_symlink(PathOf(Real), PathOf(Link), Failure);
  if (!Failure) {
    EXPECT_EQ(JournalPathOf(Link), JournalPathOf(Real));
    const std::string Record = Dir.Path("a.undo");
    ASSERT_EQ(Stampora({"touch", "--date", "2011-02-03", "--undo-file", Record, Link}).ExitStatus, 0);
    // Left as a touch through the link, killed after its last write, leaves it.
    fs::copy_file(PathOf(Record), PathOf(JournalPathOf(Link)));
    const auto Run = Stampora({"list", Real});
    EXPECT_EQ(Run.ExitStatus, 0);
    EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::RolledBack, Real) + "\n");
    EXPECT_EQ(ReadBytes(Real), Original);
    EXPECT_FALSE(Exists(JournalPathOf(Real)));
  }
  const std::string Hard = Dir.Path("hard.zip");
  fs::create_hard_link(PathOf(Real), PathOf(Hard), Failure);
  if (Failure) return;
  for (const std::string& Name : {Real, Hard}) {
    SCOPED_TRACE(Name);
    const auto Run = Stampora({"touch", "--date", "2011-02-03", Name});
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::HardLinked, Name) + "\n");
    EXPECT_EQ(ReadBytes(Real), Original);
    EXPECT_FALSE(Exists(JournalPathOf(Name)));
  }
  EXPECT_EQ(Stampora({"touch", "--date", "2011-02-03", "--dry-run", Hard}).ExitStatus, 0);
  EXPECT_EQ(Stampora({"touch", "--date", "2011-02-03", "--no-journal", Hard}).ExitStatus, 0);
  EXPECT_NE(ReadBytes(Real), Original);
}
