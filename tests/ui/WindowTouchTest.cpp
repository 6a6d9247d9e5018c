// The Touch command of the real main window, end to end: the choices made in the window,
// the bytes on disk, the archive's own time, the boxes and the reloaded list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/DateTimes.h"
#include "tests/support/FileClock.h"
#include "tests/support/HeldFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TouchCheck.h"
#include "tests/support/WriterReference.h"
#include "tests/support/ZipBuilder.h"
#include "tests/ui/ListingRows.h"
#include "tests/ui/MainWindowFixture.h"
#include "touch/MessageTexts.h"
#include "touch/TouchArchive.h"

namespace {

// The file's last-write time in local time.
SYSTEMTIME LastWriteLocal(const std::string& FileName) {
  SYSTEMTIME Result{};
  const HANDLE File = CreateFileA(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  FILETIME Utc, Local;
  if (File != INVALID_HANDLE_VALUE && GetFileTime(File, nullptr, nullptr, &Utc) &&
      FileTimeToLocalFileTime(&Utc, &Local))
    FileTimeToSystemTime(&Local, &Result);
  if (File != INVALID_HANDLE_VALUE) CloseHandle(File);
  return Result;
}

std::string Shown(const SYSTEMTIME& T) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04u-%02u-%02u %02u:%02u:%02u", T.wYear, T.wMonth, T.wDay, T.wHour, T.wMinute,
                T.wSecond);
  return Text;
}

// The headers of a writer's archive that a touch of all entries rewrites, as CompareTouched
// names them: every local and every central header.
std::string HeadersOfAll(const std::string& Writer) {
  std::string Locals, Centrals;
  const std::vector<TReference> Entries = WriterReference(Writer);
  // The local headers of the entries the list does not show too: both headers agree.
  for (size_t I = 0; I < Entries.size(); ++I) {
    Locals += " L" + std::to_string(I);
    Centrals += " C" + std::to_string(I);
  }
  return (Locals + Centrals).substr(1);
}

// Bytes written over the file with its last-write time put back: the file the window
// listed to every check it makes before a touch, damaged where only the walk sees it.
void RewriteKeepingTime(const std::string& Path, const TBytes& Bytes) {
  const HANDLE File = CreateFileA(Path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME Time{};
  GetFileTime(File, nullptr, nullptr, &Time);
  WriteBytes(Path, Bytes);
  SetFileTime(File, nullptr, nullptr, &Time);
  CloseHandle(File);
}

// The row showing the entry with this path and name, or -1.
int RowOf(const TfrmMain& W, const std::string& Path, const std::string& Name) {
  const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
  for (size_t I = 0; I < Rows.size(); ++I)
    if (Rows[I].Cells[6] == Path && Rows[I].Cells[0] == Name) return static_cast<int>(I);
  return -1;
}

class WindowTouch : public TMainWindowTest {
protected:
  // A copy of Source in the test's directory, loaded by a drop onto the list.
  TfrmMain& StartLoaded(const std::string& Name, const TBytes& Source) {
    TfrmMain& W = Start();
    Archive = Dir.Write(Name, Source);
    EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
    WaitUntilIdle(W);
    EXPECT_EQ(W.ArchiveName, Archive);
    return W;
  }

  const TRegionalSettings German{GermanStyle()};
};

TEST_F(WindowTouch, DateOnlyRewritesEveryEntryAndReloadsTheList) {
  TfrmMain& W = StartLoaded("python.zip", ReadBytes(FixturePath("python.zip")));
  const std::vector<TShownRow> Old = ShownRows(W.lviewFiles.Handle());
  W.lviewFiles.Select(0, true);
  W.lviewFiles.Select(2, true);
  Click(W.chkDate);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 3, 4, 6));
  SetPickerTime(W.dtpTime, At(2001, 2, 3, 4, 5, 6));  // not chosen: it must not count
  const TBytes Before = ReadBytes(Archive);
  TBoxWatcher Boxes;
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  EXPECT_TRUE(Boxes.Boxes().empty());

  const TTouchCheck Check = CompareTouched(Before, ReadBytes(Archive), DateOnly(2011, 11, 11));
  EXPECT_EQ(Check.Changed, HeadersOfAll("python.zip"));
  const std::vector<TShownRow> New = ShownRows(W.lviewFiles.Handle());
  ASSERT_EQ(New.size(), Old.size());
  for (size_t I = 0; I < New.size(); ++I) {
    EXPECT_EQ(New[I].Cells[0], Old[I].Cells[0]);
    EXPECT_EQ(New[I].Cells[2], "11.11.2011 " + Old[I].Cells[2].substr(11)) << Old[I].Cells[2];
  }
  // The rows selected before stay selected.
  EXPECT_EQ(W.lviewFiles.SelectedRows(), (std::vector<int>{0, 2}));
}

