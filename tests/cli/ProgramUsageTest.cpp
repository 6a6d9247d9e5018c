/*
 * Runs the program through Stampora() with argument lists and environment changes, and checks its
 * exit status, its output and its error text when a word, a path or a setting is wrong or unusual.
 * Usage errors and an unknown code page end in status 2, a path that is not there in 1, and a mere
 * warning or a pattern without a match in 0. Tests that need an archive write a small one into a
 * temporary folder first. Those that change the environment are built only where _WIN32 is not
 * defined.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "touch/MessageTexts.h"

namespace {

// One entry is enough, but its name matters: the test with --only=-x relies on a.txt not matching.
TBytes SmallArchive() { return TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build(); }

}  // namespace

// A usage error names the program and the bad word, points to --help, writes nothing, and
// with --json also answers in JSON.
TEST(ProgramUsage, ErrorsNameTheWordAndTouchNothing) {
  const struct {
    std::vector<std::string> Arguments;  // the archive follows
    // Compared as the start of the first error line, so a case may stop before the details, as
    // "stampora: --jobs: " does.
    std::string Says;
  } Cases[] = {
      {{"touch", "--date", "2010-01-02", "--only", "--dry-run"},
       "stampora: option '--only' needs a value, and '--dry-run' is not one"},
      {{"touch", "--only", "-x", "--now"}, "stampora: option '--only' needs a value, and '-x' is not one"},
      {{"touch", "--now", "-j", "--dry-run"}, "stampora: option '-j' needs a value"},
      {{"touch", "--now", "--bogus"}, "stampora: unknown option '--bogus'"},
      {{"list", "--bogus"}, "stampora: unknown option '--bogus'"},
      {{"frobnicate"}, "stampora: unknown command 'frobnicate'"},
      {{"touch", "--now", "-j", "0"}, "stampora: --jobs: "},
      {{"touch", "--date", "2010-02-30"}, "stampora: --date: '2010-02-30' is no day of the calendar"},
      {{"touch", "--now", "--any-file"}, "stampora: --any-file requires --recursive"},
  };
  for (const bool Json : {false, true}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.Says + (Json ? " (json)" : ""));
      // A new folder and archive for each case, so that a case that did write could not spoil the
      // comparison of the next.
      TTempDir Dir;
      const TBytes Before = SmallArchive();
      const std::string Archive = Dir.Write("a.zip", Before);
      std::vector<std::string> Arguments = C.Arguments;
      // Right behind the command word, so that the words under test keep their neighbours: touch
      // --now --bogus becomes touch --json --now --bogus. Each case has at least one word, which
      // keeps begin() + 1 in range.
      if (Json) Arguments.insert(Arguments.begin() + 1, "--json");
      Arguments.push_back(Archive);
      const auto Run = Stampora(Arguments);
      EXPECT_EQ(Run.ExitStatus, 2);
      const auto Shown = Lines(Run.Err);
      ASSERT_EQ(Shown.size(), 2u) << Run.Err;
      EXPECT_EQ(Shown[0].rfind(C.Says, 0), 0u) << Shown[0];
      EXPECT_EQ(Shown[1], "Run with --help for more information.");
      if (Json) {
        const auto Document = nlohmann::json::parse(Run.Out);
        // The JSON error is the first line without the program's name; the pointer to --help is
        // not part of it.
        EXPECT_EQ("stampora: " + Document["error"].get<std::string>(), Shown[0]);
      } else {
        EXPECT_EQ(Run.Out, "");
      }
      EXPECT_TRUE(ReadBytes(Archive) == Before);
    }
  }
}

// The table above refuses "--only -x" as two words; joined by the equals sign, -x is taken as the
// pattern. That it matches nothing is told on the error stream but is no failure.
TEST(ProgramUsage, ADashValueOnPurposeIsWrittenWithAnEqualsSign) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("a.zip", SmallArchive());
  const auto Run = Stampora({"touch", "--only=-x", "--now", Archive});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "stampora: " + Archive + ": no entry matches -x\n");
}

// Windows programs often take "/x" as an option; here it is always a path.
TEST(ProgramUsage, ASlashStartsAPath) {
  // Status 1 and not 2 shows that the word was looked up as a file and not refused as an option.
  // The test needs a system on which none of these paths exists.
  for (const std::string Word : {"/help", "/json", "/no/such.zip"}) {
    SCOPED_TRACE(Word);
    const auto Run = Stampora({"list", Word});
    EXPECT_EQ(Run.ExitStatus, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, MessageLine(TArchiveMessage::NotFound, Word) + "\n");
  }
}

#ifndef _WIN32
// Only POSIX reads the code pages from the environment.
TEST(ProgramUsage, AnUnknownCodePageIsAnError) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("a.zip", SmallArchive());
  for (const bool Json : {false, true}) {
    // Without JSON the place is filled by -r, which has no bearing on the error expected here.
    const auto Run = Stampora({"list", Json ? "--json" : "-r", Archive}, {{"STAMPORA_OEM_CODEPAGE", "NO-SUCH-PAGE"}});
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_EQ(Lines(Run.Err).at(0), "stampora: STAMPORA_OEM_CODEPAGE=NO-SUCH-PAGE: no such code page");
    EXPECT_EQ(
        Run.Out,
        Json ? "{\n  \"format\": 1,\n  \"error\": \"STAMPORA_OEM_CODEPAGE=NO-SUCH-PAGE: no such code page\"\n}\n" : "");
  }
  // The page is accepted with the CP prefix and as a bare number.
  for (const char* Known : {"CP850", "850"})
    EXPECT_EQ(Stampora({"list", Archive}, {{"STAMPORA_OEM_CODEPAGE", Known}}).ExitStatus, 0) << Known;
}

// A zone whose rules are missing is named when local time is used; zones written out or
// found are not.
TEST(ProgramUsage, AMissingZoneIsNamed) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("a.zip", SmallArchive());
  // Stays empty: TZDIR pointing here hides the system's own zone files.
  const TTempDir NoZones;
  const struct {
    const char* Zone;
    bool ZoneFiles;
    bool Warned;
  } Cases[] = {
      {"Europe/Berlin", true, false},  {"Europe/Berlin", false, true},
      {":Europe/Berlin", false, true}, {"No/Such_Zone", true, true},
      {"EST5EDT", false, false},       {"<+03>-3", false, false},
      {"UTC", false, false},           {"", false, false},
  };
  // A bare name needs its file, with or without the leading colon, while EST5EDT and <+03>-3 carry
  // their rules in the text and work without files. The first row needs a system that has
  // Europe/Berlin installed.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Zone);
    std::vector<TEnvironmentChange> Environment = {{"TZ", C.Zone}};
    if (!C.ZoneFiles) Environment.push_back({"TZDIR", NoZones.Path("")});
    // With -q the report is silent, so the error stream holds the warning or nothing.
    const auto Run = Stampora({"touch", "--date", "2011-02-03", "-q", Archive}, Environment);
    EXPECT_EQ(Run.ExitStatus, 0);
    EXPECT_EQ(Run.Err, C.Warned ? "stampora: warning: TZ=" + std::string(C.Zone) +
                                      ": the rules of this zone are not on this system; local time counts as UTC\n"
                                : "");
  }
  // A listing, an epoch's touch and a touch of the DOS stamps alone meet no zone.
  const std::vector<TEnvironmentChange> Missing = {
      {"TZ", "Europe/Berlin"}, {"TZDIR", NoZones.Path("")}, {"SOURCE_DATE_EPOCH", "1700000000"}};
  // SOURCE_DATE_EPOCH is set for all four runs, but only the third asks for it.
  for (const std::vector<std::string>& Arguments : {std::vector<std::string>{"list", Archive},
                                                    {"touch", "--epoch", "1700000000", "-q", Archive},
                                                    {"touch", "--source-date-epoch", "--archive-time", "-q", Archive},
                                                    {"touch", "--date", "2011-02-03", "--dos-only", "-q", Archive}}) {
    const auto Run = Stampora(Arguments, Missing);
    EXPECT_EQ(Run.ExitStatus, 0) << Arguments[1];
    EXPECT_EQ(Run.Err, "") << Arguments[1];
  }
}
#endif
