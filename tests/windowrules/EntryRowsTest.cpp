#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "windowrules/EnablingRules.h"
#include "windowrules/EntryRows.h"

namespace {

TZIPFile Entry(std::string Shown, std::string Stored, uint64_t Offset, uint64_t Size, uint64_t Packed, uint32_t Stamp) {
  TZIPFile Entry;
  Entry.FileName = std::move(Shown);
  Entry.Identity = {std::move(Stored), Offset};
  Entry.Size = Size;
  Entry.PackedSize = Packed;
  Entry.FileDate = Stamp;
  return Entry;
}

constexpr uint32_t Noon2020 = 0x50210000 | 12 << 11;               // 1 January 2020 12:00:00
constexpr uint32_t Noon2020Later = Noon2020 | 20;                  // 12:00:40, the same minute shown
constexpr uint32_t Morning2019 = 0x4E210000 | 9 << 11;             // 1 January 2019 09:00:00
constexpr uint32_t Evening2021 = 0x52210000 | 18 << 11 | 30 << 5;  // 1 January 2021 18:30:00
constexpr uint32_t NoDate = 0;                                     // month 0: shown empty

// Ties in every column: E0 and E4 are twins but for their place in the file; E1 shares
// their type (".TXT" is ".txt") and, to the minute, their stamp.
std::vector<TZIPFile> Listing() {
  return {
      Entry("docs\\b10.txt", "docs/b10.txt", 0, 100, 50, Noon2020),        // E0: ratio 50
      Entry("a.TXT", "a.TXT", 100, 8, 3, Noon2020Later),                   // E1: 62 (62.5 to the even)
      Entry("docs\\B2.md", "docs/B2.md", 200, 0, 0, NoDate),               // E2: no ratio
      Entry("img\\", "img/", 300, 0, 0, Morning2019),                      // E3: a folder, no ratio
      Entry("docs\\b10.txt", "docs/b10.txt", 400, 100, 40, Noon2020),      // E4: 60
      Entry("z\\\u00e4.txt", "z/\x84.txt", 500, 1000, 1000, Evening2021),  // E5: 0; stored in CP437
  };
}

TEntryRows RowsOf(const std::vector<TZIPFile>& Entries) {
  TEntryRows Rows;
  for (const TZIPFile& E : Entries) Rows.Add(E);
  for (size_t Type = 0; Type < Rows.TypeCount(); ++Type) {
    const std::string& Sample = Rows.TypeSample(Type);
    Rows.SetTypeName(Type, Sample.back() == '\\'     ? "File folder"
                           : Sample.ends_with(".md") ? "MD File"
                                                     : "Text Document");
  }
  return Rows;
}

// Byte order for text, US formats: what the native tests can sort with.
const TSmartCellReader Reader{TRegionalFormats{}};
void ByteKey(std::string_view Text, std::string& Keys) { Keys.append(Text); }

void Sort(TEntryRows& Rows, int Column, bool Ascending) { Rows.Sort(Column, Ascending, Reader, ByteKey); }

std::vector<size_t> EntryOrder(const TEntryRows& Rows) {
  std::vector<size_t> Order;
  for (size_t Row = 0; Row < Rows.Size(); ++Row) Order.push_back(Rows.EntryAt(Row));
  return Order;
}

}  // namespace

TEST(EntryRows, KeepsWhatEachRowShows) {
  const TEntryRows Rows = RowsOf(Listing());
  ASSERT_EQ(Rows.Size(), 6u);
  struct TCase {
    const char *Name, *Path, *Type;
    bool Folder;
    std::optional<int64_t> Ratio;
  } Cases[] = {
      {"b10.txt", "docs\\", "Text Document", false, 50},   {"a.TXT", "", "Text Document", false, 62},
      {"B2.md", "docs\\", "MD File", false, std::nullopt}, {"img", "", "File folder", true, std::nullopt},
      {"b10.txt", "docs\\", "Text Document", false, 60},   {"\u00e4.txt", "z\\", "Text Document", false, 0},
  };
  for (size_t E = 0; E < std::size(Cases); ++E) {
    EXPECT_EQ(Rows.Name(E), Cases[E].Name) << E;
    EXPECT_EQ(Rows.Path(E), Cases[E].Path) << E;
    EXPECT_EQ(Rows.TypeName(Rows.TypeOf(E)), Cases[E].Type) << E;
    EXPECT_EQ(Rows.IsFolder(E), Cases[E].Folder) << E;
    EXPECT_EQ(Rows.Ratio(E), Cases[E].Ratio) << E;
  }
  // One type for ".txt" and ".TXT", asked about by the first name that has it.
  EXPECT_EQ(Rows.TypeCount(), 3u);
  EXPECT_EQ(Rows.TypeSample(Rows.TypeOf(1)), "b10.txt");
  EXPECT_EQ(Rows.TypeSample(Rows.TypeOf(3)), "img\\");
  EXPECT_EQ(Rows.FileDate(2), NoDate);
  EXPECT_EQ(Rows.EntrySize(5), 1000u);
  EXPECT_EQ(Rows.PackedSize(4), 40u);
}

