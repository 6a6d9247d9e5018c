#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "archive/Archives.h"
#include "platform/CodePage.h"
#include "tests/support/HeldFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ZipBuilder.h"
#include "touch/MessageTexts.h"

namespace {

TProgramRun Stampora(const std::vector<std::string>& Arguments,
                     const std::vector<TEnvironmentChange>& Environment = {}) {
  return RunProgram(STAMPORA_CLI_PROGRAM, Arguments, Environment);
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) Result.push_back(Line);
  return Result;
}

// A stamp written out from its bits, independently of the program's own formatting.
std::string StampFromBits(uint32_t S) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (S >> 25), S >> 21 & 15,
                S >> 16 & 31, S >> 11 & 31, S >> 5 & 63, (S & 31) * 2);
  return Text;
}

// One entry as Python's zipfile lists it, kept when the scanner's listing test passes it.
struct TReference {
  std::string Name;  // "\" separated, as the listing shows it
  uint32_t Size, PackedSize, Method, Stamp;
};

std::vector<TReference> ListedReference(const std::string& Archive) {
  std::ifstream In(FixturePath(Archive + ".expected"));
  std::vector<TReference> Result;
  for (std::string Line; std::getline(In, Line);) {
    std::istringstream Fields(Line);
    TReference R;
    std::string Stamp;
    uint32_t Flags, Crc;
    std::getline(Fields, R.Name, '\t');
    Fields >> R.Size >> R.PackedSize >> R.Method >> Stamp >> Flags >> Crc;
    R.Stamp = static_cast<uint32_t>(std::stoul(Stamp, nullptr, 16));
    for (char& C : R.Name)
      if (C == '/') C = '\\';
    if (Flags || Crc || R.Size || R.PackedSize || R.Method) Result.push_back(R);
  }
  return Result;
}

const char* const WriterArchives[] = {"infozip.zip", "infozip-extra.zip", "python.zip", "7z.zip"};

std::string Message(const char* Text, const std::string& Archive) {
  return MessageText(Text, Archive) + "\n";
}

}  // namespace

TEST(ProgramList, ShowsWhatTheWritersWrote) {
  for (const char* Archive : WriterArchives) {
    SCOPED_TRACE(Archive);
    const auto Reference = ListedReference(Archive);
    ASSERT_FALSE(Reference.empty());
    const auto Run = Stampora({"list", FixturePath(Archive)});
    ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    const auto Shown = Lines(Run.Out);
    ASSERT_EQ(Shown.size(), Reference.size()) << Run.Out;
    for (size_t I = 0; I < Shown.size(); ++I) {
      const auto& R = Reference[I];
      std::istringstream Fields(Shown[I]);
      std::string Date, Time, Ratio, Method, Name;
      uint32_t Size = 0, PackedSize = 0;
      Fields >> Date >> Time >> Size >> PackedSize >> Ratio >> Method >> std::ws;
      std::getline(Fields, Name);
      EXPECT_EQ(Date + " " + Time, StampFromBits(R.Stamp)) << Shown[I];
      EXPECT_EQ(Size, R.Size) << Shown[I];
      EXPECT_EQ(PackedSize, R.PackedSize) << Shown[I];
      EXPECT_EQ(Method, R.Method == 8 ? "deflate" : "stored") << Shown[I];
      EXPECT_EQ(Name, R.Name);
    }
  }
}

TEST(ProgramList, JsonCarriesTheScannersFields) {
  std::vector<std::string> Arguments = {"list", "--json"};
  for (const char* Archive : WriterArchives) Arguments.push_back(FixturePath(Archive));
  const auto Run = Stampora(Arguments);
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  const auto Document = nlohmann::json::parse(Run.Out);
  ASSERT_EQ(Document["archives"].size(), std::size(WriterArchives));
  for (size_t A = 0; A < std::size(WriterArchives); ++A) {
    SCOPED_TRACE(WriterArchives[A]);
    const auto& Listing = Document["archives"][A];
    EXPECT_EQ(Listing["archive"], FixturePath(WriterArchives[A]));
    EXPECT_EQ(Listing["result"], 0);
    TEntryList Scanned;
    ASSERT_EQ(ReadZIPFile(FixturePath(WriterArchives[A]), Scanned), 0);
    const auto Reference = ListedReference(WriterArchives[A]);
    ASSERT_EQ(Listing["entries"].size(), Reference.size());
    ASSERT_EQ(Scanned.size(), Reference.size());
    for (size_t I = 0; I < Reference.size(); ++I) {
      const auto& E = Listing["entries"][I];
      const auto& R = Reference[I];
      const auto& S = Scanned[I];
      EXPECT_EQ(E["name"], R.Name);
      EXPECT_EQ(E["size"], R.Size);
      EXPECT_EQ(E["packed_size"], R.PackedSize);
      EXPECT_EQ(E["method"], R.Method);
      EXPECT_EQ(E["dos_stamp"], R.Stamp);
      std::string Iso = StampFromBits(R.Stamp);
      Iso[10] = 'T';
      EXPECT_EQ(E["time"], Iso);
      EXPECT_EQ(E["has_path"], S.HasPath);
      EXPECT_EQ(E["long_name"], S.LongName);
      EXPECT_EQ(E["short_name"], S.ShortName);
      EXPECT_EQ(E["short_ext"], S.ShortExt);
    }
  }
}

