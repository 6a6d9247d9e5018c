// Names in several scripts through the window, the clipboard, the about box and the
// command line's console output, run once in each user locale the suite names
// (STAMPORA_TEST_LOCALE).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/WideText.h"
#include "tests/ui/ListingRows.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/sp_about.h"

namespace {

// Latin with and without accents, Greek, Cyrillic and Japanese, stored as UTF-8 (flag
// bit 11).
const std::vector<std::string> Names = {"zebra.txt",
                                        "caf\u00e9.txt",
                                        "cafe.txt",
                                        "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.txt",
                                        "\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430.txt",
                                        "\u0451\u0436.txt",
                                        "\u0435\u0436.txt",
                                        "\u65e5\u672c\u8a9e.txt",
                                        "apple.txt"};

TBytes ManyScripts() {
  TZipBuilder Builder;
  for (const std::string& Name : Names) Builder.Add({.Name = Name, .Data = BytesOf(Name), .Flags = 0x0800});
  return Builder.Build();
}

// The names in the order the user locale gives them, asked of the system directly.
std::vector<std::string> InLocaleOrder(std::vector<std::string> Texts) {
  std::stable_sort(Texts.begin(), Texts.end(), [](const std::string& A, const std::string& B) {
    const std::wstring WideA = WideFromUtf8(A), WideB = WideFromUtf8(B);
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, 0, WideA.c_str(), -1, WideB.c_str(), -1, nullptr, nullptr, 0) ==
           CSTR_LESS_THAN;
  });
  return Texts;
}

class UnicodeText : public TMainWindowTest {
protected:
  void SetUp() override {
    TMainWindowTest::SetUp();
    // The run is in the locale it was started for.
    wchar_t Locale[LOCALE_NAME_MAX_LENGTH] = L"";
    GetUserDefaultLocaleName(Locale, LOCALE_NAME_MAX_LENGTH);
    const char* Expected = std::getenv("STAMPORA_TEST_LOCALE");
    ASSERT_NE(Expected, nullptr);
    ASSERT_EQ(Utf8FromWide(Locale), Expected);
  }

  TfrmMain& StartWithManyScripts() {
    TfrmMain& W = Start();
    Archive = Dir.Write("scripts.zip", ManyScripts());
    EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
    WaitUntilIdle(W);
    return W;
  }
};

TEST_F(UnicodeText, NamesSortAsTheUserLocaleOrdersThem) {
  TfrmMain& W = StartWithManyScripts();
  std::vector<std::string> Shown;
  for (const TShownRow& Row : ShownRows(W.lviewFiles.Handle())) Shown.push_back(Row.Cells[0]);
  EXPECT_EQ(Shown, InLocaleOrder(Names));
  // Not by their bytes: the accented Latin name stands among the Latin ones, and every
  // Latin name before the Greek, the Cyrillic and the Japanese ones.
  const auto At = [&](const std::string& Name) { return std::find(Shown.begin(), Shown.end(), Name) - Shown.begin(); };
  EXPECT_LT(At("caf\u00e9.txt"), At("zebra.txt"));
  EXPECT_LT(At("zebra.txt"), At("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.txt"));
  EXPECT_LT(At("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.txt"),
            At("\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430.txt"));
  EXPECT_EQ(At("\u65e5\u672c\u8a9e.txt"), static_cast<long>(Names.size()) - 1);

  // The other way, the same order reversed.
  W.lviewFiles.ToggleSort(0);
  std::vector<std::string> Reversed;
  for (const TShownRow& Row : ShownRows(W.lviewFiles.Handle())) Reversed.push_back(Row.Cells[0]);
  EXPECT_EQ(Reversed, std::vector<std::string>(Shown.rbegin(), Shown.rend()));
}

TEST_F(UnicodeText, TypingAnAccentedStartFindsItsRow) {
  TfrmMain& W = StartWithManyScripts();
  LVFINDINFOW Find{};
  Find.flags = LVFI_PARTIAL | LVFI_WRAP;
  const std::wstring Start = WideFromUtf8("\u041a\u0438\u0440");
  Find.psz = Start.c_str();
  const int Row = static_cast<int>(
      SendMessageW(W.lviewFiles.Handle(), LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Find)));
  ASSERT_GE(Row, 0);
  EXPECT_EQ(W.lviewFiles.Caption(Row), "\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430.txt");
}

