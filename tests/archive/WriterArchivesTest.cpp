/*
 * Compares what ReadZIPFile lists with what is known of each archive's content. The fixture
 * archives are read in place, while the one from DosNamesArchive is first written to a temporary
 * folder. One test looks at names alone; the other pairs entries with references by position, so
 * both must come in the same order.
 */
#include <gtest/gtest.h>

#include "archive/Archives.h"
#include "archive/StrFuncs.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriterReference.h"

namespace {

// The entries the scanner's listing test passes.
std::vector<TReference> ListedReference(const std::string& Archive) {
  std::vector<TReference> Result;
  for (const TReference& R : WriterReference(Archive))
    if (R.Listed()) Result.push_back(R);
  return Result;
}

void ExpectSame(const TZIPFile& E, const TReference& R) {
  // Listed names have "\" where the reference has "/": "docs/a.txt" is expected as "docs\a.txt".
  EXPECT_EQ(E.FileName, ReplaceString(R.Name, "/", "\\"));
  EXPECT_EQ(E.Size, R.Size) << R.Name;
  EXPECT_EQ(E.PackedSize, R.PackedSize) << R.Name;
  EXPECT_EQ(E.Method, R.Method) << R.Name;
  EXPECT_EQ(E.FileDate, R.Stamp) << R.Name;
}

}  // namespace

TEST(WriterArchives, NamesBeyondAsciiListAsWritten) {
  for (const std::string& Archive : NameArchives) {
    TEntryList List;
    ASSERT_EQ(ReadZIPFile(FixturePath(Archive), List), TReadResult::OK) << Archive;
    std::vector<std::string> Listed;
    for (const TZIPFile& E : List) Listed.push_back(E.FileName);
    EXPECT_EQ(FileNamesOf(Listed), NamesBeyondAscii) << Archive;
  }
  TTempDir Dir;
  TEntryList List;
  ASSERT_EQ(ReadZIPFile(Dir.Write("dos.zip", DosNamesArchive()), List), TReadResult::OK);
  // The loop below indexes both lists by position, so a difference in length has to end the test
  // first.
  ASSERT_EQ(List.size(), DosNames.size());
  for (size_t I = 0; I < List.size(); ++I) EXPECT_EQ(List[I].FileName, DosNames[I]);
}

TEST(WriterArchives, ScannerListsWhatTheWritersWrote) {
  // bsdtar, jar and zip to a pipe write data descriptors; zip -fz writes ZIP64 sizes.
  for (const char* Archive : {"infozip.zip", "infozip-extra.zip", "python.zip", "7z.zip", "bsdtar.zip", "jar.zip",
                              "zip64.zip", "zip64-pipe.zip"}) {
    SCOPED_TRACE(Archive);
    const auto Reference = ListedReference(Archive);
    // Without this, an empty reference and an empty listing would agree and nothing would be
    // compared.
    ASSERT_FALSE(Reference.empty());
    TEntryList List;
    ASSERT_EQ(ReadZIPFile(FixturePath(Archive), List), TReadResult::OK);
    ASSERT_EQ(List.size(), Reference.size());
    for (size_t I = 0; I < List.size(); ++I) ExpectSame(List[I], Reference[I]);
  }
}
