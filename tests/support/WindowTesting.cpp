/*
 * Drives real windows from a test: it sends keys and file drops, reads texts and the clipboard,
 * saves pictures and closes dialogs. A modal dialog holds up its caller, so TBoxWatcher and
 * TDialogAnswer must exist before it opens; their thread hooks notice its activation, and a posted
 * message or a timer then answers it from its own message loop. Those callbacks receive no object
 * and reach their state through Seen and Self, so only one object of each kind can work at a time.
 * Posted tasks likewise run from whichever loop dispatches messages on their window's thread.
 */
#include "tests/support/WindowTesting.h"

#include <dlgs.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/WideText.h"

namespace {
constexpr char SettingsPath[] = "Software\\Brenvik\\Stampora";
}

// Returns once the queue is empty, without waiting for more. WM_QUIT is removed and dropped, so
// messages behind it are still handled; a message for which Keys returns true goes no further.
void PumpMessages(const std::function<bool(MSG&)>& Keys) {
  MSG Message;
  while (PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE)) {
    if (Message.message == WM_QUIT) continue;
    if (Keys && Keys(Message)) continue;
    TranslateMessage(&Message);
    DispatchMessageA(&Message);
  }
}

// Presses in the given order and releases in reverse, so a modifier listed first stays down around
// the rest: {VK_CONTROL, 'A'} gives Ctrl down, A down, A up, Ctrl up.
void PressKeys(const std::vector<WORD>& Keys) {
  std::vector<INPUT> Strokes;
  for (const WORD Key : Keys) Strokes.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = Key}});
  for (auto Key = Keys.rbegin(); Key != Keys.rend(); ++Key)
    Strokes.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = *Key, .dwFlags = KEYEVENTF_KEYUP}});
  // One call for all strokes keeps other keyboard input from falling between them.
  SendInput(static_cast<UINT>(Strokes.size()), Strokes.data(), sizeof(INPUT));
}

void DeleteSettings() { RegDeleteTreeA(HKEY_CURRENT_USER, SettingsPath); }

bool KeyExists(const std::string& Path) {
  HKEY Key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  RegCloseKey(Key);
  return true;
}

// Creates the key when it is missing. When the key cannot be opened, nothing is written and the
// caller is not told.
static void WriteValue(const std::string& Path, const std::string& Name, DWORD Type, const void* Data, DWORD Size) {
  HKEY Key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &Key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExA(Key, Name.c_str(), 0, Type, static_cast<const BYTE*>(Data), Size);
  RegCloseKey(Key);
}

void WriteSettingString(const std::string& Path, const std::string& Name, const std::string& Value) {
  // The size of a REG_SZ value counts its closing null, hence the one added.
  WriteValue(Path, Name, REG_SZ, Value.c_str(), static_cast<DWORD>(Value.size() + 1));
}

void WriteSettingDword(const std::string& Path, const std::string& Name, DWORD Value) {
  WriteValue(Path, Name, REG_DWORD, &Value, sizeof(Value));
}

// Lays out a DROPFILES header followed by the names, each closed by a null, and one more null for
// the end of the list: "a" and "bc" take 6 wide characters, 12 bytes. The caller owns the block
// until a drop handler frees it.
HGLOBAL BuildDrop(const std::vector<std::string>& Files, POINT Point) {
  std::wstring Names;
  for (const std::string& File : Files) Names += WideFromUtf8(File) + L'\0';
  Names += L'\0';
  // An empty list still holds an (empty) first name and its end.
  if (Files.empty()) Names += L'\0';
  const size_t Size = Names.size() * sizeof(wchar_t);
  const HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + Size);
  auto* Header = static_cast<DROPFILES*>(GlobalLock(Memory));
  Header->pFiles = sizeof(DROPFILES);
  Header->pt = Point;
  Header->fNC = FALSE;
  Header->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(Header) + sizeof(DROPFILES), Names.data(), Size);
  GlobalUnlock(Memory);
  return Memory;
}

// GlobalSize gives 0 for a handle that is no longer valid; a live block from BuildDrop holds at
// least its header, so it cannot give 0.
bool DropReleased(HGLOBAL Drop) { return GlobalSize(Drop) == 0; }

bool DropOnto(HWND Target, const std::vector<std::string>& Files, POINT Point) {
  const HGLOBAL Drop = BuildDrop(Files, Point);
  // Sent, not posted, so the target has finished with the drop before the check below.
  SendMessageA(Target, WM_DROPFILES, reinterpret_cast<WPARAM>(Drop), 0);
  const bool Released = DropReleased(Drop);
  // A handler that left the block alone leaves its ownership here.
  if (!Released) GlobalFree(Drop);
  return Released;
}

