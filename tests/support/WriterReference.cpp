/*
 * Loads a fixture's stored listing, one entry per line, into records, and supplies the names,
 * archives and folders that tests of names beyond ASCII work with. The name tables pair up by
 * position in their archive: what DosNamesArchive stores as CP437 bytes, DosNames gives as UTF-8
 * with backslashes.
 */
#include "tests/support/WriterReference.h"

#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

std::vector<TReference> WriterReference(const std::string& Archive) {
  std::ifstream In(FixturePath(Archive + ".expected"));
  std::vector<TReference> Result;
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream Fields(Line);
    TReference R;
    std::string Stamp;
    // The name ends at the tab, so spaces in it survive; the fields after it split at white space.
    // The stamp goes through text because it is hexadecimal.
    std::getline(Fields, R.Name, '\t');
    Fields >> R.Size >> R.PackedSize >> R.Method >> Stamp >> R.Flags >> R.Crc;
    R.Stamp = static_cast<uint32_t>(std::stoul(Stamp, nullptr, 16));
    Result.push_back(R);
  }
  return Result;
}

const std::vector<std::string> NameArchives = {"names-python.zip", "names-infozip.zip", "names-7z.zip",
                                               "names-bsdtar.zip", "names-jar.zip"};
const std::vector<std::string> NamesBeyondAscii = {"café.txt", "Ελληνικά\\άλφα.txt", "Кириллица.txt",
                                                   "日本語\\ファイル.txt"};

// The second name's literal is split after \xE1, or the escape would take the following "e" as
// another hex digit.
TBytes DosNamesArchive() {
  return TZipBuilder()
      .Add({.Name = "\xC9\xCD\xCD\xBB box.txt", .Data = BytesOf("b")})
      .Add({.Name = "M\x81ller/Stra\xE1"
                    "e \x84\x94.txt",
            .Data = BytesOf("m")})
      .Build();
}
const std::vector<std::string> DosNames = {"╔══╗ box.txt", "Müller\\Straße äö.txt"};

std::vector<std::string> FileNamesOf(const std::vector<std::string>& Listed) {
  std::vector<std::string> Files;
  for (const std::string& Name : Listed)
    if (!Name.ends_with("\\") && !Name.starts_with("META-INF\\")) Files.push_back(Name);
  return Files;
}

std::vector<std::string> ForeignFolders() { return {"Архив", "書類"}; }

std::vector<std::string> LongAndForeignFolders() {
  // Three parts of 100 and two separators make 302 characters, past 260, while each part stays a
  // valid folder name.
  const std::string Part(100, 'd');
  std::vector<std::string> Folders = ForeignFolders();
  Folders.push_back(Part + "/" + Part + "/" + Part);
  return Folders;
}