TEST_F(WindowTouch, TimeOnlyRewritesTheSelectedRowsEntries) {
  const TBytes Source = TZipBuilder()
                            .Add({.Name = "readme.txt", .Data = BytesOf("read me")})
                            .Add({.Name = "a.gif", .Data = BytesOf("GIF89a root")})
                            .Add({.Name = "docs/img/a.gif", .Data = BytesOf("GIF89a")})
                            .Add({.Name = "Makefile", .Data = BytesOf("all:")})
                            .Build();
  TfrmMain& W = StartLoaded("four.zip", Source);
  const int Readme = RowOf(W, "", "readme.txt"), Gif = RowOf(W, "docs\\img\\", "a.gif");
  ASSERT_GE(Readme, 0);
  ASSERT_GE(Gif, 0);
  W.lviewFiles.Select(Readme, true);
  W.lviewFiles.Select(Gif, true);
  Click(W.chkTime);
  Click(W.chkOnlySelected);
  ASSERT_TRUE(W.chkOnlySelected.Checked());
  SetPickerTime(W.dtpTime, At(1999, 9, 9, 8, 30, 44));
  const TBytes Before = ReadBytes(Archive);
  Click(W.sbtnTouch);
  WaitUntilIdle(W);

  // readme.txt and docs/img/a.gif; not the a.gif at the root.
  EXPECT_EQ(CompareTouched(Before, ReadBytes(Archive), TimeOnly(8, 30, 44)).Changed, "L0 L2 C0 C2");
  const struct {
    const char *Path, *Name, *Stamp;
  } Expected[] = {
      {"", "readme.txt", "15.07.2003 08:30"},
      {"", "a.gif", "15.07.2003 14:22"},
      {"docs\\img\\", "a.gif", "15.07.2003 08:30"},
      {"", "Makefile", "15.07.2003 14:22"},
  };
  for (const auto& E : Expected) {
    const int Row = RowOf(W, E.Path, E.Name);
    ASSERT_GE(Row, 0) << E.Path << E.Name;
    EXPECT_EQ(ShownRows(W.lviewFiles.Handle())[Row].Cells[2], E.Stamp) << E.Path << E.Name;
  }
  EXPECT_EQ(W.lviewFiles.SelectedRows(), (std::vector<int>{std::min(Readme, Gif), std::max(Readme, Gif)}));
}

TEST_F(WindowTouch, OnlyTheChosenOfEntriesThatLookAlikeIsRewritten) {
  // "café.txt" three times: UTF-8 flagged as such, the same bytes unflagged, and code page
  // 437; then two box-drawing names that the ANSI code page holds as one and the same
  // character. Each has its own size, which tells its row.
  const TBytes Source = TZipBuilder()
                            .Add({.Name = "caf\xC3\xA9.txt", .Data = BytesOf("1"), .Flags = 0x800})
                            .Add({.Name = "caf\xC3\xA9.txt", .Data = BytesOf("22")})
                            .Add({.Name = "caf\x82.txt", .Data = BytesOf("333")})
                            .Add({.Name = "\xB0.txt", .Data = BytesOf("4444")})
                            .Add({.Name = "\xB1.txt", .Data = BytesOf("55555")})
                            .Build();
  TfrmMain& W = StartLoaded("alike.zip", Source);
  Click(W.chkTime);
  Click(W.chkOnlySelected);
  SetPickerTime(W.dtpTime, At(1999, 9, 9, 8, 30, 44));
  for (size_t Entry = 0; Entry < 5; ++Entry) {
    SCOPED_TRACE(Entry);
    const std::string Copy = Dir.Write("alike" + std::to_string(Entry) + ".zip", Source);
    ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Copy}));
    WaitUntilIdle(W);
    const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
    const auto Row = std::find_if(Rows.begin(), Rows.end(),
                                  [&](const TShownRow& R) { return R.Cells[3] == std::to_string(Entry + 1); });
    ASSERT_NE(Row, Rows.end());
    W.lviewFiles.Select(static_cast<int>(Row - Rows.begin()), true);
    PumpMessages();
    Click(W.sbtnTouch);
    WaitUntilIdle(W);
    const std::string Index = std::to_string(Entry);
    EXPECT_EQ(CompareTouched(Source, ReadBytes(Copy), TimeOnly(8, 30, 44)).Changed, "L" + Index + " C" + Index);
  }
}

