// Archives loaded into the real main window, and the rows it shows for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "gui/SystemImageList.h"
#include "platform/WideText.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriterReference.h"
#include "tests/support/ZipBuilder.h"
#include "tests/gui/ListHeader.h"
#include "tests/ui/ListingRows.h"
#include "tests/ui/MainWindowFixture.h"
#include "touch/Journal.h"
#include "touch/MessageTexts.h"
#include "touch/TouchEntries.h"

namespace {

// A file type registered for the test, as an installed program registers its own.
class TRegisteredType {
public:
  TRegisteredType(std::string Extension, std::string TypeName)
      : Extension(std::move(Extension)), ClassName("Stampora.Umlaut") {
    // The parameter of the same name has been moved from by now, so the member must be named
    // through this.
    SetDefault(this->Extension, ClassName);
    SetDefault(ClassName, TypeName);
  }
  // Deletes both keys with all below them, so the extension has to be one that nothing else on the
  // system has registered.
  ~TRegisteredType() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, Extension.c_str());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassName.c_str());
  }

private:
  // Sets a key's default value and makes the key if it is not there. For the extension that value
  // is the class name, and for the class it is the type's text, which is the chain the shell
  // follows.
  static void SetDefault(const std::string& Key, const std::string& Value) {
    RegSetValueA(HKEY_CLASSES_ROOT, Key.c_str(), REG_SZ, Value.c_str(), static_cast<DWORD>(Value.size()));
  }
  std::string Extension, ClassName;
};

// The rows a writer's archive should show, from what Python's zipfile read from it, sorted
// as the list sorts by default: by file name in the locale's order, equal names in archive
// order.
std::vector<TShownRow> ExpectedRows(const std::string& WriterArchive) {
  std::vector<TShownRow> Rows;
  for (const TReference& R : WriterReference(WriterArchive)) {
    // Entries the list leaves out get no expected row, so the row counts can be compared directly.
    if (!R.Listed()) continue;
    std::string Path = R.Name;
    std::replace(Path.begin(), Path.end(), '/', '\\');
    // A folder's own entry shows as the folder, named without its last backslash.
    const bool Folder = Path.size() > 1 && Path.back() == '\\';
    // "docs/img/" has become "docs\img\" and is now cut to "docs\img", so the split below gives
    // the name "img" and the path "docs\". With its last backslash left on, the name would come
    // out empty.
    if (Folder) Path.pop_back();
    const size_t Split = Path.find_last_of('\\') + 1;  // 0 without a backslash
    const std::string Name = Path.substr(Split);
    // Type and icon are asked of the shell on the machine that runs the test, as they differ
    // between systems. A folder is asked for by a name with a closing backslash.
    const TFileTypeInfo Type = ShellFileType(Folder ? "folder\\" : Name);
    Rows.push_back({{Name, Type.TypeName, GermanStampText(R.Stamp), GermanNumber(R.Size), GermanNumber(R.PackedSize),
                     RatioCell(R.Size, R.PackedSize), Path.substr(0, Split)},
                    Type.IconIndex});
  }
  // The sort has to be stable: for equal names the comparison says "not less" both ways, and only
  // stability then keeps them in archive order.
  std::stable_sort(Rows.begin(), Rows.end(), [](const TShownRow& A, const TShownRow& B) {
    // The cells hold UTF-8, while the locale's comparison takes wide text.
    const std::wstring NameA = WideFromUtf8(A.Cells[0]), NameB = WideFromUtf8(B.Cells[0]);
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, 0, NameA.c_str(), -1, NameB.c_str(), -1, nullptr, nullptr, 0) ==
           CSTR_LESS_THAN;
  });
  return Rows;
}

void ExpectRows(const TfrmMain& W, const std::vector<TShownRow>& Expected, const std::string& What) {
  const std::vector<TShownRow> Shown = ShownRows(W.lviewFiles.Handle());
  // A differing count ends this function here, so the loop can index both vectors by the same I.
  ASSERT_EQ(Shown.size(), Expected.size()) << What;
  for (size_t I = 0; I < Shown.size(); ++I) {
    EXPECT_EQ(Shown[I].Cells, Expected[I].Cells) << What << ", row " << I;
    EXPECT_EQ(Shown[I].Image, Expected[I].Image) << What << ", row " << I;
    // Compared beyond equality because both sides get image and type from the shell: if it knew
    // neither, they would agree on -1 and an empty text, and the checks above would still pass.
    EXPECT_GE(Shown[I].Image, 0) << What << ", row " << I;
    EXPECT_FALSE(Shown[I].Cells[1].empty()) << What << ", row " << I;
  }
}

// The fixture for the list's tests. Its German settings are a member, so they are in place before
// a test's body makes its first window and last until the test has ended; the expected dates and
// numbers are written in that style.
class Listing : public TMainWindowTest {
protected:
  const TRegionalSettings German{GermanStyle()};
};

// As the shell names a dropped file.
std::string WindowsPath(std::string Path) {
  // The window's archive name is later compared with this same text, so the slashes have to be
  // turned before the drop.
  std::replace(Path.begin(), Path.end(), '/', '\\');
  return Path;
}