TEST(ProgramList, NamesBeyondAsciiAreConvertedForShowing) {
  TTempDir Dir;
  const auto Archive = Dir.Write("oem.zip", TZipBuilder()
                                                .Add({.Name = "b\x84r.txt", .Data = BytesOf("x")})
                                                .Add({.Name = "docs/\x81" "ber.txt", .Data = BytesOf("y"),
                                                      .Stamp = 0})
                                                .Build());
  const auto Run = Stampora({"list", Archive});
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  const auto Shown = Lines(Run.Out);
  ASSERT_EQ(Shown.size(), 2u);
  const std::string First = ConvertOemToConsole("b\x84r.txt");
  const std::string Second = ConvertOemToConsole("docs\\\x81" "ber.txt");
  EXPECT_EQ(Shown[0].substr(Shown[0].size() - First.size()), First);
  EXPECT_EQ(Shown[1].substr(0, 8), "invalid ");
  EXPECT_EQ(Shown[1].substr(Shown[1].size() - Second.size()), Second);
#ifndef _WIN32
  EXPECT_EQ(First, "b\xC3\xA4r.txt");
#endif

  const auto Json = Stampora({"list", "--json", Archive});
  const auto Document = nlohmann::json::parse(Json.Out);
  EXPECT_EQ(Document["archives"][0]["entries"][0]["name"], "b\xC3\xA4r.txt");
  EXPECT_EQ(Document["archives"][0]["entries"][1]["name"], "docs\\\xC3\xBC" "ber.txt");
  EXPECT_TRUE(Document["archives"][0]["entries"][1]["time"].is_null());
}

TEST(ProgramList, FailuresNameTheArchiveAndTheOthersStillList) {
  TTempDir Dir;
  const auto Good = Dir.Write("good.zip", TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build());
  const auto NotZip = Dir.Write("notes.txt", BytesOf("just some text, no archive"));
  const auto EndOnly = Dir.Write("empty.zip", TZipBuilder().Build());
  const auto Missing = Dir.Path("missing.zip");
  const auto Held = Dir.Write("held.zip", TZipBuilder().Add({.Name = "h.txt", .Data = BytesOf("h")}).Build());
  THeldFile Holder(Held);
  ASSERT_TRUE(Holder.Holding());

  const struct {
    std::string Archive;
    const char* Text;
    int Result;
  } Cases[] = {
      {Missing, NotFoundText, 4},
      {Dir.Path(""), NotFoundText, 4},  // a folder
      {NotZip, ReadErrorText, 3},
      {EndOnly, ReadErrorText, 3},
      {Held, OpenErrorText, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Archive);
    const auto Run = Stampora({"list", Good, C.Archive, Good});
    EXPECT_EQ(Run.ExitStatus, 1);
    EXPECT_EQ(Run.Err, Message(C.Text, C.Archive));
    EXPECT_EQ(Lines(Run.Out).size(), 5u) << Run.Out;  // two headed listings and a blank line
    const auto Json = Stampora({"list", "--json", C.Archive, Good});
    EXPECT_EQ(Json.ExitStatus, 1);
    EXPECT_EQ(Json.Err, Message(C.Text, C.Archive));
    const auto Document = nlohmann::json::parse(Json.Out);
    EXPECT_EQ(Document["archives"][0]["result"], C.Result);
    EXPECT_EQ(Document["archives"][1]["result"], 0);
    EXPECT_EQ(Document["archives"][1]["entries"].size(), 1u);
  }
}

TEST(ProgramList, ReadOnlyArchivesList) {
  TTempDir Dir;
  const auto Archive = Dir.Write("ro.zip", TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build());
  std::filesystem::permissions(Archive, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
  const auto Run = Stampora({"list", Archive});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(Lines(Run.Out).size(), 1u);
}

TEST(ProgramUsage, ErrorsGiveStatus2AndAHint) {
  const std::vector<std::vector<std::string>> Cases = {
      {}, {"list"}, {"list", "--frobnicate", "a.zip"}, {"frobnicate", "a.zip"}};
  for (const auto& Arguments : Cases) {
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_EQ(Run.Out, "");
    const auto Shown = Lines(Run.Err);
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.back(), "Run with --help for more information.");
  }
  const auto Help = Stampora({"--help"});
  EXPECT_EQ(Help.ExitStatus, 0);
  EXPECT_NE(Help.Out.find("Usage: stampora"), std::string::npos);
  const auto Version = Stampora({"--version"});
  EXPECT_EQ(Version.ExitStatus, 0);
  EXPECT_EQ(Version.Out, "stampora 1.0\n");
}
