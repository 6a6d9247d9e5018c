// The link label in a window of its own, driven by the mouse messages a user's hand sends.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <optional>

#include "components/UrlLabel.h"
#include "gui/Form.h"
#include "gui/ScreenCursor.h"
#include "tests/components/ShellRecorder.h"
#include "tests/support/WindowTesting.h"

namespace {

constexpr COLORREF Blue = RGB(0, 0, 255), Purple = RGB(128, 0, 128);

class THost : public TForm {
public:
  THost() : TForm("frmHost") {
    CreateWindowOf(L"THost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {0, 0, 400, 300}, nullptr, nullptr);
  }
};

LPARAM At(int X, int Y) { return MAKELPARAM(X, Y); }

// Something of another program's on the clipboard, to see it go.
UINT PutForeignData() {
  const UINT Format = RegisterClipboardFormatA("StamporaTestForeign");
  OpenClipboard(nullptr);
  EmptyClipboard();
  const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, 4);
  SetClipboardData(Format, Memory);
  CloseClipboard();
  return Format;
}

std::string MenuText(HMENU Menu, int Position) {
  char Text[64] = "";
  GetMenuStringA(Menu, Position, Text, sizeof(Text), MF_BYPOSITION);
  return Text;
}

class UrlLabel : public ::testing::Test {
protected:
  UrlLabel() { Link.Create(Host.Handle(), 1, "caption text", {10, 10}); }

  // A log of what happened, in order, through the label's events and the shell.
  std::vector<std::string> Events() const {
    std::vector<std::string> All = Log;
    for (const TShellCall& Call : TShellRecorder::Calls()) All.push_back("open " + Call.File);
    return All;
  }

  TShellRecorder Shell;
  THost Host;
  TUrlLabel Link;
  std::vector<std::string> Log;
};

TEST_F(UrlLabel, IsBlueUnderlinedWithTheHandAndPurpleAsItsActiveColour) {
  EXPECT_EQ(Link.FontColor(), Blue);
  EXPECT_EQ(Link.ActiveColor, Purple);
  EXPECT_TRUE(Link.URL.empty());
  LOGFONTA Face{};
  ASSERT_TRUE(GetObjectA(Link.DrawnFont(), sizeof(Face), &Face));
  EXPECT_TRUE(Face.lfUnderline);
  EXPECT_FALSE(Face.lfItalic);
  EXPECT_FALSE(Face.lfStrikeOut);
  EXPECT_LT(Face.lfWeight, FW_BOLD);
  // Sized to its caption.
  RECT Client;
  GetClientRect(Link.Handle(), &Client);
  EXPECT_GT(Client.right, 30);
  EXPECT_GT(Client.bottom, 5);
}

TEST_F(UrlLabel, OpensAndCopiesTheUrlAsStoredOrElseTheCaption) {
  const struct {
    const char* URL;
    const char* Caption;
    const char* LinkText;
  } Cases[] = {
      {"", "caption text", "caption text"},
      {"   ", "caption text", "caption text"},
      {" \t\r\n\x01 ", "caption text", "caption text"},
      {"  https://www.example.org/  ", "caption text", "  https://www.example.org/  "},
      {"mailto:someone@example.org", "someone@example.org", "mailto:someone@example.org"},
      {"", "", ""},
      {"  ", "", ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string("URL \"") + Case.URL + "\", caption \"" + Case.Caption + "\"");
    TShellRecorder::Calls().clear();
    Link.URL = Case.URL;
    Link.SetCaption(Case.Caption);
    EXPECT_EQ(Link.GetLinkText(), Case.LinkText);

    const UINT Foreign = PutForeignData();
    Link.CopyLink();
    EXPECT_FALSE(IsClipboardFormatAvailable(Foreign));
    EXPECT_EQ(ClipboardText(), std::optional<std::string>(Case.LinkText));

    Link.OpenLink();
    if (*Case.LinkText == '\0') {
      EXPECT_TRUE(TShellRecorder::Calls().empty());
      continue;
    }
    ASSERT_EQ(TShellRecorder::Calls().size(), 1u);
    const TShellCall& Call = TShellRecorder::Calls().front();
    EXPECT_EQ(Call.Owner, GetDesktopWindow());
    EXPECT_EQ(Call.Verb, "open");
    EXPECT_EQ(Call.File, Case.LinkText);
    EXPECT_TRUE(Call.NoParameters);
    EXPECT_TRUE(Call.NoDirectory);
    EXPECT_EQ(Call.Show, SW_SHOWNORMAL);
  }
}

TEST_F(UrlLabel, LeftClickRunsOnClickThenOpensThenRestoresTheColour) {
  Link.URL = "https://www.example.org/";
  COLORREF ColourAtClick = 0;
  Link.OnClick = [&] {
    Log.push_back("click");
    ColourAtClick = Link.FontColor();
  };
  Link.OnMouseUp = [&](TMouseButton Button, UINT, int, int) {
    if (Button == TMouseButton::mbLeft) Log.push_back("up");
  };
  SendMessageA(Link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
  EXPECT_EQ(Link.FontColor(), Purple);
  EXPECT_EQ(GetCapture(), Link.Handle());
  EXPECT_TRUE(TShellRecorder::Calls().empty());

  SendMessageA(Link.Handle(), WM_LBUTTONUP, 0, At(3, 3));
  EXPECT_EQ(ColourAtClick, Purple);
  EXPECT_EQ(Link.FontColor(), Blue);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"click", "up", "open https://www.example.org/"}));
}

