// The lines a user reads on standard error, each in full, with the exit status it comes with.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/SystemError.h"
#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr int NoSuchFile = 2, AccessDenied = 5;  // ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED
#else
// Outside Windows the codes are errno values; both branches feed Reason, so the rows of the table
// need no #ifdef of their own.
constexpr int NoSuchFile = ENOENT, AccessDenied = EACCES;
#endif

// The text comes from SystemErrorText and not from a literal, so a row expects whatever wording
// that function gives on the system the test runs on.
std::string Reason(int Code) { return SystemErrorText({Code}); }

// The leading newline ends the message's own line, so a row with Hint expects two lines. The rows
// with status 2 end in it; those with status 0 or 1 do not.
constexpr const char* Hint = "\nRun with --help for more information.\n";

}  // namespace

TEST(ProgramMessages, EachCaseIsOneLineWithItsStatus) {
  TTempDir Dir;
  const TBytes Zip =
      TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Add({.Name = "b.txt", .Data = BytesOf("b")}).Build();
  const std::string Good = Dir.Write("good.zip", Zip);
  const std::string NotZip = Dir.Write("notes.zip", BytesOf("just some text, no archive"));
  // Each local header takes 30 bytes plus 5 for its name, so the two entries need at least 70. The
  // first 40 bytes therefore begin like an archive but lack the central directory and the end
  // record, which come last.
  const std::string Cut = Dir.Write("cut.zip", TBytes(Zip.begin(), Zip.begin() + 40));
  const std::string ReadOnly = Dir.Write("ro.zip", Zip);
  // Done after the write, which needs the permission taken away here. The bytes are those of
  // good.zip, so only the permission sets this file apart.
  fs::permissions(ReadOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string Tree = Dir.Folder("tree");
  // Lies one folder below Tree, so -r has to descend to meet it. Found that way, a file that is no
  // archive earns a note and status 0; NotZip, named on the command line, gives status 1.
  const std::string Bogus = (fs::path(Dir.Folder("tree/sub")) / "bogus.jar").string();
  WriteBytes(Bogus, BytesOf("no archive"));
  const std::string Missing = Dir.Path("nosuch");

  // The expected texts are put together from the paths above, so those must be set first. Where a
  // row would add Hint to a bare literal, std::string wraps the literal, since two character
  // pointers cannot be added.
  const struct {
    const char* What;
    std::vector<std::string> Arguments;
    int ExitStatus;
    std::string Err;
  } Cases[] = {
      {"no ZIP archive", {"list", NotZip}, 1, "stampora: " + NotZip + ": This is not a ZIP archive.\n"},
      {"cut short", {"list", Cut}, 1, "stampora: " + Cut + ": The archive is damaged or cut short.\n"},
      {"no ZIP archive touched",
       {"touch", "--now", NotZip},
       1,
       "stampora: " + NotZip + ": This is not a ZIP archive.\n"},
      {"cut short touched",
       {"touch", "--now", Cut},
       1,
       "stampora: " + Cut + ": The archive is damaged or cut short.\n"},
      {"a day that does not exist",
       {"touch", "--date", "2024-02-30", Good},
       2,
       std::string("stampora: --date: '2024-02-30' is no day of the calendar") + Hint},
      {"a date of another form",
       {"touch", "--date", "2024-2-3", Good},
       2,
       std::string("stampora: --date: '2024-2-3' is not a date of the form YYYY-MM-DD") + Hint},
      {"--from a missing file",
       {"touch", "--from", Missing, Good},
       2,
       "stampora: --from: the last-write time of '" + Missing + "' cannot be read: " + Reason(NoSuchFile) + Hint},
      {"a read-only file",
       {"touch", "--now", ReadOnly},
       1,
       "stampora: " + ReadOnly + ": The file is read-only. (" + Reason(AccessDenied) + ")\n"},
      {"no ZIP archive in a folder",
       {"touch", "-r", "--now", Tree},
       0,
       "stampora: " + Bogus + ": not a ZIP archive; left as it is\n"},
      {"a name no entry matches",
       {"touch", "--now", "--only", "c.txt", Good},
       0,
       "stampora: " + Good + ": no entry matches c.txt\n"},
      {"a shift of two readings",
       {"touch", "--shift", "1:2:00", Good},
       2,
       std::string("stampora: --shift: '1:2:00' is not a shift; write [+|-]H:MM[:SS] for hours, [+|-]Nd for days "
                   "or [+|-]NdH:MM[:SS] for both (-2:00, +1d, 1d12:30)") +
           Hint},
      {"a time of day out of range",
       {"touch", "--time", "24:00", Good},
       2,
       std::string("stampora: --time: '24:00' is not a time of day; write H:MM or H:MM:SS (0:00 to 23:59:59)") + Hint},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const auto Run = Stampora(C.Arguments);
    EXPECT_EQ(Run.ExitStatus, C.ExitStatus);
    // Compares the whole of standard error, so an extra line or a lost newline fails the row,
    // while EXPECT lets the later rows still run.
    EXPECT_EQ(Run.Err, C.Err);
  }
}

// The help speaks of the archive's entries, not of the window, on every system.
TEST(ProgramMessages, HelpSpeaksOfNoWindow) {
  // The first element spells out its type because the loop deduces the list's element type from
  // it; the bare braces after it are then converted.
  for (const std::vector<std::string>& Arguments :
       {std::vector<std::string>{"--help"}, {"list", "--help"}, {"touch", "--help"}, {"undo", "--help"}}) {
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 0);
    // The search also hits longer words such as "windows", but not a capitalised "Window".
    EXPECT_EQ(Run.Out.find("window"), std::string::npos) << Run.Out;
  }
}
