// The real main window under Wine, driven by the messages a user's actions send.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdexcept>
#include <utility>

#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "tests/ui/MainWindowFixture.h"

namespace {

SYSTEMTIME PickerTime(const TDateTimePicker& Picker) {
  SYSTEMTIME Time{};
  SendMessageA(Picker.Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&Time));
  return Time;
}

// Seconds between two moments, for "shows now" (the clock moves on while we look).
double SecondsApart(const SYSTEMTIME& A, const SYSTEMTIME& B) {
  return (*SystemTimeToDateTime(A) - *SystemTimeToDateTime(B)) * 86400.0;
}

bool SameDate(const SYSTEMTIME& A, const SYSTEMTIME& B) {
  return A.wYear == B.wYear && A.wMonth == B.wMonth && A.wDay == B.wDay;
}

bool SameTimeOfDay(const SYSTEMTIME& A, const SYSTEMTIME& B) {
  return A.wHour == B.wHour && A.wMinute == B.wMinute && A.wSecond == B.wSecond;
}

void SetSelected(const TSortableListView& List, int Row, bool Selected) {
  LVITEMA Item{};
  Item.stateMask = LVIS_SELECTED;
  Item.state = Selected ? LVIS_SELECTED : 0;
  SendMessageA(List.Handle(), LVM_SETITEMSTATE, Row, reinterpret_cast<LPARAM>(&Item));
}

// As a click selects: the message loop then handles what the change left for it.
void SelectRow(const TSortableListView& List, int Row, bool Selected) {
  SetSelected(List, Row, Selected);
  PumpMessages();
}

std::string ReadSettingString(const std::string& Path, const std::string& Name) {
  char Text[256] = "";
  DWORD Size = sizeof(Text);
  if (RegGetValueA(HKEY_CURRENT_USER, Path.c_str(), Name.c_str(), RRF_RT_REG_SZ, nullptr, Text, &Size) != ERROR_SUCCESS)
    return "(none)";
  return Text;
}

using MainWindow = TMainWindowTest;

TEST_F(MainWindow, StartsWithNothingLoadedAndTheRuledControlsDisabled) {
  SYSTEMTIME Before;
  GetLocalTime(&Before);
  TfrmMain& W = Start();
  EXPECT_EQ(TextOf(W.Handle()), "Stampora");
  EXPECT_TRUE(W.ArchiveName.empty());
  EXPECT_EQ(SendMessageA(W.lviewFiles.Handle(), LVM_GETITEMCOUNT, 0, 0), 0);

  EXPECT_FALSE(W.sbtnTouch.Enabled());
  EXPECT_FALSE(W.sbtnReload.Enabled());
  const std::vector<const TControl*> Ruled = {&W.chkDate, &W.chkTime, &W.chkOnlySelected, &W.chkTouchArchive,
                                              &W.btnNow,  &W.dtpDate, &W.dtpTime};
  for (const TControl* Control : Ruled) EXPECT_FALSE(Control->Enabled()) << Control->Id();
  for (const TCheckBox* Box : {&W.chkDate, &W.chkTime, &W.chkOnlySelected, &W.chkTouchArchive})
    EXPECT_FALSE(Box->Checked()) << Box->Id();

  EXPECT_TRUE(W.sbtnOpen.Enabled());
  EXPECT_TRUE(W.sbtnAbout.Enabled());
  EXPECT_TRUE(W.sbtnQuit.Enabled());
  EXPECT_TRUE(W.sbtnHiddenQuit.Enabled());
  EXPECT_TRUE(IsWindowEnabled(W.lviewFiles.Handle()));
  EXPECT_TRUE(IsWindowEnabled(W.pnlTop.Handle()));

  // Both pickers show the moment of the first showing, though disabled.
  SYSTEMTIME After;
  GetLocalTime(&After);
  const SYSTEMTIME Date = PickerTime(W.dtpDate), Time = PickerTime(W.dtpTime);
  EXPECT_TRUE(SameDate(Date, Before) || SameDate(Date, After));
  EXPECT_GE(SecondsApart(Time, Before), -1.0);
  EXPECT_LE(SecondsApart(Time, After), 1.0);
}