TEST_F(UnicodeText, CopyNamesPutsTheExactNamesOnTheClipboard) {
  TfrmMain& W = StartWithManyScripts();
  W.lviewFiles.SelectAll();
  W.CopyNames();
  std::string Expected;
  for (const std::string& Name : InLocaleOrder(Names)) Expected += Name + "\r\n";
  EXPECT_EQ(ClipboardText(), std::optional<std::string>(Expected));
}

TEST_F(UnicodeText, CaptionAndBoxesNameTheArchiveExactly) {
  TfrmMain& W = Start();
  const std::string Name = "\u0410\u0440\u0445\u0438\u0432 \u65e5\u672c.zip";
  Archive = Dir.Write(Name, ManyScripts());
  ASSERT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
  WaitUntilIdle(W);
  EXPECT_EQ(TextOf(W.Handle()), Name + " - Stampora");
  const std::string Missing = Dir.Path("\u00e9t\u00e9.zip");
  TBoxWatcher Boxes;
  W.LoadArchive(Missing);
  WaitUntilIdle(W);
  ASSERT_EQ(Boxes.Boxes().size(), 1u);
  EXPECT_EQ(Boxes.Boxes()[0].Text.rfind(Missing + "\n\n", 0), 0u) << Boxes.Boxes()[0].Text;
}

TEST_F(UnicodeText, AboutBoxShowsTheCopyrightSign) {
  TfrmMain& W = Start();
  TfrmAbout About;
  ASSERT_TRUE(About.Create(W.Handle()));
  EXPECT_EQ(About.lblCopyright.Caption(), "Copyright \u00a9 2026 Brenvik");
  EXPECT_EQ(TextOf(About.lblCopyright.Handle()), "Copyright \u00a9 2026 Brenvik");
}

// What a console of this process shows on its first lines, trailing blanks cut.
std::vector<std::string> ConsoleLines(HANDLE Console, int Count) {
  CONSOLE_SCREEN_BUFFER_INFO Info{};
  GetConsoleScreenBufferInfo(Console, &Info);
  std::vector<std::string> Lines;
  for (SHORT Y = 0; Y < Count; ++Y) {
    std::wstring Line(Info.dwSize.X, L' ');
    DWORD Read = 0;
    ReadConsoleOutputCharacterW(Console, Line.data(), Info.dwSize.X, {0, Y}, &Read);
    Line.resize(Read);
    Line.erase(Line.find_last_not_of(L' ') + 1);
    Lines.push_back(Utf8FromWide(Line));
  }
  return Lines;
}

TEST_F(UnicodeText, CommandLineListShowsTheNamesOnAConsole) {
  Archive = Dir.Write("scripts.zip", ManyScripts());
  // A console of our own, whose code page cannot hold the names: the program writes them
  // in UTF-16, so the code page does not matter.
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SetConsoleOutputCP(437);
  SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
  const HANDLE Console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &Inherit, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(Console, INVALID_HANDLE_VALUE);
  STARTUPINFOW Start{sizeof Start};
  Start.dwFlags = STARTF_USESTDHANDLES;
  Start.hStdInput = nullptr;
  Start.hStdOutput = Start.hStdError = Console;
  std::wstring Line = WideFromUtf8(std::string("\"") + STAMPORA_CLI_PROGRAM + "\" list \"" + Archive + "\"");
  PROCESS_INFORMATION Process{};
  ASSERT_TRUE(CreateProcessW(nullptr, Line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Start, &Process))
      << Utf8FromWide(Line) << ": " << GetLastError();
  WaitForSingleObject(Process.hProcess, 30000);
  DWORD Status = 1;
  GetExitCodeProcess(Process.hProcess, &Status);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  EXPECT_EQ(Status, 0u);
  std::string Shown;
  for (const std::string& Text : ConsoleLines(Console, 40)) Shown += Text + "\n";
  CloseHandle(Console);
  FreeConsole();
  for (const std::string& Name : Names) EXPECT_NE(Shown.find(Name), std::string::npos) << Name << " in:\n" << Shown;
}

}  // namespace
