#pragma once
// What the window tests need to act as a user and to look at the result.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs the messages already waiting, as the message loop would; a quit request posted by
// a main window that closed is taken out of the way. Keys, when given, sees each message
// first, as the program's loop lets its window do (TfrmMain::TranslateKeys).
void PumpMessages(const std::function<bool(MSG&)>& Keys = nullptr);

// Presses the keys in order and releases them the other way round, as the keyboard does
// (Ctrl+O is {VK_CONTROL, 'O'}): the system queues them for the focused window.
void PressKeys(const std::vector<WORD>& Keys);

// HKEY_CURRENT_USER\Software\Brenvik\Stampora, removed with all it holds: before a test
// for a known start, after it to leave nothing behind.
void DeleteSettings();
bool KeyExists(const std::string& Path);
// REG_SZ and REG_DWORD values, written the way another program would.
void WriteSettingString(const std::string& Path, const std::string& Name, const std::string& Value);
void WriteSettingDword(const std::string& Path, const std::string& Name, DWORD Value);

// An HDROP as the shell hands it over: a DROPFILES header in movable global memory with
// the UTF-16 names after it, each zero-terminated, the list ended by one more zero.
HGLOBAL BuildDrop(const std::vector<std::string>& Files, POINT Point);
// A drop that was released (DragFinish) no longer has memory behind it.
bool DropReleased(HGLOBAL Drop);
// Sends WM_DROPFILES as the shell does; true when the drop was released by the window.
bool DropOnto(HWND Target, const std::vector<std::string>& Files, POINT Point = {5, 7});

// A system message box as it came up: read when it activates, then closed with OK.
struct TSeenBox {
  std::string Caption, Text;
  HWND Owner = nullptr;
  bool StopIcon = false;             // the system's error icon
  std::vector<std::string> Buttons;  // their captions
  HCURSOR Cursor = nullptr;          // the cursor on screen while it was up
};

// Watches the message boxes of this thread while it lives.
class TBoxWatcher {
public:
  TBoxWatcher();
  ~TBoxWatcher();
  TBoxWatcher(const TBoxWatcher&) = delete;
  TBoxWatcher& operator=(const TBoxWatcher&) = delete;
  const std::vector<TSeenBox>& Boxes() const;

private:
  HHOOK Hook = nullptr;
};

// The text on the clipboard as CF_UNICODETEXT, in UTF-8, up to its terminating zero; none
// without the zero.
std::optional<std::string> ClipboardText();

// The text of a window, as GetWindowTextW gives it, in UTF-8.
std::string TextOf(HWND Window);
// The client area of Window saved as a 24-bit BMP file (for a look at the layout).
bool SaveScreenshot(HWND Window, const std::string& FileName);

// The file-open dialog, answered as a user would: a name typed into it and OK, or Cancel
// for an empty name. The hook sees it come up; a moment later, once it has filled its
// controls, it is read and answered from inside its own message loop.
class TDialogAnswer {
public:
  explicit TDialogAnswer(std::string FileName);
  // Names typed in turn, each with OK (a folder's name goes into that folder), until an
  // empty one cancels or the dialog closes.
  explicit TDialogAnswer(std::vector<std::string> Steps);
  ~TDialogAnswer();
  TDialogAnswer(const TDialogAnswer&) = delete;
  TDialogAnswer& operator=(const TDialogAnswer&) = delete;
  // What the dialog showed.
  std::string Title, Filter;
  // Every filter the dialog offers, in its order.
  std::vector<std::string> Filters;
  bool ReadOnlyShown = true;

private:
  static LRESULT CALLBACK Activated(int Code, WPARAM WParam, LPARAM LParam);
  static void CALLBACK Answer(HWND, UINT, UINT_PTR Timer, DWORD);
  static inline TDialogAnswer* Self = nullptr;
  std::vector<std::string> Steps;
  size_t Step = 0;
  HWND Dialog = nullptr;
  HHOOK Hook = nullptr;
};

// The user's regional settings changed for one test as the control panel changes them
// (SetLocaleInfo), and put back as they were afterwards.
class TRegionalSettings {
public:
  explicit TRegionalSettings(const std::vector<std::pair<LCTYPE, std::string>>& Values);
  ~TRegionalSettings();
  TRegionalSettings(const TRegionalSettings&) = delete;
  TRegionalSettings& operator=(const TRegionalSettings&) = delete;

private:
  std::vector<std::pair<LCTYPE, std::string>> Saved;
};

// A region that writes 31.12.1999 23:59 and 1.234.567.
std::vector<std::pair<LCTYPE, std::string>> GermanStyle();

// Runs Task from whichever message loop takes the message next: the way into a modal loop
// (a box, a menu) that the test started and that only a message can end.
void PostTask(std::function<void()> Task);
// Runs Task after the messages now waiting and a few rounds of those they post in turn (a
// key's WM_CHAR): the last resort that ends a modal loop a test's keys failed to end.
void PostTaskLater(std::function<void()> Task);