TEST(EntryRows, SortsByEveryColumnBothWaysKeepingTies) {
  struct TCase {
    int Column;
    bool Ascending;
    std::vector<size_t> Order;
  } Cases[] = {
      {ecFilename, true, {2, 1, 0, 4, 3, 5}},   {ecFilename, false, {5, 3, 0, 4, 1, 2}},
      {ecType, true, {3, 2, 0, 1, 4, 5}},       {ecType, false, {0, 1, 4, 5, 2, 3}},
      {ecTimeStamp, true, {2, 3, 0, 1, 4, 5}},  {ecTimeStamp, false, {5, 0, 1, 4, 3, 2}},
      {ecSize, true, {2, 3, 1, 0, 4, 5}},       {ecSize, false, {5, 0, 4, 1, 2, 3}},
      {ecPackedSize, true, {2, 3, 1, 4, 0, 5}}, {ecPackedSize, false, {5, 0, 4, 1, 2, 3}},
      {ecRatio, true, {2, 3, 5, 0, 4, 1}},      {ecRatio, false, {1, 4, 0, 5, 2, 3}},
      {ecPath, true, {1, 3, 0, 2, 4, 5}},       {ecPath, false, {5, 0, 2, 4, 1, 3}},
  };
  for (const TCase& Case : Cases) {
    TEntryRows Rows = RowsOf(Listing());
    Sort(Rows, Case.Column, Case.Ascending);
    EXPECT_EQ(EntryOrder(Rows), Case.Order) << "column " << Case.Column << (Case.Ascending ? " up" : " down");
  }
}

