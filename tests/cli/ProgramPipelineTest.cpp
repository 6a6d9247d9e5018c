/*
 * Runs the program on a small set of archives and holds its exit status, standard output and
 * standard error against a table of expectations. The archives are written to a temporary folder
 * once, and the rows run in order on those same files, so a row that touches an archive leaves its
 * new dates to the rows after it. Two rules hold without being written in a row: the signed APK
 * keeps its bytes, and standard error stays empty unless the row names text for it or expects
 * status 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>

#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

// Between folders in plain output; JSON always has "/".
#ifdef _WIN32
const std::string Sep = "\\";
#else
const std::string Sep = "/";
#endif

// 305 bytes: 150, the slash, 150 and the 4 of ".txt". A listing or note that shortened long names
// would no longer contain it.
const std::string LongName = std::string(150, 'l') + "/" + std::string(150, 'n') + ".txt";
// The newline belongs to the expected text, so a name cut off at its end does not match either.
const std::string LongShown = std::string(150, 'l') + Sep + std::string(150, 'n') + ".txt\n";

struct TFiles {
  // Members are initialised in the order they are declared, and the ones below write through Dir,
  // so it has to stay first.
  TTempDir Dir;
  // Only an end record, as Python's zipfile writes an archive of no entries.
  std::string Empty = Dir.Write("empty.zip", TZipBuilder().Build());
  // A folder and an empty file stored as such: entries the window does not list.
  std::string Mixed = Dir.Write("mixed.zip", TZipBuilder()
                                                 .Add({.Name = "readme.txt", .Data = BytesOf("read me")})
                                                 .Add({.Name = "docs/"})
                                                 .Add({.Name = "docs/a.gif", .Data = BytesOf("GIF89a")})
                                                 .Add({.Name = "empty.txt"})
                                                 .Build());
  // The first name holds U+202E, which reverses the direction of what follows: shown raw,
  // "txt.exe" would read as "exe.txt". The second gives its length, 3 + 1 + 8 = 12, because a
  // string made from the literal alone would end at the zero byte after "nul".
  std::string Names = Dir.Write("names.zip", TZipBuilder()
                                                 .Add({.Name = "invoice\xE2\x80\xAEtxt.exe", .Data = BytesOf("1")})
                                                 .Add({.Name = std::string("nul\0name.txt", 12), .Data = BytesOf("2")})
                                                 .Add({.Name = LongName, .Data = BytesOf("3")})
                                                 .Build());
  std::string NotZip = Dir.Write("notes.txt", BytesOf("no archive"));
  // Stays ahead of Apk, which is written into this folder. Given the folder with -r, a touch
  // passes over the signed file with status 0; given the file itself, it ends with status 2.
  std::string Apks = Dir.Folder("apks");
  std::string Apk = Dir.Write("apks/app.apk", SignedApk());
};

}  // namespace

// What the command line answers is what a pipeline can rely on.
TEST(ProgramPipeline, AnswersAPipelineCanRelyOn) {
  // Shared by all rows, so their order counts. Mixed has four entries with a local and a central
  // header each, hence 8 headers in all and 2 for the one entry --only picks. The check against
  // 2001-01-01 finds all 8 would change because an earlier row has set every entry to Epoch.
  TFiles F;
  // 14 November 2023, 22:13:20 UTC: a fixed moment, well away from the 2001-01-01 that the checks
  // ask for.
  const std::string Epoch = "--epoch=1700000000";
  const struct {
    const char* What;
    std::vector<std::string> Arguments;
    int Status;
    // Written as {} it is not compared at all, whereas "" demands that nothing be printed.
    std::optional<std::string> OutIs;  // the whole of stdout
    // Lists a row leaves off are empty and check nothing. They are filled by position, so a row
    // that wants only ErrHas writes {} for the two before it.
    std::vector<std::string> OutHas, OutLacks, ErrHas;
  } Cases[] = {
      {"an empty archive lists as empty", {"list", F.Empty}, 0, ""},
      {"an empty archive in JSON", {"list", "--json", F.Empty}, 0, {}, {"\"entries\": []", "\"result\": 0"}},
      {"an empty archive has nothing to touch", {"touch", Epoch, F.Empty}, 0, {}, {": 0 headers rewritten, 0 kept"}},
      {"an empty archive has nothing to check", {"touch", "--check", Epoch, F.Empty}, 0},
      {"list leaves out what the window does",
       {"list", F.Mixed},
       0,
       {},
       {"readme.txt\n"},
       {"docs" + Sep + "\n", "empty.txt"}},
      {"list --all marks it",
       {"list", "--all", F.Mixed},
       0,
       {},
       {"unlisted docs" + Sep + "\n", "unlisted empty.txt\n", "          readme.txt\n"}},
      {"list --all in JSON",
       {"list", "--all", "--json", F.Mixed},
       0,
       {},
       {"\"name\": \"docs/\",", "\"listed\": false", "\"listed\": true"}},
      {"names as stored in plain output", {"list", F.Mixed}, 0, {}, {" docs" + Sep + "a.gif\n"}},
      {"names as stored in JSON", {"list", "--json", F.Mixed}, 0, {}, {"\"name\": \"docs/a.gif\""}, {"docs\\\\a.gif"}},
      {"--only with \\",
       {"touch", "--only", "docs\\a.gif", "--date", "2012-03-04", F.Mixed},
       0,
       {},
       {": 2 headers rewritten"}},
      {"--only with /",
       {"touch", "--only", "docs/a.gif", "--date", "2012-03-04", F.Mixed},
       0,
       {},
       {": 2 headers rewritten"}},
      {"a listing names its format", {"list", "--json", F.Mixed}, 0, {}, {"{\n  \"format\": 1,\n"}},
      {"a touch names its format",
       {"touch", "--json", Epoch, F.Mixed},
       0,
       {},
       {"{\n  \"format\": 1,\n", "\"rewritten\": 8"}},
      {"a usage error names its format", {"touch", "--json", F.Mixed}, 2, {}, {"\"format\": 1", "\"error\""}},
      {"a check counts what would change",
       {"touch", "--check", "--json", "--date", "2001-01-01", F.Mixed},
       1,
       {},
       {"\"would_rewrite\": 8", "\"would_change\": 8"},
       {"\"rewritten\"", "\"changed\""}},
      {"a dry run counts what would be rewritten",
       {"touch", "--dry-run", "--json", Epoch, F.Mixed},
       0,
       {},
       {"\"would_rewrite\": 8"},
       {"\"rewritten\""}},
      {"--quiet prints nothing", {"touch", "--quiet", "--verbose", Epoch, F.Mixed}, 0, ""},
      {"--quiet prints nothing of a check", {"touch", "--quiet", "--check", "--date", "2001-01-01", F.Mixed}, 1, ""},
      {"--quiet prints errors", {"touch", "--quiet", Epoch, F.NotZip}, 1, "", {}, {}, {"This is not a ZIP archive."}},
      {"--quiet and --json", {"touch", "--quiet", "--json", Epoch, F.Mixed}, 2, {}, {"\"error\""}},
      {"a signed APK named",
       {"touch", Epoch, F.Apk},
       2,
       "",
       {},
       {},
       {"a signed APK; a touch would break its signature"}},
      {"a signed APK met under -r",
       {"touch", "-r", Epoch, F.Apks},
       0,
       "",
       {},
       {},
       {"a signed APK; a touch would break its signature"}},
      {"a signed APK in JSON", {"touch", "--json", Epoch, F.Apk}, 2, {}, {"\"outcome\": \"signed\""}},
      // Read like any archive, and marked as signed.
      {"a signed APK listed", {"list", F.Apk}, 0, {}, {"classes.dex\n"}, {}, {"a signed APK; a touch would break"}},
      {"a signed APK listed in JSON", {"list", "--json", F.Apk}, 0, {}, {"\"signed\": true", "\"result\": 0"}},
      {"invisible characters escaped",
       {"list", F.Names},
       0,
       {},
       {"invoice\\u202etxt.exe\n", "nul\\x00name.txt\n", LongShown},
       {"\xE2\x80\xAE"}},
      {"names whole in JSON", {"list", "--json", F.Names}, 0, {}, {"\"nul\\u0000name.txt\"", "\"" + LongName + "\""}},
      {"names whole in a touch's notes",
       {"touch", "--check", "--date", "2001-01-01", F.Names},
       1,
       {},
       {"would change: nul\\x00name.txt\n", "would change: " + LongShown}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // Read again for each row, so a change is reported under the row that made it and not under
    // those that follow.
    const TBytes ApkBefore = ReadBytes(F.Apk);
    const auto Run = Stampora(C.Arguments);
    EXPECT_EQ(Run.ExitStatus, C.Status) << Run.Out << Run.Err;
    if (C.OutIs) {
      EXPECT_EQ(Run.Out, *C.OutIs);
    }
    for (const auto& Text : C.OutHas) {
      EXPECT_NE(Run.Out.find(Text), std::string::npos) << Text << " in\n" << Run.Out;
    }
    for (const auto& Text : C.OutLacks) {
      EXPECT_EQ(Run.Out.find(Text), std::string::npos) << Text << " in\n" << Run.Out;
    }
    for (const auto& Text : C.ErrHas) {
      EXPECT_NE(Run.Err.find(Text), std::string::npos) << Text << " in\n" << Run.Err;
    }
    // A row with status 0 or 1 and no ErrHas thus also proves that the program was silent on
    // standard error, even for a check that finds differences. Rows with status 2 may print an
    // error they do not spell out.
    if (C.ErrHas.empty() && C.Status != 2) {
      EXPECT_EQ(Run.Err, "");
    }
    // Looks at the second argument alone, so --json has to follow "list" directly for the output
    // to be parsed; the size is tested first to keep the index in range.
    if (C.Arguments.front() == "list" && C.Arguments.size() > 1 && C.Arguments[1] == "--json") {
      EXPECT_TRUE(nlohmann::json::accept(Run.Out));
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both files.
    EXPECT_TRUE(ReadBytes(F.Apk) == ApkBefore);
  }
}