TEST_F(MainWindow, DatePickerOffersOnlyTheDatesAStampHolds) {
  TfrmMain& W = Start();
  SYSTEMTIME Range[2] = {};
  const LRESULT Set = SendMessageA(W.dtpDate.Handle(), DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(Range));
  ASSERT_EQ(Set, GDTR_MIN | GDTR_MAX);
  EXPECT_EQ(Range[0].wYear, 1980);
  EXPECT_EQ(Range[0].wMonth, 1);
  EXPECT_EQ(Range[0].wDay, 1);
  EXPECT_EQ(Range[1].wYear, 2099);
  EXPECT_EQ(Range[1].wMonth, 12);
  EXPECT_EQ(Range[1].wDay, 31);
  // A date outside cannot be given to it.
  SetPickerTime(W.dtpDate, At(1979, 12, 31, 12, 0, 0));
  EXPECT_GE(PickerTime(W.dtpDate).wYear, 1980);
}

RECT RectOf(int Left, int Top, int Width, int Height) { return {Left, Top, Left + Width, Top + Height}; }

void ExpectRect(const RECT& Actual, const RECT& Expected, const std::string& What) {
  EXPECT_EQ(Actual.left, Expected.left) << What;
  EXPECT_EQ(Actual.top, Expected.top) << What;
  EXPECT_EQ(Actual.right, Expected.right) << What;
  EXPECT_EQ(Actual.bottom, Expected.bottom) << What;
}