TEST_F(WindowTouch, DateAndTimeWithTheArchiveItself) {
  TfrmMain& W = StartLoaded("infozip.zip", ReadBytes(FixturePath("infozip.zip")));
  Click(W.chkDate);
  Click(W.chkTime);
  Click(W.chkTouchArchive);
  SetPickerTime(W.dtpDate, At(2012, 3, 4, 23, 0, 0));
  SetPickerTime(W.dtpTime, At(2030, 1, 1, 5, 6, 8));
  const TBytes Before = ReadBytes(Archive);
  TBoxWatcher Boxes;
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  EXPECT_TRUE(Boxes.Boxes().empty());

  EXPECT_EQ(CompareTouched(Before, ReadBytes(Archive), DateAndTime(2012, 3, 4, 5, 6, 8)).Changed,
            HeadersOfAll("infozip.zip"));
  EXPECT_EQ(Shown(LastWriteLocal(Archive)), "2012-03-04 05:06:08");
  for (const TShownRow& Row : ShownRows(W.lviewFiles.Handle()))
    EXPECT_EQ(Row.Cells[2], "04.03.2012 05:06") << Row.Cells[0];
}

TEST_F(WindowTouch, OnlySelectedTickedWithoutASelectionTouchesNoEntryButTheArchive) {
  TfrmMain& W = StartLoaded("python.zip", ReadBytes(FixturePath("python.zip")));
  W.lviewFiles.Select(0, true);
  Click(W.chkOnlySelected);
  W.lviewFiles.Select(0, false);
  ASSERT_FALSE(W.chkOnlySelected.Enabled());
  Click(W.chkDate);
  Click(W.chkTouchArchive);
  SetPickerTime(W.dtpDate, At(2004, 5, 6, 0, 0, 0));
  const TBytes Before = ReadBytes(Archive);
  const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
  TBoxWatcher Boxes;
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  EXPECT_TRUE(Boxes.Boxes().empty());
  EXPECT_EQ(ReadBytes(Archive), Before);
  EXPECT_EQ(Shown(LastWriteLocal(Archive)).substr(0, 10), "2004-05-06");
  EXPECT_EQ(ShownRows(W.lviewFiles.Handle()), Rows);
}

// Where the first central header of an archive without data in front starts.
size_t FirstCentralHeader(const TBytes& Archive) {
  for (const TStampSite& Site : StampSites(Archive))
    if (!Site.Local) return Site.Offset - 12;
  return 0;
}

