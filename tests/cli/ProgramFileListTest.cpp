/*
 * Runs the built program with --files-from and checks which archives it changes. TArchives writes
 * the same small archive under several names in a temporary folder, and a test later compares each
 * file with those bytes to see whether it was touched. The lists come from a file or, through a
 * shell pipeline, from standard input.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

namespace {

TBytes SmallArchive() { return TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build(); }

// Archives in a folder and below it; the ones a test touches are told by their bytes.
struct TArchives {
  TTempDir Dir;
  // Add writes these bytes and Touched compares against them, so they must stay the same for the
  // life of the object.
  TBytes Before = SmallArchive();
  std::string Add(const std::string& Name) const { return Dir.Write(Name, Before); }
  bool Touched(const std::string& File) const { return !(ReadBytes(File) == Before); }
};

// Copies by iterators, so NUL separators inside the text are kept.
TBytes TextBytes(const std::string& Text) { return TBytes(Text.begin(), Text.end()); }

#ifdef _WIN32
// Windows allows no line end in a file name, so an ordinary name stands in there.
constexpr const char* LineEndName = "no line end on Windows.zip";
#else
constexpr const char* LineEndName = "line\nend.zip";
#endif

}  // namespace

// Lines or NUL-ended names, with names of spaces and (NUL-ended) of a line's end; a folder
// in the list is walked with -r, and -j touches side by side.
TEST(ProgramFileList, TouchesTheArchivesTheListNames) {
  const struct {
    bool Null;
    std::vector<std::string> Extra;
  } Cases[] = {{false, {}}, {true, {"-j", "2"}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Null ? "NUL" : "lines");
    TArchives A;
    A.Dir.Folder("tree/deep");
    const std::string Spaced = A.Add("with space.zip"), Walked = A.Add("tree/deep/b.jar"), Left = A.Add("left.zip"),
                      Named = A.Add("named.zip");
    // A name with a line end can only be listed when NUL separates the names; the run with lines
    // gets a plain name.
    const std::string Odd = C.Null ? A.Add(LineEndName) : A.Add("plain.zip");
    // Built by count, because a "\0" literal would convert to an empty string.
    const std::string Separator = C.Null ? std::string(1, '\0') : "\n";
    // The doubled separator puts an empty name in the list, which must be skipped without an error
    // or a line of output.
    const std::string List = A.Dir.Write(
        "list", TextBytes(Spaced + Separator + A.Dir.Path("tree") + Separator + Separator + Odd + Separator));
    std::vector<std::string> Arguments = {"touch", "-r", "--date", "2011-02-03", "--files-from", List};
    if (C.Null) Arguments.push_back("--null");
    Arguments.insert(Arguments.end(), C.Extra.begin(), C.Extra.end());
    Arguments.push_back(Named);
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    // One line each for Spaced, Walked, Odd and Named; Walked is reached through the listed folder
    // "tree".
    EXPECT_EQ(Lines(Run.Out).size(), 4u) << Run.Out;
    for (const auto& File : {Spaced, Walked, Odd, Named}) EXPECT_TRUE(A.Touched(File)) << File;
    EXPECT_FALSE(A.Touched(Left));
  }
}

TEST(ProgramFileList, UsageErrors) {
  TArchives A;
  const std::string Archive = A.Add("a.zip");
  const struct {
    std::vector<std::string> Arguments;
    std::string Says;
  } Cases[] = {
      {{"touch", "--now", "-0", Archive}, "stampora: --null requires --files-from"},
      {{"list", "--files-from", A.Dir.Path("no-such-list")},
       "stampora: --files-from " + A.Dir.Path("no-such-list") + ": "},
      {{"touch", "--now"}, "stampora: ARCHIVE is required"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Says);
    const auto Run = Stampora(C.Arguments);
    EXPECT_EQ(Run.ExitStatus, 2);
    // Compares the start of the first line, so the reason after the unreadable list's name is left
    // open.
    EXPECT_EQ(Lines(Run.Err).at(0).rfind(C.Says, 0), 0u) << Run.Err;
    EXPECT_FALSE(A.Touched(Archive));
  }
  // A list with no names is nothing to do.
  const auto Empty = Stampora({"touch", "--now", "--files-from", A.Dir.Write("empty", {})});
  EXPECT_EQ(Empty.ExitStatus, 0) << Empty.Err;
  EXPECT_EQ(Empty.Out, "");
}

#ifndef _WIN32
// find's names, NUL-ended, through a pipe: exactly the .jar files are touched.
TEST(ProgramFileList, FindPrint0Pipeline) {
  // "sh" fills $0, which makes the folder $1 and the program $2. The pipeline's status is that of
  // its last command, the program, so a failure of find would show in Err or in the untouched
  // files.
  TArchives A;
  A.Dir.Folder("build/lib");
  const std::vector<std::string> Jars = {A.Add("build/app.jar"), A.Add("build/lib/with space.jar"),
                                         A.Add("build/lib/line\nend.jar")};
  // "jar.zip" has "jar" in its name but not as its ending, so find must leave it out.
  const std::vector<std::string> Others = {A.Add("build/app.zip"), A.Add("build/lib/jar.zip")};
  const auto Run =
      RunProgram("/bin/sh",
                 {"-c", "find \"$1\" -name '*.jar' -print0 | \"$2\" touch --files-from - -0 --source-date-epoch", "sh",
                  A.Dir.Path("build"), STAMPORA_CLI_PROGRAM},
                 {{"SOURCE_DATE_EPOCH", "1600000000"}});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  for (const auto& Jar : Jars) EXPECT_TRUE(A.Touched(Jar)) << Jar;
  for (const auto& Other : Others) EXPECT_FALSE(A.Touched(Other)) << Other;
}

#endif
