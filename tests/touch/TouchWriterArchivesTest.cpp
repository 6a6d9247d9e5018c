#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TempDir.h"
#include "tests/support/DateTimes.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/WriterReference.h"

namespace {

std::string Copy(const TTempDir& Dir, const std::string& Archive) {
  return Dir.Write(Archive, ReadBytes(FixturePath(Archive)));
}

// Every local and every central header: a touch of all entries takes those the list does
// not show too.
std::string AllCandidates(const std::string& Archive) {
  const auto Reference = WriterReference(Archive);
  std::string Local, Central;
  for (size_t I = 0; I < Reference.size(); ++I) {
    Local.append("L").append(std::to_string(I)).append(" ");
    Central.append("C").append(std::to_string(I)).append(" ");
  }
  std::string All = Local + Central;
  if (!All.empty()) All.pop_back();
  return All;
}

}  // namespace

TEST(TouchWriterArchives, EveryCandidateTouchedAndTheDataIntact) {
  const TStampParts Choices[] = {DateOnly(2012, 3, 4), TimeOnly(8, 7, 6), DateAndTime(2015, 5, 5, 5, 5, 5)};
  for (const char* Archive : {"infozip.zip", "infozip-extra.zip", "python.zip", "7z.zip", "bsdtar.zip", "jar.zip",
                              "zip64.zip", "zip64-pipe.zip"}) {
    const std::string Expected = AllCandidates(Archive);
    for (const TStampParts& Options : Choices) {
      SCOPED_TRACE(Archive + std::string(Options.ModifyDate ? " date" : "") + (Options.ModifyTime ? " time" : ""));
      TTempDir Dir;
      const std::string Path = Copy(Dir, Archive);
      const auto Check = TouchAndCheck(Path, Options);
      EXPECT_EQ(Check.Result.Outcome, TTouchOutcome::Completed);
      EXPECT_EQ(Check.Changed, Expected);
      EXPECT_EQ(Check.Result.Rewritten, std::count(Expected.begin(), Expected.end(), ' ') + 1u);
      EXPECT_EQ(Check.Result.Kept, 0u);
#ifndef _WIN32
      // unzip cannot read zip's own ZIP64 output to a pipe (an offset marker without a ZIP64
      // end record), touched or not.
      if (UnzipTestPasses(FixturePath(Archive))) {
        EXPECT_TRUE(UnzipTestPasses(Path));
      }
#endif
    }
  }
}

TEST(TouchWriterArchives, EncryptedEntriesStillDecrypt) {
  // infozip-crypto.zip has data descriptors, so its password check byte is the high byte
  // of the time: readme.txt at 14:22:36 (0x72, as 14:20 has), Makefile at 23:59:58 (0xBF).
  // 7z-crypto.zip has none: its check byte comes from the CRC.
  struct TCase {
    const char* Archive;
    TStampParts Options;
    std::string Changed;
    size_t Rewritten, Kept;
  } Cases[] = {
      {"infozip-crypto.zip", DateOnly(2012, 3, 4), "L0 L1 C0 C1", 4, 0},
      {"infozip-crypto.zip", TimeOnly(14, 20, 0), "L0 C0", 2, 2},
      {"infozip-crypto.zip", TimeOnly(9, 5, 7), "", 0, 4},
      {"7z-crypto.zip", TimeOnly(9, 5, 7), "L0 L1 C0 C1", 4, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Archive + std::string(C.Options.ModifyDate ? " date" : " time"));
    TTempDir Dir;
    const std::string Path = Copy(Dir, C.Archive);
    const auto Check = TouchAndCheck(Path, C.Options);
    EXPECT_EQ(Check.Result.Outcome, TTouchOutcome::Completed);
    EXPECT_EQ(Check.Changed, C.Changed);
    EXPECT_EQ(Check.Result.Rewritten, C.Rewritten);
    EXPECT_EQ(Check.Result.Kept, C.Kept);
#ifndef _WIN32
    EXPECT_TRUE(UnzipTestPasses(Path, "secret"));
#endif
  }
}

#ifndef _WIN32
TEST(TouchWriterArchives, AnotherHighTimeByteWouldLoseThePassword) {
  // The fault the rule above prevents, shown on the fixture itself.
  TTempDir Dir;
  const std::string Path = Copy(Dir, "infozip-crypto.zip");
  TBytes Bytes = ReadBytes(Path);
  Bytes[StampSites(Bytes).front().Offset + 1] ^= 0x08;
  WriteBytes(Path, Bytes);
  EXPECT_FALSE(UnzipTestPasses(Path, "secret"));
}
#endif