TEST_F(WindowTouch, FailedWalkShowsItsBoxWritesNothingAndKeepsTheList) {
  const struct {
    const char* Case;
    const char* Text;  // with "%s" for the name
    // Done to the loaded archive before Touch; the bytes it leaves there.
    std::function<void(const std::string& Path)> Damage;
    TArchiveDamage Detail;  // the box's second line, where the records are named
  } Cases[] = {
      {"a central header's signature broken",
       ReadErrorText,
       [](const std::string& Path) {
         TBytes Bytes = ReadBytes(Path);
         SetLE32(Bytes, FirstCentralHeader(Bytes), 0x02014B51);
         RewriteKeepingTime(Path, Bytes);
       },
       {"central header 1", FirstCentralHeader(ReadBytes(FixturePath("python.zip"))), "bad signature"}},
      {"made read-only", OpenErrorText,
       [](const std::string& Path) { SetFileAttributesA(Path.c_str(), FILE_ATTRIBUTE_READONLY); }},
      // Gone or a folder since the listing: named so, as a load names it.
      {"deleted", NotFoundText, [](const std::string& Path) { DeleteFileA(Path.c_str()); }},
      {"replaced by a folder", NotRegularText,
       [](const std::string& Path) {
         DeleteFileA(Path.c_str());
         CreateDirectoryA(Path.c_str(), nullptr);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    TfrmMain& W = StartLoaded(std::string("damaged-") + std::to_string(&C - Cases) + ".zip",
                              ReadBytes(FixturePath("python.zip")));
    W.lviewFiles.Select(1, true);
    Click(W.chkDate);
    Click(W.chkTouchArchive);
    SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
    const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
    C.Damage(Archive);
    const bool IsFile = GetFileAttributesA(Archive.c_str()) != INVALID_FILE_ATTRIBUTES &&
                        (GetFileAttributesA(Archive.c_str()) & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const TBytes Before = IsFile ? ReadBytes(Archive) : TBytes{};
    const std::string Time = IsFile ? Shown(LastWriteLocal(Archive)) : "";
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));  // not the one the load left
    TBoxWatcher Boxes;
    Click(W.sbtnTouch);
    WaitUntilIdle(W);
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_EQ(Boxes.Boxes()[0].Caption, TouchArchiveCaption);  // a walk's read error too
    EXPECT_EQ(Boxes.Boxes()[0].Text,
              MessageText(C.Text, Archive) + (C.Detail.Found() ? "\n" + C.Detail.Text() : std::string()));
    EXPECT_EQ(Boxes.Boxes()[0].Owner, W.Handle());
    EXPECT_EQ(Boxes.Boxes()[0].Cursor, LoadCursorW(nullptr, IDC_WAIT));  // Touch is still running
    if (IsFile) {
      EXPECT_EQ(ReadBytes(Archive), Before);
      EXPECT_EQ(Shown(LastWriteLocal(Archive)), Time);
    }
    // Not reloaded: the rows and the selection stay.
    EXPECT_EQ(ShownRows(W.lviewFiles.Handle()), Rows);
    EXPECT_TRUE(W.lviewFiles.IsSelected(1));
    SetFileAttributesA(Archive.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// A signed APK is listed like any archive; its Touch says why it is left as it is, not that
// it is damaged.
TEST_F(WindowTouch, SignedApkIsListedAndItsTouchSaysItIsSigned) {
  TfrmMain& W = StartLoaded("app.apk", SignedApk());
  ASSERT_EQ(W.lviewFiles.RowCount(), 2);
  Click(W.chkDate);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  const TBytes Before = ReadBytes(Archive);
  TBoxWatcher Boxes;
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ASSERT_EQ(Boxes.Boxes().size(), 1u);
  EXPECT_EQ(Boxes.Boxes()[0].Caption, TouchArchiveCaption);
  EXPECT_EQ(Boxes.Boxes()[0].Text, MessageText(SignedApkText, Archive));
  EXPECT_EQ(ReadBytes(Archive), Before);
  EXPECT_EQ(W.lviewFiles.RowCount(), 2);
}

TEST_F(WindowTouch, ArchiveHeldOpenForWritingIsNotOpened) {
  TfrmMain& W = StartLoaded("held.zip", ReadBytes(FixturePath("python.zip")));
  Click(W.chkDate);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  const TBytes Before = ReadBytes(Archive);
  TBoxWatcher Boxes;
  {
    const THeldFile Holder(Archive);
    ASSERT_TRUE(Holder.Holding());
    Click(W.sbtnTouch);
    WaitUntilIdle(W);
  }
  ASSERT_EQ(Boxes.Boxes().size(), 1u);
  EXPECT_EQ(Boxes.Boxes()[0].Text, MessageText(OpenErrorText, Archive));
  EXPECT_EQ(ReadBytes(Archive), Before);
}

std::string CurrentFolder() {
  char Folder[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, Folder);
  return Folder;
}

// The current folder of the process, put back when the test is done.
class TCurrentFolder {
public:
  explicit TCurrentFolder(const std::string& Folder) : Saved(CurrentFolder()) { SetCurrentDirectoryA(Folder.c_str()); }
  ~TCurrentFolder() { SetCurrentDirectoryA(Saved.c_str()); }
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
  std::string Saved;
};

TEST_F(WindowTouch, ArchiveNamedRelativelyStaysTheOneTouchedAfterTheOpenDialogMovedAndCancelled) {
  const TBytes Source = ReadBytes(FixturePath("python.zip"));
  CreateDirectoryA(Dir.Path("right").c_str(), nullptr);
  CreateDirectoryA(Dir.Path("decoy").c_str(), nullptr);
  const std::string Right = Dir.Write("right\\a.zip", Source);
  const std::string Decoy = Dir.Write("decoy\\a.zip", Source);
  const TCurrentFolder Folder(Dir.Path("right"));
  TfrmMain& W = Start({"a.zip"});
  ASSERT_GT(W.lviewFiles.RowCount(), 0);
  const std::string Before = CurrentFolder();
  {
    // Into the decoy's folder, then Cancel.
    const TDialogAnswer Browse(std::vector<std::string>{Dir.Path("decoy"), ""});
    Click(W.sbtnOpen);
  }
  EXPECT_EQ(CurrentFolder(), Before);
  Click(W.chkDate);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  TBoxWatcher Boxes;
  Click(W.sbtnTouch);
  WaitUntilIdle(W);

  EXPECT_TRUE(Boxes.Boxes().empty());
  EXPECT_EQ(ReadBytes(Decoy), Source);
  EXPECT_EQ(CompareTouched(Source, ReadBytes(Right), DateOnly(2011, 11, 11)).Changed, HeadersOfAll("python.zip"));
}

// The run made this file empty, writable by all and owned by another user, and runs us
// without the right to set another user's file times (without-fowner.sh).
TEST_F(WindowTouch, ArchiveTimeThatCannotBeSetIsReportedAfterTheEntriesAndTheListReloads) {
  const std::string Foreign = STAMPORA_FOREIGN_FILE;
  if (GetFileAttributesA(Foreign.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "needs a file owned by another user; the suite makes it when run as root";
  WriteBytes(Foreign, ReadBytes(FixturePath("python.zip")));
  TfrmMain& W = Start();
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Foreign}));
  WaitUntilIdle(W);
  W.lviewFiles.Select(0, true);
  Click(W.chkDate);
  Click(W.chkTouchArchive);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  const TBytes Before = ReadBytes(Foreign);
  TBoxWatcher Boxes;
  Click(W.sbtnTouch);
  WaitUntilIdle(W);

  ASSERT_EQ(Boxes.Boxes().size(), 1u);
  const TSeenBox& Box = Boxes.Boxes()[0];
  EXPECT_EQ(Box.Caption, TouchArchiveCaption);
  EXPECT_EQ(Box.Text, MessageText(TouchErrorText, W.ArchiveName));  // the full path
  EXPECT_EQ(Box.Owner, W.Handle());
  EXPECT_TRUE(Box.StopIcon);
  EXPECT_EQ(CompareTouched(Before, ReadBytes(Foreign), DateOnly(2011, 11, 11)).Changed, HeadersOfAll("python.zip"));
  EXPECT_NE(Shown(LastWriteLocal(Foreign)).substr(0, 10), "2011-11-11");
  // Reloaded after the box: the new stamps, the selection kept.
  for (const TShownRow& Row : ShownRows(W.lviewFiles.Handle()))
    EXPECT_EQ(Row.Cells[2].substr(0, 10), "11.11.2011") << Row.Cells[0];
  EXPECT_EQ(W.lviewFiles.SelectedRows(), std::vector<int>{0});
}

}  // namespace

namespace {

// The status bar: the entries and the selected ones as they change, and after a Touch what
// it did, kept on through the reload, until another archive is loaded.
TEST_F(WindowTouch, StatusBarTellsTheCountsAndWhatTheTouchDid) {
  const uint32_t Year2105 = (125u << 25) | (1u << 21) | (1u << 16);
  TfrmMain& W = StartLoaded("late.zip", TZipBuilder()
                                            .Add({.Name = "late.txt", .Data = BytesOf("1"), .Stamp = Year2105})
                                            .Add({.Name = "a.txt", .Data = BytesOf("2")})
                                            .Add({.Name = "b.txt", .Data = BytesOf("3")})
                                            .Build());
  RECT Client, Status, List;
  GetClientRect(W.Handle(), &Client);
  GetWindowRect(W.sbStatus.Handle(), &Status);
  GetWindowRect(W.lviewFiles.Handle(), &List);
  EXPECT_EQ(List.bottom, Status.top);  // the list ends where the status bar begins
  MapWindowPoints(HWND_DESKTOP, W.Handle(), reinterpret_cast<POINT*>(&Status), 2);
  EXPECT_EQ(Status.bottom, Client.bottom);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "3 entries");
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), "");
  W.lviewFiles.Select(0, true);
  W.lviewFiles.Select(1, true);
  PumpMessages();
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "3 entries, 2 selected");

  Click(W.chkTime);
  Click(W.chkTouchArchive);
  SetPickerTime(W.dtpTime, At(2001, 2, 3, 4, 5, 6));
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart),
            "2 entries touched, 4 headers; 1 kept: outside 1980-2099; the archive's own time set");
  Click(W.sbtnReload);
  WaitUntilIdle(W);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart),
            "2 entries touched, 4 headers; 1 kept: outside 1980-2099; the archive's own time set");
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Dir.Write("three.zip", ThreeEntries())}));
  WaitUntilIdle(W);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), "");
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "3 entries");

  // The counts are the list's, with its thousands separator; the folder's own entry, which
  // it does not show, is told apart.
  TZipBuilder Many;
  Many.Add({.Name = "docs/"});
  for (int I = 0; I < 1'200; ++I) Many.Add({.Name = "docs/" + std::to_string(I), .Data = BytesOf("x")});
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Dir.Write("many.zip", Many.Build())}));
  WaitUntilIdle(W);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "1.200 entries");
  Click(W.chkTouchArchive);
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart),
            "1.200 entries touched, 2.400 headers; also 1 folder or empty file the list does not show, 2 headers");
  W.lviewFiles.SelectAll();
  PumpMessages();
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "1.200 entries, 1.200 selected");
}

}  // namespace

