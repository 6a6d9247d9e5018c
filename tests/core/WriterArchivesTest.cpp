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
  // The reference has names with forward slashes and the scanner lists backslashes, so "a/b" has
  // to match "a\b".
  EXPECT_EQ(E.FileName, ReplaceString(R.Name, "/", "\\"));
  EXPECT_EQ(E.Size, R.Size) << R.Name;
  EXPECT_EQ(E.PackedSize, R.PackedSize) << R.Name;
  EXPECT_EQ(E.Method, R.Method) << R.Name;
  EXPECT_EQ(E.FileDate, R.Stamp) << R.Name;
}

}  // namespace

TEST(WriterArchives, ScannerListsWhatTheWritersWrote) {
  // bsdtar, jar and zip to a pipe write data descriptors; zip -fz writes ZIP64 sizes.
  for (const char* Archive : {"infozip.zip", "infozip-extra.zip", "python.zip", "7z.zip",
                              "bsdtar.zip", "jar.zip", "zip64.zip", "zip64-pipe.zip"}) {
    SCOPED_TRACE(Archive);
    const auto Reference = ListedReference(Archive);
    ASSERT_FALSE(Reference.empty());
    TEntryList List;
    ASSERT_EQ(ReadZIPFile(FixturePath(Archive), List), 0);
    ASSERT_EQ(List.size(), Reference.size());
    for (size_t I = 0; I < List.size(); ++I) ExpectSame(List[I], Reference[I]);
  }
}
