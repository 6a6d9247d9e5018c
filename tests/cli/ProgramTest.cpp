/*
 * Tests the built program from outside: each run's exit status, output and error text are checked
 * for the list and touch commands, for refused paths and for usage errors. List output is compared
 * with records of what the archives' writers stored, and with the program's own scanner called
 * directly. Touch tests compare the archive's bytes before and after, so that a changed byte
 * outside the expected stamps is noticed as well. Archives are fixtures or come from TZipBuilder,
 * and touched ones are copies in a temporary folder. In the failures tested, status 1 means an
 * archive failed and 2 a refused path or command line.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "StamporaVersion.h"
#include "archive/Archives.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "tests/cli/ProgramRunning.h"
#include "tests/support/DateTimes.h"
#include "tests/support/FileClock.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/WriterReference.h"
#include "tests/support/ZipBuilder.h"
#include "touch/MessageTexts.h"

namespace {

// A stamp written out from its bits, independently of the program's own formatting.
std::string StampFromBits(uint32_t S) {
  // The fields' widths bound the text: even a stamp with all bits set has a four-digit year and
  // two digits elsewhere, 19 characters and the end.
  char Text[32];
  // Shifts bind tighter than &, so S >> 21 & 15 is the shifted value masked; the year needs no
  // mask, as only its seven bits are left. 0x2EEF72D2 gives 23, 7, 15, 14, 22 and 18, which prints
  // as 2003-07-15 14:22:36 once 1980 is added and the last number doubled.
  std::snprintf(Text, sizeof Text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (S >> 25), S >> 21 & 15, S >> 16 & 31,
                S >> 11 & 31, S >> 5 & 63, (S & 31) * 2);
  return Text;
}

// Between folders in the plain output: "/" as stored, but "\" on the Windows console. JSON
// always has "/".
#ifdef _WIN32
constexpr char PlainSeparator = '\\';
#else
constexpr char PlainSeparator = '/';
#endif

// The listing's form of a writer's entries: those the listing test passes, Separator
// between folders.
std::vector<TReference> ListedReference(const std::string& Archive, char Separator = PlainSeparator) {
  // The writer's order is kept, because callers match these records with the output by position.
  // Each record is a copy, so its name can be changed here.
  std::vector<TReference> Result;
  for (TReference R : WriterReference(Archive)) {
    if (!R.Listed()) continue;
    for (char& C : R.Name)
      if (C == '/') C = Separator;
    Result.push_back(R);
  }
  return Result;
}

// Names with "\" between folders, as the window shows them.
std::vector<std::string> Backslashed(std::vector<std::string> Names) {
  // This brings plain output, whose separator depends on the system, and JSON, which has "/", to
  // one form, so both can be compared with the same expected names.
  for (std::string& Name : Names) std::replace(Name.begin(), Name.end(), '/', '\\');
  return Names;
}

// The JSON test gives these to one command in this order and finds each listing by its index.
const char* const WriterArchives[] = {"infozip.zip", "infozip-extra.zip", "python.zip", "7z.zip",
                                      "bsdtar.zip",  "jar.zip",           "zip64.zip"};

// A failure is one line: the program, the archive and the message's sentences, and the
// system's reason after them where it gave one.
bool IsMessageLine(const std::string& Err, const char* Text, const std::string& Archive) {
  // Some texts open with a place for the archive's name and an empty line, written for a window;
  // those four characters go, because the command line puts the name in front itself.
  std::string Sentences = Text;
  if (Sentences.starts_with("%s\n\n")) Sentences.erase(0, 4);
  const std::string Start = "stampora: " + Archive + ": " + Sentences;
  // The only line break has to be the last character, so a message of two lines fails, as does one
  // without an end. After the sentences comes either that break at once or " (" with the system's
  // reason, whose wording is left open.
  return Err.starts_with(Start) && Err.find('\n') == Err.size() - 1 &&
         (Err.size() == Start.size() + 1 || Err.compare(Start.size(), 2, " (") == 0);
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
    // A fatal check, because the loop indexes both lists with one counter.
    ASSERT_EQ(Shown.size(), Reference.size()) << Run.Out;
    for (size_t I = 0; I < Shown.size(); ++I) {
      const auto& R = Reference[I];
      // Six fields without spaces come first; the name is then read to the end of the line, so
      // spaces inside it survive.
      std::istringstream Fields(Shown[I]);
      std::string Date, Time, Ratio, Method, Name;
      uint64_t Size = 0, PackedSize = 0;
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
  // One command for all the archives, so the document must also keep their listings apart and in
  // order.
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
    // The writers' records say nothing of has_path, long_name, short_name or short_ext as used
    // here, so those are compared with the scanner called in this process. The name, sizes, method
    // and stamp are checked against the writers instead, which keeps a scanner error from
    // confirming itself.
    ASSERT_EQ(ReadZIPFile(FixturePath(WriterArchives[A]), Scanned), TReadResult::OK);
    const auto Reference = ListedReference(WriterArchives[A], '/');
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
      // Index 10 is the space after the ten characters of the date; the JSON form has a T there.
      Iso[10] = 'T';
      EXPECT_EQ(E["time"], Iso);
      EXPECT_EQ(E["has_path"], S.HasPath);
      EXPECT_EQ(E["long_name"], S.LongName);
      EXPECT_EQ(E["short_name"], S.ShortName);
      EXPECT_EQ(E["short_ext"], S.ShortExt);
    }
  }
}

namespace {

// The names at the ends of a plain listing's lines, and in its JSON document.
std::vector<std::string> PlainNames(const std::string& Out) {
  std::vector<std::string> Names;
  for (const std::string& Line : Lines(Out)) {
    // Date, time, size, packed size, ratio and method are skipped, and the rest of the line is the
    // name, with any spaces in it.
    std::istringstream Fields(Line);
    std::string Skipped, Name;
    for (int Column = 0; Column < 6; ++Column) Fields >> Skipped;
    std::getline(Fields >> std::ws, Name);
    Names.push_back(Name);
  }
  return Names;
}

std::vector<std::string> JsonNames(const std::string& Out) {
  // Reads the first archive's entries only, so it fits runs that were given a single archive.
  std::vector<std::string> Names;
  const auto Document = nlohmann::json::parse(Out);
  for (const auto& Entry : Document["archives"][0]["entries"]) Names.push_back(Entry["name"]);
  return Names;
}

}  // namespace

TEST(ProgramList, NamesAsTheirWritersMeantThem) {
  TTempDir Dir;
  std::vector<std::pair<std::string, std::vector<std::string>>> Cases;
  for (const std::string& Archive : NameArchives) Cases.push_back({FixturePath(Archive), NamesBeyondAscii});
  Cases.push_back({Dir.Write("dos.zip", DosNamesArchive()), DosNames});
  // Plain and JSON output take separate paths to the name, so each archive is listed both ways
  // against one set of names.
  for (const auto& [Archive, Names] : Cases) {
    const auto Plain = Stampora({"list", Archive});
    ASSERT_EQ(Plain.ExitStatus, 0) << Plain.Err;
    EXPECT_EQ(FileNamesOf(Backslashed(PlainNames(Plain.Out))), Names) << Archive;
    const auto Json = Stampora({"list", "--json", Archive});
    ASSERT_EQ(Json.ExitStatus, 0) << Json.Err;
    EXPECT_EQ(FileNamesOf(Backslashed(JsonNames(Json.Out))), Names) << Archive;
  }
}

// Folders whose names no single-byte code page holds together, and a path longer than
// MAX_PATH: the archive opens all the same.
TEST(ProgramList, ArchivesInFoldersOfAnyNameAndLength) {
  TTempDir Dir;
  for (const std::string& Folder : LongAndForeignFolders()) {
    // The folder has to exist before the archive is written into it. The checks in this loop are
    // not fatal, so one folder that fails still lets the others be tried.
    Dir.Folder(Folder);
    const std::string Archive = Dir.Path(Folder + "/a.zip");
    WriteBytes(Archive, ReadBytes(FixturePath("python.zip")));
    const auto Run = Stampora({"list", Archive});
    EXPECT_EQ(Run.ExitStatus, 0) << Folder << ": " << Run.Err;
    EXPECT_EQ(Lines(Run.Out).size(), ListedReference("python.zip").size()) << Folder;
  }
}

TEST(ProgramList, NamesBeyondAsciiAreConvertedForShowing) {
  TTempDir Dir;
  // The bytes are code page 437: 84 is "ä" and 81 is "ü". The second name is split because a hex
  // escape takes every hex digit that follows: without the break, "b" and "e" of "ber" would be
  // read as part of \x81. After \x84 the "r" ends the escape by itself.
  const auto Archive = Dir.Write("oem.zip", TZipBuilder()
                                                .Add({.Name = "b\x84r.txt", .Data = BytesOf("x")})
                                                .Add({.Name = "docs/\x81"
                                                              "ber.txt",
                                                      .Data = BytesOf("y"),
                                                      .Stamp = 0})
                                                .Build());
  const auto Run = Stampora({"list", Archive});
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  const auto Shown = Lines(Run.Out);
  ASSERT_EQ(Shown.size(), 2u);
  // UTF-8 on a terminal, a console, a pipe alike.
  const std::string First = "b\xC3\xA4r.txt";
  const std::string Second = std::string("docs") + PlainSeparator +
                             "\xC3\xBC"
                             "ber.txt";
  // Only the end of the line is compared, so the columns in front may change their widths.
  EXPECT_EQ(Shown[0].substr(Shown[0].size() - First.size()), First);
  // The stamp 0 has month 0 and day 0, which is no date: the plain listing says so in words, the
  // JSON with null, and the entry is listed all the same.
  EXPECT_EQ(Shown[1].substr(0, 8), "invalid ");
  EXPECT_EQ(Shown[1].substr(Shown[1].size() - Second.size()), Second);

  const auto Json = Stampora({"list", "--json", Archive});
  const auto Document = nlohmann::json::parse(Json.Out);
  EXPECT_EQ(Document["archives"][0]["entries"][0]["name"], "b\xC3\xA4r.txt");
  EXPECT_EQ(Document["archives"][0]["entries"][1]["name"],
            "docs/\xC3\xBC"
            "ber.txt");
  EXPECT_TRUE(Document["archives"][0]["entries"][1]["time"].is_null());
}

TEST(ProgramList, FailuresNameTheArchiveAndTheOthersStillList) {
  TTempDir Dir;
  const auto Good = Dir.Write("good.zip", TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build());
  const auto NotZip = Dir.Write("notes.txt", BytesOf("just some text, no archive"));
  // An end record cut short: no archive of no entries.
  TBytes CutEnd = TZipBuilder().Build();
  // Without entries the builder's archive is little more than its end record; lacking the last
  // byte, that record no longer counts, and the file has to be reported as no ZIP rather than
  // listed as empty.
  CutEnd.pop_back();
  const auto EndOnly = Dir.Write("empty.zip", CutEnd);
  const auto Missing = Dir.Path("missing.zip");
  const auto Held = Dir.Write("held.zip", TZipBuilder().Add({.Name = "h.txt", .Data = BytesOf("h")}).Build());
  // The file is held until this object goes out of scope, so it has to outlive the loop below.
  THeldFile Holder(Held);
  ASSERT_TRUE(Holder.Holding());

  // Result is the number the JSON gives for the failure; the exit status is 1 for all four.
  const struct {
    std::string Archive;
    const char* Text;
    int Result;
  } Cases[] = {
      {Missing, NotFoundText, 4},
      {NotZip, NotZIPLine, 3},
      {EndOnly, NotZIPLine, 3},
      {Held, OpenErrorLine, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Archive);
    // The good archive stands on both sides of the failing one, so stopping early and losing what
    // was already listed would both show.
    const auto Run = Stampora({"list", Good, C.Archive, Good});
    EXPECT_EQ(Run.ExitStatus, 1);
    EXPECT_TRUE(IsMessageLine(Run.Err, C.Text, C.Archive)) << Run.Err;
    EXPECT_EQ(Lines(Run.Out).size(), 5u) << Run.Out;  // two headed listings and a blank line
    const auto Json = Stampora({"list", "--json", C.Archive, Good});
    EXPECT_EQ(Json.ExitStatus, 1);
    EXPECT_TRUE(IsMessageLine(Json.Err, C.Text, C.Archive)) << Json.Err;
    const auto Document = nlohmann::json::parse(Json.Out);
    // A failed archive keeps its own place in the document, here the first, so listings can be
    // matched with the arguments by index.
    EXPECT_EQ(Document["archives"][0]["result"], C.Result);
    EXPECT_EQ(Document["archives"][1]["result"], 0);
    EXPECT_EQ(Document["archives"][1]["entries"].size(), 1u);
  }
}

// The shape of the archives streaming writers make, many entries with data descriptors and
// ZIP64 end records: one valid document, every entry in it with the central directory's sizes.
TEST(ProgramList, JsonOfManyStreamedEntriesIsOneDocument) {
  // Data lengths run from 0 to 6 by I % 7, while the local headers say 0 for each. The middle
  // entry, 15000, must therefore show 6 and the last, 29999, must show 4, which only the central
  // directory can supply.
  constexpr size_t Count = 30'000;
  TZipBuilder Builder;
  for (size_t I = 0; I < Count; ++I)
    Builder.Add({.Name = "d/" + std::to_string(I) + ".txt",
                 .Data = BytesOf(std::string(I % 7, 'x')),
                 .Flags = 0x0008,
                 .LocalPackedSize = 0,
                 .LocalSize = 0,
                 .Descriptor = TDescriptor::Plain});
  TTempDir Dir;
  const auto Archive = Dir.Write("streamed.zip", Builder.Zip64End().Build());
  const auto Run = Stampora({"list", "--json", Archive});
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  const auto Document = nlohmann::json::parse(Run.Out);
  const auto& Entries = Document["archives"][0]["entries"];
  ASSERT_EQ(Entries.size(), Count);
  for (const size_t I : {size_t{0}, Count / 2, Count - 1}) {
    EXPECT_EQ(Entries[I]["name"], "d/" + std::to_string(I) + ".txt");
    EXPECT_EQ(Entries[I]["size"], I % 7);
  }
  EXPECT_EQ(Document["archives"][0]["result"], 0);
  EXPECT_EQ(Lines(Stampora({"list", Archive}).Out).size(), Count);
}

// Where the directory and the headers disagree, list and touch fail alike with one line that
// names the record and where it stands, and the archive stays as it was.
TEST(ProgramList, DamageIsNamedWhereItIsByListAndTouchAlike) {
  const TBytes Good = ReadBytes(FixturePath("python.zip"));
  size_t Local2 = 0, Central2 = 0;
  // A site's offset is that of its stamp, 10 bytes into a local header and 12 into a central one,
  // so subtracting gives the header's start. The conditional picks the variable to assign. Index 1
  // is the second entry, which the messages, counting from one, call 2.
  for (const TStampSite& Site : StampSites(Good))
    if (Site.Index == 1) (Site.Local ? Local2 : Central2) = Site.Offset - (Site.Local ? 10 : 12);
  // The second entry's headers cannot start at 0, so 0 here would mean that the site was not
  // found.
  ASSERT_GT(Local2, 0u);
  ASSERT_GT(Central2, 0u);
  TBytes BadSignature = Good, WrongOffset = Good, NameLength = Good;
  SetLE32(BadSignature, Central2, 0x02014B51);
  // Byte 42 of a central header starts the offset of its local header. One byte too far, the
  // reader finds no signature there, and the message names the place it was sent to, not where the
  // header really is.
  SetLE32(WrongOffset, Central2 + 42, static_cast<uint32_t>(Local2 + 1));
  // Byte 26 of a local header is the low byte of its name's length. The central header keeps the
  // old length, so the two disagree while both signatures are still good.
  ++NameLength[Local2 + 26];
  const struct {
    const char* What;
    TBytes Bytes;
    std::string Detail;
    size_t Offset;
  } Cases[] = {
      {"a central header with a bad signature", BadSignature,
       "central header 2 at offset " + std::to_string(Central2) + ": bad signature", Central2},
      {"a wrong local offset", WrongOffset,
       "local header 2 at offset " + std::to_string(Local2 + 1) + ": bad signature", Local2 + 1},
      {"a changed name length", NameLength,
       "local header 2 at offset " + std::to_string(Local2) + ": its name's length differs from its central header's",
       Local2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Archive = Dir.Write("damaged.zip", C.Bytes);
    const std::string Line = "stampora: " + Archive + ": " + C.Detail + "\n";
    const auto List = Stampora({"list", Archive});
    EXPECT_EQ(List.ExitStatus, 1);
    EXPECT_EQ(List.Err, Line);
    const auto Json = nlohmann::json::parse(Stampora({"list", "--json", Archive}).Out)["archives"][0];
    EXPECT_EQ(Json["result"], 2);
    EXPECT_EQ(Json["detail"], C.Detail);
    EXPECT_EQ(Json["offset"], C.Offset);
    const auto Touch = Stampora({"touch", "--date", "2011-02-03", Archive});
    EXPECT_EQ(Touch.ExitStatus, 1);
    EXPECT_EQ(Touch.Err, Line);
    // The archive can be used again, because the failed touch before it must have written nothing;
    // the comparison of the bytes at the end covers both touches and both listings.
    const auto Touched =
        nlohmann::json::parse(Stampora({"touch", "--json", "--date", "2011-02-03", Archive}).Out)["archives"][0];
    EXPECT_EQ(Touched["outcome"], "read failure");
    EXPECT_EQ(Touched["detail"], C.Detail);
    EXPECT_EQ(Touched["offset"], C.Offset);
    EXPECT_TRUE(ReadBytes(Archive) == C.Bytes);
  }
}

TEST(ProgramList, EntriesBeforeDamageAreShownWithTheFailure) {
  TZipLayout Layout;
  TBytes Bytes = TZipBuilder()
                     .Add({.Name = "a.txt", .Data = BytesOf("a")})
                     .Add({.Name = "b.txt", .Data = BytesOf("b")})
                     .Add({.Name = "c.txt", .Data = BytesOf("c")})
                     .Build(&Layout);
  // The builder's layout gives the header's start directly. The index counts from 0 and the
  // message from 1, so Local[2] is "local header 3".
  SetLE32(Bytes, Layout.Local[2], 0x04034B51);  // the third local header's signature
  TTempDir Dir;
  const auto Archive = Dir.Write("cut.zip", Bytes);
  const std::string Detail = "local header 3 at offset " + std::to_string(Layout.Local[2]) + ": bad signature";
  const auto Run = Stampora({"list", Archive});
  EXPECT_EQ(Run.ExitStatus, 1);
  EXPECT_EQ(Run.Err, "stampora: " + Archive + ": " + Detail + "\n");
  // The two entries read before the damage are still printed, though the status is 1; the JSON
  // likewise carries them beside the failure's result, detail and offset.
  EXPECT_EQ(Lines(Run.Out).size(), 2u) << Run.Out;
  const auto Json = Stampora({"list", "--json", Archive});
  const auto Document = nlohmann::json::parse(Json.Out);
  EXPECT_EQ(Document["archives"][0]["entries"].size(), 2u);
  EXPECT_EQ(Document["archives"][0]["result"], 2);
  EXPECT_EQ(Document["archives"][0]["detail"], Detail);
  EXPECT_EQ(Document["archives"][0]["offset"], Layout.Local[2]);
}

TEST(ProgramList, ReadOnlyArchivesList) {
  TTempDir Dir;
  const auto Archive = Dir.Write("ro.zip", TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build());
  std::filesystem::permissions(Archive, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
  const auto Run = Stampora({"list", Archive});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(Lines(Run.Out).size(), 1u);
}

TEST(ProgramRefusal, NoFileAsAnArchiveGivesStatus2AtOnceAndTheOthersAreStillDone) {
  TTempDir Dir;
  const auto Good = Dir.Write("good.zip", TZipBuilder().Add({.Name = "a.txt", .Data = BytesOf("a")}).Build());
  // A folder, a pipe and the null device. Opening a FIFO for reading normally waits until a writer
  // comes, in which case the run would not return.
  for (const std::string& Path : {Dir.Path(""), FixturePath("fifo"), NullDevicePath()}) {
    SCOPED_TRACE(Path);
    for (const std::vector<std::string>& Command :
         {std::vector<std::string>{"list"}, {"touch", "--date", "2011-02-03"}}) {
      std::vector<std::string> Arguments = Command;
      Arguments.insert(Arguments.end(), {Path, Good});
      const auto Run = Stampora(Arguments);
      // These paths give 2, unlike a missing or damaged archive, which gives 1; the good archive
      // after them is still handled.
      EXPECT_EQ(Run.ExitStatus, 2);
      EXPECT_TRUE(IsMessageLine(Run.Err, NotRegularText, Path)) << Run.Err;
      EXPECT_NE(Run.Out.find(Good), std::string::npos) << Run.Out;
    }
  }
}

TEST(ProgramUsage, ErrorsGiveStatus2AndAHint) {
  // No command, a command without an archive, an unknown option and an unknown command. Only the
  // last line is compared, which leaves the wording of the reason open.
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
  // The pieces are joined by the compiler, so STAMPORA_VERSION has to be a string literal.
  EXPECT_EQ(Version.Out, "stampora " STAMPORA_VERSION "\n");
}

namespace {

// Entries for the touch cases: two folders deep and at the root, an OEM name beyond ASCII,
// and a folder entry that the listing leaves out.
const uint32_t Stamp2003 = 0x2EEF72D2;  // 2003-07-15 14:22:36
// The two stamps lie on either side of 2005-01-01, the limit in the clamp cases, so a clamp
// changes the entries of 2010 and keeps those of 2003.
const uint32_t Stamp2010 = 0x3C2248A3;  // 2010-01-02 09:05:06

// The order of the entries is what the L and C numbers in the tests refer to: 0 readme.txt, 1
// docs/img/a.gif, 2 a.gif, 3 bär.txt, 4 docs/. An entry put in between would shift the expected
// strings and the counts, which rest on five entries with ten headers. Layout, where given,
// receives the places of the headers.
TBytes TouchArchive(TZipLayout* Layout = nullptr) {
  return TZipBuilder()
      .Add({.Name = "readme.txt", .Data = BytesOf("read me"), .Method = 0, .Stamp = Stamp2003})
      .Add({.Name = "docs/img/a.gif", .Data = BytesOf("GIF89a"), .Stamp = Stamp2010})
      .Add({.Name = "a.gif", .Data = BytesOf("GIF87a"), .Stamp = Stamp2003})
      .Add({.Name = "b\x84r.txt", .Data = BytesOf("bar"), .Stamp = Stamp2010})
      .Add({.Name = "docs/", .Stamp = Stamp2010})
      .Build(Layout);
}

// `stampora touch ARGUMENTS... ARCHIVE` on a fresh copy of the touch fixture.
struct TTouchRun {
  // The order of the fields counts: tests unpack them by position as [Before, Archive, Run].
  TBytes Before;
  std::string Archive;
  TProgramRun Run;
};

// Puts touch in front of the given arguments and the archive's path after them. It checks nothing
// itself, so runs that should fail can use it too; the caller compares the archive with Before.
TTouchRun TouchFixture(const TTempDir& Dir, const std::vector<std::string>& Given,
                       const std::vector<TEnvironmentChange>& Environment) {
  TTouchRun Result{TouchArchive()};
  Result.Archive = Dir.Write("t.zip", Result.Before);
  std::vector<std::string> Arguments = {"touch"};
  Arguments.insert(Arguments.end(), Given.begin(), Given.end());
  Arguments.push_back(Result.Archive);
  Result.Run = Stampora(Arguments, Environment);
  return Result;
}

// The headers whose stamp changed, as "L0 C0 ...", each checked to hold the stamp the
// window's rule composes from the old one; a byte outside the stamps that changed fails.
std::string ChangedStamps(const TBytes& Before, const TBytes& After, const TStampChoice& Options) {
  // Sites are taken from the old bytes and looked up in the new ones, which works only while
  // nothing has moved, hence the length first.
  if (After.size() != Before.size()) return "length changed";
  std::vector<bool> IsStampByte(Before.size());
  std::string Changed;
  for (const TStampSite& Site : StampSites(Before)) {
    // All the stamp bytes are marked here, changed or not, for the comparison of the remaining
    // bytes after the loop.
    for (size_t K = 0; K < 4; ++K) IsStampByte[Site.Offset + K] = true;
    const uint32_t New = After[Site.Offset] | After[Site.Offset + 1] << 8 | After[Site.Offset + 2] << 16 |
                         static_cast<uint32_t>(After[Site.Offset + 3]) << 24;
    // A header rewritten with the stamp it already had cannot be told from one left alone, so a
    // test's new stamp has to differ from the old ones it expects to change.
    if (New == Site.Stamp) continue;
    // The order is that of StampSites; the expected strings name the local headers first and then
    // the central ones.
    Changed += std::string(Changed.empty() ? "" : " ") + (Site.Local ? "L" : "C") + std::to_string(Site.Index);
    // The new stamp is derived from the old because a choice may replace only part of it: with a
    // date alone, 2003-07-15 14:22:36 becomes 2012-03-04 14:22:36. The old stamp is dereferenced
    // unchecked, so it has to be readable.
    EXPECT_EQ(New, DateTimeToDosStamp(ComposeStamp(*DosStampToDateTime(Site.Stamp), Options)))
        << std::hex << "stamp at 0x" << Site.Offset;
  }
  // Such a change replaces the whole list with a sentence, which matches no list of headers and so
  // fails the usual comparison; the --dos-only test looks for this very sentence.
  for (size_t I = 0; I < Before.size(); ++I)
    if (Before[I] != After[I] && !IsStampByte[I]) return "byte outside the stamps changed";
  return Changed;
}

// "bär.txt" as typed: UTF-8, whatever the system's code page.
const char* const TypedOemName = "b\xC3\xA4r.txt";

// The directory's local header too: every entry is touched.
const std::string AllHeaders = "L0 L1 L2 L3 L4 C0 C1 C2 C3 C4";

}  // namespace

TEST(ProgramTouch, StampChoicesAndSelections) {
  // Changed lists the headers expected to differ afterwards. Epoch 0 lies before the range of the
  // stamps and becomes its first moment, 1980-01-01 00:00:00. In patterns "*" also crosses "/", so
  // "*.gif" reaches docs/img/a.gif, while a plain "a.gif" means the one at the root. "?" stands
  // for one character, not one byte, and upper case matters: README.TXT finds nothing, yet the run
  // succeeds.
  const struct {
    std::vector<std::string> Arguments;
    std::vector<TEnvironmentChange> Environment;
    TStampChoice Options;
    std::string Changed;
  } Cases[] = {
      {{"--date", "2012-03-04"}, {}, DateOnly(2012, 3, 4), AllHeaders},
      {{"--time", "10:11:13"}, {}, TimeOnly(10, 11, 13), AllHeaders},
      {{"--time", "23:59"}, {}, TimeOnly(23, 59, 0), AllHeaders},
      {{"--date", "1999-12-31", "--time", "09:05:07"}, {}, DateAndTime(1999, 12, 31, 9, 5, 7), AllHeaders},
      {{"--epoch", "1700000000"}, {}, DateAndTime(2023, 11, 14, 22, 13, 20), AllHeaders},
      {{"--epoch", "0"}, {}, DateAndTime(1980, 1, 1, 0, 0, 0), AllHeaders},
      {{"--source-date-epoch"},
       {{"SOURCE_DATE_EPOCH", "1700000001"}},
       DateAndTime(2023, 11, 14, 22, 13, 21),
       AllHeaders},
      {{"--only", "readme.txt", "--date", "2011-02-03"}, {}, DateOnly(2011, 2, 3), "L0 C0"},
      {{"--only", "docs/img/a.gif", "--date", "2011-02-03"}, {}, DateOnly(2011, 2, 3), "L1 C1"},
      {{"--only", "docs\\img\\a.gif", "--date", "2011-02-03"}, {}, DateOnly(2011, 2, 3), "L1 C1"},
      {{"--only", "a.gif", "--date", "2011-02-03"}, {}, DateOnly(2011, 2, 3), "L2 C2"},
      {{"--only", "*.gif", "--date", "2011-02-03"}, {}, DateOnly(2011, 2, 3), "L1 L2 C1 C2"},
      // The folder docs/ too, as `list --all` shows it.
      {{"--only", "docs/*", "--date", "2011-02-03"}, {}, DateOnly(2011, 2, 3), "L1 L4 C1 C4"},
      {{"--only", "docs", "--date", "2011-02-03"}, {}, DateOnly(2011, 2, 3), "L4 C4"},
      {{"--only", "b?r.txt", "--time", "12:00"}, {}, TimeOnly(12, 0, 0), "L3 C3"},
      {{"--only", TypedOemName, "--time", "12:00"}, {}, TimeOnly(12, 0, 0), "L3 C3"},
      {{"--only", "readme.txt", "--only", "b*", "--time", "12:00"}, {}, TimeOnly(12, 0, 0), "L0 L3 C0 C3"},
      {{"--only", "README.TXT", "--time", "12:00"}, {}, TimeOnly(12, 0, 0), ""},
      // 2005-01-01 00:00:00: only the entries of 2010 are later.
      {{"--clamp", "--epoch", "1104537600"}, {}, DateAndTime(2005, 1, 1, 0, 0, 0), "L1 L3 L4 C1 C3 C4"},
      {{"--clamp", "--epoch", "1104537600", "--only", "*.gif"}, {}, DateAndTime(2005, 1, 1, 0, 0, 0), "L1 C1"},
      {{"--dry-run", "--date", "2012-03-04"}, {}, DateOnly(2012, 3, 4), ""},
  };
  for (const auto& C : Cases) {
    std::string Shown;
    for (const auto& A : C.Arguments) Shown += A + " ";
    SCOPED_TRACE(Shown);
    // A new folder for each case: a second touch on the same file would start from changed stamps.
    TTempDir Dir;
    const auto [Before, Archive, Run] = TouchFixture(Dir, C.Arguments, C.Environment);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(ChangedStamps(Before, ReadBytes(Archive), C.Options), C.Changed);
    // With position 0, rfind tries the start of the text only, so this tests for a prefix.
    EXPECT_EQ(Run.Out.rfind(Archive + ": ", 0), 0u) << Run.Out;
  }
}

TEST(ProgramTouch, OnlyChoosesTheEntryOfTheNameAmongNamesThatLookedAlike) {
  // Code page 437 names: "α.txt", which a best-fit conversion to the ANSI code page makes
  // "a.txt", and two box-drawing names that it makes one and the same.
  const TBytes Archive = TZipBuilder()
                             .Add({.Name = "a.txt", .Data = BytesOf("1")})
                             .Add({.Name = "\xE0.txt", .Data = BytesOf("2")})
                             .Add({.Name = "\xB0.txt", .Data = BytesOf("3")})
                             .Add({.Name = "\xB1.txt", .Data = BytesOf("4")})
                             .Build();
  // Each name typed in UTF-8 must find the one entry stored under its code page 437 byte: CE B1 is
  // "α", stored as E0, and E2 96 91 is the light shade, stored as B0. The entry stored as B1, a
  // darker shade, must stay untouched.
  const struct {
    std::string Only, Changed;
  } Cases[] = {
      {"a.txt", "L0 C0"},
#ifndef _WIN32  // typed in UTF-8, which the ANSI code page cannot hold
      {"\xCE\xB1.txt", "L1 C1"},
      {"\xE2\x96\x91.txt", "L2 C2"},
#endif
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Only);
    TTempDir Dir;
    const std::string Path = Dir.Write("alike.zip", Archive);
    const auto Run = Stampora({"touch", "--only", C.Only, "--date", "2011-02-03", Path});
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(ChangedStamps(Archive, ReadBytes(Path), DateOnly(2011, 2, 3)), C.Changed);
  }
}

TEST(ProgramTouch, ReportsCountsAndWhatADryRunWouldDo) {
  TTempDir Dir;
  const TBytes Before = TouchArchive();
  const std::string Archive = Dir.Write("t.zip", Before);
  // The dry run has to come first, on stamps still unchanged. Three of the five entries are of
  // 2010, later than the limit, which gives 6 headers to rewrite and 4 to keep.
  const auto Dry = Stampora({"touch", "--dry-run", "--clamp", "--epoch", "1104537600", Archive});
  EXPECT_EQ(Dry.ExitStatus, 0) << Dry.Err;
  EXPECT_EQ(Dry.Out, Archive + ": 6 headers would be rewritten, 4 kept: 4 not later than the new stamp (dry run)\n");
  EXPECT_TRUE(ReadBytes(Archive) == Before);

  const auto Real = Stampora({"touch", "--clamp", "--epoch", "1104537600", Archive});
  EXPECT_EQ(Real.Out, Archive + ": 6 headers rewritten, 4 kept: 4 not later than the new stamp\n");

  // A pattern without a match is told on the error output but is no failure. Entries that were not
  // chosen are not counted as kept either, hence 0 and 0.
  const auto Unmatched = Stampora({"touch", "--only", "nothing*", "--now", Archive});
  EXPECT_EQ(Unmatched.ExitStatus, 0);
  EXPECT_EQ(Unmatched.Err, "stampora: " + Archive + ": no entry matches nothing*\n");
  EXPECT_EQ(Unmatched.Out, Archive + ": 0 headers rewritten, 0 kept\n");
}

TEST(ProgramTouch, NowIsTheClock) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("t.zip", TouchArchive());
  // The clock is read right before and right after the run, so the stamp can be checked against
  // bounds instead of an exact time.
  const double Before = NowLocal();
  const auto Run = Stampora({"touch", "--now", Archive});
  const double After = NowLocal();
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  TEntryList Entries;
  ASSERT_EQ(ReadZIPFile(Archive, Entries), TReadResult::OK);
  // Four of the five entries: the folder docs/ is not in this list, so its stamp is not checked
  // here.
  ASSERT_EQ(Entries.size(), 4u);
  // Times are counted in days, hence the division. A stamp holds even seconds, so a run at
  // 12:00:01.9 may store 12:00:00, before the first reading of the clock; the lower bound allows
  // for that, and the upper one needs no slack.
  const double TwoSeconds = 2.0 / 86400;
  for (const auto& E : Entries) {
    const double Stamp = *DosStampToDateTime(E.FileDate);
    EXPECT_GE(Stamp, Before - TwoSeconds);
    EXPECT_LE(Stamp, After);
  }
}

TEST(ProgramTouch, FromAFilesLastWriteTimeWithEvenSeconds) {
  TTempDir Dir;
  const TBytes Before = TouchArchive();
  const std::string Archive = Dir.Write("t.zip", Before);
  const std::string Lender = Dir.Write("lender.txt", BytesOf("time"));
  // An odd second and a half are set on purpose: 11.5 has to end as 10, rounded down to an even
  // second.
  ASSERT_TRUE(SetLastWriteLocal(
      Lender, {.Year = 2005, .Month = 6, .Day = 7, .Hour = 8, .Minute = 9, .Second = 11, .Millisecond = 500}));
  const auto Run = Stampora({"touch", "--from", Lender, Archive});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_EQ(ChangedStamps(Before, ReadBytes(Archive), DateAndTime(2005, 6, 7, 8, 9, 10)), AllHeaders);

  const auto Missing = Stampora({"touch", "--from", Dir.Path("none.txt"), Archive});
  // A missing file to take the time from is an error in the command, status 2, while a missing
  // archive gives 1.
  EXPECT_EQ(Missing.ExitStatus, 2);
  EXPECT_NE(Missing.Err.find("cannot be read"), std::string::npos) << Missing.Err;
}

TEST(ProgramTouch, ArchiveTimeByTheSameRule) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("t.zip", TouchArchive());
  ASSERT_TRUE(SetLastWriteLocal(
      Archive, {.Year = 2004, .Month = 3, .Day = 5, .Hour = 16, .Minute = 40, .Second = 27, .Millisecond = 350}));
  // Reads the file's time anew at each call, down to the millisecond, so the steps below can be
  // compared with one another.
  const auto LastWrite = [&] {
    const auto C = DateTimeToCalendar(*FileLastWriteLocal(Archive));
    return std::make_tuple(C->Year, C->Month, C->Day, C->Hour, C->Minute, C->Second, C->Millisecond);
  };
  const auto Untouched = LastWrite();
  const std::vector<std::string> Choice = {"--date", "2001-06-01", "--time", "16:40:27"};
  // The steps share one archive and depend on their order: the dry run needs the time set above,
  // and the run without --archive-time has to come before the one that sets the year 2001.
  const auto Run = [&](std::vector<std::string> Arguments) {
    Arguments.insert(Arguments.begin(), "touch");
    Arguments.insert(Arguments.end(), Choice.begin(), Choice.end());
    Arguments.push_back(Archive);
    return Stampora(Arguments);
  };

  const auto Dry = Run({"--dry-run", "--archive-time", "--json"});
  EXPECT_EQ(Dry.ExitStatus, 0) << Dry.Err;
  // The dry run reports the archive's time as set, meaning what a real run would do; the file's
  // own time must still be the old one.
  EXPECT_EQ(nlohmann::json::parse(Dry.Out)["archives"][0]["archive_time"], true);
  EXPECT_EQ(LastWrite(), Untouched);

  const auto Without = Run({});
  EXPECT_EQ(Without.Out, Archive + ": 10 headers rewritten, 0 kept\n");
  // Only the year is checked, because it is the chosen date that must not appear; which other time
  // the file has after the rewrite is left open.
  EXPECT_NE(std::get<0>(LastWrite()), 2001);

  // The file's own time is a whole second, with no 2-second grain: 27 stays odd.
  const auto With = Run({"--archive-time"});
  EXPECT_EQ(With.ExitStatus, 0) << With.Err;
  EXPECT_EQ(With.Out, Archive + ": 10 headers rewritten, 0 kept; archive time set\n");
  // The chosen time has no fraction, so the 350 milliseconds set at the start are gone.
  EXPECT_EQ(LastWrite(), std::make_tuple(2001, 6, 1, 16, 40, 27, 0));
}

TEST(ProgramTouch, DosOnlyLeavesTheExtraFieldTimes) {
  // Info-ZIP's archive carries extended time fields beside every DOS stamp; they follow the
  // new stamp unless --dos-only says not to.
  const TBytes Before = ReadBytes(FixturePath("infozip-extra.zip"));
  const struct {
    bool DosOnly;
    bool OnlyStampBytes;
  } Cases[] = {{true, true}, {false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.DosOnly);
    TTempDir Dir;
    const std::string Archive = Dir.Write("extra.zip", Before);
    std::vector<std::string> Arguments = {"touch", "--date", "2012-03-04", Archive};
    // Right after "touch", since the option belongs to that command.
    if (C.DosOnly) Arguments.insert(Arguments.begin() + 1, "--dos-only");
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    const std::string Changed = ChangedStamps(Before, ReadBytes(Archive), DateOnly(2012, 3, 4));
    // The helper's sentence about other bytes is expected here in one case and ruled out in the
    // other. Without --dos-only the times in the extra fields change and give that sentence; with
    // it the result is a list of headers.
    EXPECT_EQ(Changed == "byte outside the stamps changed", !C.OnlyStampBytes) << Changed;
  }
}

TEST(ProgramTouch, WriterArchivesShowTheNewStamps) {
  for (const char* Name : {"infozip.zip", "python.zip", "7z.zip"}) {
    SCOPED_TRACE(Name);
    TTempDir Dir;
    const std::string Archive = Dir.Path(Name);
    WriteBytes(Archive, ReadBytes(FixturePath(Name)));
    const auto Run = Stampora({"touch", "--date", "2012-03-04", "--time", "05:06:08", Archive});
    ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
    const auto Listing = Stampora({"list", "--json", Archive});
    const auto Entries = nlohmann::json::parse(Listing.Out)["archives"][0]["entries"];
    // The number is checked first, because the loop after it would pass on an empty listing. The
    // chosen second, 8, is even and so comes back unchanged.
    ASSERT_EQ(Entries.size(), ListedReference(Name).size());
    for (const auto& E : Entries) EXPECT_EQ(E["time"], "2012-03-04T05:06:08") << E["name"];
  }
}

TEST(ProgramTouch, FailuresNameTheArchiveLeaveItAndTheOthersAreTouched) {
  TTempDir Dir;
  TZipLayout ZipLayout;
  const TBytes Zip = TouchArchive(&ZipLayout);
  const auto NotZip = Dir.Write("notes.txt", BytesOf("just some text, no archive"));
  const auto ReadOnly = Dir.Write("ro.zip", Zip);
  std::filesystem::permissions(ReadOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  const auto Held = Dir.Write("held.zip", Zip);
  THeldFile Holder(Held);
  ASSERT_TRUE(Holder.Holding());

  // In the four cases with a misplaced record, the record put in pushes the headers after it
  // along. The expected offsets show it: header 1 is named 56 bytes too far for the ZIP64 end
  // record and 22 for the plain one, the sizes of those records.
  const struct {
    std::string Archive;
    std::vector<std::string> Only;
    const char* Text;
    const char* Outcome;
    std::string Detail;  // the damage named instead of the text
  } Cases[] = {
      {Dir.Path("missing.zip"), {}, NotFoundText, "open failure"},
      {NotZip, {}, NotZIPLine, "read failure"},
      {NotZip, {"--only", "*"}, NotZIPLine, "read failure"},
      // What the directory names is not where it says: the record and its offset are named.
      {Dir.Write("z64between.zip", WithZip64EndAt(Zip, ZipLayout.Local[1])),
       {},
       "",
       "read failure",
       "local header 1 at offset 56: bad signature"},
      {Dir.Write("z64incentral.zip", WithZip64EndAt(Zip, ZipLayout.Central[1])),
       {},
       "",
       "read failure",
       "central header 1 at offset " + std::to_string(ZipLayout.Central[0] + 56) + ": bad signature"},
      {Dir.Write("endbetween.zip", WithEndRecordAt(Zip, ZipLayout.Local[1])),
       {},
       "",
       "read failure",
       "local header 1 at offset 22: bad signature"},
      {Dir.Write("endincentral.zip", WithEndRecordAt(Zip, ZipLayout.Central[1])),
       {},
       "",
       "read failure",
       "central header 1 at offset " + std::to_string(ZipLayout.Central[0] + 22) + ": bad signature"},
      {ReadOnly, {}, ReadOnlyLine, "open failure"},
      {Held, {}, OpenErrorLine, "open failure"},
  };
  // What a failed touch must leave as it was; a missing file has no bytes.
  const auto Contents = [](const std::string& Path) {
    return std::filesystem::is_regular_file(Path) ? ReadBytes(Path) : TBytes{};
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Archive);
    const TBytes Before = Contents(C.Archive);
    // Written anew for each case: the run before has touched it, and the check below that it
    // differs from Zip would pass even if this run did nothing.
    const auto Good = Dir.Write("good.zip", Zip);
    std::vector<std::string> Arguments = {"touch", "--date", "2011-02-03"};
    Arguments.insert(Arguments.end(), C.Only.begin(), C.Only.end());
    for (const auto& A : {Good, C.Archive, Good}) Arguments.push_back(A);
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 1);
    if (C.Detail.empty()) {
      EXPECT_TRUE(IsMessageLine(Run.Err, C.Text, C.Archive)) << Run.Err;
    } else {
      EXPECT_EQ(Run.Err, "stampora: " + C.Archive + ": " + C.Detail + "\n");
    }
    // One line for each mention of the good archive; the failing one between them appears on the
    // error output only.
    EXPECT_EQ(Lines(Run.Out).size(), 2u) << Run.Out;
    EXPECT_TRUE(Contents(C.Archive) == Before);
    EXPECT_FALSE(ReadBytes(Good) == Zip);

    // This repeats the command on a good archive that is already touched, so only the failed
    // archive's part of the document is examined. It is at index 1, its place on the command line.
    Arguments.push_back("--json");
    const auto Json = Stampora(Arguments);
    EXPECT_EQ(Json.ExitStatus, 1);
    const auto Document = nlohmann::json::parse(Json.Out);
    ASSERT_EQ(Document["archives"].size(), 3u);
    const auto& Failed = Document["archives"][1];
    EXPECT_EQ(Failed["archive"], C.Archive);
    EXPECT_EQ(Failed["outcome"], C.Outcome);
    // Both branches are made json values so that the conditional has one type; without a named
    // damage the field must be null, not an empty text.
    EXPECT_EQ(Failed["detail"], C.Detail.empty() ? nlohmann::json(nullptr) : nlohmann::json(C.Detail));
    EXPECT_EQ(Failed["rewritten"], 0);
    EXPECT_TRUE(Failed["archive_time"].is_null());
  }
}

TEST(ProgramTouch, JsonCarriesTheOutcome) {
  TTempDir Dir;
  const std::string Archive = Dir.Write("t.zip", TouchArchive());
  const auto Run = Stampora({"touch", "--json", "--archive-time", "--only", "*.gif", "--time", "10:00", Archive});
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  const auto Document = nlohmann::json::parse(Run.Out);
  EXPECT_EQ(Document["dry_run"], false);
  ASSERT_EQ(Document["archives"].size(), 1u);
  const auto& A = Document["archives"][0];
  EXPECT_EQ(A["archive"], Archive);
  EXPECT_EQ(A["outcome"], "completed");
  // "*.gif" chooses docs/img/a.gif and a.gif, two headers each. The three entries not chosen are
  // absent from both counts, so kept is 0.
  EXPECT_EQ(A["rewritten"], 4);
  EXPECT_EQ(A["kept"], 0);
  EXPECT_EQ(A["archive_time"], true);
}

TEST(ProgramTouch, BadStampChoicesAreUsageErrorsAndWriteNothing) {
  // Says is a part of the first error line, enough to tell the reasons apart. The day 1970-01-01
  // exists but is refused for its range, whereas --epoch 0, the same day, is accepted elsewhere in
  // these tests and moved up to 1980. The case without arguments shows that touch has no default
  // stamp.
  const struct {
    std::vector<std::string> Arguments;
    std::vector<TEnvironmentChange> Environment;
    const char* Says;
  } Cases[] = {
      {{"--source-date-epoch"},
       {{"SOURCE_DATE_EPOCH", "1.7e9"}},
       "SOURCE_DATE_EPOCH: '1.7e9' is not a whole number of seconds since 1970"},
      {{"--source-date-epoch"}, {{"SOURCE_DATE_EPOCH", ""}}, "SOURCE_DATE_EPOCH is not set"},
      {{"--source-date-epoch"}, {{"SOURCE_DATE_EPOCH", std::nullopt}}, "SOURCE_DATE_EPOCH is not set"},
      {{"--date", "2010-02-30"}, {}, "--date: '2010-02-30' is no day of the calendar"},
      {{"--date", "2010-2-3"}, {}, "--date: '2010-2-3' is not a date of the form YYYY-MM-DD"},
      {{"--date", "1970-01-01"}, {}, "lies outside 1980-01-01 to 2099-12-31"},
      {{"--time", "9:5"}, {}, "--time: '9:5' is not a time of day; write H:MM or H:MM:SS (0:00 to 23:59:59)"},
      {{"--time", "24:00"}, {}, "--time: '24:00' is not a time of day"},
      {{"--epoch=-1"}, {}, "--epoch: '-1' is not a whole number"},
      {{}, {}, "choose the new stamp"},
      {{"--now", "--epoch", "1"}, {}, "excludes"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Says);
    TTempDir Dir;
    const auto [Before, Archive, Run] = TouchFixture(Dir, C.Arguments, C.Environment);
    EXPECT_EQ(Run.ExitStatus, 2);
    EXPECT_EQ(Run.Out, "");
    const auto Shown = Lines(Run.Err);
    // Exactly two lines, the reason and the hint; the fatal check also guards the indexing below.
    ASSERT_EQ(Shown.size(), 2u) << Run.Err;
    EXPECT_NE(Shown[0].find(C.Says), std::string::npos) << Shown[0];
    EXPECT_EQ(Shown[1], "Run with --help for more information.");
    // A refused command line must leave the archive's bytes alone, even where one part of it, like
    // --now beside --epoch, would be valid by itself.
    EXPECT_TRUE(ReadBytes(Archive) == Before);
  }
}
