/*
 * Checks the wording and layout of what the program shows: listing lines, JSON, touch reports,
 * messages and exit statuses. The functions are called directly on values built in memory, so no
 * archive is read and no program is started. A JSON listing is written piece by piece into a
 * string, in the order BeginArchive, AddEntry for each entry, EndArchive, and at last Finish; the
 * tests parse the string only after that. People and scripts read these texts, so most
 * expectations are spelled out in full.
 */
#include <gtest/gtest.h>

#include "cli/ExitStatus.h"
#include "cli/JsonListing.h"
#include "cli/Report.h"
#include "touch/MessageTexts.h"

namespace {

TZIPFile Entry(const std::string& FileName, uint32_t Size, uint32_t PackedSize, uint32_t Stamp, uint16_t Method) {
  TZIPFile E;
  E.FileName = FileName;
  E.Size = Size;
  E.PackedSize = PackedSize;
  E.FileDate = Stamp;
  E.Method = Method;
  // Runs last, once FileName is set: the has_path, short_name and short_ext that the JSON test
  // expects are given nowhere else and have to come from the name.
  AnalyzeName(E);
  return E;
}

// Starts from an empty buffer, so the result is the one line alone, without a line break.
std::string EntryLine(const TZIPFile& Entry) {
  std::string Line;
  AppendEntryLine(Line, Entry);
  return Line;
}

}  // namespace

// A stamp has the DOS date in its upper half and the time in its lower. 0x2EEF holds year 23 after
// 1980, month 7, day 15; 0x72D2 holds hour 14, minute 22 and 18 units of two seconds, which gives
// 2003-07-15 14:22:36. Zero is invalid because its month and day are 0.
TEST(StampText, Table) {
  const struct {
    uint32_t Stamp;
    // A null Iso means that StampDigits must refuse the stamp, where StampText answers "invalid".
    const char *Text, *Iso;
  } Cases[] = {
      {0x2EEF72D2, "2003-07-15 14:22:36", "2003-07-15T14:22:36"},
      {0x00210000, "1980-01-01 00:00:00", "1980-01-01T00:00:00"},
      {0xFF9FBF7D, "2107-12-31 23:59:58", "2107-12-31T23:59:58"},  // readable, though not writable
      {0, "invalid", nullptr},
      {0x0021001E, "invalid", nullptr},  // 60 seconds
      {0x005E0000, "invalid", nullptr},  // 30 February 1980
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(StampText(C.Stamp), C.Text) << std::hex << C.Stamp;
    char Iso[StampLength];
    if (C.Iso) {
      ASSERT_TRUE(StampDigits(Iso, C.Stamp, 'T')) << std::hex << C.Stamp;
      // The buffer has room for the digits only and no closing zero, so the length has to be
      // passed.
      EXPECT_EQ(std::string(Iso, StampLength), C.Iso);
    } else {
      EXPECT_FALSE(StampDigits(Iso, C.Stamp, 'T')) << std::hex << C.Stamp;
    }
  }
}

// A method without a name is shown as its number in decimal, up to 65535, the largest the field
// can hold.
TEST(MethodName, Table) {
  const struct {
    uint16_t Method;
    const char* Name;
  } Cases[] = {{0, "stored"}, {8, "deflate"}, {12, "bzip2"}, {14, "lzma"},
               {93, "zstd"},  {99, "aes"},    {7, "7"},      {65535, "65535"}};
  for (const auto& C : Cases) EXPECT_EQ(MethodName(C.Method), C.Name);
}

