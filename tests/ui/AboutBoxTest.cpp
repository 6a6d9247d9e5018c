// The about box over the real main window, shown modally as the About command shows it.
// A modal loop only ends by a message, so what the tests look at and the key that closes
// the box are posted into that loop before it starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "StamporaVersion.h"
#include "gui/Dpi.h"
#include "platform/WideText.h"
#include "tests/support/TempDir.h"
#include "tests/components/ShellRecorder.h"
#include "tests/support/WindowTesting.h"
#include "ui/resource.h"
#include "ui/sp_about.h"
#include "ui/sp_main.h"

namespace {

std::string ResourceText(UINT Id) {
  wchar_t Text[256] = L"";
  LoadStringW(GetModuleHandleW(nullptr), Id, Text, static_cast<int>(std::size(Text)));
  return Utf8FromWide(Text);
}

// In the parent's client coordinates.
RECT BoundsIn(HWND Window) {
  RECT R;
  GetWindowRect(Window, &R);
  MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&R), 2);
  return R;
}

LOGFONTA FaceOf(HFONT Font) {
  LOGFONTA Face{};
  GetObjectA(Font, sizeof(Face), &Face);
  return Face;
}

// Width x height pixels, top row first, as 0x00RRGGBB.
std::vector<DWORD> PixelsOf(HDC Source, int Width, int Height) {
  const HDC Memory = CreateCompatibleDC(Source);
  BITMAPINFO Info{};
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB};
  void* Bits = nullptr;
  const HBITMAP Picture = CreateDIBSection(Memory, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  const HGDIOBJ Old = SelectObject(Memory, Picture);
  BitBlt(Memory, 0, 0, Width, Height, Source, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<DWORD> Pixels(static_cast<const DWORD*>(Bits), static_cast<const DWORD*>(Bits) + Width * Height);
  SelectObject(Memory, Old);
  DeleteObject(Picture);
  DeleteDC(Memory);
  return Pixels;
}

// Icon drawn on the button face, as the about box shows it.
std::vector<DWORD> IconOnButtonFace(HICON Icon) {
  const HDC Screen = GetDC(nullptr);
  const HDC Canvas = CreateCompatibleDC(Screen);
  const HBITMAP Picture = CreateCompatibleBitmap(Screen, 32, 32);
  const HGDIOBJ Old = SelectObject(Canvas, Picture);
  const RECT Area{0, 0, 32, 32};
  FillRect(Canvas, &Area, GetSysColorBrush(COLOR_BTNFACE));
  DrawIconEx(Canvas, 0, 0, Icon, 0, 0, 0, nullptr, DI_NORMAL);
  std::vector<DWORD> Pixels = PixelsOf(Canvas, 32, 32);
  SelectObject(Canvas, Old);
  DeleteObject(Picture);
  DeleteDC(Canvas);
  ReleaseDC(nullptr, Screen);
  return Pixels;
}

std::vector<DWORD> WindowPixels(HWND Window, int Width, int Height) {
  const HDC Canvas = GetDC(Window);
  std::vector<DWORD> Pixels = PixelsOf(Canvas, Width, Height);
  ReleaseDC(Window, Canvas);
  return Pixels;
}

// What the box looked like from inside its modal loop.
struct TModalState {
  bool Visible = false;
  bool OwnerEnabled = true;
  HWND Focus = nullptr;
  HWND Active = nullptr;
};

class AboutBox : public ::testing::Test {
protected:
  void SetUp() override {
    DeleteSettings();
    Main = std::make_unique<TfrmMain>(std::vector<std::string>{});
    ASSERT_TRUE(Main->Create());
    ShowWindow(Main->Handle(), SW_SHOW);
    ASSERT_TRUE(About.Create(Main->Handle()));
    frmAbout = &About;
    PumpMessages();
  }
  void TearDown() override {
    frmAbout = nullptr;
    Main.reset();
    PumpMessages();
    DeleteSettings();
  }

  // Runs Show, which starts the modal loop; inside it the state is read, Look runs, and
  // Close is asked to end the loop.
  TModalState WhileShown(
      const std::function<void()>& Show, const std::function<void()>& Close,
      const std::function<void()>& Look = [] {}) {
    TModalState Seen;
    PostTask([&] {
      Seen = {IsWindowVisible(About.Handle()) != FALSE, IsWindowEnabled(Main->Handle()) != FALSE, GetFocus(),
              GetActiveWindow()};
      Look();
      Close();
      // Should Close miss, the test still ends.
      PostTaskLater([this] {
        if (!IsWindowVisible(About.Handle())) return;
        ADD_FAILURE() << "the box is still shown";
        SendMessageA(About.Handle(), WM_COMMAND, IDOK, 0);
      });
    });
    Show();
    // Whatever is left of the tasks runs now, while what they refer to still exists.
    PumpMessages();
    return Seen;
  }

  void ExpectClosed() const {
    EXPECT_TRUE(IsWindow(About.Handle()));
    EXPECT_FALSE(IsWindowVisible(About.Handle()));
    EXPECT_TRUE(IsWindowEnabled(Main->Handle()));
  }

  void PressKey(WPARAM Key) const { PostMessageA(GetFocus(), WM_KEYDOWN, Key, 0); }

  std::unique_ptr<TfrmMain> Main;
  TfrmAbout About;
};

TEST_F(AboutBox, IsBuiltHiddenAndOwnedByTheMainWindow) {
  EXPECT_FALSE(IsWindowVisible(About.Handle()));
  EXPECT_EQ(GetWindow(About.Handle(), GW_OWNER), Main->Handle());
  EXPECT_EQ(TextOf(About.Handle()), "About Stampora");
}

TEST_F(AboutBox, LaysOutTheDesignCentredOnTheScreen) {
  const HWND Box = About.Handle();
  RECT Client;
  GetClientRect(Box, &Client);
  EXPECT_EQ(Client.right, Scaled(399));
  EXPECT_EQ(Client.bottom, Scaled(195));
  RECT Frame;
  GetWindowRect(Box, &Frame);
  EXPECT_NEAR(Frame.left + Frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
  EXPECT_NEAR(Frame.top + Frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);

  // A fixed dialog frame with a close box and nothing else on the caption.
  const LONG Style = GetWindowLongA(Box, GWL_STYLE), ExStyle = GetWindowLongA(Box, GWL_EXSTYLE);
  EXPECT_EQ(Style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(Style & WS_SYSMENU);
  EXPECT_FALSE(Style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD));
  EXPECT_TRUE(ExStyle & WS_EX_DLGMODALFRAME);

  const std::string Email = ResourceText(IDS_AUTHOREMAIL), Webpage = ResourceText(IDS_WEBPAGE);
  const struct {
    const char* Name;
    HWND Control;
    int Left, Top, Width, Height;  // 0: sized to the text
    std::string Text;
  } Controls[] = {
      {"btnOK", About.btnOK.Handle(), 162, 163, 75, 25, "OK"},
      {"Panel1", About.Panel1.Handle(), 7, 7, 385, 144, ""},
      {"lblAppTitle", About.lblAppTitle.Handle(), 82, 20, 0, 0, "Stampora"},
      {"lblVersion", About.lblVersion.Handle(), 82, 41, 0, 0, "Version " STAMPORA_VERSION},
      {"lblCopyright", About.lblCopyright.Handle(), 82, 62, 0, 0, ResourceText(IDS_COPYRIGHT)},
      {"imgIcon", About.imgIcon.Handle(), 23, 31, 32, 32, ""},
      {"lblEmail", About.lblEmail.Handle(), 82, 97, 0, 0, "E-mail:"},
      {"lblWWW", About.lblWWW.Handle(), 82, 114, 0, 0, "WWW:"},
      {"urlEmail", About.urlEmail.Handle(), 128, 97, 0, 0, Email},
      {"urlWebpage", About.urlWebpage.Handle(), 128, 114, 0, 0, Webpage},
  };
  for (const auto& C : Controls) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Control, nullptr);
    EXPECT_EQ(GetParent(C.Control),
              C.Control == About.btnOK.Handle() || C.Control == About.Panel1.Handle() ? Box : About.Panel1.Handle());
    const RECT R = BoundsIn(C.Control);
    EXPECT_EQ(R.left, Scaled(C.Left));
    EXPECT_EQ(R.top, Scaled(C.Top));
    if (C.Width) {
      EXPECT_EQ(R.right - R.left, Scaled(C.Width));
      EXPECT_EQ(R.bottom - R.top, Scaled(C.Height));
    } else {
      EXPECT_GT(R.right - R.left, 0);
      EXPECT_GT(R.bottom - R.top, 0);
    }
    EXPECT_EQ(TextOf(C.Control), C.Text);
  }
  // Tab order: the button, then the panel.
  EXPECT_EQ(GetWindow(Box, GW_CHILD), About.btnOK.Handle());
  EXPECT_EQ(GetWindow(About.btnOK.Handle(), GW_HWNDNEXT), About.Panel1.Handle());
  EXPECT_EQ(GetWindowLongA(About.btnOK.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

  // The texts are ours, and each link opens what its caption shows.
  EXPECT_EQ(ResourceText(IDS_COPYRIGHT), "Copyright \u00a9 2026 Brenvik");
  EXPECT_NE(Email.find("@example.org"), std::string::npos);
  EXPECT_EQ(About.urlEmail.URL, "mailto:" + Email);
  EXPECT_EQ(About.urlWebpage.URL, Webpage);
  EXPECT_EQ(Webpage.rfind("https://", 0), 0u);
}

TEST_F(AboutBox, LinksAreInTheBoxsFontOnePixelSmallerBlueAndUnderlined) {
  const LOGFONTA BoxFace = FaceOf(reinterpret_cast<HFONT>(SendMessageA(About.Handle(), WM_GETFONT, 0, 0)));
  EXPECT_STREQ(BoxFace.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(BoxFace.lfHeight, -MulDiv(8, ScreenDpi(), 72));
  for (const TLabel* Label :
       {&About.lblAppTitle, &About.lblVersion, &About.lblCopyright, &About.lblEmail, &About.lblWWW}) {
    const LOGFONTA Face = FaceOf(Label->DrawnFont());
    EXPECT_STREQ(Face.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(Face.lfHeight, BoxFace.lfHeight);
    EXPECT_FALSE(Face.lfUnderline);
  }
  for (const TUrlLabel* Link : {&About.urlEmail, &About.urlWebpage}) {
    const LOGFONTA Face = FaceOf(Link->DrawnFont());
    EXPECT_STREQ(Face.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(Face.lfHeight, BoxFace.lfHeight + 1);
    EXPECT_TRUE(Face.lfUnderline);
    EXPECT_EQ(Link->FontColor(), RGB(0, 0, 255));
    EXPECT_EQ(Link->Cursor, 5);
  }
}

TEST_F(AboutBox, ShowsModallyWithOkFocusedAndEveryWayOutHidesIt) {
  const struct {
    const char* Way;
    std::function<void()> Close;
    int Result;
  } Ways[] = {
      {"Enter", [&] { PressKey(VK_RETURN); }, IDOK},
      {"Esc", [&] { PressKey(VK_ESCAPE); }, IDOK},
      {"OK", [&] { PostMessageA(About.btnOK.Handle(), BM_CLICK, 0, 0); }, IDOK},
      {"close box", [&] { PostMessageA(About.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
  };
  for (const auto& Way : Ways) {
    SCOPED_TRACE(Way.Way);
    int Result = 0;
    const TModalState Seen = WhileShown([&] { Result = About.ShowModal(); }, Way.Close);
    EXPECT_TRUE(Seen.Visible);
    EXPECT_FALSE(Seen.OwnerEnabled);
    EXPECT_EQ(Seen.Focus, About.btnOK.Handle());
    EXPECT_EQ(Seen.Active, About.Handle());
    EXPECT_EQ(Result, Way.Result);
    ExpectClosed();
  }
}

TEST_F(AboutBox, AboutCommandShowsItEveryTimeAndTabKeepsTheFocusOnOk) {
  for (int Showing = 1; Showing <= 2; ++Showing) {
    SCOPED_TRACE(Showing);
    HWND FocusAfterTab = nullptr;
    const TModalState Seen = WhileShown([&] { SendMessageA(Main->sbtnAbout.Handle(), BM_CLICK, 0, 0); },
                                        [&] {
                                          PressKey(VK_TAB);
                                          PostTask([&] {
                                            FocusAfterTab = GetFocus();
                                            PressKey(VK_RETURN);
                                          });
                                        });
    EXPECT_TRUE(Seen.Visible);
    EXPECT_FALSE(Seen.OwnerEnabled);
    EXPECT_EQ(Seen.Focus, About.btnOK.Handle());
    EXPECT_EQ(FocusAfterTab, About.btnOK.Handle());
    ExpectClosed();
  }
}

TEST_F(AboutBox, ComingBackFromAnotherWindowFocusesOkAgain) {
  HWND Focus = nullptr;
  WhileShown([&] { About.ShowModal(); }, [&] { PressKey(VK_RETURN); },
             [&] {
               // Another program's window takes the activation and gives it back.
               const HWND Other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                                  nullptr, nullptr, nullptr);
               SetActiveWindow(Other);
               SetActiveWindow(About.Handle());
               Focus = GetFocus();
               DestroyWindow(Other);
             });
  EXPECT_EQ(Focus, About.btnOK.Handle());
}

TEST_F(AboutBox, ClickedLinksOpenThroughTheShellAndLeaveTheFocusOnOk) {
  const TShellRecorder Shell;
  HWND Focus = nullptr;
  WhileShown([&] { About.ShowModal(); }, [&] { PressKey(VK_ESCAPE); },
             [&] {
               for (const TUrlLabel* Link : {&About.urlWebpage, &About.urlEmail}) {
                 SendMessageA(Link->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
                 SendMessageA(Link->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
               }
               Focus = GetFocus();
             });
  EXPECT_EQ(Focus, About.btnOK.Handle());
  ASSERT_EQ(TShellRecorder::Calls().size(), 2u);
  EXPECT_EQ(TShellRecorder::Calls()[0].File, ResourceText(IDS_WEBPAGE));
  EXPECT_EQ(TShellRecorder::Calls()[1].File, "mailto:" + ResourceText(IDS_AUTHOREMAIL));
  for (const TShellCall& Call : TShellRecorder::Calls()) EXPECT_EQ(Call.Verb, "open");
}

TEST_F(AboutBox, ShowsTheIconTheMainWindowShows) {
  const auto MainIcon = reinterpret_cast<HICON>(SendMessageA(Main->Handle(), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(MainIcon, nullptr);
  ASSERT_NE(About.imgIcon.Icon(), nullptr);
  const std::vector<DWORD> Expected = IconOnButtonFace(MainIcon);
  EXPECT_EQ(IconOnButtonFace(About.imgIcon.Icon()), Expected);
  std::vector<DWORD> Shown;
  WhileShown([&] { About.ShowModal(); }, [&] { PressKey(VK_RETURN); },
             [&] {
               UpdateWindow(About.Handle());
               RedrawWindow(About.imgIcon.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
               Shown = WindowPixels(About.imgIcon.Handle(), 32, 32);
             });
  EXPECT_EQ(Shown, Expected);
}

// An artifact for a look at the layout; the panel's bevels are read from the same pixels.
TEST_F(AboutBox, SavesAScreenshotWithThePanelsBevels) {
  std::vector<DWORD> Panel;
  RECT Area;
  GetClientRect(About.Panel1.Handle(), &Area);
  WhileShown([&] { About.ShowModal(); }, [&] { PressKey(VK_RETURN); },
             [&] {
               CreateDirectoryA(STAMPORA_ARTIFACT_DIR, nullptr);
               EXPECT_TRUE(SaveScreenshot(About.Handle(), STAMPORA_ARTIFACT_DIR "\\about-box.bmp"));
               Panel = WindowPixels(About.Panel1.Handle(), Area.right, Area.bottom);
             });
  ASSERT_EQ(Panel.size(), static_cast<size_t>(Area.right * Area.bottom));
  const auto At = [&](int X, int Y) {
    const DWORD P = Panel[Y * Area.right + X];
    return RGB(GetBValue(P), GetGValue(P), GetRValue(P));  // 0x00RRGGBB to COLORREF
  };
  const COLORREF Shadow = GetSysColor(COLOR_BTNSHADOW), Light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const int Right = Area.right - 1, Bottom = Area.bottom - 1;
  // Outer bevel lowered, inner bevel raised.
  EXPECT_EQ(At(0, 0), Shadow);
  EXPECT_EQ(At(Right / 2, 0), Shadow);
  EXPECT_EQ(At(Right, Bottom), Light);
  EXPECT_EQ(At(Right / 2, Bottom), Light);
  EXPECT_EQ(At(1, 1), Light);
  EXPECT_EQ(At(1, Bottom / 2), Light);
  EXPECT_EQ(At(Right - 1, Bottom - 1), Shadow);
  EXPECT_EQ(At(Right - 1, Bottom / 2), Shadow);
  EXPECT_EQ(At(5, 5), GetSysColor(COLOR_BTNFACE));
}

// The version the about box shows is the one both executables carry in their resources.
TEST(VersionResource, BothExecutablesCarryTheProjectVersion) {
  const DWORD Parts[] = {STAMPORA_VERSION_MAJOR, STAMPORA_VERSION_MINOR, STAMPORA_VERSION_PATCH};
  for (const char* Program : {STAMPORA_WINDOW_PROGRAM, STAMPORA_CLI_PROGRAM}) {
    DWORD Ignored = 0;
    std::vector<char> Info(GetFileVersionInfoSizeA(Program, &Ignored));
    ASSERT_FALSE(Info.empty()) << Program;
    ASSERT_TRUE(GetFileVersionInfoA(Program, 0, static_cast<DWORD>(Info.size()), Info.data()));
    VS_FIXEDFILEINFO* Fixed = nullptr;
    UINT Size = 0;
    ASSERT_TRUE(VerQueryValueA(Info.data(), "\\", reinterpret_cast<void**>(&Fixed), &Size));
    EXPECT_EQ(Fixed->dwFileVersionMS, (Parts[0] << 16) | Parts[1]) << Program;
    EXPECT_EQ(Fixed->dwFileVersionLS, Parts[2] << 16) << Program;
    EXPECT_EQ(Fixed->dwProductVersionMS, Fixed->dwFileVersionMS) << Program;
    char* Text = nullptr;
    ASSERT_TRUE(
        VerQueryValueA(Info.data(), "\\StringFileInfo\\040904E4\\FileVersion", reinterpret_cast<void**>(&Text), &Size));
    EXPECT_STREQ(Text, STAMPORA_VERSION) << Program;

    // The manifest names the same version.
    const HMODULE Module = LoadLibraryExA(Program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(Module, nullptr) << Program;
    const HRSRC Found = FindResourceA(Module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(Found, nullptr) << Program;
    const std::string Manifest(static_cast<const char*>(LockResource(LoadResource(Module, Found))),
                               SizeofResource(Module, Found));
    EXPECT_NE(Manifest.find("version=\"" STAMPORA_VERSION ".0\" processorArchitecture"), std::string::npos) << Program;
    FreeLibrary(Module);
  }
}

// Both programs say in their PE header that they take addresses above 2 GiB.
TEST(ProgramImage, BothExecutablesAreLargeAddressAware) {
  for (const char* Program : {STAMPORA_WINDOW_PROGRAM, STAMPORA_CLI_PROGRAM}) {
    const TBytes Image = ReadBytes(Program);
    ASSERT_GT(Image.size(), 0x40u) << Program;
    const size_t Pe = Image[0x3C] | Image[0x3D] << 8 | Image[0x3E] << 16 | static_cast<size_t>(Image[0x3F]) << 24;
    ASSERT_LT(Pe + 24, Image.size()) << Program;
    ASSERT_EQ(std::string(Image.begin() + Pe, Image.begin() + Pe + 4), std::string("PE\0\0", 4)) << Program;
    // IMAGE_FILE_HEADER follows the signature; Characteristics is its last field.
    const unsigned Characteristics = Image[Pe + 4 + 18] | Image[Pe + 4 + 19] << 8;
    EXPECT_TRUE(Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE) << Program;
  }
}

}  // namespace