namespace {

std::vector<std::string> SelectedNames(const TfrmMain& W) {
  std::vector<std::string> Names;
  for (const int Row : W.lviewFiles.SelectedRows()) Names.push_back(W.lviewFiles.Caption(Row));
  return Names;
}

// Reload and Touch show the archive anew: the same entries stay selected, by identity (two
// entries of one name are told apart), and the first of them in view.
TEST_F(WindowTouch, SelectionSurvivesTheReloadAfterTouchAndF5) {
  TZipBuilder Builder;
  for (int I = 0; I < 200; ++I) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "f%03d.txt", I);
    Builder.Add({.Name = Name, .Data = BytesOf(Name)});
  }
  Builder.Add({.Name = "f150.txt", .Data = BytesOf("twin")});  // the same name again, after the rest
  TfrmMain& W = StartLoaded("many.zip", Builder.Build());
  const HWND List = W.lviewFiles.Handle();
  // Rows 150 and 151 both show f150.txt; the second is the later entry.
  ASSERT_EQ(W.lviewFiles.Caption(151), "f150.txt");
  W.lviewFiles.Select(151, true);
  W.lviewFiles.Select(170, true);
  const size_t Twin = W.EntryRows.Entries().EntryAt(151);
  SendMessageW(List, LVM_ENSUREVISIBLE, 0, FALSE);
  PumpMessages();

  auto ExpectKept = [&](const char* After) {
    EXPECT_EQ(SelectedNames(W), (std::vector<std::string>{"f150.txt", "f169.txt"})) << After;
    ASSERT_EQ(W.lviewFiles.SelectedRows().size(), 2u) << After;
    EXPECT_EQ(W.EntryRows.Entries().EntryAt(W.lviewFiles.SelectedRows()[0]), Twin) << After;
    const int First = W.lviewFiles.SelectedRows()[0];
    EXPECT_EQ(SendMessageW(List, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), First) << After;
    const int Top = static_cast<int>(SendMessageW(List, LVM_GETTOPINDEX, 0, 0));
    EXPECT_LE(Top, First) << After;
    EXPECT_LT(First, Top + RowsPerPage(W)) << After;
    EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "201 entries, 2 selected") << After;
  };
  PressKeys({VK_F5});
  WaitUntilIdle(W, [&W](MSG& M) { return W.TranslateKeys(M); });
  ExpectKept("F5");

  Click(W.chkDate);
  Click(W.chkOnlySelected);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  SendMessageW(List, LVM_ENSUREVISIBLE, 0, FALSE);
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ExpectKept("Touch");
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), "2 entries touched, 4 headers");

  // Another archive starts with nothing selected.
  ASSERT_TRUE(DropOnto(List, {Dir.Write("three.zip", ThreeEntries())}));
  WaitUntilIdle(W);
  EXPECT_EQ(W.lviewFiles.SelectedCount(), 0);
}

}  // namespace

