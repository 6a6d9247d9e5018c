#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/FileTimes.h"
#include "tests/cli/ProgramRunning.h"
#include "tests/support/TempDir.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/WriterReference.h"
#include "tests/support/ZipBuilder.h"

namespace {

// A stored name as the command line prints it: with the console's separator.
std::string PrintedName(std::string Name) {
#ifdef _WIN32
  std::replace(Name.begin(), Name.end(), '/', '\\');
#endif
  return Name;
}

constexpr int64_t Epoch = 1'700'000'000;     // 2023-11-14 22:13:20 UTC
constexpr uint32_t EpochStamp = 0x576EB1AA;  // the same as UTC wall-clock time
const TEnvironmentChange SourceDateEpoch = {"SOURCE_DATE_EPOCH", std::to_string(Epoch)};

std::string Where(const std::string& Archive, const TStampSite& Site) {
  return Archive + (Site.Local ? " L" : " C") + std::to_string(Site.Index);
}

// Every local and every central header holds the stamp, and every time of every extra field
// the epoch; the number of those times.
size_t ExpectEveryHeaderAtTheEpoch(const std::string& Archive) {
  const TBytes Bytes = ReadBytes(Archive);
  const auto Sites = StampSites(Bytes);
  EXPECT_FALSE(Sites.empty()) << Archive;
  size_t Times = 0;
  for (const TStampSite& Site : Sites) {
    EXPECT_EQ(Site.Stamp, EpochStamp) << Where(Archive, Site);
    for (const int64_t Time : TimesIn(Bytes, Site.ExtraOffset, Site.ExtraLength, !Site.Local)) {
      EXPECT_EQ(Time, Epoch) << Where(Archive, Site);
      ++Times;
    }
  }
  return Times;
}

TProgramRun Check(const std::string& Target, const std::vector<std::string>& More = {}) {
  std::vector<std::string> Arguments = {"touch", "--check", "--source-date-epoch"};
  Arguments.insert(Arguments.end(), More.begin(), More.end());
  Arguments.push_back(Target);
  return Stampora(Arguments, {SourceDateEpoch});
}

// The archives of every writer, zip -r's of a tree with empty files and folders among them.
const char* const Writers[] = {"infozip.zip", "infozip-extra.zip", "python.zip", "jar.zip", "bsdtar.zip", "7z.zip"};

}  // namespace

#ifndef _WIN32  // Wine's zone is its prefix's, whatever TZ says
// An instant is an instant: the stamps get its UTC wall-clock time, the extra fields and the
// archive file the instant, in every zone alike (Chatham is 12:45 ahead, Kolkata 5:30).
TEST(ProgramReproducible, TheSameBytesAndFileTimeInEveryZone) {
  const TBytes Source = ReadBytes(FixturePath("infozip-extra.zip"));
  std::optional<TBytes> First;
  for (const char* Zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata", "Pacific/Chatham"}) {
    SCOPED_TRACE(Zone);
    TTempDir Dir;
    const std::string Archive = Dir.Write("a.zip", Source);
    const auto Run =
        Stampora({"touch", "--source-date-epoch", "--archive-time", Archive}, {SourceDateEpoch, {"TZ", Zone}});
    ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(FileLastWriteUnix(Archive), Epoch);
    EXPECT_GT(ExpectEveryHeaderAtTheEpoch(Archive), 0u);
    const TBytes Touched = ReadBytes(Archive);
    if (!First) First = Touched;
    EXPECT_TRUE(Touched == *First);
    EXPECT_EQ(Check(Archive, {"--archive-time"}).ExitStatus, 0);
  }
}
#endif

