#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

// A name may hold anything; on the terminal its control characters show as escapes,
// never as the commands they are to a terminal.
TEST(ProgramOutput, ControlCharactersInNamesShowEscaped) {
  const struct {
    std::string Stored, Shown;
  } Cases[] = {
      {"a\x1b]0;owned\x07.txt", "a\\x1b]0;owned\\x07.txt"},
      {"\x1b[2Jclear.txt", "\\x1b[2Jclear.txt"},
      {"tab\tdel\x7f.txt", "tab\\x09del\\x7f.txt"},
      {"line\nfeed\r.txt", "line\\x0afeed\\x0d.txt"},
  };
  TTempDir Dir;
  TZipBuilder Builder;
  for (const auto& C : Cases) Builder.Add({.Name = C.Stored, .Data = BytesOf("x")});
  const std::string Archive = Dir.Write("c.zip", Builder.Build());
  const auto Run = Stampora({"list", Archive});
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  const auto Shown = Lines(Run.Out);
  ASSERT_EQ(Shown.size(), std::size(Cases)) << Run.Out;
  for (size_t I = 0; I < Shown.size(); ++I) {
    const std::string& Expected = Cases[I].Shown;
    ASSERT_GE(Shown[I].size(), Expected.size());
    EXPECT_EQ(Shown[I].substr(Shown[I].size() - Expected.size()), Expected);
  }
  // JSON has escapes of its own, and they give the stored text back.
  const auto Json = Stampora({"list", "--json", Archive});
  const auto Entries = nlohmann::json::parse(Json.Out)["archives"][0]["entries"];
  for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_EQ(Entries[I]["name"], Cases[I].Stored);
  EXPECT_NE(Json.Out.find("\\u001b"), std::string::npos);
}

#ifndef _WIN32
// Output that cannot be written is a failure, not a success with nothing to show.
TEST(ProgramOutput, AFailedWriteOfStandardOutputFails) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("a.zip", TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build());
  const std::string ErrFile = Dir.Path("err.txt");
  for (const std::string Command : {"list", "list --json", "touch --dry-run --now"}) {
    SCOPED_TRACE(Command);
    const std::string Line =
        std::string(STAMPORA_CLI_PROGRAM) + " " + Command + " '" + Archive + "' >/dev/full 2>'" + ErrFile + "'";
    const int Status = std::system(Line.c_str());
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 1);
    const TBytes Err = ReadBytes(ErrFile);
    EXPECT_EQ(std::string(Err.begin(), Err.end()), "stampora: standard output cannot be written\n");
  }
}
#endif

#ifndef _WIN32
namespace {

// What `stampora touch --now ARGUMENTS` shows on standard error when it is a terminal (the
// pseudo-terminal of script(1)); standard output goes elsewhere.
std::string OnTerminal(const std::string& Arguments) {
  const std::string Command =
      "script -qec \"" + std::string(STAMPORA_CLI_PROGRAM) + " touch --now " + Arguments + " >/dev/null\" /dev/null";
  std::string Shown;
  FILE* Pipe = popen(Command.c_str(), "r");
  for (char Buffer[256]; size_t Got = std::fread(Buffer, 1, sizeof Buffer, Pipe);) Shown.append(Buffer, Got);
  pclose(Pipe);
  return Shown;
}

}  // namespace

// Progress goes to standard error only when it is a terminal, and never with --json or
// --quiet.
TEST(ProgramOutput, ProgressOnlyOnATerminal) {
  TTempDir Dir;
  const TBytes Zip = TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build();
  std::string Archives;
  for (const char* Name : {"1.zip", "2.zip", "3.zip"}) Archives += " '" + Dir.Write(Name, Zip) + "'";
  const std::string Shown = OnTerminal(Archives);
  for (const char* Step : {"1/3 archives", "2/3 archives", "3/3 archives"})
    EXPECT_NE(Shown.find(Step), std::string::npos) << Shown;
  // The line is blanked out at the end, so that the shell's prompt starts clean.
  EXPECT_NE(Shown.rfind("\r            \r"), std::string::npos) << Shown;
  EXPECT_EQ(OnTerminal("--quiet" + Archives), "");
  EXPECT_EQ(OnTerminal("--json" + Archives), "");
}

// One large archive shows how far its two walks have come.
TEST(ProgramOutput, ProgressWithinALargeArchive) {
  TTempDir Dir;
  TZipBuilder Builder;
  for (int I = 0; I < 20000; ++I) Builder.Add({.Name = "f" + std::to_string(I), .Data = BytesOf("x")});
  const std::string Shown = OnTerminal("'" + Dir.Write("large.zip", Builder.Build()) + "'");
  EXPECT_NE(Shown.find("%"), std::string::npos) << Shown;
  EXPECT_EQ(Shown.find("archives"), std::string::npos) << Shown;
}
#endif
