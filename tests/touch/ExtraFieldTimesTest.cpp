/*
 * Checks how the times inside ZIP extra fields (UT, NTFS and UX) are found and rewritten along
 * with an entry's DOS stamp. The first tests hand TimePatches an extra block built in memory and
 * compare the offsets, widths and bytes it returns. The next ones pin down the conversion from
 * local date and time to Unix seconds, which a later test uses for its expected UT value. The rest
 * touch whole archives on disk, first built ones, then fixtures whose new dates outside programs
 * read back. Tests that fix a zone or run commands are left out on Windows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "archive/ExtraFieldTimes.h"
#include "platform/Clock.h"
#include "platform/UtcTime.h"
#include "tests/support/DateTimes.h"
#include "tests/support/ExtraFields.h"
#include "tests/support/FixedZone.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/ZipBuilder.h"

#ifndef _WIN32
#include <cstdio>
#include <sys/stat.h>
#endif

namespace {

constexpr uint32_t OldUnix = 1'058'278'956;  // 15 July 2003 14:22:36 UTC
// NTFS counts units of 100 ns from 1601, which is 11'644'473'600 seconds before 1970. The ull
// suffix makes the whole product 64 bits wide; in the 32 bits of OldUnix it would wrap.
constexpr uint64_t OldNtfs = (OldUnix + 11'644'473'600ull) * 10'000'000;

// The sum is taken signed, so a moment before 1970 still gives a positive count: -86'400 becomes
// 11'644'387'200 seconds. The product fits 64 bits up to the Unix second 1'833'029'933'770, the
// limit that the cases below probe.
uint64_t NtfsOf(int64_t UnixSeconds) { return static_cast<uint64_t>(UnixSeconds + 11'644'473'600) * 10'000'000; }

}  // namespace

// Modification, access and creation times alike: the access and creation times follow.
TEST(ExtraFieldTimes, TimesFoundOnlyInWellFormedFields) {
  // Where one time value lies: its offset in bytes from the start of the extra block, and its
  // width, 4 for Unix seconds or 8 for NTFS.
  struct TSlot {
    size_t Offset, Width;
    bool operator==(const TSlot&) const = default;
  };
  // The unknown field claims 200 bytes while only the 9 of the UT field follow. That UT field is
  // well formed, so a parser that skipped the bad size and went on would wrongly find its time.
  const TBytes Truncated = LE16(0x9999) + LE16(200) + UT(1, {OldUnix});
  // The size says 9 bytes but only 5 follow, the flags byte and one time.
  const TBytes UtPastEnd = LE16(0x5455) + LE16(9) + TBytes{1} + LE32(OldUnix);
  // The offsets in AllSlots follow from this order. The owner field takes 15 bytes, so the UT
  // times lie at 15 + 4 + 1 = 20 and at 24. NTFS starts at 28 and has 12 bytes before its times,
  // giving 40, 48 and 56. UX starts at 64, with its times at 68 and 72.
  const TBytes All =
      UnixOwner + UT(3, {OldUnix, OldUnix}) + Ntfs(NtfsTimes(OldNtfs, OldNtfs, OldNtfs)) + UX(OldUnix, OldUnix, true);
  const std::vector<TSlot> NtfsSlots = {{40, 8}, {48, 8}, {56, 8}};
  const std::vector<TSlot> AllSlots = {{20, 4}, {24, 4}, {40, 8}, {48, 8}, {56, 8}, {68, 4}, {72, 4}};
  struct TCase {
    const char* What;
    TBytes Extra;
    // Decides how a UT field's size is judged. A local field must hold each time its flags name,
    // so flags 7 with two times yields nothing; a central one may name three and hold the
    // modification time alone.
    THeaderKind Kind;
    // Unix seconds, signed and 64 bits wide, so that cases can lie before 1970 and beyond what a
    // 4-byte slot holds.
    int64_t Moment;
    std::vector<TSlot> Slots;
  } Cases[] = {
      {"no extra field", {}, THeaderKind::Local, 1'330'870'956, {}},
      {"UT, modification and access", UT(3, {1, 2}), THeaderKind::Local, 1'330'870'956, {{5, 4}, {9, 4}}},
      {"UT, modification alone", UT(1, {1}), THeaderKind::Local, 1'330'870'956, {{5, 4}}},
      {"UT, all three", UT(7, {1, 2, 3}), THeaderKind::Local, 1'330'870'956, {{5, 4}, {9, 4}, {13, 4}}},
      {"UT, flags promise more than its size", UT(7, {1, 2}), THeaderKind::Local, 1'330'870'956, {}},
      {"UT, access time alone", UT(2, {2}), THeaderKind::Local, 1'330'870'956, {{5, 4}}},
      {"UT central: the modification time alone", UT(7, {1}), THeaderKind::Central, 1'330'870'956, {{5, 4}}},
      {"UT central without it", UT(1, {}), THeaderKind::Central, 1'330'870'956, {}},
      {"UT central with every time its flags name, as bsdtar writes it",
       UT(7, {1, 2, 3}),
       THeaderKind::Central,
       1'330'870'956,
       {{5, 4}, {9, 4}, {13, 4}}},
      {"UT whose size runs past the field", UtPastEnd, THeaderKind::Local, 1'330'870'956, {}},
      {"NTFS", Ntfs(NtfsTimes(1, 2, 3)), THeaderKind::Central, 1'330'870'956, {{12, 8}, {20, 8}, {28, 8}}},
      {"NTFS, times after another attribute",
       Ntfs(LE16(2) + LE16(4) + LE32(7) + NtfsTimes(1, 2, 3)),
       THeaderKind::Central,
       1'330'870'956,
       {{20, 8}, {28, 8}, {36, 8}}},
      {"NTFS, truncated times attribute",
       Ntfs(LE16(1) + LE16(24) + LE64(1) + LE64(2)),
       THeaderKind::Central,
       1'330'870'956,
       {}},
      {"NTFS, times attribute of another size",
       Ntfs(LE16(1) + LE16(16) + LE64(1) + LE64(2)),
       THeaderKind::Central,
       1'330'870'956,
       {}},
      {"NTFS, reserved bytes cut", SubField(0x000A, {0, 0}), THeaderKind::Central, 1'330'870'956, {}},
      {"UX with owner", UX(1, 2, true), THeaderKind::Local, 1'330'870'956, {{4, 4}, {8, 4}}},
      {"UX without", UX(1, 2, false), THeaderKind::Central, 1'330'870'956, {{4, 4}, {8, 4}}},
      {"UX too short", SubField(0x5855, LE32(1) + LE16(2)), THeaderKind::Local, 1'330'870'956, {}},
      {"all three after another field", All, THeaderKind::Local, 1'330'870'956, AllSlots},
      {"a field past the end ends the parse", Truncated, THeaderKind::Local, 1'330'870'956, {}},
      {"before 1970: only NTFS holds it", All, THeaderKind::Local, -86'400, NtfsSlots},
      {"after 2106: only NTFS holds it", All, THeaderKind::Local, 0x1'0000'0000, NtfsSlots},
      {"the last second 32 bits hold", All, THeaderKind::Local, 0xFFFF'FFFF, AllSlots},
      // 64 bits of 100 ns since 1601 end in the year 60056; past that nothing holds it.
      {"the last second NTFS holds", All, THeaderKind::Local, 1'833'029'933'770, NtfsSlots},
      {"past the last second NTFS holds", All, THeaderKind::Local, 1'833'029'933'771, {}},
      {"the largest moment", All, THeaderKind::Local, INT64_MAX, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Without the last argument there is no clamp, so each time found is to be replaced, whatever
    // its old value.
    const auto Patches = TimePatches(C.Extra.data(), C.Extra.size(), C.Kind, C.Moment);
    std::vector<TSlot> Found;
    for (const auto& P : Patches) {
      Found.push_back({P.Offset, P.Width});
      // The width alone tells the encoding. The cast to 32 bits loses nothing in the cases that
      // expect 4-byte slots, since their moments end at 0xFFFF'FFFF.
      const TBytes Expected = P.Width == 4 ? LE32(static_cast<uint32_t>(C.Moment)) : LE64(NtfsOf(C.Moment));
      EXPECT_EQ(TBytes(P.Bytes.begin(), P.Bytes.begin() + static_cast<std::ptrdiff_t>(P.Width)), Expected);
    }
    // Vector equality also checks the order: patches must come in the order of their offsets, with
    // none missing or extra.
    EXPECT_TRUE(Found == C.Slots);
  }
}

// Under a clamp each time is judged on its own: only those later than the moment go.
TEST(ExtraFieldTimes, OnlyLaterTimesUnderAClamp) {
  constexpr uint32_t Moment = 1'330'870'956;
  // UT fills bytes 0 to 16, with times at 5, 9 and 13; NTFS starts at 17, with times at 29, 37 and
  // 45; UX starts at 53, with times at 57 and 61. UT's creation time equals the moment and must
  // stay, which shows that the comparison is strict.
  const TBytes Extra = UT(7, {Moment - 1, Moment + 1, Moment}) +
                       Ntfs(NtfsTimes(NtfsOf(Moment + 1), NtfsOf(Moment - 1), 0)) + UX(Moment + 5, Moment - 5, false);
  std::vector<size_t> Offsets;
  for (const auto& P : TimePatches(Extra.data(), Extra.size(), THeaderKind::Local, Moment, true))
    Offsets.push_back(P.Offset);
  // UT's access time, NTFS's modification time, UX's access time.
  EXPECT_EQ(Offsets, (std::vector<size_t>{9, 29, 57}));
}

TEST(LocalDateTimeToUtcUnix, NowIsTheSystemsNow) {
  // Holds in any zone, so also under Wine's.
  const auto Converted = LocalDateTimeToUtcUnix(NowLocal());
  ASSERT_TRUE(Converted);
  // The two clocks are read one after the other, so a second may turn between them; the margin of
  // 2 allows for that.
  EXPECT_LE(std::llabs(*Converted - static_cast<int64_t>(std::time(nullptr))), 2);
  // A date before 1601 must give no value rather than a wrong number.
  EXPECT_FALSE(LocalDateTimeToUtcUnix(Date(1600, 6, 1)));
}

#ifndef _WIN32
TEST(LocalDateTimeToUtcUnix, FollowsTheRulesOfTheDate) {
  // This zone is one hour ahead of UTC in winter and two in summer. The same 14:22:36 must
  // therefore become 13:22:36 UTC in January and 12:22:36 in July, by the rules of the date
  // converted and not those of today.
  TFixedZone Zone(CentralEuropeanZone);
  struct TCase {
    const char* What;
    double Local;
    int64_t Utc;
  } Cases[] = {
      {"winter", Date(2010, 1, 2) + Time(14, 22, 36), 1'262'438'556},
      {"summer", Date(2010, 7, 2) + Time(14, 22, 36), 1'278'073'356},
      {"odd second kept", Date(2010, 1, 2) + Time(14, 22, 37), 1'262'438'557},
      {"milliseconds dropped", Date(2010, 1, 2) + Time(14, 22, 36, 600), 1'262'438'556},
      {"after rounding to milliseconds", Date(2010, 1, 2) + Time(14, 22, 36) + 0.9996 / 86'400, 1'262'438'557},
      {"first DOS moment", Date(1980, 1, 1), 315'529'200},
  };
  // The result is an optional, so a failed conversion compares unequal and fails the case without
  // being dereferenced.
  for (const TCase& C : Cases) EXPECT_EQ(LocalDateTimeToUtcUnix(C.Local), C.Utc) << C.What;
}
#endif

namespace {

TZipEntrySpec WithTimes(TBytes Local, TBytes Central) {
  return {.Name = "a.txt", .Data = BytesOf("text"), .LocalExtra = std::move(Local), .CentralExtra = std::move(Central)};
}

}  // namespace

TEST(TouchEntries, ExtraFieldTimesFollowTheStamp) {
  // The local header holds two UT and two UX times, the central one a single UT time and three
  // NTFS times. The small differences let the clamp case below tell them apart: the access times
  // lie 10 and 20 seconds back, the NTFS ones at most 200 ns.
  const TBytes Every =
      TZipBuilder()
          .Add(WithTimes(UT(3, {OldUnix, OldUnix - 10}) + UX(OldUnix - 20, OldUnix, true),
                         UT(3, {OldUnix}) + UnixOwner + Ntfs(NtfsTimes(OldNtfs, OldNtfs - 1, OldNtfs - 2))))
          .Build();
  // Each of the four fields is broken in its own way: UT flags that name three times over two, a
  // UX field of 6 bytes, an NTFS attribute that claims 24 bytes and has 8, and a UT size that runs
  // past the block.
  const TBytes Malformed =
      TZipBuilder()
          .Add(WithTimes(UT(7, {OldUnix, OldUnix}) + SubField(0x5855, LE32(1) + LE16(2)),
                         Ntfs(LE16(1) + LE16(24) + LE64(OldNtfs)) + LE16(0x5455) + LE16(40) + TBytes{1}))
          .Build();
  TBytes Cut = Every;
  // Takes off the 22 bytes of the end record and 10 more, so that the file stops inside the
  // central header's extra field.
  Cut.resize(Cut.size() - 22 - 10);
  // A stamp 4 seconds before the new one, extra-field times on both sides of the instant.
  const TStampInstant Clamped{.DateTime = Date(2003, 7, 15) + Time(14, 22, 40), .Seconds = OldUnix - 5};
  struct TCase {
    const char* What;
    TBytes Bytes;
    TStampChoice Options;
    TTouchSettings Settings;
    TTouchOutcome Outcome;
    // The headers whose DOS stamp changed: L0 is the local header of entry 0, C0 its central one.
    // Extra-field times are counted apart, so this can be empty while ExtraTimes is not.
    std::string Changed;
    size_t ExtraTimes;
  } Cases[] = {
      // Modification, access and creation times: 4 in each header.
      {"UT, UX and NTFS follow", Every, DateOnly(2012, 3, 4), {}, TTouchOutcome::Completed, "L0 C0", 8},
      {"time only, to the second", Every, TimeOnly(9, 5, 7), {}, TTouchOutcome::Completed, "L0 C0", 8},
      {"DOS stamps only", Every, DateOnly(2012, 3, 4), {.DosOnly = true}, TTouchOutcome::Completed, "L0 C0", 0},
      {"malformed fields left, stamps rewritten",
       Malformed,
       DateOnly(2012, 3, 4),
       {},
       TTouchOutcome::Completed,
       "L0 C0",
       0},
      {"a kept stamp keeps its fields", Every, DateOnly(2100, 1, 1), {}, TTouchOutcome::Completed, "", 0},
      // Under a clamp each time on its own: the stamp stays, the later times go (the local
      // UT and UX modification times, the central UT one and all three NTFS ones).
      {"a clamp takes each time on its own", Every, Clamped, {.OnlyIfNewer = true}, TTouchOutcome::Completed, "", 6},
      {"a dry run writes no field",
       Every,
       DateOnly(2012, 3, 4),
       {.Mode = TWriteMode::DryRun},
       TTouchOutcome::Completed,
       "",
       0},
      {"extra field cut by the end of the file", Cut, DateOnly(2012, 3, 4), {}, TTouchOutcome::ReadFailure, "", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Path = Dir.Write("a.zip", C.Bytes);
    const auto Check = TouchAndCheck(Path, C.Options, {}, C.Settings);
    EXPECT_EQ(Check.Result.Outcome, C.Outcome);
    EXPECT_EQ(Check.Changed, C.Changed);
    EXPECT_EQ(Check.ExtraTimes, C.ExtraTimes);
  }

  // The UT field takes the time of day the DOS stamp cannot: 09:05:07, not 09:05:06.
  TTempDir Dir;
  const std::string Path = Dir.Write("a.zip", Every);
  ASSERT_EQ(TouchEntries(Path, TimeOnly(9, 5, 7), {}).Outcome, TTouchOutcome::Completed);
  const TBytes After = ReadBytes(Path);
  // The fixed part of a local header is 30 bytes, the name "a.txt" 5, the UT field's id and size
  // 4, and its flags 1, so the modification time starts at byte 40.
  const size_t LocalModTime = 30 + 5 + 4 + 1;
  EXPECT_EQ(TBytes(After.begin() + LocalModTime, After.begin() + LocalModTime + 4),
            LE32(static_cast<uint32_t>(*LocalDateTimeToUtcUnix(Date(2003, 7, 15) + Time(9, 5, 7)))));
}

#ifndef _WIN32
namespace {

// Returns what the command prints, and an empty string if it cannot be started. The exit status is
// not passed on, so callers judge by the text. The shell applies the TZ setting to the first
// command of the line alone, so the reader has to come first.
std::string Output(const std::string& Command) {
  std::string Text;
  if (FILE* Pipe = popen(("TZ=UTC0 " + Command + " 2>&1").c_str(), "r")) {
    char Buffer[4096];
    for (size_t N; (N = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Text.append(Buffer, N);
    pclose(Pipe);
  }
  return Text;
}

// The lines of a listing that name an entry, each expected to carry the date.
void ExpectEveryEntryDated(const std::string& Listing, const std::vector<std::string>& Names,
                           const std::vector<std::string>& Dates) {
  for (const std::string& Name : Names) {
    bool Dated = false;
    size_t Start = 0;
    // Only lines closed by a newline are looked at.
    for (size_t End; (End = Listing.find('\n', Start)) != std::string::npos; Start = End + 1) {
      const std::string Line = Listing.substr(Start, End - Start);
      // The name must end the line. A longer path with the same ending matches too, and one dated
      // line among the matches is enough.
      if (Line.size() < Name.size() || Line.compare(Line.size() - Name.size(), Name.size(), Name) != 0) continue;
      for (const std::string& Date : Dates) Dated = Dated || Line.find(Date) != std::string::npos;
    }
    EXPECT_TRUE(Dated) << Name << " in\n" << Listing;
  }
}

}  // namespace

TEST(TouchWriterArchives, ReadersShowAndExtractTheNewDate) {
  // The fixtures were written in UTC; the readers run in UTC too.
  TFixedZone Zone(UtcZone);
  const std::vector<std::string> Names = {"readme.txt", "docs/img/a.gif", "Makefile", "a-rather-long-file-name.html"};
  struct TCase {
    const char* Archive;
    // infozip: UT in all 18 headers, modification and access time in the 9 local ones; 7z:
    // NTFS in the 9 central ones, modification, access and creation time.
    size_t ExtraTimes;
  } Cases[] = {{"infozip-extra.zip", 27}, {"7z.zip", 27}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Archive);
    for (const bool DosOnly : {true, false}) {
      TTempDir Dir;
      const std::string Path = Dir.Write(C.Archive, ReadBytes(FixturePath(C.Archive)));
      const auto Check = TouchAndCheck(Path, DateOnly(2012, 3, 4), {}, {.DosOnly = DosOnly});
      ASSERT_EQ(Check.Result.Outcome, TTouchOutcome::Completed);
      EXPECT_EQ(Check.ExtraTimes, DosOnly ? 0 : C.ExtraTimes);
      // Python's zipfile takes date_time from the DOS stamp in the central directory, so this must
      // hold whether or not the extra fields were rewritten.
      const std::string Python = Output(
          "python3 -c 'import sys, zipfile; print(all(i.date_time[:3] == (2012, 3, 4) for i in "
          "zipfile.ZipFile(sys.argv[1]).infolist()))' '" +
          Path + "'");
      EXPECT_EQ(Python, "True\n");
      if (DosOnly) {
        // The fault mended here: readers that prefer the extra field still show the old date.
        const std::string Listing =
            Output(C.Archive == std::string("7z.zip") ? "7z l '" + Path + "'" : "unzip -l '" + Path + "'");
        EXPECT_EQ(Listing.find("2012-03-04"), std::string::npos) << Listing;
        continue;
      }
      // Builds of unzip differ in how they print a date, so either form will do.
      ExpectEveryEntryDated(Output("unzip -l '" + Path + "'"), Names, {"2012-03-04", "03-04-2012"});
      ExpectEveryEntryDated(Output("zipinfo -T '" + Path + "'"), Names, {"20120304."});
      ExpectEveryEntryDated(Output("7z l '" + Path + "'"), Names, {"2012-03-04 "});

      const std::string Into = Dir.Path("out");
      // With -q a successful unzip prints nothing, and -o keeps it from asking before it
      // overwrites. The text is thus exactly "done" only if the extraction succeeded.
      ASSERT_EQ(Output("unzip -qo '" + Path + "' -d '" + Into + "' && echo done"), "done\n");
      struct stat Info {};
      ASSERT_EQ(stat((Into + "/readme.txt").c_str(), &Info), 0);
      // Only the date was set, so the entry's own time of day, 14:22:36, must come through to the
      // extracted file.
      EXPECT_EQ(Info.st_mtime, 1'330'870'956);  // 4 March 2012 14:22:36 UTC
    }
  }
}
#endif
