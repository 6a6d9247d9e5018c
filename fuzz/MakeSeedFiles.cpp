// Writes the seed corpora: archives from the test builder for the odd cases, plus the real
// writers' archives named on the command line, each in the form every target reads.
// Usage: make-seed-files CORPUS_DIR [ARCHIVE...]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "fuzz/FuzzInputs.h"
#include "platform/FileHandle.h"
#include "touch/Journal.h"
#include "tests/support/DirectoryStamps.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/ZipBuilder.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Unix2003 = 1'058'278'956;  // 15 July 2003 14:22:36 UTC
// The sum needs 64 bits: 12,702,752,556 seconds since 1601 no longer fit in 32, and the product
// counts steps of 100 ns.
constexpr uint64_t Ntfs2003 = (Unix2003 + 11'644'473'600ull) * 10'000'000;

// Extra fields with times of their own, as writers make them and malformed.
struct TExtraSeed {
  // Goes into the seed file names and the entry's name in the archives, so it must be unique or
  // one seed overwrites another.
  std::string Name;
  TBytes Local, Central;
};

// What TimeSlots makes of some of these: in "infozip" the central flags 3 name two times but hold
// one, so 5 bytes fall short of 1 + 4 * 2 = 9 and the modification time alone counts. In
// "ut-promising-more" the local flags 7 name three times, and 9 bytes are less than 13, so none
// counts. In "past-the-end" the central UT lies behind the broken sub-field and is never reached.
// In "twice" the first sub-field of a kind hides the second.
std::vector<TExtraSeed> ExtraFieldSeeds() {
  // One whole attribute, tag and size included, so it can follow others in a sub-field; its times
  // are one 100 ns step apart and stay distinguishable.
  const TBytes Times = NtfsTimes(Ntfs2003, Ntfs2003 - 1, Ntfs2003 - 2);
  return {
      {"infozip", UT(3, {Unix2003, Unix2003 - 10}) + UnixOwner, UT(3, {Unix2003}) + UnixOwner},
      {"all-three", UT(7, {Unix2003, Unix2003 - 10, Unix2003 - 20}) + UX(Unix2003 - 10, Unix2003, true),
       UT(1, {Unix2003}) + Ntfs(Times) + UX(Unix2003 - 10, Unix2003, false)},
      {"ntfs", Ntfs(Times), Ntfs(Times)},
      {"ntfs-after-another-attribute", Ntfs(LE16(2) + LE16(4) + LE32(7) + Times),
       Ntfs(LE16(2) + LE16(0) + Times + LE16(3) + LE16(2) + LE16(9))},
      {"ut-promising-more", UT(7, {Unix2003, Unix2003}) + SubField(0x5855, LE32(1) + LE16(2)),
       UT(1, {}) + Ntfs(LE16(1) + LE16(24) + LE64(Ntfs2003))},
      {"ntfs-odd-attribute", Ntfs(LE16(1) + LE16(16) + LE64(1) + LE64(2)), SubField(0x000A, {0, 0})},
      {"past-the-end", UT(1, {Unix2003}) + LE16(0x5855) + LE16(40) + LE32(1),
       LE16(0x9999) + LE16(200) + UT(1, {Unix2003})},
      {"twice", UT(2, {Unix2003}) + UT(1, {Unix2003}), Ntfs(TBytes{}) + Ntfs(Times)},
  };
}

std::vector<std::pair<std::string, TBytes>> BuilderArchives() {
  const TBytes Long255(255, 'n'), Long300(300, 'l');
  std::vector<std::pair<std::string, TBytes>> Archives{
      {"three-files", TZipBuilder()
                          .Add({.Name = "readme.txt", .Data = BytesOf("read me")})
                          .Add({.Name = "dir/sub/file.txt", .Data = BytesOf("xy"), .Method = 8, .Stamp = 0x3C2248A3})
                          .Add({.Name = "b.bin", .Data = BytesOf("123"), .Stamp = 0x00210000})
                          .Build()},
      {"directories", TZipBuilder()
                          .Add({.Name = "docs/"})
                          .Add({.Name = "empty.txt"})
                          .Add({.Name = "docs/img/a.gif", .Data = BytesOf("GIF89a")})
                          .Add({.Name = "flagged/", .Flags = 0x800})
                          .Build()},
      {"extras-comments", TZipBuilder()
                              .Add({.Name = "a.txt",
                                    .Data = BytesOf("a"),
                                    .LocalExtra = BytesOf("UT\5\0\1\1\2\3\4"),
                                    .CentralExtra = BytesOf("UT\5\0\1\1\2\3\4"),
                                    .Comment = "first"})
                              .Add({.Name = "b.txt", .Data = BytesOf("bb"), .Comment = "second"})
                              .Build()},
      {"streaming", StreamedEntryArchive()},
      {"descriptor-plain",
       TZipBuilder()
           .Add({.Name = "d.txt", .Data = BytesOf("described"), .Flags = 8, .Descriptor = TDescriptor::Plain})
           .Add({.Name = "e.txt", .Data = BytesOf("e")})
           .Build()},
      {"zip64-marker", TZipBuilder()
                           .Add({.Name = "big.bin",
                                 .Data = BytesOf("small really"),
                                 .LocalPackedSize = 0xFFFFFFFF,
                                 .LocalSize = 0xFFFFFFFF})
                           .Build()},
      {"long-names", TZipBuilder()
                         .Add({.Name = std::string(Long255.begin(), Long255.end()), .Data = BytesOf("x")})
                         .Add({.Name = std::string(Long300.begin(), Long300.end()), .Data = BytesOf("y")})
                         .Add({.Name = std::string("cut\0here", 8), .Data = BytesOf("z")})
                         .Build()},
      {"odd-stamps", TZipBuilder()
                         .Add({.Name = "new.txt", .Data = BytesOf("n"), .Stamp = (125u << 9 | 3 << 5 | 4) << 16})
                         .Add({.Name = "zero.txt", .Data = BytesOf("z"), .Stamp = 0})
                         .Build()},
      {"oem-and-twins", TZipBuilder()
                            .Add({.Name = "m\x84rz.txt", .Data = BytesOf("umlaut")})
                            .Add({.Name = "twin.txt", .Data = BytesOf("1")})
                            .Add({.Name = "twin.txt", .Data = BytesOf("2")})
                            .Add({.Name = "Twin.txt", .Data = BytesOf("3")})
                            .Build()},
      {"self-extractor",
       TZipBuilder().Prefix(BytesOf("MZ\x90 program")).Add({.Name = "a", .Data = BytesOf("a")}).Build()},
      {"end-only", TZipBuilder().Build()},
  };
  // As real tools leave archives: a launcher or a CRX header in front, an update appended
  // after the old end record, and both.
  const TBytes Plain = TZipBuilder()
                           .Add({.Name = "a.txt", .Data = BytesOf("a")})
                           .Add({.Name = "b/", .LocalExtra = UT(1, {Unix2003})})
                           .Add({.Name = "b/c.txt", .Data = BytesOf("c"), .Method = 8})
                           .Build();
  const TBytes Updated = WithAppendedUpdate(Plain, 0x5A217000);
  Archives.push_back({"data-in-front", WithDataInFront(Plain, 60)});
  Archives.push_back({"appended-update", Updated});
  Archives.push_back({"update-behind-data-in-front", WithDataInFront(Updated, 16)});
  Archives.push_back({"update-of-an-update", WithAppendedUpdate(Updated, 0x5A227000)});
  TZipBuilder AllExtras;
  for (const TExtraSeed& Extra : ExtraFieldSeeds()) {
    const TZipEntrySpec Entry{.Name = Extra.Name + ".txt",
                              .Data = BytesOf("times"),
                              .LocalExtra = Extra.Local,
                              .CentralExtra = Extra.Central};
    Archives.push_back({"extra-" + Extra.Name, TZipBuilder().Add(Entry).Add({.Name = "plain.txt"}).Build()});
    AllExtras.Add(Entry);
  }
  const TBytes All = AllExtras.Build();
  Archives.push_back({"extra-all", All});
  // The last central header's extra field cut by the end of the file.
  Archives.push_back({"extra-cut", TBytes(All.begin(), All.end() - 22 - 10)});
  return Archives;
}

void Save(const fs::path& Path, const TBytes& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

TBytes Load(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The choices the seeds try on every archive: date only on all, time only on a selection,
// both with a date beyond 2099, a dry run, a selection of nothing, and the DOS stamps alone.
std::vector<TTouchFields> TouchChoices() {
  const uint16_t Day2010 = 40180 - 28221, Day2105 = 75000 - 28221;
  return {
      {{TChoiceFields::ModifyDate, Day2010, 128, 0, 0}, 0},
      {{TChoiceFields::ModifyTime | TTouchFields::OnlySelected, 0, 0, 32'707'250, 31000}, 0b101},
      {{TChoiceFields::ModifyDate | TChoiceFields::ModifyTime, Day2105, 0, 86'399'999, 0}, 0},
      {{TChoiceFields::ModifyDate | TTouchFields::DryRun, Day2010, 0, 0, 0}, 0},
      {{TChoiceFields::ModifyDate | TTouchFields::OnlySelected | TTouchFields::OnlyIfNewer, Day2010, 0, 0, 0}, 0},
      {{TChoiceFields::ModifyDate | TTouchFields::DosOnly, Day2010, 0, 0, 0}, 0},
      // The harness gives the archive data in front and an appended update of its own.
      {{TChoiceFields::ModifyDate, Day2010, 0, 0, 0}, 0, TTouchFields::DataInFront | 40},
      {{TChoiceFields::ModifyDate, Day2010, 0, 0, 0}, 0, TTouchFields::AppendedUpdate},
      {{TChoiceFields::ModifyTime | TTouchFields::OnlySelected, 0, 0, 32'707'250, 31000},
       0b11,
       TTouchFields::AppendedUpdate | TTouchFields::DataInFront},
  };
}

std::vector<TConversionFields> ConversionSeeds() {
  const uint64_t Day2003 = 0x40E27FE000000000;  // 37887.0 as a double: 23 September 2003
  // The raw values after the first are a NaN, minus infinity, -1.25 and zero. Stamp 0xFF9FBF7D is
  // the last moment a DOS stamp can hold, 31 December 2107 23:59:58, and 0x00210000 is the first,
  // 1 January 1980; 65535 and 255 are the largest date fields.
  return {
      {0x2EEF72D2, {TChoiceFields::ModifyDate, 40180 - 28221, 200, 0, 0}, Day2003},
      {0x2EEF72D2, {TChoiceFields::ModifyTime, 0, 0, 32'707'250, 34000}, 0x7FF8000000000000},
      {0xFF9FBF7D, {TChoiceFields::ModifyTime, 0, 0, 86'399'999, 0}, 0xFFF0000000000000},
      {0x00210000, {TChoiceFields::ModifyDate | TChoiceFields::ModifyTime, 65535, 255, 0, 0}, 0xBFF4000000000000},
      {0, {0, 0, 0, 0, 0}, 0},
  };
}

// Journals as touches write them: no region; a few stamps; runs of equal stamps with NTFS
// times and single bytes between, and a gap past 32 bits; a new date for files two seconds
// apart. And one of version 1.
void SaveJournalSeeds(const fs::path& Folder) {
  struct TRegion {
    uint64_t Offset;
    TBytes Old, New;
  };
  std::vector<std::vector<TRegion>> Journals{{}, {{14, {1, 2, 3, 4}, {5, 6, 7, 8}}, {70, {1, 2, 3, 4}, {5, 6, 7, 8}}}};
  std::vector<TRegion> Runs;
  for (uint64_t I = 0, At = 10; I < 200; ++I, At += I == 100 ? uint64_t{1} << 33 : 64) {
    Runs.push_back({At, {1, 2, 3, 4}, {5, 6, 7, 8}});
    if (I % 7 == 0) Runs.push_back({At + 20, TBytes(8, 9), {static_cast<uint8_t>(I), 1, 2, 3, 4, 5, 6, 7}});
    if (I % 11 == 0) Runs.push_back({At + 40, {static_cast<uint8_t>(I)}, {0}});
  }
  Journals.push_back(Runs);
  // A new date for files two seconds apart, their extra field's times taking turns with the
  // stamps: old bytes that step, new ones shifted by as much.
  const auto Le32 = [](uint32_t V) { return TBytes{uint8_t(V), uint8_t(V >> 8), uint8_t(V >> 16), uint8_t(V >> 24)}; };
  std::vector<TRegion> Rising;
  for (uint32_t I = 0, At = 10; I < 100; ++I, At += 70) {
    Rising.push_back({At, Le32(0x50215000 + I), Le32(0x3E215000 + I)});
    Rising.push_back({At + 30, Le32(1'600'000'000 + 2 * I), Le32(1'300'000'000 + 2 * I)});
  }
  Journals.push_back(Rising);
  int Variant = 0;
  for (const auto& Regions : Journals) {
    const fs::path Path = Folder / ("seed-" + std::to_string(Variant++));
    fs::remove(Path);
    TFileHandle File;
    if (!File.Open(Path.string(), TOpenMode::Create)) continue;
    const uint64_t Length = Regions.empty() ? 100 : Regions.back().Offset + 100;
    TJournalWriter Writer(File, {"/seeds/a.zip", Length, 1'700'000'000'000'000'000});
    for (const TRegion& R : Regions) Writer.Add(R.Offset, R.Old.data(), R.New.data(), R.Old.size());
    Writer.Finish(false);
  }
  // One as version 1 wrote it, which is still read: bytes as the previous region's.
  TBytes First = BytesOf("STAMPJNL");
  PutLE32(First, 1);
  PutLE64(First, 200);
  PutLE64(First, 1'700'000'000'000'000'000);
  PutLE16(First, 0);
  for (const TBytes& Record :
       {TBytes{0x04, 10, 1, 2, 3, 4, 5, 6, 7, 8}, TBytes{0xC4, 60},
        TBytes{0x08, 2, 9, 9, 9, 9, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, TBytes{0x88, 0, 7, 7, 7, 7, 7, 7, 7, 7}})
    First.insert(First.end(), Record.begin(), Record.end());
  First.push_back(0);
  PutLE64(First, 4);
  PutLE32(First, Crc32(First));
  Save(Folder / ("seed-" + std::to_string(Variant)), First);
}

// Moments each extra field is tried with: one every field holds, one before 1970 and one
// after 2106 (only NTFS holds them), and the last second 32 bits hold.
std::vector<int64_t> ExtraFieldMoments() { return {1'330'870'956, -86'400, 0x1'0000'0000, 0xFFFF'FFFF}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make-seed-files CORPUS_DIR [ARCHIVE...]\n";
    return 2;
  }
  const fs::path Corpus = argv[1];
  for (const char* Target :
       {"scanner_fuzzer", "touch_fuzzer", "conversions_fuzzer", "extra_field_fuzzer", "journal_fuzzer"})
    fs::create_directories(Corpus / Target);

  auto Archives = BuilderArchives();
  for (int I = 2; I < argc; ++I) Archives.push_back({"writer-" + fs::path(argv[I]).filename().string(), Load(argv[I])});
  for (const auto& [Name, Bytes] : Archives) {
    Save(Corpus / "scanner_fuzzer" / ("seed-" + Name), Bytes);
    int Variant = 0;
    for (const TTouchFields& Choices : TouchChoices()) {
      TFieldWriter Out;
      Choices.Write(Out);
      Out.Bytes.insert(Out.Bytes.end(), Bytes.begin(), Bytes.end());
      Save(Corpus / "touch_fuzzer" / ("seed-" + Name + "-" + std::to_string(Variant++)), Out.Bytes);
    }
  }
  int Variant = 0;
  for (const TConversionFields& Fields : ConversionSeeds()) {
    TFieldWriter Out;
    Fields.Write(Out);
    Save(Corpus / "conversions_fuzzer" / ("seed-" + std::to_string(Variant++)), Out.Bytes);
  }
  for (const TExtraSeed& Extra : ExtraFieldSeeds()) {
    Variant = 0;
    for (const int64_t Moment : ExtraFieldMoments()) {
      for (const bool Central : {false, true}) {
        TFieldWriter Out;
        TExtraFieldFields{static_cast<uint8_t>(Central), static_cast<uint64_t>(Moment)}.Write(Out);
        const TBytes& Bytes = Central ? Extra.Central : Extra.Local;
        Out.Bytes.insert(Out.Bytes.end(), Bytes.begin(), Bytes.end());
        Save(Corpus / "extra_field_fuzzer" / ("seed-" + Extra.Name + "-" + std::to_string(Variant++)), Out.Bytes);
      }
    }
  }
  SaveJournalSeeds(Corpus / "journal_fuzzer");
  return 0;
}
