// The main window at the DPI its Wine prefix is set to: at-dpis.sh runs this program at 96,
// 120, 144 and 192 DPI, each time with STAMPORA_TEST_DPI naming the DPI, and the layout
// test first at 96 (which keeps a layout) and then at 144 (which finds it).
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <iostream>

#include "tests/support/TempDir.h"
#include "gui/Dpi.h"
#include "gui/TextInk.h"
#include "platform/WideText.h"
#include "ui/sp_about.h"
#include "tests/ui/MainWindowFixture.h"

namespace {

int ExpectedDpi() {
  const char* Value = std::getenv("STAMPORA_TEST_DPI");
  return Value ? std::atoi(Value) : 96;
}

std::string Screenshot(const TfrmMain& W, const std::string& What) {
  CreateDirectoryA(STAMPORA_ARTIFACT_DIR, nullptr);
  const std::string Name = STAMPORA_ARTIFACT_DIR "\\main-window-" + std::to_string(ScreenDpi()) + "dpi" + What + ".bmp";
  EXPECT_TRUE(SaveScreenshot(W.Handle(), Name)) << Name;
  std::cout << "screenshot: " << Name << "\n";
  return Name;
}

RECT PlaceIn(HWND Window, HWND Other) {
  RECT Place;
  GetWindowRect(Window, &Place);
  MapWindowPoints(HWND_DESKTOP, Other, reinterpret_cast<POINT*>(&Place), 2);
  return Place;
}

bool Inside(const RECT& Inner, const RECT& Outer) {
  return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
         Inner.bottom <= Outer.bottom;
}

// The caption's width in the control's own font, the access key's "&" not counted.
int CaptionWidth(HWND Control) {
  const HDC Canvas = GetDC(Control);
  const HGDIOBJ Old = SelectObject(Canvas, reinterpret_cast<HGDIOBJ>(SendMessageA(Control, WM_GETFONT, 0, 0)));
  RECT Text{};
  DrawTextA(Canvas, TextOf(Control).c_str(), -1, &Text, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(Canvas, Old);
  ReleaseDC(Control, Canvas);
  return Text.right;
}

// Seen whole: inside its parent's client area and the window's, its caption within it
// beside what else it draws (a check box's box, a speed button's picture).
void ExpectWhole(const TfrmMain& W, const TControl& Control, int BesideCaption) {
  const HWND Window = Control.Handle(), Parent = GetParent(Window);
  RECT ParentArea, FormArea;
  GetClientRect(Parent, &ParentArea);
  GetClientRect(W.Handle(), &FormArea);
  const std::string Name = TextOf(Window) + " #" + std::to_string(Control.Id());
  EXPECT_TRUE(Inside(PlaceIn(Window, Parent), ParentArea)) << Name;
  EXPECT_TRUE(Inside(PlaceIn(Window, W.Handle()), FormArea)) << Name;
  if (BesideCaption >= 0) {
    const RECT Place = PlaceIn(Window, Parent);
    EXPECT_LE(CaptionWidth(Window) + BesideCaption, Place.right - Place.left) << Name;
  }
}

TBytes ManyEntries() {
  TZipBuilder Builder;
  for (int I = 0; I < 30; ++I)
    Builder.Add(
        {.Name = std::string("folder/entry").append(std::to_string(I)).append(".txt"), .Data = BytesOf("data")});
  return Builder.Build();
}

using AtThisDpi = TMainWindowTest;

// After a Touch: the status bar along the bottom at this DPI's height, both its texts
// there, the list above it; and the about box, whose links show their whole text.
TEST_F(AtThisDpi, StatusBarAfterATouchAndTheAboutBox) {
  TfrmMain& W = Start();
  Archive = Dir.Write("many.zip", ManyEntries());
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
  WaitUntilIdle(W);
  Click(W.chkDate);
  Click(W.sbtnTouch);
  WaitUntilIdle(W);
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusTouchPart), "30 entries touched, 60 headers");
  EXPECT_EQ(W.sbStatus.Text(TfrmMain::StatusCountsPart), "30 entries");
  RECT Client;
  GetClientRect(W.Handle(), &Client);
  const RECT Status = PlaceIn(W.sbStatus.Handle(), W.Handle()), List = PlaceIn(W.lviewFiles.Handle(), W.Handle());
  EXPECT_EQ(Status.bottom, Client.bottom);
  EXPECT_EQ(List.bottom, Status.top);
  // Tall enough for its font's text.
  const HDC Canvas = GetDC(W.sbStatus.Handle());
  const HGDIOBJ Old =
      SelectObject(Canvas, reinterpret_cast<HGDIOBJ>(SendMessageW(W.sbStatus.Handle(), WM_GETFONT, 0, 0)));
  TEXTMETRICW Metrics{};
  GetTextMetricsW(Canvas, &Metrics);
  SelectObject(Canvas, Old);
  ReleaseDC(W.sbStatus.Handle(), Canvas);
  EXPECT_GE(Status.bottom - Status.top, Metrics.tmHeight) << "status bar";
  Screenshot(W, "-touched");