namespace {

// Undo touch puts the archive back byte for byte, the archive's own time too, and keeps
// the selection; once the archive was touched from outside it is refused, and nothing
// changes.
TEST_F(WindowTouch, UndoPutsTheArchiveBackOrIsRefused) {
  TfrmMain& W = StartLoaded("python.zip", ReadBytes(FixturePath("python.zip")));
  const TBytes Original = ReadBytes(Archive);
  const SYSTEMTIME Written = LastWriteLocal(Archive);
  for (int Row : {0, 1, 2}) W.lviewFiles.Select(Row, true);
  Click(W.chkDate);
  Click(W.chkOnlySelected);
  Click(W.chkTouchArchive);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  EXPECT_FALSE(W.CanUndoTouch());
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ASSERT_NE(ReadBytes(Archive), Original);
  ASSERT_TRUE(W.CanUndoTouch());

  SetFocus(W.lviewFiles.Handle());
  PressKeys({VK_CONTROL, 'Z'});
  WaitUntilIdle(W, [&W](MSG& M) { return W.TranslateKeys(M); });
  EXPECT_EQ(ReadBytes(Archive), Original);
  EXPECT_EQ(Shown(LastWriteLocal(Archive)), Shown(Written));
  EXPECT_FALSE(W.CanUndoTouch());
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), "The last touch undone");
  EXPECT_EQ(W.lviewFiles.SelectedRows(), (std::vector<int>{0, 1, 2}));

  // Touched again, then from outside: the archive no longer holds what the window wrote.
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ASSERT_TRUE(W.CanUndoTouch());
  TEntryChoice Everything;
  ASSERT_EQ(TouchEntries(Archive, DateOnly(2012, 12, 12), Everything).Outcome, TTouchOutcome::Completed);
  const TBytes Outside = ReadBytes(Archive);
  Click(W.sbtnReload);  // shown as it is now, else Undo says it changed since its listing
  WaitUntilIdle(W);
  {
    TBoxWatcher Boxes;
    W.UndoLastTouch();
    WaitUntilIdle(W);
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_EQ(Boxes.Boxes()[0].Caption, UndoTouchCaption);
    EXPECT_EQ(Boxes.Boxes()[0].Text, MessageText(ArchiveChangedText, Archive));
    EXPECT_EQ(ReadBytes(Archive), Outside);
  }

  // The record gone from the temporary folder is named so.
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ASSERT_TRUE(W.CanUndoTouch());
  const TBytes Touched = ReadBytes(Archive);
  ASSERT_TRUE(DeleteFileA(W.LastTouchRecord().c_str()));
  TBoxWatcher Gone;
  W.UndoLastTouch();
  WaitUntilIdle(W);
  ASSERT_EQ(Gone.Boxes().size(), 1u);
  EXPECT_EQ(Gone.Boxes()[0].Caption, UndoTouchCaption);
  EXPECT_EQ(Gone.Boxes()[0].Text, MessageText(RecordGoneText, Archive));
  EXPECT_EQ(ReadBytes(Archive), Touched);
}