std::optional<std::string> ClipboardText() {
  std::optional<std::string> Text;
  if (!OpenClipboard(nullptr)) return Text;
  if (const HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
    const auto* Characters = static_cast<const wchar_t*>(GlobalLock(Data));
    // The block may be larger than its text, so the text ends at the first null; without one,
    // nothing is returned. The block stays the clipboard's and is unlocked, not freed.
    const std::wstring_view All(Characters, GlobalSize(Data) / sizeof(wchar_t));
    if (const size_t End = All.find(L'\0'); End != All.npos) Text = Utf8FromWide(All.substr(0, End));
    GlobalUnlock(Data);
  }
  CloseClipboard();
  return Text;
}

std::string TextOf(HWND Window) {
  // Longer texts are cut to 1023 characters and the null.
  wchar_t Text[1024] = L"";
  GetWindowTextW(Window, Text, static_cast<int>(std::size(Text)));
  return Utf8FromWide(Text);
}

namespace {

// Filled by the hook and emptied when a watcher is made, so it still holds the last watcher's
// boxes after that watcher is gone.
std::vector<TSeenBox> Seen;

std::string ClassOf(HWND Window) {
  char Name[64] = "";
  GetClassNameA(Window, Name, sizeof(Name));
  return Name;
}

// Takes everything while the box is still open, since its windows are gone once it is answered. If
// several static controls have text, the last one stands.
TSeenBox Read(HWND Box) {
  TSeenBox Result;
  Result.Caption = TextOf(Box);
  Result.Owner = GetWindow(Box, GW_OWNER);
  Result.Cursor = GetCursor();
  for (HWND Child = GetWindow(Box, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT)) {
    const std::string Class = ClassOf(Child);
    const LONG Style = GetWindowLongA(Child, GWL_STYLE);
    if (Class == "Button") {
      Result.Buttons.push_back(TextOf(Child));
    } else if (Class == "Static" && (Style & SS_TYPEMASK) == SS_ICON) {
      // The system's own icons are shared, so loading the same one again gives the same handle and
      // comparing handles is enough.
      Result.StopIcon = reinterpret_cast<HICON>(SendMessageA(Child, STM_GETICON, 0, 0)) == LoadIconW(nullptr, IDI_HAND);
    } else if (Class == "Static" && !TextOf(Child).empty()) {
      Result.Text = TextOf(Child);
    }
  }
  return Result;
}

LRESULT CALLBACK WatchBoxes(int Code, WPARAM WParam, LPARAM LParam) {
  const HWND Window = reinterpret_cast<HWND>(WParam);
  if (Code == HCBT_ACTIVATE && ClassOf(Window) == "#32770") {
    Seen.push_back(Read(Window));
    // Posted, so that the box finishes its activation first and takes the OK in its own loop.
    PostMessageA(Window, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

TBoxWatcher::TBoxWatcher() {
  Seen.clear();
  Hook = SetWindowsHookExA(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
}

TBoxWatcher::~TBoxWatcher() { UnhookWindowsHookEx(Hook); }

const std::vector<TSeenBox>& TBoxWatcher::Boxes() const { return Seen; }

bool SaveScreenshot(HWND Window, const std::string& FileName) {
  // Paints at once, without waiting for the message loop, so the copy shows the current state.
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT Area;
  GetWindowRect(Window, &Area);
  const int Width = Area.right - Area.left, Height = Area.bottom - Area.top;
  // The window's own pixels, its frame and children included.
  const HDC Screen = GetWindowDC(Window);
  const HDC Memory = CreateCompatibleDC(Screen);
  BITMAPINFO Info{};
  // A positive height stores the rows from the bottom up, as a bitmap file does, so the bits can
  // be written unchanged.
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, Height, 1, 24, BI_RGB};
  void* Bits = nullptr;
  const HBITMAP Picture = CreateDIBSection(Screen, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  const HGDIOBJ Old = SelectObject(Memory, Picture);
  const bool Copied = BitBlt(Memory, 0, 0, Width, Height, Screen, 0, 0, SRCCOPY);
  // GDI may batch its drawing; the copy must be complete before Bits is read directly.
  GdiFlush();
  // Each row is padded to a multiple of 4 bytes: 101 pixels take 303 bytes and fill 304.
  const DWORD Stride = (Width * 3 + 3) & ~3u, Size = Stride * Height;
  const DWORD Offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  const BITMAPFILEHEADER File{0x4D42, Offset + Size, 0, 0, Offset};
  std::ofstream Out(FileName, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(&File), sizeof(File));
  Out.write(reinterpret_cast<const char*>(&Info.bmiHeader), sizeof(Info.bmiHeader));
  Out.write(static_cast<const char*>(Bits), Size);
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(Memory, Old);
  DeleteObject(Picture);
  DeleteDC(Memory);
  ReleaseDC(Window, Screen);
  return Copied && Out.good();
}

TDialogAnswer::TDialogAnswer(std::string FileName) : TDialogAnswer(std::vector<std::string>{std::move(FileName)}) {}

// Each step is a file name to enter and confirm, or an empty string to cancel.
TDialogAnswer::TDialogAnswer(std::vector<std::string> Steps) : Steps(std::move(Steps)) {
  Self = this;
  Hook = SetWindowsHookExA(WH_CBT, Activated, nullptr, GetCurrentThreadId());
}

TDialogAnswer::~TDialogAnswer() { UnhookWindowsHookEx(Hook); }

LRESULT CALLBACK TDialogAnswer::Activated(int Code, WPARAM WParam, LPARAM LParam) {
  const HWND Dialog = reinterpret_cast<HWND>(WParam);
  // Only the first dialog is taken; one opened on top of it, such as a question, leaves Dialog as
  // it is.
  if (Code == HCBT_ACTIVATE && ClassOf(Dialog) == "#32770" && !Self->Dialog) {
    Self->Dialog = Dialog;
    // The answer waits for a timer, so the dialog can finish setting itself up before its controls
    // are read.
    SetTimer(nullptr, 0, 0, Answer);
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

void CALLBACK TDialogAnswer::Answer(HWND, UINT, UINT_PTR Timer, DWORD) {
  // Timers repeat; stopping this one makes each SetTimer stand for exactly one step.
  KillTimer(nullptr, Timer);
  const HWND Dialog = Self->Dialog;
  Self->Title = TextOf(Dialog);
  const HWND Filters = GetDlgItem(Dialog, cmb1);
  Self->Filter = TextOf(Filters);
  for (LRESULT I = 0; I < SendMessageA(Filters, CB_GETCOUNT, 0, 0); ++I) {
    std::string Text(SendMessageA(Filters, CB_GETLBTEXTLEN, I, 0), '\0');
    SendMessageA(Filters, CB_GETLBTEXT, I, reinterpret_cast<LPARAM>(Text.data()));
    // The reported length may exceed the text, so the copy stops at the first null.
    Self->Filters.push_back(Text.c_str());
  }
  Self->ReadOnlyShown = IsWindowVisible(GetDlgItem(Dialog, chx1));
  const std::string& FileName = Self->Steps[Self->Step++];
  if (FileName.empty()) {
    PostMessageA(Dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    SetDlgItemTextA(Dialog, cmb13, FileName.c_str());
    PostMessageA(Dialog, WM_COMMAND, IDOK, 0);
    // A timer's turn comes once the dialog has dealt with the OK.
    if (Self->Step < Self->Steps.size()) SetTimer(nullptr, 0, 0, Answer);
  }
}

// These settings belong to the user and outlast the process, so each old value is saved before it
// is replaced.
TRegionalSettings::TRegionalSettings(const std::vector<std::pair<LCTYPE, std::string>>& Values) {
  for (const auto& [Type, Value] : Values) {
    char Old[100] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, Type, Old, sizeof Old);
    Saved.emplace_back(Type, Old);
    SetLocaleInfoA(LOCALE_USER_DEFAULT, Type, Value.c_str());
  }
}

TRegionalSettings::~TRegionalSettings() {
  // Backwards, so that a type listed twice ends with the value it had before the first change.
  for (auto It = Saved.rbegin(); It != Saved.rend(); ++It)
    SetLocaleInfoA(LOCALE_USER_DEFAULT, It->first, It->second.c_str());
}

// With these values 1234567.5 reads 1.234.567,5: the grouping "3;0" repeats groups of three
// digits.
std::vector<std::pair<LCTYPE, std::string>> GermanStyle() {
  return {{LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {LOCALE_STIMEFORMAT, "HH:mm:ss"},
          {LOCALE_SSHORTTIME, "HH:mm"},      {LOCALE_SDECIMAL, ","},
          {LOCALE_STHOUSAND, "."},           {LOCALE_SGROUPING, "3;0"}};
}

namespace {

constexpr UINT WM_RUNTASK = WM_APP + 1;

LRESULT CALLBACK RunTasks(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message != WM_RUNTASK) return DefWindowProcA(Window, Message, WParam, LParam);
  // Takes over the function PostTask allocated and frees it after the run.
  const std::unique_ptr<std::function<void()>> Task(reinterpret_cast<std::function<void()>*>(LParam));
  (*Task)();
  return 0;
}

// Made once, at the first call, and owned by that call's thread, whose message loop runs all
// tasks. As a message-only window it is never visible.
HWND TaskWindow() {
  static const HWND Window = [] {
    WNDCLASSA Class{};
    Class.lpfnWndProc = RunTasks;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.lpszClassName = "StamporaTestTasks";
    RegisterClassA(&Class);
    return CreateWindowA(Class.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Class.hInstance, nullptr);
  }();
  return Window;
}

}  // namespace

void PostTask(std::function<void()> Task) {
  PostMessageA(TaskWindow(), WM_RUNTASK, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(Task))));
}

// Each round posts the next behind the messages already waiting, giving those their turn. With
// Rounds 2, two messages only pass the task on and the third runs it.
static void PostTaskAfter(int Rounds, std::function<void()> Task) {
  PostTask([Rounds, Task = std::move(Task)]() mutable {
    if (Rounds == 0) Task();
    else PostTaskAfter(Rounds - 1, std::move(Task));
  });
}

void PostTaskLater(std::function<void()> Task) { PostTaskAfter(8, std::move(Task)); }
