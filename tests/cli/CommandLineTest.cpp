/*
 * Checks ParseCommandLine in process, without starting the program. Parse gives it two string
 * streams and keeps what it wrote beside its result, which is either a filled TCommandLine or an
 * exit status. The tests tell the two apart by the variant's alternative: bad usage and the help
 * and version requests end in a status, while a complete list or touch command ends in a
 * TCommandLine.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "StamporaVersion.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"

namespace {

struct TParsed {
  // The int is the status to exit with when there is no command to run.
  std::variant<TCommandLine, int> Result;
  std::string Out, Err;
};

TParsed Parse(const std::vector<std::string>& Arguments) {
  std::ostringstream Out, Err;
  auto Result = ParseCommandLine(Arguments, Out, Err);
  return {std::move(Result), Out.str(), Err.str()};
}

}  // namespace

TEST(ParseCommandLine, UsageErrorsGiveStatus2AndAHint) {
  // These are missing or unknown words, stamp choices that exclude each other, a repeated --date,
  // and an option of touch given to list. In the row that ends in "--only", "a.zip", the option
  // takes a.zip as its pattern, which leaves no archive.
  const std::vector<std::vector<std::string>> Cases = {
      {},
      {"frobnicate"},
      {"list"},
      {"list", "--frobnicate", "a.zip"},
      {"touch", "--date", "2010-01-02"},
      {"touch", "--now", "--date", "2010-01-02", "a.zip"},
      {"touch", "--now", "--time", "09:00", "a.zip"},
      {"touch", "--epoch", "1", "--source-date-epoch", "a.zip"},
      {"touch", "--from", "f", "--now", "a.zip"},
      {"touch", "--from", "f", "--epoch", "1", "a.zip"},
      {"touch", "--date", "2010-01-02", "--date", "2011-01-01", "a.zip"},
      {"touch", "--date", "a.zip"},
      {"touch", "--now", "--only", "a.zip"},
      {"list", "--date", "2010-01-02", "a.zip"},
  };
  for (const auto& Arguments : Cases) {
    const auto P = Parse(Arguments);
    std::string Shown;
    // The joined arguments name the failing row, since all rows share the same assertions.
    for (const auto& A : Arguments) Shown += A + " ";
    // This has to stop the test on failure: std::get<int> below throws when the variant holds a
    // TCommandLine.
    ASSERT_TRUE(std::holds_alternative<int>(P.Result)) << Shown;
    EXPECT_EQ(std::get<int>(P.Result), esUsage) << Shown;
    EXPECT_NE(P.Err.find("Run with --help for more information."), std::string::npos) << Shown;
    EXPECT_EQ(P.Out, "") << Shown;
  }
}

TEST(ParseCommandLine, HelpAndVersionSucceed) {
  // Shows is a fragment looked for anywhere in the output, so help texts can be reworded around
  // it. STAMPORA_VERSION has to be a string literal, as it is joined to the one before it.
  const struct {
    std::vector<std::string> Arguments;
    const char* Shows;
  } Cases[] = {
      {{"--help"}, "Usage: stampora"},
      {{"--version"}, "stampora " STAMPORA_VERSION},
      {{"list", "--help"}, "--json"},
      {{"touch", "--help"}, "--source-date-epoch"},
  };
  for (const auto& C : Cases) {
    const auto P = Parse(C.Arguments);
    ASSERT_TRUE(std::holds_alternative<int>(P.Result)) << C.Shows;
    EXPECT_EQ(std::get<int>(P.Result), esSuccess);
    EXPECT_NE(P.Out.find(C.Shows), std::string::npos) << P.Out;
  }
}

TEST(ParseCommandLine, List) {
  const auto P = Parse({"list", "a.zip", "--json", "b.zip"});
  // get_if gives null when parsing ended in a status; the assertion then stops the test before
  // Line is used and shows the parser's message.
  const auto* Line = std::get_if<TCommandLine>(&P.Result);
  ASSERT_TRUE(Line) << P.Err;
  EXPECT_EQ(Line->Command, TCommand::List);
  EXPECT_TRUE(Line->Json);
  EXPECT_EQ(Line->Archives, (std::vector<std::string>{"a.zip", "b.zip"}));
}

TEST(ParseCommandLine, Touch) {
  // Options stand before, between and after the archives, and --only comes twice: both lists must
  // keep the order of the command line, with no option's value among the archives.
  const auto P = Parse({"touch", "--only", "a.txt", "--date", "2010-01-02", "--only", "b/*.gif", "x.zip", "--time",
                        "09:05", "--clamp", "--archive-time", "--dry-run", "--dos-only", "--json", "y.zip"});
  const auto* Line = std::get_if<TCommandLine>(&P.Result);
  ASSERT_TRUE(Line) << P.Err;
  EXPECT_EQ(Line->Command, TCommand::Touch);
  EXPECT_EQ(Line->Stamp.Date, "2010-01-02");
  EXPECT_EQ(Line->Stamp.Time, "09:05");
  EXPECT_FALSE(Line->Stamp.Now || Line->Stamp.From || Line->Stamp.Epoch || Line->Stamp.SourceDateEpoch);
  EXPECT_EQ(Line->Only, (std::vector<std::string>{"a.txt", "b/*.gif"}));
  EXPECT_EQ(Line->Archives, (std::vector<std::string>{"x.zip", "y.zip"}));
  EXPECT_TRUE(Line->Clamp && Line->ArchiveTime && Line->DosOnly && Line->Json);
  EXPECT_EQ(Line->Mode, TWriteMode::DryRun);
}

TEST(ParseCommandLine, EachWholeStampChoiceStandsAlone) {
  // Each row sets one of the two member pointers, Flag for a switch or Text for an option with a
  // value, and leaves the other null.
  const struct {
    std::vector<std::string> Arguments;
    bool TStampArguments::*Flag;
    std::optional<std::string> TStampArguments::*Text;
    const char* Value;
  } Cases[] = {
      {{"touch", "--now", "a.zip"}, &TStampArguments::Now, nullptr, nullptr},
      {{"touch", "--source-date-epoch", "a.zip"}, &TStampArguments::SourceDateEpoch, nullptr, nullptr},
      {{"touch", "--from", "lender.txt", "a.zip"}, nullptr, &TStampArguments::From, "lender.txt"},
      {{"touch", "--epoch", "1700000000", "a.zip"}, nullptr, &TStampArguments::Epoch, "1700000000"},
  };
  for (const auto& C : Cases) {
    const auto P = Parse(C.Arguments);
    const auto* Line = std::get_if<TCommandLine>(&P.Result);
    ASSERT_TRUE(Line) << P.Err;
    if (C.Flag) {
      EXPECT_TRUE(Line->Stamp.*C.Flag);
    } else {
      // An option that was never stored is an empty optional, which compares unequal to the text,
      // so this also catches a missing value.
      EXPECT_EQ(Line->Stamp.*C.Text, C.Value);
    }
    EXPECT_EQ(Line->Archives, std::vector<std::string>{"a.zip"});
    // With nothing else asked for, the switches stay off and the mode is a real write.
    EXPECT_FALSE(Line->Clamp || Line->ArchiveTime || Line->DosOnly || Line->Json);
    EXPECT_EQ(Line->Mode, TWriteMode::Write);
  }
}