TEST_F(UrlLabel, EveryClickOpensTheLinkAgain) {
  for (int Click = 0; Click < 2; ++Click) {
    SendMessageA(Link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    SendMessageA(Link.Handle(), WM_LBUTTONUP, 0, At(3, 3));
  }
  EXPECT_EQ(TShellRecorder::Calls().size(), 2u);
}

TEST_F(UrlLabel, ReleaseOutsideTheLabelRestoresTheColourAndOpensNothing) {
  Link.OnClick = [&] { Log.push_back("click"); };
  RECT Client;
  GetClientRect(Link.Handle(), &Client);
  for (const LPARAM Outside : {At(-4, 3), At(3, -4), At(Client.right + 2, 3), At(3, Client.bottom + 2)}) {
    SendMessageA(Link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    EXPECT_EQ(Link.FontColor(), Purple);
    // Captured, the label hears the release wherever it happens.
    SendMessageA(Link.Handle(), WM_LBUTTONUP, 0, Outside);
    EXPECT_EQ(Link.FontColor(), Blue);
  }
  EXPECT_EQ(Events(), std::vector<std::string>{});
}

TEST_F(UrlLabel, ReleaseGivesBackTheColourTheFontHadAtThePress) {
  const COLORREF Green = RGB(0, 128, 0);
  Link.SetFontColor(Green);
  Link.ActiveColor = RGB(255, 0, 0);
  SendMessageA(Link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
  EXPECT_EQ(Link.FontColor(), RGB(255, 0, 0));
  SendMessageA(Link.Handle(), WM_LBUTTONUP, 0, At(3, 3));
  EXPECT_EQ(Link.FontColor(), Green);
}

TEST_F(UrlLabel, RightAndMiddleButtonsLeaveTheColourAndStillReachTheEvents) {
  Link.OnMouseDown = [&](TMouseButton Button, UINT, int X, int Y) {
    Log.push_back("down " + std::to_string(static_cast<int>(Button)) + " at " + std::to_string(X) + "," +
                  std::to_string(Y));
  };
  Link.OnClick = [&] { Log.push_back("click"); };
  SendMessageA(Link.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, At(4, 2));
  EXPECT_EQ(Link.FontColor(), Blue);
  SendMessageA(Link.Handle(), WM_MBUTTONDOWN, MK_MBUTTON, At(5, 1));
  EXPECT_EQ(Link.FontColor(), Blue);
  SendMessageA(Link.Handle(), WM_MBUTTONUP, 0, At(5, 1));
  EXPECT_EQ(Link.FontColor(), Blue);
  EXPECT_EQ(Events(), (std::vector<std::string>{"down 1 at 4,2", "down 2 at 5,1"}));
}

TEST_F(UrlLabel, MenuHasOpenLocationInBoldFirstAndCopyLinkLocationSecond) {
  ASSERT_NE(Link.PopupMenu, nullptr);
  const HMENU Menu = Link.PopupMenu->Handle();
  ASSERT_EQ(GetMenuItemCount(Menu), 2);
  EXPECT_EQ(MenuText(Menu, 0), "Open location");
  EXPECT_EQ(MenuText(Menu, 1), "Copy link location");
  EXPECT_EQ(GetMenuDefaultItem(Menu, TRUE, 0), 0u);
  EXPECT_TRUE(GetMenuState(Menu, 0, MF_BYPOSITION) & MFS_DEFAULT);
  EXPECT_FALSE(GetMenuState(Menu, 1, MF_BYPOSITION) & MFS_DEFAULT);
}

// Which menu the label's window was about to show.
LRESULT CALLBACK WatchMenus(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Shown) {
  if (Message == WM_INITMENUPOPUP)
    reinterpret_cast<std::vector<HMENU>*>(Shown)->push_back(reinterpret_cast<HMENU>(WParam));
  return DefSubclassProc(Window, Message, WParam, LParam);
}

TEST_F(UrlLabel, RightReleaseShowsTheMenuWhoseItemsOpenAndCopyTheLink) {
  Link.URL = " mailto:someone@example.org";
  Link.OnClick = [&] { Log.push_back("click"); };
  std::vector<HMENU> Shown;
  SetWindowSubclass(Link.Handle(), WatchMenus, 1, reinterpret_cast<DWORD_PTR>(&Shown));
  // The menu opens with no item chosen: one step down is the first item.
  const struct {
    int Steps;
    std::vector<std::string> Events;
    std::optional<std::string> Clipboard;
  } Cases[] = {
      {1, {"open  mailto:someone@example.org"}, std::nullopt},
      {2, {}, " mailto:someone@example.org"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Steps);
    TShellRecorder::Calls().clear();
    Shown.clear();
    const UINT Foreign = PutForeignData();
    SendMessageA(Link.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, At(3, 3));
    // The keys wait in the queue until the menu's own loop reads them.
    for (int Step = 0; Step < Case.Steps; ++Step) PostMessageA(Link.Handle(), WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(Link.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    // Should the keys miss the menu, this ends it all the same.
    PostTaskLater([] { EndMenu(); });
    SendMessageA(Link.Handle(), WM_RBUTTONUP, 0, At(3, 3));
    PumpMessages();
    EXPECT_EQ(Shown, std::vector<HMENU>{Link.PopupMenu->Handle()});
    EXPECT_EQ(Link.FontColor(), Blue);
    EXPECT_EQ(Events(), Case.Events);
    EXPECT_EQ(ClipboardText(), Case.Clipboard);
    EXPECT_EQ(IsClipboardFormatAvailable(Foreign) != FALSE, !Case.Clipboard);
  }
  RemoveWindowSubclass(Link.Handle(), WatchMenus, 1);
}

TEST_F(UrlLabel, EveryLabelPutsTheHandAtIndexFiveAndShowsIt) {
  EXPECT_EQ(crHand, 5);
  const HCURSOR Hand = LoadCursorA(GetModuleHandleA(nullptr), "HAND");
  ASSERT_NE(Hand, nullptr);
  EXPECT_EQ(TableCursor(5), Hand);
  // Another cursor in its place is replaced by the next label.
  SetTableCursor(5, LoadCursorW(nullptr, IDC_CROSS));
  TUrlLabel Second;
  EXPECT_EQ(TableCursor(5), Hand);
  Second.Create(Host.Handle(), 2, "second", {10, 40});
  for (const TUrlLabel* Label : {&Link, &Second}) {
    EXPECT_EQ(Label->Cursor, 5);
    SetCursor(nullptr);
    SendMessageA(Label->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Label->Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), Hand);
  }
}

TEST_F(UrlLabel, HandIsA32By32BlackAndWhiteCursorPointingFromItsFingertip) {
  const HCURSOR Hand = LoadCursorA(GetModuleHandleA(nullptr), "HAND");
  ICONINFO Info{};
  ASSERT_TRUE(GetIconInfo(Hand, &Info));
  const TUniqueGdiObject<HBITMAP> Mask(Info.hbmMask), Colour(Info.hbmColor);
  EXPECT_FALSE(Info.fIcon);
  EXPECT_EQ(Info.xHotspot, 5u);
  EXPECT_EQ(Info.yHotspot, 0u);
  // Black and white: one bitmap, the AND mask above the XOR picture.
  EXPECT_FALSE(Colour);
  BITMAP Bits{};
  ASSERT_TRUE(GetObjectA(Mask.Get(), sizeof(Bits), &Bits));
  EXPECT_EQ(Bits.bmWidth, 32);
  EXPECT_EQ(Bits.bmHeight, 64);
  // The hot spot is a drawn pixel, the top one of the hand.
  std::vector<BYTE> Rows(Bits.bmWidthBytes * Bits.bmHeight);
  GetBitmapBits(Mask.Get(), static_cast<LONG>(Rows.size()), Rows.data());
  const auto SeeThrough = [&](int X, int Y) { return (Rows[Y * Bits.bmWidthBytes + X / 8] >> (7 - X % 8)) & 1; };
  EXPECT_FALSE(SeeThrough(5, 0));
  for (int X = 0; X < 5; ++X) EXPECT_TRUE(SeeThrough(X, 0)) << X;
}

}  // namespace