TEST_F(Listing, ShowsTheRealWritersEntriesCellByCell) {
  // One window takes all the archives in turn, so each load must also clear away the rows of the
  // one before.
  TfrmMain& W = Start();
  for (const char* Writer :
       {"python.zip", "infozip.zip", "infozip-extra.zip", "7z.zip", "bsdtar.zip", "jar.zip", "zip64.zip"}) {
    const std::string Path = WindowsPath(FixturePath(Writer));
    ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Path}));
    // The load runs on a worker thread; rows, name and caption may be read only once it has ended.
    WaitUntilIdle(W);
    EXPECT_EQ(W.ArchiveName, Path);
    EXPECT_EQ(TextOf(W.Handle()), std::string(Writer) + " - Stampora");
    ExpectRows(W, ExpectedRows(Writer), Writer);
  }
}

// The command line and the drop both name further files after the archive, the drop even a folder.
// Only the first may be loaded, so the window has to end up the same in all three ways.
TEST_F(Listing, LoadsByCommandLineByOpenAndByADropOfTheFirstFile) {
  const std::string Archive = Dir.Write("python.zip", ReadBytes(FixturePath("python.zip")));
  const std::string Other = Dir.Write("other.zip", TZipBuilder().Add({.Name = "x.txt", .Data = BytesOf("x")}).Build());
  const struct {
    const char* Way;
    // The loaders spell out their return type as a reference: a lambda without it would return the
    // window by value.
    std::function<TfrmMain&()> Load;
  } Ways[] = {
      {"command line",
       [&]() -> TfrmMain& {
         return Start({Archive, Other});
       }},
      {"Open",
       [&]() -> TfrmMain& {
         TfrmMain& W = Start();
         // The answer has to be waiting before the click opens the dialog, and it lives until the
         // click has been handled.
         const TDialogAnswer Choose(Archive);
         Click(W.sbtnOpen);
         return W;
       }},
      {"drop",
       [&]() -> TfrmMain& {
         TfrmMain& W = Start();
         EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive, Other, Dir.Path("")}));
         return W;
       }},
  };
  for (const auto& Way : Ways) {
    TfrmMain& W = Way.Load();
    WaitUntilIdle(W);
    EXPECT_EQ(W.ArchiveName, Archive) << Way.Way;
    EXPECT_EQ(TextOf(W.Handle()), "python.zip - Stampora") << Way.Way;
    ExpectRows(W, ExpectedRows("python.zip"), Way.Way);
    EXPECT_TRUE(W.sbtnReload.Enabled()) << Way.Way;
    EXPECT_TRUE(W.chkDate.Enabled()) << Way.Way;
  }
}

// A folder's own entry, as jar and zip store it (META-INF/, with the UTF-8 flag of jar).
TEST_F(Listing, AFolderEntryShowsTheFoldersNameIconAndType) {
  TfrmMain& W = Start();
  const HWND List = W.lviewFiles.Handle();
  ASSERT_TRUE(DropOnto(List, {Dir.Write("jar.zip", TZipBuilder()
                                                       .Add({.Name = "META-INF/", .Flags = 0x0800})
                                                       .Add({.Name = "docs/img/", .Flags = 0x0800})
                                                       .Add({.Name = "docs/img/a.gif", .Data = BytesOf("GIF89a")})
                                                       .Build())}));
  WaitUntilIdle(W);
  // The folder type's text and icon come from the shell, as they depend on the system.
  const TFileTypeInfo Folder = ShellFileType("folder\\");
  const std::vector<TShownRow> Rows = ShownRows(List);
  // Sorted by name the rows are a.gif, img and META-INF, whatever the order in the archive.
  // "docs/img/" shows its parent "docs\" as its path, while "META-INF/" lies at the top and shows
  // none.
  ASSERT_EQ(Rows.size(), 3u);
  EXPECT_EQ(Rows[0].Cells[0], "a.gif");
  EXPECT_EQ(Rows[1].Cells[0], "img");
  EXPECT_EQ(Rows[1].Cells[1], Folder.TypeName);
  EXPECT_EQ(Rows[1].Image, Folder.IconIndex);
  EXPECT_EQ(Rows[1].Cells[6], "docs\\");
  EXPECT_EQ(Rows[2].Cells[0], "META-INF");
  EXPECT_EQ(Rows[2].Cells[1], Folder.TypeName);
  EXPECT_EQ(Rows[2].Image, Folder.IconIndex);
  EXPECT_EQ(Rows[2].Cells[6], "");
}