  TfrmAbout About;
  ASSERT_TRUE(About.Create(W.Handle()));
  ShowWindow(About.Handle(), SW_SHOWNA);
  PumpMessages();
  for (const TUrlLabel* Link : {&About.urlEmail, &About.urlWebpage}) {
    // The text as the label draws it, in the font it draws with, fits its client area.
    const HDC Drawn = GetDC(Link->Handle());
    const HGDIOBJ Was = SelectObject(Drawn, Link->DrawnFont());
    const std::wstring Text = WideFromUtf8(Link->Caption());
    SIZE Size{};
    GetTextExtentPoint32W(Drawn, Text.c_str(), static_cast<int>(Text.size()), &Size);
    SelectObject(Drawn, Was);
    ReleaseDC(Link->Handle(), Drawn);
    RECT Area;
    GetClientRect(Link->Handle(), &Area);
    EXPECT_GE(Area.right, Size.cx) << Link->Caption();
    EXPECT_GE(Area.bottom, Size.cy) << Link->Caption();
    // And every pixel its text inks (drawn with room to spare, as the label draws it) falls
    // inside it: the font's metrics fall short of that here.
    const SIZE Inked = InkedExtent(Link->DrawnFont(), Text, DT_EXPANDTABS | DT_NOPREFIX);
    EXPECT_GE(Area.right, Inked.cx) << Link->Caption();
    EXPECT_GE(Area.bottom, Inked.cy) << Link->Caption();
  }
  const std::string Name = STAMPORA_ARTIFACT_DIR "\\about-box-" + std::to_string(ScreenDpi()) + "dpi.bmp";
  EXPECT_TRUE(SaveScreenshot(About.Handle(), Name)) << Name;
  std::cout << "screenshot: " << Name << "\n";
  ShowWindow(About.Handle(), SW_HIDE);
}