// The percentage is the share saved. From 8 to 3 bytes saves 62.5 and shows 62%; from 100 to 103
// the entry grew, hence -3%. It is rounded and not cut, as 4294967295 bytes packed into 1 show
// 100%. An empty entry has no share to work out and gets a dash.
TEST(EntryLine, ColumnsThenTheFullName) {
  const struct {
    TZIPFile Entry;
    const char* Columns;
  } Cases[] = {
      {Entry("docs/readme.txt", 8, 3, 0x2EEF72D2, 8),
       "2003-07-15 14:22:36            8            3   62%  deflate   "},
      {Entry("x", 0, 0, 0, 0), "invalid                        0            0     -  stored    "},
      {Entry("grow.bin", 100, 103, 0x00210000, 0), "1980-01-01 00:00:00          100          103   -3%  stored    "},
      {Entry("big", 4294967295u, 1, 0x00210000, 9), "1980-01-01 00:00:00   4294967295            1  100%  deflate64 "},
  };
  for (const auto& C : Cases) EXPECT_EQ(EntryLine(C.Entry), C.Columns + C.Entry.FileName);
  // The shown name goes out as it is: UTF-8; a stored backslash doubled, lest a name show
  // an escape it does not hold.
  const std::string Columns = Cases[0].Columns;
#ifndef _WIN32
  // The name holds a backslash and the three characters x1b, not an escape byte. The columns are
  // equally wide in every row, so cutting off the first row's width leaves the name.
  EXPECT_EQ(EntryLine(Entry("docs\\x1b", 1, 1, 0, 0)).substr(Columns.size()), "docs\\\\x1b");
#endif
  EXPECT_EQ(EntryLine(Entry("b\xC3\xA4r", 1, 1, 0, 0)).substr(Columns.size()), "b\xC3\xA4r");
  // A listing appends its lines one after another to one buffer.
  std::string Lines = EntryLine(Cases[0].Entry) + "\n";
  // The second call must leave the first line in the buffer untouched.
  AppendEntryLine(Lines, Cases[1].Entry);
  EXPECT_EQ(Lines, EntryLine(Cases[0].Entry) + "\n" + EntryLine(Cases[1].Entry));
}

TEST(JsonListing, CarriesTheEntryFields) {
  std::string Text;
  TJsonListing Listing(Text);
  Listing.BeginArchive("a.zip");
  Listing.AddEntry(Entry("docs\\b\xC3\xA4r.txt", 8, 3, 0x2EEF72D2, 8));
  Listing.AddEntry(Entry("x", 0, 0, 0, 0));
  // Damage gives a place, an offset and a reason. They come out joined in "detail", and the offset
  // once more as a number of its own.
  Listing.EndArchive(TReadResult::ReadFailed,
                     {.Damage = {"central header 2", 1234, "bad \"signature\""}, .UnnamedRecords = 3});
  Listing.Finish();
  // accept() only answers whether the text is JSON; stopping here shows the bad text, where
  // parse() would throw.
  ASSERT_TRUE(nlohmann::ordered_json::accept(Text)) << Text;
  const auto Document = nlohmann::ordered_json::parse(Text)["archives"][0];
  EXPECT_EQ(Document["archive"], "a.zip");
  EXPECT_EQ(Document["result"], 2);
  EXPECT_EQ(Document["detail"], "central header 2 at offset 1234: bad \"signature\"");
  EXPECT_EQ(Document["offset"], 1234);
  EXPECT_EQ(Document["signed"], false);
  EXPECT_EQ(Document["unnamed_records"], 3);
  // A failed read does not drop the entries that were added before it.
  ASSERT_EQ(Document["entries"].size(), 2u);
  const auto& First = Document["entries"][0];
  // The name keeps its single backslash here, while the listing line doubles it; the escaping that
  // JSON itself needs is undone by parsing.
  EXPECT_EQ(First["name"], "docs\\b\xC3\xA4r.txt");
  EXPECT_EQ(First["size"], 8);
  EXPECT_EQ(First["packed_size"], 3);
  EXPECT_EQ(First["method"], 8);
  EXPECT_EQ(First["dos_stamp"], 0x2EEF72D2);
  EXPECT_EQ(First["time"], "2003-07-15T14:22:36");
  EXPECT_EQ(First["has_path"], true);
  EXPECT_EQ(First["long_name"], false);
  EXPECT_EQ(First["short_name"], "b\xC3\xA4r");
  EXPECT_EQ(First["short_ext"], "txt");
  // A stamp that is no date becomes null here, not the word "invalid" of the listing line.
  EXPECT_TRUE(Document["entries"][1]["time"].is_null());
}