// The design at 96 DPI, which is what the test display has.
TEST_F(MainWindow, LaysOutTheDesign) {
  TfrmMain& W = Start();
  RECT Outer;
  GetWindowRect(W.Handle(), &Outer);
  EXPECT_EQ(Outer.right - Outer.left, 600);
  EXPECT_EQ(Outer.bottom - Outer.top, 400);
  RECT Client;
  GetClientRect(W.Handle(), &Client);

  RECT Bar;
  GetWindowRect(W.ToolBar1.Handle(), &Bar);
  MapWindowPoints(HWND_DESKTOP, W.Handle(), reinterpret_cast<POINT*>(&Bar), 2);
  ExpectRect(Bar, RectOf(0, 0, Client.right, 29), "ToolBar1");
  const struct {
    const TSpeedButton& Button;
    const char* Caption;
  } Buttons[] = {{W.sbtnOpen, "Open..."},
                 {W.sbtnTouch, "Touch"},
                 {W.sbtnReload, "Reload"},
                 {W.sbtnAbout, "About..."},
                 {W.sbtnQuit, "Quit"}};
  int Left = 0;
  for (const auto& B : Buttons) {
    EXPECT_EQ(GetParent(B.Button.Handle()), W.ToolBar1.Handle()) << B.Caption;
    ExpectRect(B.Button.Bounds(), RectOf(Left, 2, 70, 22), B.Caption);
    EXPECT_EQ(TextOf(B.Button.Handle()), B.Caption);
    EXPECT_FALSE(GetWindowLongA(B.Button.Handle(), GWL_STYLE) & WS_TABSTOP) << B.Caption;
    Left += 70;
  }

  EXPECT_EQ(GetParent(W.sbtnHiddenQuit.Handle()), W.Handle());
  ExpectRect(W.sbtnHiddenQuit.Bounds(), RectOf(280, 0, 70, 22), "sbtnHiddenQuit");
  EXPECT_EQ(TextOf(W.sbtnHiddenQuit.Handle()), "Quit");
  // The tool bar covers it: a user can never point at it.
  RECT Quit;
  GetWindowRect(W.sbtnHiddenQuit.Handle(), &Quit);
  const HWND Seen = WindowFromPoint({(Quit.left + Quit.right) / 2, (Quit.top + Quit.bottom) / 2});
  EXPECT_TRUE(Seen == W.ToolBar1.Handle() || IsChild(W.ToolBar1.Handle(), Seen));

  RECT Panel;
  GetWindowRect(W.pnlTop.Handle(), &Panel);
  MapWindowPoints(HWND_DESKTOP, W.Handle(), reinterpret_cast<POINT*>(&Panel), 2);
  ExpectRect(Panel, RectOf(0, 29, Client.right, 119), "pnlTop");
  RECT List;
  GetWindowRect(W.lviewFiles.Handle(), &List);
  MapWindowPoints(HWND_DESKTOP, W.Handle(), reinterpret_cast<POINT*>(&List), 2);
  // Down to the status bar, which runs along the bottom edge.
  RECT Status;
  GetWindowRect(W.sbStatus.Handle(), &Status);
  MapWindowPoints(HWND_DESKTOP, W.Handle(), reinterpret_cast<POINT*>(&Status), 2);
  EXPECT_GT(Status.bottom - Status.top, 0);
  ExpectRect(Status, RectOf(0, Client.bottom - (Status.bottom - Status.top), Client.right, Status.bottom - Status.top),
             "sbStatus");
  ExpectRect(List, RectOf(0, 148, Client.right, Status.top - 148), "lviewFiles");

  // The panel's controls in their tab order, which is the order of the panel's children.
  const struct {
    const TControl& Control;
    RECT Bounds;
    const char* Caption;
  } Controls[] = {
      {W.chkDate, RectOf(9, 17, 97, 17), "Modify &date"},
      {W.dtpDate, RectOf(105, 14, 88, 21), nullptr},
      {W.chkTime, RectOf(9, 53, 97, 17), "Modify t&ime"},
      {W.dtpTime, RectOf(105, 50, 88, 21), nullptr},
      {W.btnNow, RectOf(245, 14, 75, 25), "&Now"},
      {W.chkOnlySelected, RectOf(9, 89, 148, 17), "Touch only &selected files"},
      {W.chkTouchArchive, RectOf(189, 89, 150, 17), "Touch the &archive itself"},
  };
  HWND Child = GetWindow(W.pnlTop.Handle(), GW_CHILD);
  for (const auto& C : Controls) {
    const std::string Name = C.Caption ? C.Caption : "picker";
    EXPECT_EQ(Child, C.Control.Handle()) << Name;
    EXPECT_TRUE(GetWindowLongA(C.Control.Handle(), GWL_STYLE) & WS_TABSTOP) << Name;
    ExpectRect(C.Control.Bounds(), C.Bounds, Name);
    if (C.Caption) {
      EXPECT_EQ(TextOf(C.Control.Handle()), C.Caption);
    }
    Child = GetWindow(Child, GW_HWNDNEXT);
  }
  EXPECT_EQ(Child, nullptr);
  const LONG DateStyle = GetWindowLongA(W.dtpDate.Handle(), GWL_STYLE);
  const LONG TimeStyle = GetWindowLongA(W.dtpTime.Handle(), GWL_STYLE);
  EXPECT_EQ(DateStyle & (DTS_SHORTDATEFORMAT | DTS_LONGDATEFORMAT | DTS_TIMEFORMAT | DTS_APPCANPARSE | DTS_RIGHTALIGN |
                         DTS_UPDOWN),
            DTS_SHORTDATEFORMAT);
  EXPECT_EQ(TimeStyle & (DTS_TIMEFORMAT | DTS_APPCANPARSE), DTS_TIMEFORMAT);

  // The window's own children in their tab order: panel, list, tool bar.
  EXPECT_EQ(GetWindow(W.Handle(), GW_CHILD), W.pnlTop.Handle());
  EXPECT_EQ(GetWindow(W.pnlTop.Handle(), GW_HWNDNEXT), W.lviewFiles.Handle());
  EXPECT_EQ(GetWindow(W.lviewFiles.Handle(), GW_HWNDNEXT), W.ToolBar1.Handle());

  const struct {
    const char* Caption;
    int Format;
  } Columns[] = {{"Filename", LVCFMT_LEFT}, {"Type", LVCFMT_LEFT},         {"Time stamp", LVCFMT_LEFT},
                 {"Size", LVCFMT_RIGHT},    {"Packed size", LVCFMT_RIGHT}, {"Ratio", LVCFMT_RIGHT},
                 {"Path", LVCFMT_LEFT}};
  const HWND Header = reinterpret_cast<HWND>(SendMessageA(W.lviewFiles.Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_EQ(SendMessageA(Header, HDM_GETITEMCOUNT, 0, 0), 7);
  for (int I = 0; I < 7; ++I) {
    char Text[32] = "";
    LVCOLUMNA Column{};
    Column.mask = LVCF_TEXT | LVCF_FMT;
    Column.pszText = Text;
    Column.cchTextMax = sizeof(Text);
    SendMessageA(W.lviewFiles.Handle(), LVM_GETCOLUMNA, I, reinterpret_cast<LPARAM>(&Column));
    EXPECT_STREQ(Text, Columns[I].Caption);
    EXPECT_EQ(Column.fmt & LVCFMT_JUSTIFYMASK, Columns[I].Format) << Columns[I].Caption;
  }
  const LONG ListStyle = GetWindowLongA(W.lviewFiles.Handle(), GWL_STYLE);
  EXPECT_EQ(ListStyle & (LVS_TYPEMASK | LVS_EDITLABELS | LVS_SINGLESEL), LVS_REPORT);
}

// At its smallest the window still shows five rows of the list, under the scroll bar that
// the columns then need.
TEST_F(MainWindow, MinimumTrackSizeKeepsTheToolBarWholeAndShowsFiveRows) {
  TfrmMain& W = StartLoaded();
  const MINMAXINFO Info = ShrinkToMinimum(W);
  EXPECT_EQ(Info.ptMinTrackSize.x, 280 + 70 + 18);
  EXPECT_GE(Info.ptMinTrackSize.y, 148 + 80);
  EXPECT_EQ(RowsPerPage(W), 5);
}

// Each row: the check marks to set, whether a row is selected, and the enabled states of
// Touch, Reload, Now, chkDate, chkTime, chkOnlySelected, chkTouchArchive, dtpDate, dtpTime.
TEST_F(MainWindow, EnablingRulesFollowTheCheckBoxesAndTheSelection) {
  TfrmMain& W = StartLoaded();
  EXPECT_EQ(TextOf(W.Handle()), "three.zip - Stampora");
  const struct {
    bool Date, Time, Selected;
    bool Touch, Reload, Now, ChkDate, ChkTime, OnlySelected, TouchArchive, DtpDate, DtpTime;
  } Cases[] = {
      {false, false, false, false, true, false, true, true, false, true, false, false},
      {true, false, false, true, true, true, true, true, false, true, true, false},
      {false, true, false, true, true, true, true, true, false, true, false, true},
      {true, true, false, true, true, true, true, true, false, true, true, true},
      {false, false, true, false, true, false, true, true, true, true, false, false},
      {true, true, true, true, true, true, true, true, true, true, true, true},
      {false, true, false, true, true, true, true, true, false, true, false, true},
  };
  int Step = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE("case " + std::to_string(Step++));
    // By clicks, as the user ticks and unticks.
    if (W.chkDate.Checked() != C.Date) Click(W.chkDate);
    if (W.chkTime.Checked() != C.Time) Click(W.chkTime);
    SelectRow(W.lviewFiles, 1, C.Selected);
    PumpMessages();
    EXPECT_EQ(W.chkDate.Checked(), C.Date);
    EXPECT_EQ(W.chkTime.Checked(), C.Time);
    EXPECT_EQ(W.sbtnTouch.Enabled(), C.Touch);
    EXPECT_EQ(W.sbtnReload.Enabled(), C.Reload);
    EXPECT_EQ(W.btnNow.Enabled(), C.Now);
    EXPECT_EQ(W.chkDate.Enabled(), C.ChkDate);
    EXPECT_EQ(W.chkTime.Enabled(), C.ChkTime);
    EXPECT_EQ(W.chkOnlySelected.Enabled(), C.OnlySelected);
    EXPECT_EQ(W.chkTouchArchive.Enabled(), C.TouchArchive);
    EXPECT_EQ(W.dtpDate.Enabled(), C.DtpDate);
    EXPECT_EQ(W.dtpTime.Enabled(), C.DtpTime);
  }
}

// Alt+letter as the program's message loop hands it to IsDialogMessage.
void PressAlt(const TfrmMain& W, char Letter) {
  MSG Key{GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(Letter), 1 << 29};
  EXPECT_TRUE(IsDialogMessageA(W.Handle(), &Key));
  PumpMessages();
}

TEST_F(MainWindow, AccessKeysTickThePanelsCheckBoxes) {
  TfrmMain& W = StartLoaded();
  SelectRow(W.lviewFiles, 0, true);
  SetFocus(W.lviewFiles.Handle());
  const struct {
    char Letter;
    const TCheckBox& Box;
  } Keys[] = {{'d', W.chkDate}, {'i', W.chkTime}, {'s', W.chkOnlySelected}, {'a', W.chkTouchArchive}};
  for (const auto& K : Keys) {
    PressAlt(W, K.Letter);
    EXPECT_TRUE(K.Box.Checked()) << K.Letter;
  }
  EXPECT_TRUE(W.dtpDate.Enabled());  // the click's rules ran
  EXPECT_TRUE(W.dtpTime.Enabled());
}

TEST_F(MainWindow, OnlySelectedKeepsItsTickWhenTheSelectionGoes) {
  TfrmMain& W = StartLoaded();
  SelectRow(W.lviewFiles, 0, true);
  SelectRow(W.lviewFiles, 2, true);
  ASSERT_TRUE(W.chkOnlySelected.Enabled());
  Click(W.chkOnlySelected);
  SelectRow(W.lviewFiles, 0, false);
  EXPECT_TRUE(W.chkOnlySelected.Enabled());
  SelectRow(W.lviewFiles, 2, false);
  EXPECT_FALSE(W.chkOnlySelected.Enabled());
  EXPECT_TRUE(W.chkOnlySelected.Checked());
}

TEST_F(MainWindow, NowFromTheButtonChangesOnlyTheEnabledPickersDatePart) {
  TfrmMain& W = StartLoaded();
  const SYSTEMTIME Old = At(2001, 2, 3, 4, 5, 6);
  SetPickerTime(W.dtpDate, Old);
  SetPickerTime(W.dtpTime, Old);
  Click(W.chkDate);
  SYSTEMTIME Today;
  GetLocalTime(&Today);
  Click(W.btnNow);
  const SYSTEMTIME Date = PickerTime(W.dtpDate), Time = PickerTime(W.dtpTime);
  EXPECT_TRUE(SameDate(Date, Today));
  EXPECT_TRUE(SameTimeOfDay(Date, Old));  // the date picker keeps its time of day
  EXPECT_TRUE(SameDate(Time, Old));
  EXPECT_TRUE(SameTimeOfDay(Time, Old));

  // With the time ticked instead, only the time of day moves.
  Click(W.chkDate);
  Click(W.chkTime);
  SetPickerTime(W.dtpDate, Old);
  GetLocalTime(&Today);
  Click(W.btnNow);
  SYSTEMTIME After;
  GetLocalTime(&After);
  EXPECT_TRUE(SameDate(PickerTime(W.dtpDate), Old));
  EXPECT_TRUE(SameTimeOfDay(PickerTime(W.dtpDate), Old));
  const SYSTEMTIME NewTime = PickerTime(W.dtpTime);
  EXPECT_TRUE(SameDate(NewTime, Old));  // the time picker keeps its date
  SYSTEMTIME NowToday = Today;
  NowToday.wHour = NewTime.wHour;
  NowToday.wMinute = NewTime.wMinute;
  NowToday.wSecond = NewTime.wSecond;
  NowToday.wMilliseconds = 0;
  EXPECT_GE(SecondsApart(NowToday, Today), -1.0);
  EXPECT_LE(SecondsApart(NowToday, After), 1.0);
}

// A file with a known last-write time in local time.
std::string FileWrittenAt(const TTempDir& Dir, const std::string& Name, const SYSTEMTIME& Local) {
  const std::string Path = Dir.Write(Name, BytesOf("x"));
  FILETIME LocalTime, Utc;
  SystemTimeToFileTime(&Local, &LocalTime);
  LocalFileTimeToFileTime(&LocalTime, &Utc);
  const HANDLE File = CreateFileA(Path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(File, nullptr, nullptr, &Utc);
  CloseHandle(File);
  return Path;
}

TEST_F(MainWindow, FileDroppedOnThePanelLendsItsDosTimeToTheEnabledPickers) {
  TfrmMain& W = StartLoaded();
  const std::string First = FileWrittenAt(Dir, "first.txt", At(2010, 6, 15, 13, 45, 31));
  const std::string Second = FileWrittenAt(Dir, "second.txt", At(2003, 1, 1, 1, 1, 1));
  const SYSTEMTIME Old = At(2001, 2, 3, 4, 5, 6);
  SetPickerTime(W.dtpDate, Old);
  SetPickerTime(W.dtpTime, Old);

  // Neither box ticked: nothing changes, and no box comes up.
  {
    TBoxWatcher Boxes;
    EXPECT_TRUE(DropOnto(W.pnlTop.Handle(), {First, Second, Archive}));
    EXPECT_TRUE(Boxes.Boxes().empty());
  }
  EXPECT_TRUE(SameDate(PickerTime(W.dtpDate), Old));
  EXPECT_TRUE(SameTimeOfDay(PickerTime(W.dtpTime), Old));

  Click(W.chkDate);
  Click(W.chkTime);
  EXPECT_TRUE(DropOnto(W.pnlTop.Handle(), {First, Second, Archive}));
  const SYSTEMTIME Date = PickerTime(W.dtpDate), Time = PickerTime(W.dtpTime);
  EXPECT_TRUE(SameDate(Date, At(2010, 6, 15, 0, 0, 0)));
  EXPECT_TRUE(SameTimeOfDay(Date, Old));
  EXPECT_TRUE(SameDate(Time, Old));
  EXPECT_TRUE(SameTimeOfDay(Time, At(2010, 6, 15, 13, 45, 30)));  // seconds even, as DOS keeps them
  EXPECT_EQ(W.ArchiveName, Archive);                              // nothing is loaded
}

TEST_F(MainWindow, NameWithoutAUsableTimeDroppedOnThePanelIsReported) {
  TfrmMain& W = StartLoaded();
  Click(W.chkDate);
  Click(W.chkTime);
  const SYSTEMTIME Old = At(2001, 2, 3, 4, 5, 6);
  const std::string Cases[] = {
      Dir.Path(""),                                              // a folder
      Dir.Path("gone.txt"),                                      // no such file
      FileWrittenAt(Dir, "early.txt", At(1975, 5, 5, 5, 5, 5)),  // before 1980
  };
  for (const std::string& Name : Cases) {
    SetPickerTime(W.dtpDate, Old);
    SetPickerTime(W.dtpTime, Old);
    TBoxWatcher Boxes;
    EXPECT_TRUE(DropOnto(W.pnlTop.Handle(), {Name}));
    ASSERT_EQ(Boxes.Boxes().size(), 1u) << Name;
    const TSeenBox& Box = Boxes.Boxes()[0];
    EXPECT_EQ(Box.Caption, "Touch archive");
    EXPECT_EQ(Box.Text, Name +
                            "\n\nThe date and time of this file cannot be read, or lie outside "
                            "the years 1980 to 2099 that a time stamp can hold.");
    EXPECT_EQ(Box.Owner, W.Handle());
    EXPECT_TRUE(Box.StopIcon);
    EXPECT_TRUE(SameDate(PickerTime(W.dtpDate), Old)) << Name;
    EXPECT_TRUE(SameTimeOfDay(PickerTime(W.dtpTime), Old)) << Name;
  }
}

TEST_F(MainWindow, ShowsEachErrorBoxWithItsCaptionAndTextAndTheNameUnformatted) {
  TfrmMain& W = Start();
  const std::string Name = "C:\\odd %s %n %d\\a%%b.zip";
  // The caption is the command's: a read error of a touch's walk is the touch's.
  const struct {
    const char* Caption;
    TArchiveMessage Message;
    const char* Text;
  } Cases[] = {
      {OpenArchiveCaption, TArchiveMessage::NotFound, "\n\nThis file does not exist and can therefore not be opened."},
      {OpenArchiveCaption, TArchiveMessage::OpenError,
       "\n\nError opening file. Ensure you have enough permissions and that the file isn't in "
       "use by another application."},
      {TouchArchiveCaption, TArchiveMessage::ReadError,
       "\n\nError reading file. The archive may be damaged, or it might not even be a ZIP "
       "archive."},
      {TouchArchiveCaption, TArchiveMessage::TouchError,
       "\n\nError touching archive. The file might be opened by another application. The files "
       "inside have been successfully touched."},
      {UndoTouchCaption, TArchiveMessage::RecordGone,
       "\n\nThe record of the touch to undo no longer exists, so the touch cannot be undone. Nothing has been "
       "changed."},
  };
  for (const auto& C : Cases) {
    TBoxWatcher Boxes;
    W.ShowError(C.Caption, C.Message, Name);
    ASSERT_EQ(Boxes.Boxes().size(), 1u) << C.Text;
    const TSeenBox& Box = Boxes.Boxes()[0];
    EXPECT_EQ(Box.Caption, C.Caption);
    EXPECT_EQ(Box.Text, Name + C.Text);
    EXPECT_EQ(Box.Owner, W.Handle());
    EXPECT_TRUE(Box.StopIcon);
    EXPECT_EQ(Box.Buttons, std::vector<std::string>{"OK"});
  }
}

TEST_F(MainWindow, LoadsOnlyTheFirstCommandLineArgument) {
  TBoxWatcher Boxes;
  TfrmMain& W = Start({"missing.zip", Dir.Write("second.zip", ThreeEntries())});
  ASSERT_EQ(Boxes.Boxes().size(), 1u);
  EXPECT_EQ(Boxes.Boxes()[0].Caption, "Open archive");
  EXPECT_EQ(Boxes.Boxes()[0].Text, "missing.zip\n\nThis file does not exist and can therefore not be opened.");
  // The load's hourglass stays while its box is up.
  EXPECT_EQ(Boxes.Boxes()[0].Cursor, LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(TextOf(W.Handle()), "Stampora");
  EXPECT_TRUE(W.ArchiveName.empty());
  EXPECT_FALSE(W.chkDate.Enabled());
  EXPECT_FALSE(W.sbtnReload.Enabled());
}

TEST_F(MainWindow, LoadsAnArchiveNamedOnTheCommandLine) {
  const std::string Path = Dir.Write("named.zip", ThreeEntries());
  TfrmMain& W = Start({Path});
  EXPECT_EQ(W.ArchiveName, Path);
  EXPECT_EQ(TextOf(W.Handle()), "named.zip - Stampora");
  EXPECT_EQ(SendMessageA(W.lviewFiles.Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_TRUE(W.chkDate.Enabled());
}

TEST_F(MainWindow, OpenLoadsTheChosenFileAndCancelDoesNothing) {
  TfrmMain& W = Start();
  const std::string Path = Dir.Write("chosen.zip", ThreeEntries());
  {
    TDialogAnswer Cancel("");
    Click(W.sbtnOpen);
    EXPECT_EQ(Cancel.Title, "Open archive");
    EXPECT_EQ(Cancel.Filter, "ZIP archives (*.zip)");
    ASSERT_EQ(Cancel.Filters.size(), 3u);
    EXPECT_EQ(Cancel.Filters[0], "ZIP archives (*.zip)");
    for (const char* Pattern :
         {"(*.jar;", ";*.war;", ";*.apk;", ";*.whl;", ";*.docx;", ";*.xlsx;", ";*.odt;", ";*.epub;"})
      EXPECT_NE(Cancel.Filters[1].find(Pattern), std::string::npos) << Pattern;
    EXPECT_EQ(Cancel.Filters[1].find("*.zip"), std::string::npos);
    EXPECT_EQ(Cancel.Filters[2], "All files (*.*)");
    EXPECT_FALSE(Cancel.ReadOnlyShown);
  }
  EXPECT_TRUE(W.ArchiveName.empty());
  EXPECT_EQ(TextOf(W.Handle()), "Stampora");
  {
    TDialogAnswer Choose(Path);
    Click(W.sbtnOpen);
    WaitUntilIdle(W);
  }
  EXPECT_EQ(W.ArchiveName, Path);
  EXPECT_EQ(TextOf(W.Handle()), "chosen.zip - Stampora");
}

TEST_F(MainWindow, FailureInsideAHandlerShowsABoxAndTheWindowGoesOn) {
  TfrmMain& W = StartLoaded();
  // The list's change reaches the window's own procedure; a drop onto the list, the list's
  // subclass.
  const auto Changed = std::exchange(W.lviewFiles.OnChange, [] { throw std::runtime_error("change failed"); });
  const auto Dropped = std::exchange(W.lviewFiles.OnDropFiles,
                                     [](const auto&, const POINT&) { throw std::runtime_error("drop failed"); });
  const std::string Other = Dir.Write("other.zip", ThreeEntries());
  {
    TBoxWatcher Boxes;
    SelectRow(W.lviewFiles, 0, true);
    EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Other}));
    PumpMessages();
    std::vector<std::string> Texts;
    for (const TSeenBox& Box : Boxes.Boxes()) {
      Texts.push_back(Box.Text);
      EXPECT_EQ(Box.Owner, W.Handle());
      EXPECT_TRUE(Box.StopIcon);
    }
    ASSERT_FALSE(Texts.empty());
    EXPECT_EQ(Texts.front(), "change failed");
    EXPECT_EQ(Texts.back(), "drop failed");
  }
  ASSERT_TRUE(IsWindow(W.Handle()));
  W.lviewFiles.OnChange = Changed;
  W.lviewFiles.OnDropFiles = Dropped;
  EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Other}));
  WaitUntilIdle(W);
  EXPECT_EQ(TextOf(W.Handle()), "other.zip - Stampora");
  SelectRow(W.lviewFiles, 0, true);
  EXPECT_TRUE(W.chkOnlySelected.Enabled());
}