// While a touch runs: its progress bar and Cancel in the status bar, each whole and inside
// its own part, the size grip clear; Cancel stops it. Cancel is clicked as soon as the touch
// is seen at work, for the touch not to end during the checks: until the window takes the
// work's end from its queue, the bar and Cancel stay up for them.
TEST_F(AtThisDpi, ProgressAndCancelWhileATouchRuns) {
  TfrmMain& W = StartLoaded();
  TZipBuilder Builder;
  for (int I = 0; I < 500'000; ++I) Builder.Add({.Name = std::to_string(I), .Data = BytesOf("x")});
  const TBytes Long = Builder.Build();
  WriteBytes(Archive, Long);
  Click(W.sbtnReload);  // the window touches only the archive it shows
  WaitUntilIdle(W);
  Click(W.chkDate);
  Click(W.sbtnTouch);
  while (W.Busy() && W.pbProgress.Position() == 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    PumpMessages();
  }
  ASSERT_TRUE(W.Busy()) << "the touch ended before it was seen";
  Click(W.btnCancel);
  UpdateWindow(W.sbStatus.Handle());
  Screenshot(W, "-touching");
  RECT Bar;
  GetClientRect(W.sbStatus.Handle(), &Bar);
  const struct {
    const TControl& Control;
    int Part;
  } Parts[] = {{W.pbProgress, TfrmMain::StatusProgressPart}, {W.btnCancel, TfrmMain::StatusCancelPart}};
  for (const auto& P : Parts) {
    EXPECT_TRUE(IsWindowVisible(P.Control.Handle())) << P.Part;
    EXPECT_TRUE(Inside(PlaceIn(P.Control.Handle(), W.sbStatus.Handle()), W.sbStatus.PartBounds(P.Part))) << P.Part;
  }
  EXPECT_LE(PlaceIn(W.btnCancel.Handle(), W.sbStatus.Handle()).right, Bar.right - GetSystemMetrics(SM_CXVSCROLL));
  ExpectWhole(W, W.btnCancel, 0);
  WaitUntilIdle(W);
  EXPECT_TRUE(ReadBytes(Archive) == Long);
  EXPECT_FALSE(IsWindowVisible(W.btnCancel.Handle()));
}

TEST_F(AtThisDpi, TheProgramRunsAtThePrefixesDpi) {
  EXPECT_EQ(ScreenDpi(), ExpectedDpi());
  EXPECT_EQ(WindowDpi(Start().Handle()), ExpectedDpi());
}

TEST_F(AtThisDpi, SmallestWindowShowsFiveRowsAndEveryControlWhole) {
  TfrmMain& W = Start({Dir.Write("many.zip", ManyEntries())});
  ASSERT_EQ(W.lviewFiles.RowCount(), 30);
  EXPECT_EQ(W.sbtnTouch.PictureSize().cy, ScaledTo(16, ScreenDpi()));
  Screenshot(W, "");
  ShrinkToMinimum(W);
  Screenshot(W, "-smallest");
  EXPECT_GE(RowsPerPage(W), 5);

  const int Box = GetSystemMetrics(SM_CXMENUCHECK) + ScaledTo(4, ScreenDpi());
  const int Picture = ScaledTo(16 + 4, ScreenDpi()) + 4;
  for (const TSpeedButton* Button : {&W.sbtnOpen, &W.sbtnTouch, &W.sbtnReload, &W.sbtnAbout, &W.sbtnQuit})
    ExpectWhole(W, *Button, Picture);
  for (const TCheckBox* Check : {&W.chkDate, &W.chkTime, &W.chkOnlySelected, &W.chkTouchArchive})
    ExpectWhole(W, *Check, Box);
  ExpectWhole(W, W.btnNow, ScaledTo(4, ScreenDpi()));
  for (const TControl* Picker : {&W.dtpDate, &W.dtpTime}) ExpectWhole(W, *Picker, -1);

  // Each column at least as wide as its header's text.
  const HWND Header = reinterpret_cast<HWND>(SendMessageA(W.lviewFiles.Handle(), LVM_GETHEADER, 0, 0));
  for (int Column = 0; Column < W.lviewFiles.ColumnCount(); ++Column) {
    char Text[64] = "";
    HDITEMA Item{.mask = HDI_TEXT, .pszText = Text, .cchTextMax = sizeof Text};
    SendMessageA(Header, HDM_GETITEMA, Column, reinterpret_cast<LPARAM>(&Item));
    const int TextWidth =
        static_cast<int>(SendMessageA(W.lviewFiles.Handle(), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(Text)));
    EXPECT_GE(W.lviewFiles.ColumnWidth(Column), TextWidth) << Text;
  }
}

// Moved to a monitor of half as many dots per inch again: the window takes the place the
// system suggests, the new font, and its controls and columns at the new scale.
TEST_F(AtThisDpi, MovedToAnotherDpiTheWindowLaysItselfOutAnew) {
  TfrmMain& W = StartLoaded();
  const int From = ScreenDpi(), To = From * 3 / 2;
  const RECT Before = W.chkTouchArchive.Bounds();
  const int Column = W.lviewFiles.ColumnWidth(2);
  RECT Suggested = BoundsOf(10, 10, ScaledTo(400, To), ScaledTo(300, To));
  SendMessageA(W.Handle(), WM_DPICHANGED, MAKEWPARAM(To, To), reinterpret_cast<LPARAM>(&Suggested));
  PumpMessages();
  Screenshot(W, "-moved-to-" + std::to_string(To) + "dpi");

  RECT Now;
  GetWindowRect(W.Handle(), &Now);
  EXPECT_TRUE(EqualRect(&Now, &Suggested));
  const RECT After = W.chkTouchArchive.Bounds();
  EXPECT_NEAR(After.left, MulDiv(Before.left, To, From), 1);
  EXPECT_NEAR(After.top, MulDiv(Before.top, To, From), 1);
  EXPECT_NEAR(After.right - After.left, MulDiv(Before.right - Before.left, To, From), 1);
  EXPECT_NEAR(W.lviewFiles.ColumnWidth(2), MulDiv(Column, To, From), 1);
  EXPECT_EQ(PlaceIn(W.lviewFiles.Handle(), W.Handle()).top, ScaledTo(148, To));
  LOGFONTA Font{};
  GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(W.chkDate.Handle(), WM_GETFONT, 0, 0)), sizeof Font, &Font);
  EXPECT_EQ(Font.lfHeight, -MulDiv(8, To, 72));
  EXPECT_EQ(W.sbtnOpen.PictureSize().cx, ScaledTo(16, To));
}