// No widths saved: each archive's cells decide, within the list's width, until the user
// drags a column's edge.
TEST_F(Listing, AtFirstStartTheColumnsFitTheirContentsWithinTheWindow) {
  TfrmMain& W = Start();
  const HWND List = W.lviewFiles.Handle();
  // Reads all seven widths at once, so that whole layouts can be compared before and after a load.
  auto Widths = [&] {
    std::vector<int> Result;
    for (int Column = 0; Column < 7; ++Column) Result.push_back(W.lviewFiles.ColumnWidth(Column));
    return Result;
  };
  // Sixty letters make the name column ask for more than the window has, so that it is the one to
  // be cut.
  const std::string Long(60, 'n');
  ASSERT_TRUE(
      DropOnto(List, {Archive = Dir.Write("fit.zip", TZipBuilder()
                                                         .Add({.Name = "docs/" + Long + ".txt", .Data = BytesOf("c")})
                                                         .Add({.Name = "short.txt", .Data = BytesOf("r")})
                                                         .Build())}));
  WaitUntilIdle(W);
  RECT Client;
  GetClientRect(List, &Client);
  const std::vector<int> Fitted = Widths();
  int Total = 0;
  for (int Width : Fitted) Total += Width;
  // The columns fill the client area exactly: a larger sum would bring a horizontal scroll bar, a
  // smaller one would leave a gap at the right.
  EXPECT_EQ(Total, Client.right);
  // Every column but the widest as its widest cell asks, the widest cut to what is left.
  for (int Column = 1; Column < 7; ++Column) {
    // Lets the control fit the column to its cells, to learn what they need, and then puts the
    // width back so that the next column is measured in an unchanged layout. The loop starts at 1,
    // as column 0 is the one that was cut.
    SendMessageW(List, LVM_SETCOLUMNWIDTH, Column, LVSCW_AUTOSIZE);
    EXPECT_LE(W.lviewFiles.ColumnWidth(Column), Fitted[Column]) << Column;
    SendMessageW(List, LVM_SETCOLUMNWIDTH, Column, Fitted[Column]);
  }
  // The name column was cut but is still the widest: its sixty letters need far more room than the
  // path "docs\".
  EXPECT_GT(Fitted[0], Fitted[6]);

  ASSERT_TRUE(DropOnto(List, {Dir.Write("next.zip", ThreeEntries())}));
  WaitUntilIdle(W);
  const std::vector<int> Next = Widths();
  EXPECT_LT(Next[0], Fitted[0]);  // the long name is gone
  // A drag of an edge, as the header tells it: the user's widths stay from then on.
  const HWND Header = reinterpret_cast<HWND>(SendMessageW(List, LVM_GETHEADER, 0, 0));
  // The notice alone stands for the drag: no width changes, so the widths to be kept are those of
  // the last fit. It goes to the list, which is the header's parent and gets its notices.
  NMHEADERW Track{{Header, 0, static_cast<UINT>(HDN_BEGINTRACKW)}, 1, 0, nullptr};
  SendMessageW(List, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Track));
  ASSERT_TRUE(DropOnto(List, {Archive}));
  WaitUntilIdle(W);
  std::vector<int> After = Widths();
  // The path column is taken out of the comparison by giving it the expected value; the other six
  // have to match, although the long name is back and would ask for more.
  After[TfrmMain::PathColumn] = Next[TfrmMain::PathColumn];  // fitted by every load
  EXPECT_EQ(After, Next);
}

// Each close keeps the widths, but only those the user set stay through the next start's
// loads: a restart goes on fitting until the user drags an edge, or double-clicks one for a fit.
TEST_F(Listing, AfterARestartTheColumnsFitUntilTheUserSetsAWidth) {
  const std::string Long = Dir.Write(
      "long.zip", TZipBuilder().Add({.Name = "docs/" + std::string(60, 'n') + ".txt", .Data = BytesOf("c")}).Build());
  const std::string Short = Dir.Write("short.zip", ThreeEntries());
  // Started again with the last close's settings, Name loaded: the name column's width.
  const auto NameWidthAfterRestart = [&](const std::string& Name) {
    // The old window has to be gone before the next one starts, so that its close has saved the
    // widths the new one reads.
    Form.reset();
    TfrmMain& W = Start();
    EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Name}));
    WaitUntilIdle(W);
    return W.lviewFiles.ColumnWidth(0);
  };
  const int LongFit = NameWidthAfterRestart(Long);
  const int ShortFit = NameWidthAfterRestart(Short);
  // Without a difference between the two fits, none of the checks below could tell a fitted column
  // from a kept one.
  ASSERT_LT(ShortFit, LongFit);
  // The close before this start saved the narrow fit of the short archive. Getting the wide one
  // shows that saved widths the user did not set give way to a fit.
  EXPECT_EQ(NameWidthAfterRestart(Long), LongFit);
  EXPECT_EQ(NameWidthAfterRestart(Short), ShortFit);

  // Sends the list a notice as if from its header, about column 0. It works on Form, so it reaches
  // whichever window the last restart made.
  const auto HeaderNotice = [&](UINT Code) {
    const HWND List = Form->lviewFiles.Handle();
    const HWND Header = reinterpret_cast<HWND>(SendMessageW(List, LVM_GETHEADER, 0, 0));
    NMHEADERW Notice{{Header, 0, Code}, 0, 0, nullptr};
    SendMessageW(List, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Notice));
  };
  // Both ways of setting a width count: starting to drag an edge and double-clicking it.
  for (const UINT Code : {static_cast<UINT>(HDN_BEGINTRACKW), static_cast<UINT>(HDN_DIVIDERDBLCLICKW)}) {
    SCOPED_TRACE(Code);
    // In the second round this also shows that deleting the settings has ended the hold of the
    // first round's width.
    EXPECT_EQ(NameWidthAfterRestart(Short), ShortFit);
    HeaderNotice(Code);
    // Read after the notice, so the check holds whether or not the notice itself changed the
    // width.
    const int Set = Form->lviewFiles.ColumnWidth(0);
    // The long archive would ask for LongFit, so only a kept width can pass here; the short one
    // then shows that it also survives a second restart.
    EXPECT_EQ(NameWidthAfterRestart(Long), Set);
    EXPECT_EQ(NameWidthAfterRestart(Short), Set);
    // Settings gone, the fits come back.
    Form.reset();
    // Only after the window is gone, as its close writes the widths and would bring the settings
    // back.
    DeleteSettings();
  }
}