// The numbers scripts compare, as docs/json.md gives them.
TEST(JsonListing, EachResultHasItsDocumentedNumber) {
  const struct {
    // Takes a result of either enumeration, and one row of numbers runs through both: 8 is a
    // cancelled read between the journal refusals 7 and 9. A number cannot be derived from the
    // order within one enumeration.
    TLoadResult Result;
    int Number;
  } Cases[] = {
      {TReadResult::OK, 0},
      {TReadResult::OpenFailed, 1},
      {TReadResult::ReadFailed, 2},
      {TReadResult::NotZIP, 3},
      {TReadResult::NotFound, 4},
      {TReadResult::NotRegular, 5},
      {TJournalRefusal::Unfinished, 6},
      {TJournalRefusal::Mismatch, 7},
      {TReadResult::Cancelled, 8},
      {TJournalRefusal::Damaged, 9},
      {TJournalRefusal::Stays, 10},
  };
  for (const auto& C : Cases) {
    std::string Text;
    TJsonListing Listing(Text);
    Listing.BeginArchive("a.zip");
    Listing.EndArchive(C.Result, {});
    Listing.Finish();
    EXPECT_EQ(nlohmann::ordered_json::parse(Text)["archives"][0]["result"], C.Number);
  }
}

TEST(JsonListing, WrittenInPiecesAsTheLibraryLaysOutTheWhole) {
  const struct {
    const char* What;
    // One inner list for each archive: {} is no archive at all and {{}} is one archive without
    // entries, two different kinds of empty array in the output.
    std::vector<std::vector<TZIPFile>> Archives;
  } Cases[] = {
      {"no archive", {}},
      {"an archive without entries", {{}}},
      {"names to escape",
       {{Entry("say \"hi\"\\a\tb\n\x01\x1f\x7f.txt", 1, 1, 0x2EEF72D2, 0), Entry("\x81.txt", 1, 1, 0, 0),
         Entry("caf\xC3\xA9\\x", 1, 1, 0, 0)}}},
      {"several archives", {{Entry("a", 1, 1, 0, 0)}, {}, {Entry("b", 2, 2, 0, 8), Entry("c", 3, 3, 0, 8)}}},
  };
  for (const auto& C : Cases) {
    std::string Text;
    TJsonListing Listing(Text);
    for (const auto& Entries : C.Archives) {
      Listing.BeginArchive("dir\\a \"b\".zip");
      for (const auto& E : Entries) Listing.AddEntry(E);
      Listing.EndArchive(TReadResult::OK, {});
    }
    Listing.Finish();
    // The ordered type keeps the keys as they were written; plain json would sort them, and the
    // text could not come out the same.
    const auto Document = nlohmann::ordered_json::parse(Text);
    // Byte for byte, so indentation, commas and escapes written by hand must match what the
    // library makes of the same content.
    EXPECT_EQ(Text, JsonText(Document) + "\n") << C.What;
    EXPECT_EQ(Document["archives"].size(), C.Archives.size()) << C.What;
  }
}