// After one touch of the folder every header of every entry agrees, hidden ones too; the
// gate then passes, and fails again for what a touch used to leave: a hidden entry's local
// header, an access time.
TEST(ProgramReproducible, EveryHeaderOfEveryWritersArchiveHoldsTheEpoch) {
  TTempDir Dir;
  const std::string Folder = Dir.Folder("dist");
  for (const char* Writer : Writers)
    WriteBytes(Dir.Path(std::string("dist/") + Writer), ReadBytes(FixturePath(Writer)));
  const auto Run = Stampora({"touch", "-r", "--source-date-epoch", Folder}, {SourceDateEpoch});
  ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  for (const char* Writer : Writers) ExpectEveryHeaderAtTheEpoch(Dir.Path(std::string("dist/") + Writer));
  EXPECT_EQ(Check(Folder, {"-r"}).ExitStatus, 0) << Check(Folder, {"-r"}).Out;

  // zip -r's folder entry, which the window does not list, in its local header alone.
  const auto Reference = WriterReference("infozip.zip");
  const auto Hidden = std::find_if(Reference.begin(), Reference.end(), [](const TReference& R) { return !R.Listed(); });
  ASSERT_NE(Hidden, Reference.end());
  const std::string Zip = Dir.Path("dist/infozip.zip");
  const TBytes Touched = ReadBytes(Zip);
  TBytes Spoilt = Touched;
  SetLE32(Spoilt, StampSites(Spoilt).at(static_cast<size_t>(Hidden - Reference.begin())).Offset, Hidden->Stamp);
  WriteBytes(Zip, Spoilt);
  const auto HiddenCheck = Check(Folder, {"-r"});
  EXPECT_EQ(HiddenCheck.ExitStatus, 1);
  const std::string Shown = PrintedName(Hidden->Name);
  EXPECT_NE(HiddenCheck.Out.find("would change: " + Shown + "\n"), std::string::npos) << HiddenCheck.Out;

  // The access time of zip's first local header (its UT field: flags, modification, access).
  WriteBytes(Zip, Touched);
  const std::string Extra = Dir.Path("dist/infozip-extra.zip");
  TBytes Accessed = ReadBytes(Extra);
  const TStampSite Site = StampSites(Accessed).at(0);
  for (size_t P = Site.ExtraOffset; P + 4 < Site.ExtraOffset + Site.ExtraLength;
       P += 4 + (Accessed[P + 2] | Accessed[P + 3] << 8))
    if (Accessed[P] == 0x55 && Accessed[P + 1] == 0x54 && (Accessed[P + 4] & 3) == 3)
      SetLE32(Accessed, P + 9, Epoch + 60);
  ASSERT_FALSE(Accessed == ReadBytes(Extra));
  WriteBytes(Extra, Accessed);
  EXPECT_EQ(Check(Folder, {"-r"}).ExitStatus, 1);
}

// Archives careful readers read as any other: data in front (a zipapp, a launch script in
// front of a jar, a self-extractor made with zip -A, a CRX header) and an update appended
// after the old end record. Each lists what Python's zipfile reads; a touch puts every stamp
// at the epoch, the records the update left included, changes nothing else, and the gate
// passes after it.
TEST(ProgramReproducible, DataInFrontAndAppendedUpdatesAreReadAsTheDirectorySays) {
  const struct {
    const char* Archive;
    size_t Unnamed;  // records the directory does not name
  } Cases[] = {
      {"zipapp.pyz", 0},
      {"launcher.jar", 0},
      {"sfx.exe", 0},
      {"extension.crx", 0},
      // A superseded local header, the old directory's 9 headers and its end record.
      {"updated.zip", 11},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Archive);
    TTempDir Dir;
    const std::string Archive = Dir.Write(C.Archive, ReadBytes(FixturePath(C.Archive)));
    const auto Listed = Stampora({"list", "--json", "--all", Archive});
    ASSERT_EQ(Listed.ExitStatus, 0) << Listed.Err;
    const auto Document = nlohmann::json::parse(Listed.Out)["archives"][0];
    EXPECT_EQ(Document["unnamed_records"], C.Unnamed);
    std::vector<std::tuple<std::string, uint64_t, uint64_t, uint32_t>> Shown, Read;
    for (const auto& E : Document["entries"]) Shown.emplace_back(E["name"], E["size"], E["packed_size"], E["method"]);
    for (const TReference& R : WriterReference(C.Archive)) Read.emplace_back(R.Name, R.Size, R.PackedSize, R.Method);
    std::sort(Shown.begin(), Shown.end());
    std::sort(Read.begin(), Read.end());
    EXPECT_EQ(Shown, Read);

    const TBytes Before = ReadBytes(Archive);
    const auto Run = Stampora({"touch", "--source-date-epoch", "--verbose", Archive}, {SourceDateEpoch});
    ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
    EXPECT_EQ(Run.Out.find("records an update left") != std::string::npos, C.Unnamed > 0) << Run.Out;
    const TBytes After = ReadBytes(Archive);
    ASSERT_EQ(After.size(), Before.size());
    ExpectEveryHeaderAtTheEpoch(Archive);
    const auto Named = DirectoryStampOffsets(After);
    EXPECT_FALSE(Named.empty());
    for (const size_t Stamp : Named)
      EXPECT_EQ(After[Stamp] | After[Stamp + 1] << 8 | After[Stamp + 2] << 16 | uint32_t{After[Stamp + 3]} << 24,
                EpochStamp)
          << "the header the directory names at " << Stamp;
    const auto Sites = StampSites(After);
    // Only the stamps and the extra fields' times changed: the data and every CRC are as they were.
    for (size_t I = 0; I < After.size(); ++I) {
      if (After[I] == Before[I]) continue;
      EXPECT_TRUE(std::any_of(Sites.begin(), Sites.end(),
                              [&](const TStampSite& S) {
                                return (I >= S.Offset && I < S.Offset + 4) ||
                                       (I >= S.ExtraOffset && I < S.ExtraOffset + S.ExtraLength);
                              }))
          << "byte " << I;
    }
    EXPECT_EQ(Check(Archive).ExitStatus, 0);
  }
}