// Two cells compare as numbers or moments when both read so, else as text; a re-sort
// starts from the order before it, and says where each row went.
TEST(EntryRows, SortsTheSmartWayAndTellsWhereRowsWent) {
  struct TCase {
    std::vector<const char*> Names;
    std::vector<size_t> Order;
  } Cases[] = {{{"10", "a", "9"}, {2, 0, 1}}, {{"1/2/2000", "12/31/1999", "b"}, {1, 0, 2}}};
  for (const TCase& Case : Cases) {
    TEntryRows Rows;
    for (const char* Name : Case.Names) Rows.Add(Entry(Name, Name, 0, 0, 0, 0));
    Sort(Rows, ecFilename, true);
    EXPECT_EQ(EntryOrder(Rows), Case.Order) << Case.Names[0];
    // Every size alike: the order stays as it was, and so does every row.
    EXPECT_EQ(Rows.Sort(ecSize, false, Reader, ByteKey), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(EntryOrder(Rows), Case.Order);
    EXPECT_EQ(Rows.Sort(ecFilename, false, Reader, ByteKey), (std::vector<int>{2, 1, 0}));
  }
}

// Rows sorted where they were read are not sorted again where they are shown; rows added
// or types renamed since are.
TEST(EntryRows, SortsAgainOnlyWhatChangedSinceItsSort) {
  size_t KeysMade = 0;
  const auto CountedKey = [&](std::string_view Text, std::string& Keys) {
    ++KeysMade;
    Keys.append(Text);
  };
  TEntryRows Rows = RowsOf(Listing());
  Rows.Sort(ecFilename, true, Reader, CountedKey);
  const size_t FirstSort = KeysMade;
  EXPECT_EQ(Rows.Sort(ecFilename, true, Reader, CountedKey), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(KeysMade, FirstSort);
  EXPECT_EQ(EntryOrder(Rows), (std::vector<size_t>{2, 1, 0, 4, 3, 5}));
  // The names ranked once: the other way, and back after another column, without a key,
  // the twins E0 and E4 in their file order still.
  Rows.Sort(ecFilename, false, Reader, CountedKey);
  EXPECT_EQ(EntryOrder(Rows), (std::vector<size_t>{5, 3, 0, 4, 1, 2}));
  Sort(Rows, ecSize, true);
  Rows.Sort(ecFilename, true, Reader, CountedKey);
  EXPECT_EQ(EntryOrder(Rows), (std::vector<size_t>{2, 1, 0, 4, 3, 5}));
  EXPECT_EQ(KeysMade, FirstSort);

  Rows.Add(Entry("0.txt", "0.txt", 600, 0, 0, 0));
  Sort(Rows, ecFilename, true);
  EXPECT_EQ(EntryOrder(Rows), (std::vector<size_t>{6, 2, 1, 0, 4, 3, 5}));

  // "File folder", "MD File", "Text Document"; then the folder's type named last.
  Sort(Rows, ecType, true);
  EXPECT_EQ(EntryOrder(Rows).front(), 3u);
  Rows.SetTypeName(Rows.TypeOf(3), "ZIP folder");
  Sort(Rows, ecType, true);
  EXPECT_EQ(EntryOrder(Rows).back(), 3u);
}

TEST(EntryRows, SelectionByIdentityOutlastsAResortAndAReload) {
  TEntryRows Rows = RowsOf(Listing());
  Sort(Rows, ecFilename, true);  // 2 1 0 4 3 5
  // Rows 2 and 5: the twin at offset 0 and the CP437 name, whose stored bytes are its own.
  const TEntryIdentities Chosen = Rows.Identities({2, 5});
  ASSERT_EQ(Chosen.Size(), 2u);
  EXPECT_TRUE(Chosen.Contains({"docs/b10.txt", 0}));
  EXPECT_FALSE(Chosen.Contains({"docs/b10.txt", 400}));
  EXPECT_TRUE(Chosen.Contains({"z/\x84.txt", 500}));

  Sort(Rows, ecPackedSize, true);  // 2 3 1 4 0 5
  EXPECT_EQ(Rows.RowsOf(Chosen), (std::vector<int>{4, 5}));

  // The archive read again after a touch: the same entries, one more in front, in another order.
  std::vector<TZIPFile> Again = Listing();
  Again.insert(Again.begin(), Entry("new.txt", "new.txt", 600, 1, 1, Noon2020));
  TEntryRows Reloaded = RowsOf(Again);
  Sort(Reloaded, ecPath, false);  // the entries are one up, for the new one in front
  EXPECT_EQ(EntryOrder(Reloaded), (std::vector<size_t>{6, 1, 3, 5, 0, 2, 4}));
  EXPECT_EQ(Reloaded.RowsOf(Chosen), (std::vector<int>{0, 1}));
}

// The counts the status bar shows and the rules take: entries, and entries selected.
TEST(EntryRows, CountsForTheEnablingRules) {
  struct TCase {
    std::vector<int> Selected;
    size_t Chosen;
  } Cases[] = {{{}, 0}, {{0}, 1}, {{5, 0, 3}, 3}, {{0, 1, 2, 3, 4, 5}, 6}, {{7, -1}, 0}};
  for (const TCase& Case : Cases) {
    TEntryRows Rows = RowsOf(Listing());
    Sort(Rows, ecRatio, false);
    const TEntryIdentities Chosen = Rows.Identities(Case.Selected);
    EXPECT_EQ(Chosen.Size(), Case.Chosen);
    EXPECT_EQ(Rows.RowsOf(Chosen).size(), Case.Chosen);
    const TEnabledControls Enabled = EnabledControls({.ArchiveLoaded = true, .RowsSelected = !Chosen.Empty()});
    EXPECT_EQ(Enabled.chkOnlySelected, Case.Chosen > 0);
  }
  EXPECT_EQ(TEntryRows().Size(), 0u);
  EXPECT_TRUE(TEntryRows().Identities({0}).Empty());
}

TEST(EntryRows, TypingFindsTheNextName) {
  TEntryRows Rows = RowsOf(Listing());
  Sort(Rows, ecFilename, true);  // B2.md a.TXT b10.txt b10.txt img ä.txt
  const auto StartsWithB = [](std::string_view Name) { return Name.starts_with("b") || Name.starts_with("B"); };
  EXPECT_EQ(Rows.FindName(0, false, StartsWithB), 0);
  EXPECT_EQ(Rows.FindName(1, false, StartsWithB), 2);
  EXPECT_EQ(Rows.FindName(4, false, StartsWithB), -1);
  EXPECT_EQ(Rows.FindName(4, true, StartsWithB), 0);
  EXPECT_EQ(TEntryRows().FindName(0, true, StartsWithB), -1);
}

// Every cell's width by a rule that formats no cell but a sample of the stamps.
TEST(EntryRows, FindsTheWidestCellCheaply) {
  std::vector<TZIPFile> Entries = Listing();
  for (int I = 0; I < 3000; ++I) Entries.push_back(Entry("f.txt", "f.txt", 1000 + I, 7, 7, Noon2020));
  const TEntryRows Rows = RowsOf(Entries);
  const auto Length = [](std::string_view Text) { return static_cast<int>(Text.size()); };
  size_t StampsMeasured = 0;
  const auto StampWidth = [&](size_t Entry) {
    ++StampsMeasured;
    return Entry == 4 ? 100 : 10;
  };
  struct TCase {
    int Column;
    size_t Widest;
  } Cases[] = {{ecFilename, 0}, {ecType, 0}, {ecSize, 5}, {ecPackedSize, 5}, {ecRatio, 0}, {ecPath, 0}};
  for (const TCase& Case : Cases)
    EXPECT_EQ(Rows.WidestEntry(Case.Column, Length, StampWidth), Case.Widest) << Case.Column;
  EXPECT_EQ(StampsMeasured, 0u);
  EXPECT_EQ(Rows.WidestEntry(ecTimeStamp, Length, StampWidth), 4u);
  EXPECT_LE(StampsMeasured, TEntryRows::StampSample);
  EXPECT_EQ(TEntryRows().WidestEntry(ecFilename, Length, StampWidth), std::nullopt);
}

// Enough names that their keys are made on several threads: each row still gets its own.
TEST(EntryRows, SortsManyNamesAsFewSortThem) {
  constexpr int Count = 30'000;
  TEntryRows Rows;
  for (int I = 0; I < Count; ++I) {
    const std::string Name = std::string("f").append(std::to_string(Count - 1 - (I * 7919) % Count)).append(".txt");
    Rows.Add(Entry(Name, Name, static_cast<uint64_t>(I), 0, 0, 0));
  }
  Sort(Rows, ecFilename, true);
  for (size_t Row = 1; Row < Rows.Size(); ++Row)
    ASSERT_LT(Rows.Name(Rows.EntryAt(Row - 1)), Rows.Name(Rows.EntryAt(Row))) << Row;
  Sort(Rows, ecFilename, false);
  EXPECT_EQ(Rows.Name(Rows.EntryAt(0)), "f9999.txt");
}

// A sort made on another thread than the one that shows the rows: the order is made without
// touching the rows, which take it afterwards, and a cancelled sort leaves them as they were.
TEST(EntryRows, ASortOffTheShowingThreadChangesNothingUntilItsOrderIsTaken) {
  constexpr int Count = 30'000;  // enough names for the sort's threads and pieces
  const auto Many = [] {
    TEntryRows Rows;
    for (int I = 0; I < Count; ++I) {
      const std::string Name = "f" + std::to_string((I * 7919) % Count) + ".txt";
      Rows.Add(Entry(Name, Name, static_cast<uint64_t>(I), static_cast<uint64_t>(I % 7), 0, 0));
    }
    return Rows;
  };
  for (const int Column : {ecFilename, ecSize}) {
    SCOPED_TRACE(Column);
    TEntryRows Rows = Many(), Sorted = Many();
    const std::vector<size_t> FileOrder = EntryOrder(Rows);
    uint64_t Reported = 0, Total = 0;
    const TSortWatch Watch{nullptr, [&](uint64_t Done, uint64_t Of) { Reported = Done, Total = Of; }};
    auto Order = Rows.SortedOrder(Column, false, Reader, ByteKey, Watch);
    ASSERT_TRUE(Order);
    EXPECT_EQ(EntryOrder(Rows), FileOrder);
    if (Column == ecFilename) {
      EXPECT_GT(Total, 0u);
      EXPECT_EQ(Reported, Total);
    }
    const std::vector<int> Moves = Rows.TakeOrder(std::move(*Order));
    Sort(Sorted, Column, false);
    EXPECT_EQ(EntryOrder(Rows), EntryOrder(Sorted));
    for (size_t Row = 0; Row < Moves.size(); ++Row) ASSERT_EQ(Rows.EntryAt(Moves[Row]), FileOrder[Row]) << Row;

    const std::atomic<bool> Cancelled = true;
    TEntryRows Kept = Many();
    EXPECT_FALSE(Kept.SortedOrder(Column, true, Reader, ByteKey, {&Cancelled}));
    EXPECT_EQ(EntryOrder(Kept), FileOrder);
  }
}