// A layout a user left at 96 DPI comes back at 144 DPI at the same proportions: the
// window and the columns half as wide again, and kept in the same units.
TEST(LayoutAcrossDpi, KeptAt96ComesBackAt144InProportion) {
  const std::string Placement = "Software\\Brenvik\\Stampora\\Main";
  TTempDir Dir;
  const std::string Archive = Dir.Write("three.zip", ThreeEntries());
  const auto Close = [](TfrmMain& W) {
    SendMessageA(W.Handle(), WM_CLOSE, 0, 0);
    PumpMessages();
  };
  switch (ScreenDpi()) {
    case 96: {
      DeleteSettings();
      TfrmMain W({Archive});
      ASSERT_TRUE(W.Create());
      ShowWindow(W.Handle(), SW_SHOW);
      PumpMessages();
      SetWindowPos(W.Handle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
      // The user's width, as a drag of the edge gives it: kept through the next start's load.
      const HWND List = W.lviewFiles.Handle();
      NMHEADERW Track{
          {reinterpret_cast<HWND>(SendMessageW(List, LVM_GETHEADER, 0, 0)), 0, static_cast<UINT>(HDN_BEGINTRACKW)},
          0,
          0,
          nullptr};
      SendMessageW(List, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Track));
      W.lviewFiles.SetColumnWidth(0, 150);
      Close(W);
      ASSERT_TRUE(KeyExists(Placement));
      return;
    }
    case 144: {
      ASSERT_TRUE(KeyExists(Placement)) << "the run at 96 DPI keeps the layout first";
      TfrmMain W({Archive});
      ASSERT_TRUE(W.Create());
      ShowWindow(W.Handle(), SW_SHOW);
      PumpMessages();
      WINDOWPLACEMENT Shown{sizeof Shown};
      GetWindowPlacement(W.Handle(), &Shown);
      EXPECT_EQ(Shown.rcNormalPosition.right - Shown.rcNormalPosition.left, 960);
      EXPECT_EQ(Shown.rcNormalPosition.bottom - Shown.rcNormalPosition.top, 720);
      EXPECT_EQ(W.lviewFiles.ColumnWidth(0), 225);
      Close(W);
      // Kept again in the same units.
      DWORD Width = 0, Size = sizeof Width;
      RegGetValueA(HKEY_CURRENT_USER, Placement.c_str(), "Width", RRF_RT_REG_DWORD, nullptr, &Width, &Size);
      EXPECT_EQ(Width, 640u);
      char Sizes[100] = "";
      Size = sizeof Sizes;
      RegGetValueA(HKEY_CURRENT_USER, "Software\\Brenvik\\Stampora\\Columns", "Sizes", RRF_RT_REG_SZ, nullptr, Sizes,
                   &Size);
      EXPECT_EQ(std::string(Sizes).substr(0, 4), "150,");
      DeleteSettings();
      return;
    }
    default: GTEST_SKIP() << "kept at 96 DPI, checked at 144 DPI";
  }
}

}  // namespace