TEST(TouchReport, LineAndJson) {
  const struct {
    TArchiveTouch Touch;
    TWriteMode Mode;
    // A null Line marks a failure, for which no touch line is checked; its JSON is checked all the
    // same.
    const char *Line, *Outcome;
  } Cases[] = {
      {{"a.zip", {{TTouchOutcome::Completed, 6, 1}, std::nullopt}},
       TWriteMode::Write,
       "a.zip: 6 headers rewritten, 1 kept",
       "completed"},
      {{"a.zip", {{TTouchOutcome::Completed, 6, 0}, true}},
       TWriteMode::Write,
       "a.zip: 6 headers rewritten, 0 kept; archive time set",
       "completed"},
      {{"a.zip", {{TTouchOutcome::Completed, 6, 0}, false}},
       TWriteMode::Write,
       "a.zip: 6 headers rewritten, 0 kept; archive time not set",
       "completed"},
      {{"a.zip", {{TTouchOutcome::Completed, 4, 2}, true}},
       TWriteMode::DryRun,
       "a.zip: 4 headers would be rewritten, 2 kept; archive time would be set (dry run)",
       "completed"},
      {{"a.zip", {{TTouchOutcome::OpenFailure, 0, 0}, std::nullopt}}, TWriteMode::Write, nullptr, "open failure"},
      {{"a.zip", {{TTouchOutcome::ReadFailure, 0, 0}, std::nullopt}}, TWriteMode::Write, nullptr, "read failure"},
  };
  for (const auto& C : Cases) {
    if (C.Line) {
      EXPECT_EQ(TouchLine(C.Touch, C.Mode), C.Line);
    }
    // TouchJson is not given the mode, so only the line tells a dry run from a real one.
    const auto Document = TouchJson(C.Touch);
    EXPECT_EQ(Document["archive"], "a.zip");
    EXPECT_EQ(Document["outcome"], C.Outcome);
    EXPECT_EQ(Document["rewritten"], C.Touch.Result.Rewritten);
    EXPECT_EQ(Document["kept"], C.Touch.Result.Kept);
    // Three states: no value when no archive time was dealt with, true when it was set, false when
    // it was not.
    if (C.Touch.Result.ArchiveTime) {
      EXPECT_EQ(Document["archive_time"], *C.Touch.Result.ArchiveTime);
    } else {
      EXPECT_TRUE(Document["archive_time"].is_null());
    }
  }
}

TEST(TouchReport, AFailureIsOneLineWithTheProgramTheArchiveAndTheSystemsReason) {
  EXPECT_EQ(MessageLine(TArchiveMessage::WriteError, "a.zip", "No space left on device"),
            "stampora: a.zip: Error writing file. The archive has been left as it was before the "
            "touch. (No space left on device)");
  EXPECT_EQ(MessageLine(TArchiveMessage::ReadError, "b.zip"), "stampora: b.zip: The archive is damaged or cut short.");
  TArchiveTouch Failed{"a.zip", {{TTouchOutcome::WriteFailure}}};
  // The expected text is fetched by the same number, because its wording belongs to the system and
  // differs between platforms.
  Failed.Result.Reason = {28};
  const auto Document = TouchJson(Failed);
  EXPECT_EQ(Document["outcome"], "write failure");
  EXPECT_EQ(Document["reason"], SystemErrorText({28}));
  EXPECT_TRUE(TouchJson({"a.zip", {{TTouchOutcome::Completed}}})["reason"].is_null());
}

// The library's dump() throws by default on bytes that are not UTF-8, so one odd file name could
// end the whole report. The byte FF has to become U+FFFD, which is EF BF BD in UTF-8.
TEST(JsonText, ReplacesBytesThatAreNoUtf8) {
  const auto Text = JsonText({{"archive", "a\xFF.zip"}});
  EXPECT_NE(Text.find("a\xEF\xBF\xBD.zip"), std::string::npos) << Text;
}

TEST(ExitStatus, AnyFailedArchiveFailsTheRun) {
  EXPECT_EQ(ExitStatusFor(0), esSuccess);
  EXPECT_EQ(ExitStatusFor(1), esFailure);
  EXPECT_EQ(ExitStatusFor(5), esFailure);
  // A second argument other than zero outranks the five failures.
  EXPECT_EQ(ExitStatusFor(5, 1), esUsage);
}

// Read as a format, %s, %d and %n would reach for arguments that nobody passed. An empty name
// still leaves the blank line in front of the message.
TEST(MessageText, TheNameIsNeverAFormat) {
  EXPECT_EQ(MessageText(NotFoundText, "C:\\a%s%d%n.zip"),
            "C:\\a%s%d%n.zip\n\nThis file does not exist and can therefore not be opened.");
  EXPECT_EQ(MessageText(ReadErrorText, ""),
            "\n\nError reading file. The archive may be damaged, or it might not even be a ZIP "
            "archive.");
}
