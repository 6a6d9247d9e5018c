#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriterReference.h"
#include "tests/support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

// A build's output: archives by three writers under three extensions at three depths, a
// .jar that is no archive, a text file, and (where links can be made) a link to an archive.
struct TBuildTree {
  TTempDir Dir;
  std::string Root = Dir.Path("dist");
  std::vector<std::string> Archives, Others;

  TBuildTree() {
    fs::create_directories(Root + "/lib/python/deep");
    Archives = {Put("app.jar", ReadBytes(FixturePath("jar.zip"))),
                Put("lib/python/deep/report.docx", ReadBytes(FixturePath("infozip-extra.zip"))),
                Put("lib/tool.whl", ReadBytes(FixturePath("python.zip")))};
    Others = {Put("broken.jar", BytesOf("not an archive at all")), Put("notes.txt", BytesOf("text"))};
  }
  // The file's name as a walk of Root names it: each folder joined on as the system joins.
  std::string Put(const std::string& Name, const TBytes& Bytes) const {
    fs::path Path = Root;
    for (size_t Start = 0, Slash; Start <= Name.size(); Start = Slash + 1) {
      Slash = std::min(Name.find('/', Start), Name.size());
      Path /= Name.substr(Start, Slash - Start);
    }
    WriteBytes(Path.string(), Bytes);
    return Path.string();
  }
  std::vector<TBytes> Contents(const std::vector<std::string>& Files) const {
    std::vector<TBytes> Result;
    for (const auto& F : Files) Result.push_back(ReadBytes(F));
    return Result;
  }
};

std::string NotZip(const std::string& File) { return "stampora: " + File + ": not a ZIP archive; left as it is\n"; }

}  // namespace

TEST(ProgramTree, TouchWalksAFolderForTheZipBasedFiles) {
  TBuildTree Tree;
  const auto ArchivesBefore = Tree.Contents(Tree.Archives);
  const auto OthersBefore = Tree.Contents(Tree.Others);
  const auto Run = Stampora({"touch", "-r", "--date", "2012-03-04", Tree.Root});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(Run.Err, NotZip(Tree.Others[0]));
  const auto Shown = Lines(Run.Out);
  ASSERT_EQ(Shown.size(), 3u) << Run.Out;
  for (size_t I = 0; I < 3; ++I) {
    EXPECT_EQ(Shown[I].rfind(Tree.Archives[I] + ": ", 0), 0u) << Shown[I];
    const TBytes After = ReadBytes(Tree.Archives[I]);
    EXPECT_EQ(After.size(), ArchivesBefore[I].size());
    EXPECT_FALSE(After == ArchivesBefore[I]) << Tree.Archives[I];
  }
  EXPECT_TRUE(Tree.Contents(Tree.Others) == OthersBefore);

  // The gate after the build: as asked, 0; another date, 1 with the entries named; an
  // archive that cannot be read, 2. None of them writes.
  const auto Touched = Tree.Contents(Tree.Archives);
  const auto Check = [&](const char* Date, const std::vector<std::string>& More = {}) {
    std::vector<std::string> Arguments = {"touch", "--check", "-r", "--date", Date, Tree.Root};
    Arguments.insert(Arguments.end(), More.begin(), More.end());
    const auto Run = Stampora(Arguments);
    EXPECT_TRUE(Tree.Contents(Tree.Archives) == Touched);
    return Run;
  };
  const auto Same = Check("2012-03-04");
  EXPECT_EQ(Same.ExitStatus, 0) << Same.Out << Same.Err;
  EXPECT_EQ(Lines(Same.Out).size(), 3u) << Same.Out;
  EXPECT_EQ(Same.Out.find("would change:"), std::string::npos) << Same.Out;
  const auto Other = Check("2012-03-05");
  EXPECT_EQ(Other.ExitStatus, 1);
#ifdef _WIN32
  EXPECT_NE(Other.Out.find("  would change: META-INF\\MANIFEST.MF\n"), std::string::npos) << Other.Out;
#else
  EXPECT_NE(Other.Out.find("  would change: META-INF/MANIFEST.MF\n"), std::string::npos) << Other.Out;
#endif
  const auto Json = Check("2012-03-05", {"--json"});
  EXPECT_EQ(Json.ExitStatus, 1);
  const auto Document = nlohmann::json::parse(Json.Out);
  EXPECT_EQ(Document["check"], true);
  for (const auto& Archive : Document["archives"]) {
    // What would change, under its own name: a check writes nothing.
    EXPECT_FALSE(Archive.contains("changed"));
    EXPECT_GT(Archive["would_change"], 0);
    EXPECT_EQ(Archive["entries"].size(), Archive["would_change"].get<size_t>())
        << Archive["archive"];  // one per header
  }
  const auto Broken = Check("2012-03-04", {Tree.Others[0]});
  EXPECT_EQ(Broken.ExitStatus, 2);
}

