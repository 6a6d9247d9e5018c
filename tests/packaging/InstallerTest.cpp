// What the Windows installer leaves on a machine, looked at as Windows and Explorer see it:
// run by packaging/installer-test.sh after each install, upgrade and uninstall, in a prefix
// where nothing else installed Stampora.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/ZipBasedFormats.h"
#include "platform/WideText.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

const std::string UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string OpenWithKey = "Applications\\Stampora.exe";
const std::string SettingsKey = "Software\\Brenvik\\Stampora";

// "jar" gives SystemFileAssociations\.jar\shell\Stampora.Touch. Verbs under SystemFileAssociations
// show whichever program is the default for the extension.
std::string VerbKey(std::string_view Extension) {
  return "SystemFileAssociations\\." + std::string(Extension) + "\\shell\\Stampora.Touch";
}

// A key that exists but cannot be opened for reading counts as missing too.
bool KeyExists(HKEY Root, const std::string& Path) {
  HKEY Key = nullptr;
  if (RegOpenKeyExW(Root, WideFromUtf8(Path).c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  RegCloseKey(Key);
  return true;
}

// An empty Name reads the key's default value. The result is nullopt when the value is missing, is
// no string or does not fit the buffer, so callers can tell a missing value from an empty one.
std::optional<std::string> StringValue(HKEY Root, const std::string& Path, const std::string& Name = "") {
  wchar_t Text[2048];
  DWORD Size = sizeof Text;
  if (RegGetValueW(Root, WideFromUtf8(Path).c_str(), Name.empty() ? nullptr : WideFromUtf8(Name).c_str(), RRF_RT_REG_SZ,
                   nullptr, Text, &Size) != ERROR_SUCCESS)
    return std::nullopt;
  return Utf8FromWide(Text);
}

// The names of a key's sub-keys (Values false) or of its values (Values true).
std::vector<std::string> NamesIn(HKEY Root, const std::string& Path, bool Values) {
  std::vector<std::string> Names;
  HKEY Key = nullptr;
  if (RegOpenKeyExW(Root, WideFromUtf8(Path).c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return Names;
  // The index rises until a call fails, which is how the registry reports that there are no more
  // names.
  for (DWORD Index = 0;; ++Index) {
    wchar_t Name[256];
    // The call overwrites Length with the length of the name it returns, so it has to be set to
    // the buffer's size again for each name.
    DWORD Length = 256;
    const LONG Status = Values ? RegEnumValueW(Key, Index, Name, &Length, nullptr, nullptr, nullptr, nullptr)
                               : RegEnumKeyExW(Key, Index, Name, &Length, nullptr, nullptr, nullptr, nullptr);
    if (Status != ERROR_SUCCESS) break;
    Names.push_back(Utf8FromWide(Name));
  }
  RegCloseKey(Key);
  return Names;
}

// "Apps & features" entries named Stampora, per machine and per user: their keys' paths.
std::vector<std::pair<HKEY, std::string>> StamporaEntries() {
  // An entry without a DisplayName gives nullopt, which never equals "Stampora", so it is passed
  // over.
  std::vector<std::pair<HKEY, std::string>> Entries;
  for (const HKEY Root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
    for (const std::string& Name : NamesIn(Root, UninstallKey, false))
      if (StringValue(Root, UninstallKey + "\\" + Name, "DisplayName") == "Stampora")
        Entries.emplace_back(Root, UninstallKey + "\\" + Name);
  return Entries;
}

std::string KnownFolder(int Folder) {
  // Starts out empty so that a folder the system cannot name comes back as an empty string.
  wchar_t Path[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, Folder, nullptr, SHGFP_TYPE_CURRENT, Path);
  return Utf8FromWide(Path);
}

// Where a per-user and a per-machine install put the shortcut and the programs.
std::vector<std::string> ShortcutPlaces() {
  return {KnownFolder(CSIDL_PROGRAMS) + "\\Stampora.lnk", KnownFolder(CSIDL_COMMON_PROGRAMS) + "\\Stampora.lnk"};
}
std::vector<std::string> ProgramFolders() {
  return {KnownFolder(CSIDL_PROGRAM_FILES) + "\\Stampora", KnownFolder(CSIDL_LOCAL_APPDATA) + "\\Programs\\Stampora"};
}

bool Exists(const std::string& Path) {
  // Folders count as well as files, since both have attributes.
  return GetFileAttributesW(WideFromUtf8(Path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The program a shortcut starts, as the shell reads it.
std::string ShortcutTarget(const std::string& Link) {
  // Stays empty when any of the steps below fails. The two interfaces are released before
  // CoUninitialize, as COM requires.
  std::string Target;
  CoInitialize(nullptr);
  IShellLinkW* Shell = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&Shell)))) {
    IPersistFile* File = nullptr;
    if (SUCCEEDED(Shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&File)))) {
      wchar_t Path[MAX_PATH] = L"";
      // The link object starts blank: GetPath has a target to give only after Load has read the
      // .lnk file.
      if (SUCCEEDED(File->Load(WideFromUtf8(Link).c_str(), STGM_READ)) &&
          SUCCEEDED(Shell->GetPath(Path, MAX_PATH, nullptr, 0)))
        Target = Utf8FromWide(Path);
      File->Release();
    }
    Shell->Release();
  }
  CoUninitialize();
  return Target;
}

// The installed window program, as "Open with" starts it.
std::string InstalledWindowProgram() {
  // The program is the text between the first two quotes. For "C:\P\Stampora.exe" "%1" the closing
  // quote is at 18, so 17 characters from position 1 are taken. A command that is missing or does
  // not begin with a quote gives an empty string.
  const std::string Command = StringValue(HKEY_CLASSES_ROOT, OpenWithKey + "\\shell\\open\\command").value_or("");
  const size_t End = Command.find('"', 1);
  return Command.starts_with('"') && End != std::string::npos ? Command.substr(1, End - 1) : "";
}

// Windows paths do not differ by case, so both sides of a comparison go through this first.
std::string Lower(std::string Text) {
  CharLowerBuffA(Text.data(), static_cast<DWORD>(Text.size()));
  return Text;
}

// Carries the search into the EnumWindows callback and its result back out; a set Found also ends
// the search.
struct TWindowSearch {
  DWORD Process;
  std::string Caption;
  HWND Found = nullptr;
};

// Returning FALSE stops EnumWindows, so the first window that matches process, visibility and
// caption is kept.
BOOL CALLBACK TakeIfSought(HWND Window, LPARAM Data) {
  auto& Search = *reinterpret_cast<TWindowSearch*>(Data);
  DWORD Owner = 0;
  GetWindowThreadProcessId(Window, &Owner);
  wchar_t Text[512] = L"";
  GetWindowTextW(Window, Text, 512);
  if (Owner == Search.Process && IsWindowVisible(Window) && Utf8FromWide(Text) == Search.Caption) Search.Found = Window;
  return !Search.Found;
}

// The visible top-level window of Process whose caption is Caption, waited for.
HWND WindowOf(DWORD Process, const std::string& Caption) {
  TWindowSearch Search{Process, Caption};
  // At most 300 tries with 100 ms between them, so about 30 seconds for the program to start;
  // after that the result is null.
  for (int Try = 0; Try < 300 && !Search.Found; ++Try) {
    EnumWindows(TakeIfSought, reinterpret_cast<LPARAM>(&Search));
    if (!Search.Found) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Search.Found;
}

// The entries of the user's PATH, as the installer leaves it in the registry.
std::vector<std::string> UserPath() {
  // RRF_NOEXPAND leaves entries such as %USERPROFILE%\bin as they are written. A user without a
  // PATH value gets no entries.
  wchar_t Text[4096] = L"";
  DWORD Size = sizeof Text;
  RegGetValueW(HKEY_CURRENT_USER, L"Environment", L"PATH", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
               Text, &Size);
  std::vector<std::string> Entries;
  const std::string Path = Utf8FromWide(Text);
  // Splits at semicolons and skips empty parts: in "C:\A;;D:\B" the ends are 4, 5 and 10, which
  // gives "c:\a", nothing and "d:\b". The last step sets Start to 11, past the size, and ends the
  // loop.
  for (size_t Start = 0; Start <= Path.size();) {
    const size_t End = std::min(Path.find(';', Start), Path.size());
    if (End > Start) Entries.push_back(Lower(Path.substr(Start, End - Start)));
    Start = End + 1;
  }
  return Entries;
}

// Entries are already in lower case, so only Folder is folded here. One trailing backslash on an
// entry makes no difference.
bool OnUserPath(std::string Folder) {
  Folder = Lower(Folder);
  for (const std::string& Entry : UserPath())
    if (Entry == Folder || Entry == Folder + "\\") return true;
  return false;
}

// An unset variable gives "" instead of a null pointer, so the version comparison fails with a
// message and does not read through null.
const char* ExpectedVersion() {
  const char* Version = std::getenv("STAMPORA_EXPECTED_VERSION");
  return Version ? Version : "";
}

}  // namespace

TEST(Installed, OneEntryInAppsAndFeaturesWithNameVersionAndPublisher) {
  const auto Entries = StamporaEntries();
  // Has to stop the test on failure, because front() needs an entry.
  ASSERT_EQ(Entries.size(), 1u) << "an upgrade replaces the older entry";
  const auto& [Root, Path] = Entries.front();
  EXPECT_EQ(StringValue(Root, Path, "DisplayVersion"), ExpectedVersion());
  EXPECT_EQ(StringValue(Root, Path, "Publisher"), "Brenvik");
  // MsiExec.exe is the Windows Installer's program, so the uninstall goes through it.
  EXPECT_NE(StringValue(Root, Path, "UninstallString").value_or("").find("MsiExec.exe"), std::string::npos);
}

TEST(Installed, ProgramsAndDocumentsInOneFolderAndAShortcutToTheWindow) {
  const std::string Window = InstalledWindowProgram();
  ASSERT_FALSE(Window.empty()) << "no command under HKCR\\" << OpenWithKey;
  // The folder is taken from the registered command, and the rest of the test is checked against
  // it, so a per-user and a per-machine install both pass.
  const std::string Folder = Window.substr(0, Window.rfind('\\'));
  EXPECT_EQ(Window, Folder + "\\Stampora.exe");
  bool InAKnownPlace = false;
  for (const std::string& Place : ProgramFolders()) InAKnownPlace |= Lower(Place) == Lower(Folder);
  EXPECT_TRUE(InAKnownPlace) << Folder;
  for (const char* File : {"Stampora.exe", "stampora-cli.exe", "README.txt", "LICENSE", "THIRD-PARTY-NOTICES.txt"})
    EXPECT_TRUE(Exists(Folder + "\\" + File)) << File;

  std::vector<std::string> Shortcuts;
  for (const std::string& Place : ShortcutPlaces())
    if (Exists(Place)) Shortcuts.push_back(Place);
  // Both places are looked at, so an upgrade that left a second shortcut behind fails here.
  ASSERT_EQ(Shortcuts.size(), 1u) << "one Start menu shortcut";
  EXPECT_EQ(Lower(ShortcutTarget(Shortcuts.front())), Lower(Window));
}

TEST(Installed, EveryZipBasedKindHasTheVerbAndListsStamporaInOpenWith) {
  // Each verb starts the window as "Open with" does, with the archive as its argument.
  const auto Command = StringValue(HKEY_CLASSES_ROOT, OpenWithKey + "\\shell\\open\\command");
  // Without this check a missing command would equal a missing verb command below, as nullopt
  // equals nullopt.
  ASSERT_TRUE(Command);
  for (const std::string_view Extension : ZipBasedExtensions()) {
    const std::string Key = VerbKey(Extension);
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, Key), "Touch with Stampora") << Key;
    EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, Key + "\\command"), Command) << Key;
    std::string Type = ".";
    Type += Extension;
    // Supported types are value names with their dot, such as ".jar"; only their presence matters.
    EXPECT_TRUE(StringValue(HKEY_CLASSES_ROOT, OpenWithKey + "\\SupportedTypes", Type)) << Type;
  }
  // The loop finds missing types, and the equal count rules out extra ones.
  EXPECT_EQ(NamesIn(HKEY_CLASSES_ROOT, OpenWithKey + "\\SupportedTypes", true).size(), ZipBasedExtensions().size());
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, OpenWithKey, "FriendlyAppName"), "Stampora");
}