// The rows' vertical scroll bar comes and goes with the load: the columns, too wide for the
// list together, fit beside it.
TEST_F(Listing, AtFirstStartTheColumnsFitBesideTheScrollBarThatTheRowsBring) {
  TfrmMain& W = Start();
  const HWND List = W.lviewFiles.Handle();
  // Many rows, few, then many again in the same window, so the bar has to appear, vanish and come
  // back, with a new fit each time.
  for (const int Rows : {300, 3, 300}) {
    SCOPED_TRACE(Rows);
    TZipBuilder Archive;
    for (int I = 0; I < Rows; ++I)
      Archive.Add({.Name = "docs/" + std::string(60, 'n') + std::to_string(I) + ".txt", .Data = BytesOf("c")});
    ASSERT_TRUE(DropOnto(List, {Dir.Write(std::to_string(Rows) + ".zip", Archive.Build())}));
    WaitUntilIdle(W);
    const LONG Style = GetWindowLongW(List, GWL_STYLE);
    EXPECT_EQ((Style & WS_VSCROLL) != 0, Rows > 3);
    // Columns fitted to the width without the vertical bar would stick out by the bar's width and
    // bring this one.
    EXPECT_FALSE(Style & WS_HSCROLL);
    RECT Client;
    GetClientRect(List, &Client);
    int Total = 0;
    for (int Column = 0; Column < 7; ++Column) Total += W.lviewFiles.ColumnWidth(Column);
    // The client area leaves out the scroll bar, so the columns have to end just where the bar
    // begins.
    EXPECT_EQ(Total, Client.right);
  }
}

// "a/b/c.txt" is split at its last separator into "a\b\" and "c.txt"; the path keeps its closing
// separator, and a name without one has an empty path cell.
TEST_F(Listing, PathCellOnlyForEntriesInADirectoryAndThePathColumnFitted) {
  TfrmMain& W = Start();
  const HWND List = W.lviewFiles.Handle();
  ASSERT_TRUE(DropOnto(List, {Dir.Write("paths.zip", TZipBuilder()
                                                         .Add({.Name = "a/b/c.txt", .Data = BytesOf("c")})
                                                         .Add({.Name = "readme.txt", .Data = BytesOf("r")})
                                                         .Add({.Name = "drive:x.txt", .Data = BytesOf("x")})
                                                         .Build())}));
  WaitUntilIdle(W);
  const std::vector<TShownRow> Rows = ShownRows(List);
  ASSERT_EQ(Rows.size(), 3u);
  EXPECT_EQ(Rows[0].Cells[0], "c.txt");
  EXPECT_EQ(Rows[0].Cells[6], "a\\b\\");
  EXPECT_EQ(Rows[1].Cells[0], "readme.txt");
  EXPECT_EQ(Rows[1].Cells[6], "");
  EXPECT_EQ(Rows[2].Cells[0], "x.txt");  // a colon ends the path part too
  EXPECT_EQ(Rows[2].Cells[6], "drive:");
  // As wide as its widest cell: the control's own fit changes nothing.
  const int Fitted = W.lviewFiles.ColumnWidth(TfrmMain::PathColumn);
  SendMessageA(List, LVM_SETCOLUMNWIDTH, TfrmMain::PathColumn, LVSCW_AUTOSIZE);
  // The column is already at the width of its widest cell, so the automatic fit has to give the
  // same number.
  EXPECT_EQ(W.lviewFiles.ColumnWidth(TfrmMain::PathColumn), Fitted);

  // Without any path the column fits its header and reaches the list's right edge.
  ASSERT_TRUE(DropOnto(List, {Dir.Write("flat.zip", TZipBuilder()
                                                        .Add({.Name = "one.txt", .Data = BytesOf("1")})
                                                        .Add({.Name = "two.txt", .Data = BytesOf("2")})
                                                        .Build())}));
  WaitUntilIdle(W);
  for (const TShownRow& Row : ShownRows(List)) EXPECT_EQ(Row.Cells[6], "") << Row.Cells[0];
  RECT Client;
  GetClientRect(List, &Client);
  int Total = 0;
  for (int Column = 0; Column < W.lviewFiles.ColumnCount(); ++Column) Total += W.lviewFiles.ColumnWidth(Column);
  // With no path to show, the column takes the room the others leave, so that the sum still
  // reaches the edge.
  EXPECT_EQ(Total, Client.right);
}