// Undo after another program changed other entries: the window's entries get their old
// stamps, the other program's change stays, and the archive keeps the time of the undo's
// write rather than the old time that would hide that change.
TEST_F(WindowTouch, UndoAfterAnOutsideChangeKeepsTheTimeOfItsWrite) {
  TfrmMain& W = Start();
  Archive = Dir.Write("python.zip", ReadBytes(FixturePath("python.zip")));
  ASSERT_TRUE(SetLastWriteLocal(Archive, {.Year = 2003, .Month = 4, .Day = 5, .Hour = 6, .Minute = 7, .Second = 8}));
  const SYSTEMTIME Written = LastWriteLocal(Archive);
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
  WaitUntilIdle(W);
  W.lviewFiles.Select(0, true);
  const std::string Chosen = W.lviewFiles.SubItem(0, TfrmMain::PathColumn) + W.lviewFiles.Caption(0);
  Click(W.chkDate);
  Click(W.chkOnlySelected);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ASSERT_TRUE(W.CanUndoTouch());
  // The other program: every other entry, and the archive's time with them.
  TTouchRequest Outside{.ArchivePath = Archive, .Stamp = DateOnly(2015, 6, 7), .ArchiveTime = true};
  Outside.Entries = TNamedEntries{[&](const std::string& Name) { return Name != Chosen; }};
  ASSERT_EQ(TouchArchive(Outside).Outcome, TTouchOutcome::Completed);
  const TBytes Changed = ReadBytes(Archive);
  Click(W.sbtnReload);  // shown as it is now, else Undo says it changed since its listing
  WaitUntilIdle(W);
  W.UndoLastTouch();
  WaitUntilIdle(W);
  EXPECT_NE(ReadBytes(Archive), Changed);  // the window's entry put back
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), UndoneTimeKeptText);
  const std::string Now = Shown(LastWriteLocal(Archive));
  EXPECT_NE(Now, Shown(Written));
  EXPECT_NE(Now.substr(0, 10), "2015-06-07");
  // The other entries keep the other program's stamps.
  int Others = 0;
  for (const TShownRow& Row : ShownRows(W.lviewFiles.Handle()))
    if (Row.Cells[6] + Row.Cells[0] != Chosen && Row.Cells[2].find("2015") != std::string::npos) ++Others;
  EXPECT_EQ(Others, W.lviewFiles.RowCount() - 1);
}

