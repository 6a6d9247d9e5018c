#include "cli/ArchiveTree.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>

#include "archive/ZipBasedFormats.h"
#include "cli/SideBySide.h"
#include "cli/TerminalText.h"
#include "platform/Utf8Path.h"

namespace fs = std::filesystem;

namespace {

// A local header first, or the end record of an archive with no entries.
bool StartsAsZip(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  char Head[4] = {};
  if (!In.read(Head, sizeof Head)) return false;
  return std::memcmp(Head, "PK\3\4", 4) == 0 || std::memcmp(Head, "PK\5\6", 4) == 0;
}

struct TWalk {
  const TCommandLine& Line;
  std::ostream& Err;
  std::vector<std::string> Found;
  bool Complete = true;
  std::set<fs::path> Visited;  // with links followed, the folders seen, so that no loop goes on
};

// A file the walk met, to be looked into: by extension, or with AnyFile every one.
void Consider(TWalk& Walk, const fs::path& File) {
  std::string Name = Utf8Of(File);
  if (Walk.Line.AnyFile || HasZipBasedExtension(Name)) Walk.Found.push_back(std::move(Name));
}

// The candidates that start as ZIP archives, in their order; the first bytes of many
// small files are read side by side.
std::vector<std::string> ZipFiles(const TWalk& Walk, const std::vector<std::string>& Candidates) {
  std::vector<char> IsZip(Candidates.size());
  std::vector<std::string> Found;
  RunSideBySide(
      Candidates.size(), Walk.Line.Jobs, std::vector<size_t>(Candidates.size(), Candidates.size()),
      [&](size_t I) { IsZip[I] = StartsAsZip(PathOf(Candidates[I])); },
      [&](size_t I) {
        if (IsZip[I]) Found.push_back(Candidates[I]);
        else if (!Walk.Line.AnyFile)
          Walk.Err << "stampora: " << EscapeControls(Candidates[I]) << ": not a ZIP archive; left as it is\n";
      });
  return Found;
}

void WalkFolder(TWalk& Walk, const fs::path& Folder) {
  std::error_code Error;
  if (Walk.Line.FollowLinks && !Walk.Visited.insert(fs::canonical(Folder, Error)).second) return;
  std::vector<fs::directory_entry> Entries;
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) Entries.push_back(*It);
  if (Error) {
    Walk.Err << "stampora: " << EscapeControls(Utf8Of(Folder)) << ": the folder cannot be read (" << Error.message()
             << ")\n";
    Walk.Complete = false;
  }
  for (const auto& Entry : Entries) {
    if (!Walk.Line.FollowLinks && Entry.is_symlink(Error)) continue;
    if (Entry.is_directory(Error)) WalkFolder(Walk, Entry.path());
    else if (Entry.is_regular_file(Error)) Consider(Walk, Entry.path());
  }
}

}  // namespace

TArchiveSet FindArchives(const TCommandLine& Line, std::ostream& Err) {
  if (!Line.Recursive) return {Line.Archives, std::vector<bool>(Line.Archives.size())};
  TWalk Walk{Line, Err};
  std::vector<std::string> Archives;
  std::vector<bool> FoundInFolder;
  for (const std::string& Argument : Line.Archives) {
    std::error_code Error;
    if (!fs::is_directory(PathOf(Argument), Error)) {
      Archives.push_back(Argument);
      FoundInFolder.push_back(false);
      continue;
    }
    Walk.Found.clear();
    WalkFolder(Walk, PathOf(Argument));
    // The same order on every run, whatever order the file system lists in.
    std::sort(Walk.Found.begin(), Walk.Found.end());
    const std::vector<std::string> Found = ZipFiles(Walk, Walk.Found);
    Archives.insert(Archives.end(), Found.begin(), Found.end());
    FoundInFolder.resize(Archives.size(), true);
  }
  return {Archives, FoundInFolder, Walk.Complete};
}