TEST_F(Listing, OemNamesShowAsUtf8AndAreTypedSo) {
  // Registered before the window starts, so that the type is there when the load asks for it. The
  // key is in UTF-8, while the archive below stores the same letter as the byte 0x84, which is its
  // place in the DOS code pages 437 and 850.
  const TRegisteredType Umlaut(".t\xC3\xA4st", "Stampora Umlaut Document");
  TfrmMain& W = Start();
  ASSERT_TRUE(
      DropOnto(W.lviewFiles.Handle(), {Dir.Write("oem.zip", TZipBuilder()
                                                                .Add({.Name = "b\x84r.t\x84st", .Data = BytesOf("b")})
                                                                .Add({.Name = "d\x84ta/\x84.txt", .Data = BytesOf("d")})
                                                                .Build())}));
  WaitUntilIdle(W);
  const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
  ASSERT_EQ(Rows.size(), 2u);
  // The entry added second comes first, as the locale sorts its umlaut with the letter a, before
  // b. The same byte is also converted in the folder's name.
  EXPECT_EQ(Rows[0].Cells[0], "\xC3\xA4.txt");
  EXPECT_EQ(Rows[0].Cells[6], "d\xC3\xA4ta\\");
  EXPECT_EQ(Rows[1].Cells[0], "b\xC3\xA4r.t\xC3\xA4st");
  // The type is found only if the extension was converted before the shell was asked; with the raw
  // byte it would not match the registered key.
  EXPECT_EQ(Rows[1].Cells[1], "Stampora Umlaut Document");
  EXPECT_EQ(Rows[1].Cells[6], "");
}

TEST_F(Listing, NamesAsTheirWritersMeantThem) {
  TfrmMain& W = Start();
  // Each archive with the names it must show. The structured binding in the loop is a plain
  // reference, because the names are sorted in place.
  std::vector<std::pair<std::string, std::vector<std::string>>> Cases;
  for (const std::string& Archive : NameArchives) Cases.push_back({FixturePath(Archive), NamesBeyondAscii});
  Cases.push_back({Dir.Write("dos.zip", DosNamesArchive()), DosNames});
  for (auto& [Archive, Names] : Cases) {
    ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
    WaitUntilIdle(W);
    std::vector<std::string> Shown;
    // A folder's row (by its type) stands for the stored name with its last backslash.
    const TFileTypeInfo Folder = ShellFileType("folder\\");
    for (const TShownRow& Row : ShownRows(W.lviewFiles.Handle()))
      Shown.push_back(Row.Cells[6] + Row.Cells[0] + (Row.Cells[1] == Folder.TypeName ? "\\" : ""));
    // The list shows them sorted by the name part.
    Shown = FileNamesOf(Shown);
    // Both sides are put in plain byte order: this test is about which names appear, and the
    // list's own order follows the locale instead.
    std::sort(Shown.begin(), Shown.end());
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Shown, Names) << Archive;
  }
}

// Folders whose names no single-byte code page holds together, and a path longer than
// MAX_PATH: as the first argument, dropped, and chosen in the Open dialog.
TEST_F(Listing, ArchivesInFoldersOfAnyNameAndLengthOpenEveryWay) {
  // Only the number of rows is compared, as the same archive's cells are checked elsewhere; what
  // matters here is that the path could be opened.
  const size_t Rows = ExpectedRows("python.zip").size();
  for (const std::string& Folder : LongAndForeignFolders()) {
    Dir.Folder(Folder);
    const std::string Archive = Dir.Write(Folder + "/a.zip", ReadBytes(FixturePath("python.zip")));
    // The drop has to stay first: for a long path only the first way is run.
    const std::function<void(TfrmMain&)> Ways[] = {
        [&](TfrmMain& W) { EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive})); },
        [&](TfrmMain& W) {
          TDialogAnswer Choose(Archive);
          Click(W.sbtnOpen);
        },
    };
    // The rows are read as soon as Start returns, so this relies on it coming back with the load
    // finished.
    EXPECT_EQ(ShownRows(Start({Archive}).lviewFiles.Handle()).size(), Rows) << Folder << " as the first argument";
    // Wine's file dialog overruns its MAX_PATH buffer on a longer typed name: the long
    // path goes in by the first argument and by a drop only.
    const size_t WaysHere = Archive.size() < MAX_PATH ? std::size(Ways) : 1;
    for (size_t Way = 0; Way < WaysHere; ++Way) {
      TfrmMain& W = Start();
      Ways[Way](W);
      WaitUntilIdle(W);
      EXPECT_EQ(ShownRows(W.lviewFiles.Handle()).size(), Rows) << Folder << " way " << Way;
      EXPECT_EQ(TextOf(W.Handle()), "a.zip - Stampora") << Folder << " way " << Way;
    }
  }
}