#ifndef _WIN32  // the writers are Linux programs
namespace {

// The same tree in Folder, its files and folders stamped Age days before the epoch and read
// Age hours after it; then each writer's archive of it in Folder/out.
void BuildTree(const std::string& Folder, int Age) {
  const std::string Script =
      "set -e; cd '" + Folder +
      "'; mkdir -p tree/docs/img tree/emptydir out; cd tree; "
      "printf 'read me' > readme.txt; : > empty.txt; printf 'GIF89a' > docs/img/a.gif; "
      "find . -exec touch -m -d '@" +
      std::to_string(Epoch - Age * 86'400) +
      "' {} +; "
      "find . -exec touch -a -d '@" +
      std::to_string(Epoch + Age * 3'600) +
      "' {} +; "
      "zip -q -r ../out/a.zip . ; python3 -m zipfile -c ../out/a.whl readme.txt empty.txt docs emptydir; "
      "7z a -tzip -bd ../out/a.docx . >/dev/null; bsdtar -a -cf ../out/b.zip .; jar cf ../out/a.jar .";
  ASSERT_EQ(std::system(("bash -c \"" + Script + "\"").c_str()), 0) << Script;
}

}  // namespace

// Two builds of one tree at different times, in folders of different names: after the same
// touch, the same bytes.
TEST(ProgramReproducible, TwoBuildsOfOneTreeGiveTheSameArchives) {
  TTempDir Dir;
  const std::string Early = Dir.Folder("build-monday"), Late = Dir.Folder("second build, later");
  BuildTree(Early, 3);
  BuildTree(Late, 1);
  for (const std::string& Build : {Early, Late}) {
    const auto Run = Stampora({"touch", "-r", "--source-date-epoch", Build + "/out"}, {SourceDateEpoch});
    ASSERT_EQ(Run.ExitStatus, 0) << Run.Err;
  }
  for (const char* Archive : {"a.zip", "a.whl", "a.docx", "b.zip", "a.jar"}) {
    SCOPED_TRACE(Archive);
    const TBytes A = ReadBytes(Early + "/out/" + Archive), B = ReadBytes(Late + "/out/" + Archive);
    ASSERT_FALSE(A.empty());
    EXPECT_TRUE(A == B);
  }
}
#endif

namespace {

uint32_t Stamp(int Y, int Mo, int D, int H, int Mi, int S) {
  return static_cast<uint32_t>((Y - 1980) << 25 | Mo << 21 | D << 16 | H << 11 | Mi << 5 | S / 2);
}

// As Go's archive/zip Writer.Create writes: DOS date and time 0, UTF-8 names, streamed with
// a data descriptor.
TBytes GoArchive() {
  TZipBuilder Builder;
  for (const char* Name : {"main.go", "dir/", "dir/data.txt"})
    Builder.Add({.Name = Name,
                 .Data = BytesOf(std::string(Name).ends_with("/") ? "" : "package"),
                 .Method = 8,
                 .Flags = 0x0808,
                 .Stamp = 0,
                 .LocalPackedSize = 0,
                 .LocalSize = 0,
                 .Descriptor = TDescriptor::WithSignature});
  return Builder.Build();
}

// Sound entries and a folder entry of stamp 0, which the window does not list.
TBytes HiddenZeroFolder() {
  return TZipBuilder()
      .Add({.Name = "readme.txt", .Data = BytesOf("read me"), .Stamp = Stamp(2010, 1, 2, 3, 4, 6)})
      .Add({.Name = "docs/", .Stamp = 0})
      .Add({.Name = "docs/a.txt", .Data = BytesOf("a"), .Stamp = Stamp(2011, 5, 6, 7, 8, 10)})
      .Build();
}

}  // namespace

// A stamp that cannot be read takes the new one when the new one owes it nothing, and else
// keeps it, counted for that; the touch completes either way.
TEST(ProgramReproducible, ZeroStampsAreTouchedOrKeptButNeverStopTheTouch) {
  const struct {
    const char* What;
    TBytes Archive;
    std::vector<std::string> Choice;
    std::string Line;  // after "ARCHIVE: "
    std::vector<std::string> Named;
  } Cases[] = {
      {"Go's stamps, an epoch", GoArchive(), {"--epoch", std::to_string(Epoch)}, "6 headers rewritten, 0 kept", {}},
      {"a hidden zero folder, an epoch",
       HiddenZeroFolder(),
       {"--epoch", std::to_string(Epoch)},
       "6 headers rewritten, 0 kept",
       {}},
      {"Go's stamps, a date",
       GoArchive(),
       {"--date", "2012-03-04"},
       "0 headers rewritten, 6 kept: 6 old stamps unreadable, and the new ones keep part of them",
       {"  kept: main.go (old stamp unreadable, and the new one keeps part of it)",
        "  kept: dir/ (old stamp unreadable, and the new one keeps part of it)",
        "  kept: dir/data.txt (old stamp unreadable, and the new one keeps part of it)"}},
      {"a hidden zero folder, a date",
       HiddenZeroFolder(),
       {"--date", "2012-03-04"},
       "4 headers rewritten, 2 kept: 2 old stamps unreadable, and the new ones keep part of them",
       {"  kept: docs/ (old stamp unreadable, and the new one keeps part of it)"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Archive = Dir.Write("z.zip", C.Archive);
    std::vector<std::string> Arguments = {"touch", "--verbose"};
    Arguments.insert(Arguments.end(), C.Choice.begin(), C.Choice.end());
    Arguments.push_back(Archive);
    const auto Run = Stampora(Arguments);
    EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
    std::vector<std::string> Expected = {Archive + ": " + C.Line};
    for (const std::string& Named : C.Named) Expected.push_back(PrintedName(Named));
    EXPECT_EQ(Lines(Run.Out), Expected);
    const auto Before = StampSites(C.Archive), After = StampSites(ReadBytes(Archive));
    ASSERT_EQ(After.size(), Before.size());
    for (size_t I = 0; I < After.size(); ++I) {
      const TStampSite& Site = After[I];
      if (C.Choice[0] == "--epoch") EXPECT_EQ(Site.Stamp, EpochStamp) << Where("z.zip", Site);
      else if (Before[I].Stamp == 0) EXPECT_EQ(Site.Stamp, 0u) << Where("z.zip", Site);
      else EXPECT_EQ(Site.Stamp >> 16, Stamp(2012, 3, 4, 0, 0, 0) >> 16) << Where("z.zip", Site);
    }
  }
}