TEST(Installed, TheCommandLineListsAnArchive) {
  const std::string Window = InstalledWindowProgram();
  const std::string Cli = Window.substr(0, Window.rfind('\\')) + "\\stampora-cli.exe";
  const TProgramRun Run = RunProgram(Cli, {"list", FixturePath("infozip.zip")});
  EXPECT_EQ(Run.ExitStatus, 0) << Run.Err;
  EXPECT_NE(Run.Out.find("readme.txt"), std::string::npos) << Run.Out;
  EXPECT_NE(Run.Out.find("a-rather-long-file-name.html"), std::string::npos) << Run.Out;
}

TEST(Installed, TheCommandLineIsOnPathOnlyWhenAskedFor) {
  const std::string Window = InstalledWindowProgram();
  const char* Asked = std::getenv("STAMPORA_EXPECTED_ON_PATH");
  // Compares two truths, so it fails both when PATH lacks a folder that was asked for and when it
  // has one nobody asked for. An unset variable means not asked.
  EXPECT_EQ(OnUserPath(Window.substr(0, Window.rfind('\\'))), Asked && std::string(Asked) == "1")
      << "ADDTOPATH=1 asks for it";
}

TEST(Installed, TheVerbOpensTheArchiveInTheWindow) {
  // A ZIP-based kind other than .zip, named as Explorer names it: a long path with spaces.
  TTempDir Dir;
  const std::string Archive = Dir.Write("Release build 1.jar", ReadBytes(FixturePath("infozip.zip")));
  std::string Command = StringValue(HKEY_CLASSES_ROOT, VerbKey("jar") + "\\command").value_or("");
  // Puts the path where Explorer would. A command with no quotes around %1 would break it at its
  // spaces, and the window would not get the caption looked for below.
  const size_t Placeholder = Command.find("%1");
  ASSERT_NE(Placeholder, std::string::npos) << Command;
  Command.replace(Placeholder, 2, Archive);

  // CreateProcessW may write into its command line, so it gets a buffer of its own. With no
  // program name passed, the program is taken from the start of this line.
  std::wstring Line = WideFromUtf8(Command);
  STARTUPINFOW Startup{sizeof Startup};
  PROCESS_INFORMATION Process{};
  ASSERT_TRUE(CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup, &Process))
      << Command << ": " << GetLastError();
  const HWND Window = WindowOf(Process.dwProcessId, "Release build 1.jar - Stampora");
  EXPECT_TRUE(Window) << "no window named after the archive from " << Command;
  // Asks the program to close as a user would, because it saves its settings on the way out;
  // ending the process would skip that. One still running after 20 seconds is ended, so that the
  // test cannot hang.
  if (Window) PostMessageW(Window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(Process.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(Process.hProcess, 1);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  // Closing saved its placement: the settings an uninstall must keep.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, SettingsKey + "\\Main"));
}

// Looks in the per-user and the per-machine places alike, since nothing is left to tell which kind
// of install it was.
TEST(Uninstalled, NothingTheInstallerMadeIsLeft) {
  EXPECT_TRUE(StamporaEntries().empty());
  for (const std::string& Folder : ProgramFolders()) EXPECT_FALSE(Exists(Folder)) << Folder;
  for (const std::string& Shortcut : ShortcutPlaces()) EXPECT_FALSE(Exists(Shortcut)) << Shortcut;
  for (const std::string& Folder : ProgramFolders()) EXPECT_FALSE(OnUserPath(Folder)) << Folder;
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, OpenWithKey));
  for (const std::string_view Extension : ZipBasedExtensions())
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, VerbKey(Extension))) << Extension;
}

// Needs a window to have been opened and closed before under the same user, as the test of the
// verb does; otherwise there are no settings to keep.
TEST(Uninstalled, TheUsersSettingsAreKept) { EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, SettingsKey + "\\Main")); }

// Looks for the whole settings key, not only for its Main part.
TEST(Forgotten, AnUninstallAskedToForgetTheSettingsRemovesThem) {
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SettingsKey));
}