TEST_F(Listing, StampSizeAndRatioCells) {
  TfrmMain& W = Start();
  // Each entry's packed data is as long as its packed size; the size is only stated.
  auto Entry = [](const char* Name, uint32_t Size, uint32_t Packed, uint32_t Stamp) {
    return TZipEntrySpec{.Name = Name, .Data = TBytes(Packed, 'x'), .Method = 8, .Stamp = Stamp, .LocalSize = Size};
  };
  const uint32_t Known = 0x279FBF7D;  // 31 December 1999 23:59:58
  ASSERT_TRUE(
      DropOnto(W.lviewFiles.Handle(), {Dir.Write("cells.zip", TZipBuilder()
                                                                  .Add(Entry("r1", 8, 3, Known))
                                                                  .Add(Entry("r2", 8, 5, Known))
                                                                  .Add(Entry("r3", 1000, 1000, Known))
                                                                  .Add(Entry("r4", 100, 103, Known))
                                                                  .Add(Entry("r5", 0, 2, Known))
                                                                  // 0xFFFFFFFF would leave the size to ZIP64
                                                                  .Add(Entry("r6", 4294967294u, 1, Known))
                                                                  .Add(Entry("r7", 1234567, 7654, 0))  // month 0
                                                                  .Build())}));
  WaitUntilIdle(W);
  // r1 saves 5 of 8 bytes, 62.5 percent, and shows the even 62; r2 saves 3 of 8, 37.5, and shows
  // 38. r4 grew by 3 in 100. r6 saves all but one byte in four billion, which rounds to 100.
  const struct {
    const char *Name, *Size, *Packed, *Ratio, *Stamp;
  } Expected[] = {
      {"r1", "8", "3", "62 %", "31.12.1999 23:59"},
      {"r2", "8", "5", "38 %", "31.12.1999 23:59"},
      {"r3", "1.000", "1.000", "0 %", "31.12.1999 23:59"},
      {"r4", "100", "103", "-3 %", "31.12.1999 23:59"},
      {"r5", "0", "2", "", "31.12.1999 23:59"},  // our choice: no ratio of nothing
      {"r6", "4.294.967.294", "1", "100 %", "31.12.1999 23:59"},
      {"r7", "1.234.567", "7.654", "99 %", ""},  // our choice: no text for a stamp that is no date
  };
  const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
  // The names r1 to r7 sort in the order they were added, so row and expectation share an index.
  ASSERT_EQ(Rows.size(), std::size(Expected));
  for (size_t I = 0; I < Rows.size(); ++I) {
    EXPECT_EQ(Rows[I].Cells[0], Expected[I].Name);
    EXPECT_EQ(Rows[I].Cells[2], Expected[I].Stamp) << I;
    EXPECT_EQ(Rows[I].Cells[3], Expected[I].Size) << I;
    EXPECT_EQ(Rows[I].Cells[4], Expected[I].Packed) << I;
    EXPECT_EQ(Rows[I].Cells[5], Expected[I].Ratio) << I;
  }
}

// The name column from top to bottom, which is enough to tell the order of the rows.
std::vector<std::string> Captions(const TfrmMain& W) {
  std::vector<std::string> Result;
  for (const TShownRow& Row : ShownRows(W.lviewFiles.Handle())) Result.push_back(Row.Cells[0]);
  return Result;
}

TEST_F(Listing, SortedByTheSavedSortColumnAndByTheClickedHeaders) {
  // Newest first, by the time stamp.
  WriteSettingString("Software\\Brenvik\\Stampora\\Sort", "SortCol", "2");
  WriteSettingString("Software\\Brenvik\\Stampora\\Sort", "Ascending", "0");
  TfrmMain& W = Start();
  const HWND List = W.lviewFiles.Handle();
  // The name, size and stamp of each entry are chosen so that the columns give different orders.
  auto Entry = [](const char* Name, size_t Size, uint32_t Stamp) {
    return TZipEntrySpec{.Name = Name, .Data = TBytes(Size, 'x'), .Stamp = Stamp};
  };
  ASSERT_TRUE(DropOnto(List, {Dir.Write("sort.zip", TZipBuilder()
                                                        .Add(Entry("b.txt", 10, 0x2EEF72D2))   // 2003
                                                        .Add(Entry("c.txt", 9, 0x3C210000))    // 2010
                                                        .Add(Entry("a.txt", 100, 0x279FBF7D))  // 1999
                                                        .Build())}));
  WaitUntilIdle(W);
  EXPECT_EQ(Captions(W), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(SortArrow(List, 2), HDF_SORTDOWN);

  // Sizes compare as numbers: 9 before 10 before 100.
  const struct {
    // The clicks build on one another in one window. A click on a new column sorts it ascending, a
    // second click on the same one turns it round. The last click shows that column 2 starts
    // ascending again, although it was descending at first.
    int Column;
    std::vector<std::string> Order;
    int Arrow;
  } Clicks[] = {
      {3, {"c.txt", "b.txt", "a.txt"}, HDF_SORTUP}, {3, {"a.txt", "b.txt", "c.txt"}, HDF_SORTDOWN},
      {0, {"a.txt", "b.txt", "c.txt"}, HDF_SORTUP}, {0, {"c.txt", "b.txt", "a.txt"}, HDF_SORTDOWN},
      {2, {"a.txt", "b.txt", "c.txt"}, HDF_SORTUP},
  };
  for (const auto& C : Clicks) {
    ClickHeader(List, C.Column);
    EXPECT_EQ(Captions(W), C.Order) << C.Column;
    // All headers are looked at, since the arrow has to leave the old column when it appears on
    // the new one.
    for (int Column = 0; Column < W.lviewFiles.ColumnCount(); ++Column)
      EXPECT_EQ(SortArrow(List, Column), Column == C.Column ? C.Arrow : 0) << C.Column << " " << Column;
  }
}

TEST_F(Listing, SizesAndRatiosSortByTheirNumbersNotTheirTexts) {
  TfrmMain& W = Start();
  const HWND List = W.lviewFiles.Handle();
  // The packed size is the real length of the data, while the full size is only stated, so the two
  // can be set freely, even to an entry that grew.
  auto Entry = [](const char* Name, uint32_t Size, uint32_t Packed) {
    return TZipEntrySpec{.Name = Name, .Data = TBytes(Packed, 'x'), .Method = 8, .LocalSize = Size};
  };
  // Size, packed size and ratio as the German region shows them.
  ASSERT_TRUE(DropOnto(List, {Dir.Write("numbers.zip", TZipBuilder()
                                                           .Add(Entry("a", 1000, 5))     // 1.000 5 100 %
                                                           .Add(Entry("b", 9, 9))        // 9 9 0 %
                                                           .Add(Entry("c", 100, 38))     // 100 38 62 %
                                                           .Add(Entry("d", 11, 10))      // 11 10 9 %
                                                           .Add(Entry("e", 2000, 2060))  // 2.000 2.060 -3 %
                                                           .Add(Entry("f", 0, 2))        // 0 2 (none)
                                                           .Build())}));
  WaitUntilIdle(W);
  // Sorted as texts, "1.000" would come before "9" and "100 %" before "62 %". The second click on
  // column 5 turns the whole order round, so the cell without a ratio goes last.
  const struct {
    int Column;
    std::vector<std::string> Order;
  } Clicks[] = {
      {3, {"f", "b", "d", "c", "a", "e"}},
      {4, {"f", "a", "b", "d", "c", "e"}},
      {5, {"f", "e", "b", "d", "c", "a"}},  // a cell without a ratio first
      {5, {"a", "c", "d", "b", "e", "f"}},
  };
  for (const auto& C : Clicks) {
    ClickHeader(List, C.Column);
    EXPECT_EQ(Captions(W), C.Order) << C.Column;
  }
}

TEST_F(Listing, ArchiveWithoutListedEntriesLoadsAsAnEmptyList) {
  TfrmMain& W = Start();
  // A full list comes first, so that the empty one at the end shows that the old rows were
  // removed.
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {FixturePath("python.zip")}));
  WaitUntilIdle(W);
  // A folder entry without the flag 0x0800 gets no row, unlike those in the folder test above,
  // which carry it.
  const std::string Empty = Dir.Write("dirs.zip", TZipBuilder().Add({.Name = "emptydir/"}).Build());
  // Watches only the second load. Having nothing to list is no error, so no box may appear, and
  // name and caption change as after any other load.
  TBoxWatcher Boxes;
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Empty}));
  WaitUntilIdle(W);
  EXPECT_TRUE(Boxes.Boxes().empty());
  EXPECT_EQ(ShownRows(W.lviewFiles.Handle()).size(), 0u);
  EXPECT_EQ(W.ArchiveName, Empty);
  EXPECT_EQ(TextOf(W.Handle()), "dirs.zip - Stampora");
}