TEST_F(MainWindow, QuitAndTheCloseBoxSaveThePlacementAlike) {
  const struct {
    const char* Way;
    void (*Close)(TfrmMain&);
  } Ways[] = {
      {"tool bar Quit", [](TfrmMain& W) { Click(W.sbtnQuit); }},
      {"hidden Quit", [](TfrmMain& W) { Click(W.sbtnHiddenQuit); }},
      {"close box", [](TfrmMain& W) { SendMessageA(W.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& Way : Ways) {
    DeleteSettings();
    TfrmMain& W = Start();
    SetWindowPos(W.Handle(), nullptr, 33, 44, 555, 377, SWP_NOZORDER);
    const HWND Window = W.Handle();
    Way.Close(W);
    PumpMessages();
    EXPECT_FALSE(IsWindow(Window)) << Way.Way;
    DWORD Value = 0, Size = sizeof(Value);
    const std::string Main = "Software\\Brenvik\\Stampora\\Main";
    for (const auto& [Name, Expected] : {std::pair<const char*, DWORD>{"Left", 33},
                                         {"Top", 44},
                                         {"Width", 555},
                                         {"Height", 377},
                                         {"Window state", SW_SHOWNORMAL}}) {
      Size = sizeof(Value);
      ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, Main.c_str(), Name, RRF_RT_REG_DWORD, nullptr, &Value, &Size),
                ERROR_SUCCESS)
          << Way.Way << " " << Name;
      EXPECT_EQ(Value, Expected) << Way.Way << " " << Name;
    }
  }
}

TEST_F(MainWindow, RestoresThePlacementWhenFirstShown) {
  const std::string Main = "Software\\Brenvik\\Stampora\\Main";
  WriteSettingDword(Main, "Left", 21);
  WriteSettingDword(Main, "Top", 32);
  WriteSettingDword(Main, "Width", 543);
  WriteSettingDword(Main, "Height", 321);
  TfrmMain& W = Start();
  RECT Outer;
  GetWindowRect(W.Handle(), &Outer);
  ExpectRect(Outer, RectOf(21, 32, 543, 321), "restored");
}

TEST_F(MainWindow, ListReadsItsSettingsWhenBuiltAndWritesThemWhenDestroyed) {
  WriteSettingString("Software\\Brenvik\\Stampora\\Columns", "Sizes", "70,61,72");
  WriteSettingString("Software\\Brenvik\\Stampora\\Sort", "Ascending", "0");
  WriteSettingString("Software\\Brenvik\\Stampora\\Sort", "SortCol", "9");
  TfrmMain Fresh({});
  ASSERT_TRUE(Fresh.Create());
  const HWND List = Fresh.lviewFiles.Handle();
  EXPECT_EQ(SendMessageA(List, LVM_GETCOLUMNWIDTH, 0, 0), 70);
  EXPECT_EQ(SendMessageA(List, LVM_GETCOLUMNWIDTH, 1, 0), 61);
  EXPECT_EQ(SendMessageA(List, LVM_GETCOLUMNWIDTH, 2, 0), 72);
  std::vector<int> Designed;
  for (int I = 3; I < 7; ++I) Designed.push_back(static_cast<int>(SendMessageA(List, LVM_GETCOLUMNWIDTH, I, 0)));
  // The sort column is clamped to the last one, and shows its direction.
  const HWND Header = reinterpret_cast<HWND>(SendMessageA(List, LVM_GETHEADER, 0, 0));
  HDITEMA Item{};
  Item.mask = HDI_FORMAT;
  SendMessageA(Header, HDM_GETITEMA, 6, reinterpret_cast<LPARAM>(&Item));
  EXPECT_TRUE(Item.fmt & HDF_SORTDOWN);
  SendMessageA(List, LVM_SETCOLUMNWIDTH, 1, 99);
  DestroyWindow(Fresh.Handle());
  PumpMessages();

  std::string Sizes = "70,99,72";
  for (int Width : Designed) Sizes.append(",").append(std::to_string(Width));
  EXPECT_EQ(ReadSettingString("Software\\Brenvik\\Stampora\\Columns", "Sizes"), Sizes);
  EXPECT_EQ(ReadSettingString("Software\\Brenvik\\Stampora\\Sort", "Ascending"), "0");
  EXPECT_EQ(ReadSettingString("Software\\Brenvik\\Stampora\\Sort", "SortCol"), "6");
}

TEST_F(MainWindow, EnablingRulesRunOnceABurstOfSelectionChangesIsHandled) {
  TfrmMain& W = StartLoaded();
  ASSERT_FALSE(W.chkOnlySelected.Enabled());
  for (int Row : {0, 1, 2}) SetSelected(W.lviewFiles, Row, true);
  SetSelected(W.lviewFiles, 1, false);
  EXPECT_FALSE(W.chkOnlySelected.Enabled());  // not after each change
  PumpMessages();
  EXPECT_TRUE(W.chkOnlySelected.Enabled());
  SetSelected(W.lviewFiles, -1, false);
  PumpMessages();
  EXPECT_FALSE(W.chkOnlySelected.Enabled());
}

// An artifact for a look at the layout: the window with an archive loaded.
TEST_F(MainWindow, SavesAScreenshot) {
  TfrmMain& W = StartLoaded();
  Click(W.chkDate);
  SelectRow(W.lviewFiles, 0, true);
  SetForegroundWindow(W.Handle());
  PumpMessages();
  CreateDirectoryA(STAMPORA_ARTIFACT_DIR, nullptr);
  EXPECT_TRUE(SaveScreenshot(W.Handle(), STAMPORA_ARTIFACT_DIR "\\main-window.bmp"));
}

}  // namespace
