// The main window's keys, tool tips and the list's context menu, driven by key presses from
// the keyboard queue and the mouse messages of a right click.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/sp_about.h"

namespace {

TBytes Entries(const std::vector<std::string>& Names) {
  TZipBuilder Builder;
  for (const std::string& Name : Names) Builder.Add({.Name = Name, .Data = BytesOf(Name)});
  return Builder.Build();
}

// Names in the order of their numbers: 0.txt, 1.txt, ...
TBytes NumberedEntries(int Count) {
  TZipBuilder Builder;
  for (int I = 0; I < Count; ++I) Builder.Add({.Name = std::to_string(I) + ".txt", .Data = BytesOf("x")});
  return Builder.Build();
}

// A menu as it came up: each item's text, "(greyed)" after a disabled one.
using TMenuItems = std::vector<std::string>;

TMenuItems ItemsOf(HMENU Menu) {
  TMenuItems Items;
  for (int I = 0; I < GetMenuItemCount(Menu); ++I) {
    char Text[100] = "";
    GetMenuStringA(Menu, I, Text, sizeof Text, MF_BYPOSITION);
    const bool Greyed = GetMenuState(Menu, I, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED);
    Items.push_back(std::string(Text) + (Greyed ? " (greyed)" : ""));
  }
  return Items;
}

// Watches the menus the main window shows and answers each with one key, posted when the
// menu comes up so that the menu's own loop reads it.
class TMenuWatch {
public:
  TMenuWatch(HWND Window, WPARAM Answer) : Window(Window), Answer(Answer) {
    SetWindowSubclass(Window, Watch, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~TMenuWatch() { RemoveWindowSubclass(Window, Watch, 1); }
  TMenuWatch(const TMenuWatch&) = delete;
  TMenuWatch& operator=(const TMenuWatch&) = delete;
  std::vector<TMenuItems> Shown;

private:
  static LRESULT CALLBACK Watch(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Data) {
    auto* Self = reinterpret_cast<TMenuWatch*>(Data);
    if (Message == WM_INITMENUPOPUP) {
      Self->Shown.push_back(ItemsOf(reinterpret_cast<HMENU>(WParam)));
      if (Self->Answer == VK_ESCAPE) PostMessageA(Window, WM_KEYDOWN, VK_ESCAPE, 0);
      else PostMessageA(Window, WM_CHAR, Self->Answer, 0);
      // Should the key miss the menu, this ends it all the same.
      PostTaskLater([] { EndMenu(); });
    }
    return DefSubclassProc(Window, Message, WParam, LParam);
  }
  HWND Window;
  WPARAM Answer;
};

class WindowKeys : public TMainWindowTest {
protected:
  // The keys pressed while Focus has the focus, then handled by the program's own loop.
  void Press(HWND Focus, const std::vector<WORD>& Keys) {
    SetForegroundWindow(Form->Handle());
    SetFocus(Focus);
    PressKeys(Keys);
    Pump();
  }
  // The work they start (a load, a touch, an undo) done too.
  void Pump() {
    WaitUntilIdle(*Form, [this](MSG& Message) { return Form->TranslateKeys(Message); });
  }

  // Where a click on Row's caption lands.
  LPARAM CaptionOf(int Row) {
    RECT Label{LVIR_LABEL};
    SendMessageA(Form->lviewFiles.Handle(), LVM_GETITEMRECT, Row, reinterpret_cast<LPARAM>(&Label));
    return MAKELPARAM(Label.left + 4, (Label.top + Label.bottom) / 2);
  }

  // A right click on a row (the first unless told), as the mouse sends it.
  void RightClickRow(int Row = 0) {
    const LPARAM At = CaptionOf(Row);
    // The release waits in the queue, where the list looks for it after the press.
    PostMessageA(Form->lviewFiles.Handle(), WM_RBUTTONUP, 0, At);
    SendMessageA(Form->lviewFiles.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, At);
    Pump();
  }

  // A left click on Row's caption, with the keys Held (MK_CONTROL, MK_SHIFT), as the mouse
  // sends it, and the messages after it handled.
  void ClickRow(int Row, WPARAM Held = 0) {
    const LPARAM At = CaptionOf(Row);
    SendMessageA(Form->lviewFiles.Handle(), WM_LBUTTONDOWN, Held | MK_LBUTTON, At);
    SendMessageA(Form->lviewFiles.Handle(), WM_LBUTTONUP, Held, At);
    Pump();
  }

  // Whether the list as painted now shows Row selected: a row drawn as not selected shows
  // only the list's background and text colours.
  bool Marked(int Row) {
    const HWND List = Form->lviewFiles.Handle();
    RedrawWindow(List, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT Label{LVIR_LABEL};
    SendMessageA(List, LVM_GETITEMRECT, Row, reinterpret_cast<LPARAM>(&Label));
    const HDC Canvas = GetDC(List);
    int Others = 0;
    for (int Y = Label.top; Y < Label.bottom; ++Y)
      for (int X = Label.left; X < Label.right; ++X) {
        const COLORREF Colour = GetPixel(Canvas, X, Y);
        Others += Colour != GetSysColor(COLOR_WINDOW) && Colour != GetSysColor(COLOR_WINDOWTEXT);
      }
    ReleaseDC(List, Canvas);
    return Others > 0;
  }
};

TEST_F(WindowKeys, CtrlOOpensAnArchiveWhereverTheFocusIs) {
  TfrmMain& W = StartLoaded();
  for (const TCheckBox* Focus : {&W.chkDate, &W.chkTouchArchive}) {
    const std::string Other = Dir.Write("other" + std::to_string(Focus->Id()) + ".zip", Entries({"one.txt"}));
    TDialogAnswer Choose(Other);
    Press(Focus->Handle(), {VK_CONTROL, 'O'});
    EXPECT_EQ(Choose.Title, "Open archive");
    EXPECT_EQ(W.ArchiveName, Other);
  }
  const std::string Last = Dir.Write("last.zip", Entries({"x", "y"}));
  TDialogAnswer Choose(Last);
  Press(W.lviewFiles.Handle(), {VK_CONTROL, 'O'});
  EXPECT_EQ(W.lviewFiles.RowCount(), 2);
}

TEST_F(WindowKeys, F5ReloadsOnlyWhenAnArchiveIsLoaded) {
  TfrmMain& W = Start();
  TBoxWatcher Boxes;
  Press(W.lviewFiles.Handle(), {VK_F5});
  EXPECT_TRUE(Boxes.Boxes().empty());
  EXPECT_TRUE(W.ArchiveName.empty());

  Archive = Dir.Write("three.zip", ThreeEntries());
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
  WaitUntilIdle(W);
  WriteBytes(Archive, Entries({"1", "2", "3", "4", "5"}));
  Press(W.lviewFiles.Handle(), {VK_F5});
  EXPECT_EQ(W.lviewFiles.RowCount(), 5);
}

TEST_F(WindowKeys, CtrlASelectsEveryRowAndTheRulesFollow) {
  TfrmMain& W = StartLoaded();
  ASSERT_FALSE(W.chkOnlySelected.Enabled());
  Press(W.chkDate.Handle(), {VK_CONTROL, 'A'});
  EXPECT_EQ(W.lviewFiles.SelectedCount(), 3);
  EXPECT_TRUE(W.chkOnlySelected.Enabled());
}

// Ctrl+T anywhere and Enter in the list run Touch, only while Touch is enabled; Enter
// elsewhere does not.
TEST_F(WindowKeys, CtrlTAndEnterInTheListTouchWhenTouchIsEnabled) {
  TfrmMain& W = StartLoaded();
  const struct {
    const char* What;
    HWND Focus;
    std::vector<WORD> Keys;
    bool Touches;
  } Cases[] = {
      {"Ctrl+T", W.chkTouchArchive.Handle(), {VK_CONTROL, 'T'}, true},
      {"Enter in the list", W.lviewFiles.Handle(), {VK_RETURN}, true},
      {"Enter on a check box", W.chkTouchArchive.Handle(), {VK_RETURN}, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    if (W.chkDate.Checked()) Click(W.chkDate);
    const TBytes Before = ReadBytes(Archive);
    Press(Case.Focus, Case.Keys);
    EXPECT_EQ(ReadBytes(Archive), Before) << "with Touch disabled";

    Click(W.chkDate);
    ASSERT_TRUE(W.sbtnTouch.Enabled());
    SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
    Press(Case.Focus, Case.Keys);
    EXPECT_EQ(ReadBytes(Archive) != Before, Case.Touches);
    WriteBytes(Archive, Before);
    Click(W.sbtnReload);  // the window touches only the archive it shows
    WaitUntilIdle(W);
  }
}

// Whether the about box was up when the timer came: timers come after the keys waiting,
// so this one runs inside the box's own loop, and ends it.
bool AboutShown = false;
void CALLBACK LookAtTheAboutBox(HWND, UINT, UINT_PTR Timer, DWORD) {
  KillTimer(nullptr, Timer);
  AboutShown = IsWindowVisible(frmAbout->Handle());
  SendMessageA(frmAbout->Handle(), WM_COMMAND, IDOK, 0);
}

TEST_F(WindowKeys, F1ShowsTheAboutBox) {
  TfrmMain& W = Start();
  TfrmAbout About;
  ASSERT_TRUE(About.Create(W.Handle()));
  frmAbout = &About;
  AboutShown = false;
  SetTimer(nullptr, 0, 0, LookAtTheAboutBox);
  Press(W.lviewFiles.Handle(), {VK_F1});
  frmAbout = nullptr;
  EXPECT_TRUE(AboutShown);
  EXPECT_FALSE(IsWindowVisible(About.Handle()));
}

TEST_F(WindowKeys, ToolTipsOnTheToolBarAndTheShortCheckBoxes) {
  TfrmMain& W = Start();
  const struct {
    const TControl& Control;
    const char* Has;  // a part of the tip; nullptr for none
  } Cases[] = {
      {W.sbtnOpen, "(Ctrl+O)"}, {W.sbtnTouch, "(Ctrl+T)"},    {W.sbtnReload, "(F5)"},
      {W.sbtnAbout, "(F1)"},    {W.sbtnQuit, "Quit"},         {W.chkDate, "date"},
      {W.chkTime, "time"},      {W.chkOnlySelected, nullptr}, {W.chkTouchArchive, nullptr},
  };
  for (const auto& Case : Cases) {
    const std::string Tip = W.Tips.Text(Case.Control.Handle());
    if (Case.Has) EXPECT_NE(Tip.find(Case.Has), std::string::npos) << Case.Control.Id() << ": " << Tip;
    else EXPECT_EQ(Tip, "") << Case.Control.Id();
  }
}

// The rules of the buttons hold in the menu: Touch selected wants Touch and a selection.
TEST_F(WindowKeys, RightClickShowsTheMenuWithTheButtonsRules) {
  TfrmMain& W = StartLoaded();
  {
    TMenuWatch Watch(W.Handle(), VK_ESCAPE);
    RightClickRow();  // the click also selects the row
    Click(W.chkDate);
    RightClickRow();
    ASSERT_EQ(Watch.Shown.size(), 2u);
    EXPECT_EQ(Watch.Shown[0], (TMenuItems{"&Touch selected (greyed)", "Select &all", "&Copy names",
                                          "&Undo touch (greyed)", "&Open archive..."}));
    EXPECT_EQ(Watch.Shown[1], (TMenuItems{"&Touch selected", "Select &all", "&Copy names", "&Undo touch (greyed)",
                                          "&Open archive..."}));
  }
  // An empty list: only Open archive.
  TfrmMain& Empty = Start();
  TMenuWatch Watch(Empty.Handle(), VK_ESCAPE);
  SendMessageA(Empty.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Empty.lviewFiles.Handle()), -1);
  Pump();
  ASSERT_EQ(Watch.Shown.size(), 1u);
  EXPECT_EQ(Watch.Shown[0], (TMenuItems{"&Touch selected (greyed)", "Select &all (greyed)", "&Copy names (greyed)",
                                        "&Undo touch (greyed)", "&Open archive..."}));
}

TEST_F(WindowKeys, UndoTouchInTheMenuPutsTheArchiveBack) {
  TfrmMain& W = StartLoaded();
  const TBytes Before = ReadBytes(Archive);
  Click(W.chkDate);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  ASSERT_NE(ReadBytes(Archive), Before);
  TMenuWatch Watch(W.Handle(), 'u');
  RightClickRow();
  ASSERT_EQ(Watch.Shown.size(), 1u);
  EXPECT_EQ(Watch.Shown[0][3], "&Undo touch");
  EXPECT_EQ(ReadBytes(Archive), Before);
}

TEST_F(WindowKeys, MenuKeyAndShiftF10OpenTheMenuInTheListOnly) {
  TfrmMain& W = StartLoaded();
  TMenuWatch Watch(W.Handle(), VK_ESCAPE);
  Press(W.lviewFiles.Handle(), {VK_APPS});
  EXPECT_EQ(Watch.Shown.size(), 1u);
  Press(W.lviewFiles.Handle(), {VK_SHIFT, VK_F10});
  EXPECT_EQ(Watch.Shown.size(), 2u);
  Press(W.chkDate.Handle(), {VK_APPS});
  EXPECT_EQ(Watch.Shown.size(), 2u);
}

TEST_F(WindowKeys, CopyNamesPutsTheSelectedRowsShownNamesOnTheClipboard) {
  TfrmMain& W = StartLoaded();
  W.lviewFiles.Select(0, true);  // a.gif
  W.lviewFiles.Select(2, true);  // readme.txt
  TMenuWatch Watch(W.Handle(), 'c');
  RightClickRow();  // on a selected row: the selection stays
  ASSERT_EQ(Watch.Shown.size(), 1u);
  EXPECT_EQ(ClipboardText(), std::optional<std::string>("docs\\img\\a.gif\r\nreadme.txt\r\n"));
}

TEST_F(WindowKeys, TouchSelectedTouchesTheSelectedRowsAndKeepsTheTick) {
  TfrmMain& W = StartLoaded();
  Click(W.chkDate);
  SetPickerTime(W.dtpDate, At(2011, 11, 11, 0, 0, 0));
  const TBytes Before = ReadBytes(Archive);
  TMenuWatch Watch(W.Handle(), 't');
  RightClickRow();  // a.gif only
  EXPECT_FALSE(W.chkOnlySelected.Checked());
  const TBytes After = ReadBytes(Archive);
  ASSERT_EQ(After.size(), Before.size());
  // One entry's two headers: four stamp bytes each.
  size_t Changed = 0;
  for (size_t I = 0; I < After.size(); ++I) Changed += After[I] != Before[I];
  EXPECT_GT(Changed, 0u);
  EXPECT_LE(Changed, 8u);
}

// A user who selects rows and then picks a date still sees what is chosen.
TEST_F(WindowKeys, SelectionStaysVisibleWhenTheFocusMovesToTheDatePicker) {
  TfrmMain& W = StartLoaded();
  EXPECT_TRUE(GetWindowLongA(W.lviewFiles.Handle(), GWL_STYLE) & LVS_SHOWSELALWAYS);
  W.lviewFiles.Select(0, true);
  Click(W.chkDate);
  Press(W.dtpDate.Handle(), {});
  ASSERT_EQ(GetFocus(), W.dtpDate.Handle());
  EXPECT_TRUE(Marked(0));
  EXPECT_FALSE(Marked(1));
}

// Under Wine the list control repaints each row whose selection it changes, up to a tenth
// of a millisecond a row: a click after select all took 8.4 s at 90,000 rows. The list holds
// its redraw around such a gesture, or clears the selection itself first, redraw held, as
// for the right button, whose menu the control shows inside its own handling. Measured
// 50-110 ms each here (docs/benchmarks.md); the bound leaves a busy machine its room.
TEST_F(WindowKeys, ClickAfterSelectAllShiftEndAndRightClickAnswerAtOnceAtAHundredThousandRows) {
  constexpr int Rows = 100'000;
  constexpr double BoundMs = 1500;
  TfrmMain& W = StartLoaded();
  const HWND List = W.lviewFiles.Handle();
  ASSERT_TRUE(DropOnto(List, {Dir.Write("numbered.zip", NumberedEntries(Rows))}));
  Pump();
  ASSERT_EQ(W.lviewFiles.RowCount(), Rows);
  const auto Timed = [](const std::function<void()>& Gesture) {
    const auto Start = std::chrono::steady_clock::now();
    Gesture();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
  };
  // What a Touch of the selected rows would touch, as rows.
  const auto Chosen = [&] { return W.EntryRows.Entries().RowsOf(std::get<TEntryIdentities>(W.ChosenEntries(true))); };

  const double SelectAll = Timed([&] { Press(List, {VK_CONTROL, 'A'}); });
  ASSERT_EQ(W.lviewFiles.SelectedCount(), Rows);
  const double Click = Timed([&] { ClickRow(2); });
  EXPECT_EQ(W.lviewFiles.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(Chosen(), std::vector<int>{2});
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "100,000 entries, 1 selected");
  EXPECT_TRUE(Marked(2));
  EXPECT_FALSE(Marked(1));
  EXPECT_FALSE(Marked(3));

  const double ShiftEnd = Timed([&] { Press(List, {VK_SHIFT, VK_END}); });
  const std::vector<int> Selected = W.lviewFiles.SelectedRows();
  ASSERT_EQ(Selected.size(), static_cast<size_t>(Rows - 2));
  EXPECT_EQ(Selected.front(), 2);
  EXPECT_EQ(Selected.back(), Rows - 1);
  EXPECT_EQ(Chosen(), Selected);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "100,000 entries, 99,998 selected");
  EXPECT_EQ(SendMessageA(List, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), Rows - 1);
  const int Top = static_cast<int>(SendMessageA(List, LVM_GETTOPINDEX, 0, 0));
  EXPECT_GT(Top + SendMessageA(List, LVM_GETCOUNTPERPAGE, 0, 0), Rows - 1);
  EXPECT_TRUE(Marked(Rows - 1));
  EXPECT_TRUE(Marked(Top));

  // A right click on the one row left out of all: the control clears the others, then shows
  // the list's menu.
  Press(List, {VK_CONTROL, 'A'});
  ClickRow(Top, MK_CONTROL);
  ASSERT_EQ(W.lviewFiles.SelectedCount(), Rows - 1);
  TMenuWatch Menus(W.Handle(), VK_ESCAPE);
  const double RightClick = Timed([&] { RightClickRow(Top); });
  EXPECT_EQ(Menus.Shown.size(), 1u);
  EXPECT_EQ(Chosen(), std::vector<int>{Top});
  EXPECT_TRUE(Marked(Top));
  EXPECT_FALSE(Marked(Top + 1));

  std::printf("at %d rows: select all %.0f ms, a click after it %.0f ms, Shift+End %.0f ms, a right click %.0f ms\n",
              Rows, SelectAll, Click, ShiftEnd, RightClick);
  EXPECT_LT(Click, BoundMs);
  EXPECT_LT(ShiftEnd, BoundMs);
  EXPECT_LT(RightClick, BoundMs);
}

}  // namespace