TEST_F(Listing, FailureShowsItsBoxAndKeepsTheRowsTheNameAndTheCaption) {
  const std::string Loaded = Dir.Write("loaded.zip", ReadBytes(FixturePath("python.zip")));
  CreateDirectoryA(Dir.Path("folder.zip").c_str(), nullptr);
  const std::string Text = Dir.Write("text.zip", BytesOf("This is not an archive at all."));
  // A builder with no entries writes just the end record, which the load refuses as a read error.
  // The archive with an unlisted folder entry, by contrast, loads as an empty list.
  const std::string EndOnly = Dir.Write("end-only.zip", TZipBuilder().Build());
  const std::string Held = Dir.Write("held.zip", ReadBytes(FixturePath("python.zip")));
  const std::string Pipe = FixturePath("fifo");
  const struct {
    const char* Case;
    std::string Named;  // in the box
    const char* Text;   // with "%s" for the name
    std::function<void(TfrmMain&)> Act;
    size_t Shown = 1;  // the boxes seen, the Open dialog among them
  } Cases[] = {
      {"missing file", Dir.Path("missing.zip"), NotFoundText,
       [&](TfrmMain& W) { DropOnto(W.lviewFiles.Handle(), {Dir.Path("missing.zip")}); }},
      {"folder", Dir.Path("folder.zip"), NotRegularText,
       [&](TfrmMain& W) { DropOnto(W.lviewFiles.Handle(), {Dir.Path("folder.zip")}); }},
      {"no ZIP", Text, ReadErrorText, [&](TfrmMain& W) { DropOnto(W.lviewFiles.Handle(), {Text}); }},
      {"end record only", EndOnly, ReadErrorText, [&](TfrmMain& W) { DropOnto(W.lviewFiles.Handle(), {EndOnly}); }},
      {"held open for writing", Held, OpenErrorText,
       [&](TfrmMain& W) {
         // Holder keeps the file open until this lambda returns, which is why the lambda waits for
         // the load itself instead of leaving that to the loop.
         const THeldFile Holder(Held);
         ASSERT_TRUE(Holder.Holding());
         DropOnto(W.lviewFiles.Handle(), {Held});
         // Held until the load on the worker thread has met it, however slow the machine.
         WaitUntilIdle(W);
       }},
      {"pipe chosen in the Open dialog", WindowsPath(Pipe), NotRegularText,
       [&](TfrmMain& W) {
         // The dialog is seen as a box too, so this case counts two, and the message is the last
         // of them.
         const TDialogAnswer Choose(WindowsPath(Pipe));
         Click(W.sbtnOpen);
       },
       2},
      {"pipe", Pipe, NotRegularText, [&](TfrmMain& W) { DropOnto(W.lviewFiles.Handle(), {Pipe}); }},
      {"device", NullDevicePath(), NotRegularText,
       [&](TfrmMain& W) { DropOnto(W.lviewFiles.Handle(), {NullDevicePath()}); }},
      {"reload of a deleted archive", Loaded, NotFoundText,
       [&](TfrmMain& W) {
         // Deleted only after it was loaded, so that Reload is enabled and meets a file that has
         // gone.
         ASSERT_TRUE(DeleteFileA(Loaded.c_str()));
         Click(W.sbtnReload);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    // Written anew for each case, since the reload case deletes it; the cases then do not depend
    // on their order.
    WriteBytes(Loaded, ReadBytes(FixturePath("python.zip")));
    TfrmMain& W = Start();
    ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Loaded}));
    WaitUntilIdle(W);
    const std::vector<TShownRow> Before = ShownRows(W.lviewFiles.Handle());
    // With no rows to begin with, the check that they were kept would prove nothing.
    ASSERT_FALSE(Before.empty());
    // Set up after the good load and before the failing one, so that only the boxes of the act are
    // counted.
    TBoxWatcher Boxes;
    C.Act(W);
    WaitUntilIdle(W);
    // Stops the case when no box came, as back() on an empty list is undefined.
    ASSERT_EQ(Boxes.Boxes().size(), C.Shown);
    const TSeenBox& Box = Boxes.Boxes().back();
    EXPECT_EQ(Box.Caption, OpenArchiveCaption);
    EXPECT_EQ(Box.Text, MessageText(C.Text, C.Named));
    EXPECT_EQ(Box.Owner, W.Handle());
    EXPECT_TRUE(Box.StopIcon);
    EXPECT_EQ(Box.Cursor, LoadCursorW(nullptr, IDC_WAIT));
    // Compared cell by cell and with the images, so a list that was cleared and only partly filled
    // again would be noticed.
    EXPECT_EQ(ShownRows(W.lviewFiles.Handle()), Before);
    // Name and caption stay those of the loaded archive even when its file is gone, and Reload
    // stays enabled, so the user can try again.
    EXPECT_EQ(W.ArchiveName, Loaded);
    EXPECT_EQ(TextOf(W.Handle()), "loaded.zip - Stampora");
    EXPECT_TRUE(W.sbtnReload.Enabled());
  }
}