// The archive replaced after it was listed (another one written under its name): Touch and
// Undo say so in a box of their own that offers to show it anew, and touch nothing; the
// list and its selection stay.
TEST_F(WindowTouch, AnArchiveReplacedAfterItsListingIsNeitherTouchedNorUndone) {
  TfrmMain& W = StartLoaded("replaced.zip", ReadBytes(FixturePath("python.zip")));
  for (int Row : {0, 1, 2}) W.lviewFiles.Select(Row, true);
  Click(W.chkDate);
  Click(W.chkOnlySelected);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ASSERT_TRUE(W.CanUndoTouch());
  const std::vector<TShownRow> Rows = ShownRows(W.lviewFiles.Handle());
  TZipBuilder Other;
  for (int I = 0; I < 20; ++I) Other.Add({.Name = "other" + std::to_string(I) + ".txt", .Data = BytesOf("o")});
  const TBytes Replaced = Other.Build();
  ASSERT_NE(Replaced.size(), ReadBytes(Archive).size());
  WriteBytes(Archive, Replaced);
  for (const bool Undo : {false, true}) {
    SCOPED_TRACE(Undo ? "Undo" : "Touch");
    TBoxWatcher Boxes;
    if (Undo) W.UndoLastTouch();
    else Click(W.sbtnTouch);
    WaitUntilIdle(W);
    ASSERT_EQ(Boxes.Boxes().size(), 1u);
    EXPECT_EQ(Boxes.Boxes()[0].Caption, Undo ? UndoTouchCaption : TouchArchiveCaption);
    EXPECT_EQ(Boxes.Boxes()[0].Text, MessageText(ArchiveReplacedText, Archive));
    EXPECT_EQ(Boxes.Boxes()[0].Buttons.size(), 2u);  // Yes: show it anew; No
    EXPECT_EQ(ReadBytes(Archive), Replaced);
    EXPECT_EQ(ShownRows(W.lviewFiles.Handle()), Rows);
    EXPECT_EQ(W.lviewFiles.SelectedRows(), (std::vector<int>{0, 1, 2}));
  }
}

}  // namespace