TEST(ProgramTree, ChoosesFilesByExtensionOrBySignature) {
  TBuildTree Tree;
  const std::string Hidden = Tree.Put("lib/data.bin", ReadBytes(FixturePath("7z.zip")));
  const std::string Upper = Tree.Put("lib/SHOUT.ZIP", ReadBytes(FixturePath("7z.zip")));
  struct {
    std::vector<std::string> Options;
    std::vector<std::string> Listed;
    std::string Err;
  } Cases[] = {
      {{"-r"}, {Tree.Archives[0], Tree.Archives[1], Upper, Tree.Archives[2]}, NotZip(Tree.Others[0])},
      {{"-r", "--any-file"}, {Tree.Archives[0], Hidden, Tree.Archives[1], Upper, Tree.Archives[2]}, ""},
  };
  for (auto& C : Cases) {
    // In order of their names, whatever order the file system keeps.
    std::sort(C.Listed.begin(), C.Listed.end());
    SCOPED_TRACE(C.Options.size());
    std::vector<std::string> Arguments = {"list", "--json"};
    Arguments.insert(Arguments.end(), C.Options.begin(), C.Options.end());
    Arguments.push_back(Tree.Root);
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(Run.Err, C.Err);
    const auto Document = nlohmann::json::parse(Run.Out);
    std::vector<std::string> Listed;
    for (const auto& A : Document["archives"]) Listed.push_back(A["archive"]);
    EXPECT_EQ(Listed, C.Listed);
  }
}

#ifndef _WIN32
TEST(ProgramTree, LinksAreFollowedOnlyWhenAsked) {
  TBuildTree Tree;
  fs::create_directory_symlink(Tree.Root + "/lib", Tree.Root + "/lib/python/up");
  fs::create_symlink(Tree.Archives[0], Tree.Root + "/zlink.jar");
  const auto Count = [&](std::vector<std::string> Arguments) {
    Arguments.push_back(Tree.Root);
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    return nlohmann::json::parse(Run.Out)["archives"].size();
  };
  EXPECT_EQ(Count({"list", "--json", "-r"}), 3u);
  // The link back up is walked once, not round and round.
  EXPECT_EQ(Count({"list", "--json", "-r", "--follow-links"}), 4u);
}
#endif

// Side by side or one by one, the records come in the same order, failures in their place,
// and the status is the worst of all.
TEST(ProgramTree, WorkersKeepTheOrder) {
  TTempDir Dir;
  const std::string Root = Dir.Path("many");
  fs::create_directories(Root);
  const TBytes Zip = TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Add({.Name = "b.txt"}).Build();
  for (int I = 0; I < 40; ++I) {
    TBytes Bytes = Zip;
    if (I == 17) Bytes.resize(35);  // damaged: cut inside its first entry
    WriteBytes(Root + "/" + std::to_string(100 + I) + ".zip", Bytes);
  }
  const auto Run = [&](const char* Jobs) { return Stampora({"touch", "--dry-run", "--now", "-r", "-j", Jobs, Root}); };
  const auto One = Run("1");
  EXPECT_EQ(One.ExitStatus, 1);
  EXPECT_EQ(Lines(One.Out).size(), 39u);
  EXPECT_EQ(Lines(One.Err).size(), 1u) << One.Err;  // the message, on one line
  for (const char* Jobs : {"4", "16"}) {
    const auto Many = Run(Jobs);
    EXPECT_EQ(Many.ExitStatus, One.ExitStatus);
    EXPECT_EQ(Many.Out, One.Out);
    EXPECT_EQ(Many.Err, One.Err);
  }
}

// Folders whose names no single-byte code page holds together: the walk finds the
// archives in them and names them as they are. (The runtime's folder listing on Windows
// stops at MAX_PATH.)
TEST(ProgramTree, FoldersOfAnyNameAreWalked) {
  TTempDir Dir;
  std::vector<std::string> Archives;
  for (const std::string& Folder : ForeignFolders()) {
    Dir.Folder("tree/" + Folder);
    Archives.push_back(Dir.Write("tree/" + Folder + "/a.zip", ReadBytes(FixturePath("python.zip"))));
  }
  std::sort(Archives.begin(), Archives.end());
  const auto Run = Stampora({"touch", "-r", "--dry-run", "--date", "2012-03-04", Dir.Path("tree")});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  std::vector<std::string> Named;
  for (const std::string& Line : Lines(Run.Out)) Named.push_back(Line.substr(0, Line.find(": ")));
  std::sort(Named.begin(), Named.end());
  EXPECT_EQ(Named, Archives) << Run.Out;
}