// A touch cut short left its journal: the load puts the old bytes back first and says so;
// a journal the archive no longer fits stops the load, and both stay as they are.
TEST_F(Listing, AnUnfinishedTouchGoesBackBeforeTheLoad) {
  const TBytes Original = ReadBytes(FixturePath("python.zip"));
  const std::string Archive = Dir.Write("cut.zip", Original), Record = Dir.Path("cut.undo");
  const TStampParts NewDate{.ModifyDate = true, .NewDate = 40180};
  // A complete touch that also writes its undo record. The archive now has new stamps, and the
  // record holds what is needed to put the old ones back.
  ASSERT_EQ(TouchEntries(Archive, NewDate, {}, {.UndoFile = Record}).Outcome, TTouchOutcome::Completed);
  // Putting the record where the journal belongs makes the finished touch look like one cut short,
  // without having to stop a running one.
  WriteBytes(JournalPathOf(Archive), ReadBytes(Record));
  TfrmMain& W = Start();
  {
    TBoxWatcher Boxes;
    ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
    WaitUntilIdle(W);
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_EQ(Boxes.Boxes()[0].Caption, OpenArchiveCaption);
    EXPECT_EQ(Boxes.Boxes()[0].Text, MessageText(RolledBackText, Archive));
    // Going back is news and not a failure, so the box has no stop icon and the load carries on.
    EXPECT_FALSE(Boxes.Boxes()[0].StopIcon);
  }
  // Byte for byte the file from before the touch, so nothing but the stamps was changed and each
  // of them came back.
  EXPECT_EQ(ReadBytes(Archive), Original);
  EXPECT_EQ(W.ArchiveName, Archive);
  EXPECT_FALSE(ShownRows(W.lviewFiles.Handle()).empty());

  const TBytes Other = TZipBuilder().Add({.Name = "x.txt", .Data = BytesOf("x")}).Build();
  const std::string Replaced = Dir.Write("replaced.zip", Other);
  // The journal of one archive laid beside another: its record does not fit these bytes, and
  // writing it back would damage the file.
  WriteBytes(JournalPathOf(Replaced), ReadBytes(Record));
  // A new watcher, as the first ended with its block; its count starts at zero again.
  TBoxWatcher Boxes;
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Replaced}));
  WaitUntilIdle(W);
  ASSERT_EQ(Boxes.Boxes().size(), 1u);
  EXPECT_EQ(Boxes.Boxes()[0].Text, MessageText(JournalMismatchText, Replaced));
  EXPECT_TRUE(Boxes.Boxes()[0].StopIcon);
  EXPECT_EQ(ReadBytes(Replaced), Other);
  // The journal is kept as well as the archive, so nothing that might still be needed for a repair
  // is lost.
  EXPECT_EQ(ReadBytes(JournalPathOf(Replaced)), ReadBytes(Record));
  // The window still names the archive loaded before, as the refused load never replaced it.
  EXPECT_EQ(W.ArchiveName, Archive);
}

}  // namespace
