#pragma once
// The real main window for one test, with no saved settings before or after it, and the
// user's ways of acting on its controls.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Calendar.h"
#include "platform/SystemTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"
#include "tests/support/WindowTesting.h"
#include "ui/sp_main.h"

// A click as the mouse gives it: a disabled button ignores it.
inline void Click(const TControl& Button) { SendMessageA(Button.Handle(), BM_CLICK, 0, 0); }

// A moment picked in a picker.
inline void SetPickerTime(const TDateTimePicker& Picker, const SYSTEMTIME& Time) {
  SendMessageA(Picker.Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&Time));
}

inline SYSTEMTIME At(WORD Year, WORD Month, WORD Day, WORD Hour, WORD Minute, WORD Second) {
  SYSTEMTIME Time{};
  Time.wYear = Year;
  Time.wMonth = Month;
  Time.wDay = Day;
  Time.wHour = Hour;
  Time.wMinute = Minute;
  Time.wSecond = Second;
  // The picker keeps a valid day of the week with the date.
  Time.wDayOfWeek = DateTimeToSystemTime(CalendarToDateTime({Year, Month, Day}))->wDayOfWeek;
  return Time;
}

// Runs the messages as the program's loop would until the window's work (a load, a touch,
// an undo, and the reload after them) is done and shown. Keys as for PumpMessages.
inline void WaitUntilIdle(const TfrmMain& W, const std::function<bool(MSG&)>& Keys = nullptr) {
  PumpMessages(Keys);
  while (W.Busy()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    PumpMessages(Keys);
  }
}

// Shown sorted by name: a.gif (docs\img\), b.bin, readme.txt.
inline TBytes ThreeEntries() {
  return TZipBuilder()
      .Add({.Name = "readme.txt", .Data = BytesOf("read me")})
      .Add({.Name = "docs/img/a.gif", .Data = BytesOf("GIF89a")})
      .Add({.Name = "b.bin", .Data = BytesOf("123")})
      .Build();
}

// The window made as small as a user can drag it; its minimum track size.
inline MINMAXINFO ShrinkToMinimum(const TfrmMain& W) {
  MINMAXINFO Info{};
  SendMessageA(W.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
  SetWindowPos(W.Handle(), nullptr, 0, 0, Info.ptMinTrackSize.x, Info.ptMinTrackSize.y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  return Info;
}

// Whole rows the list shows below its header.
inline int RowsPerPage(const TfrmMain& W) {
  return static_cast<int>(SendMessageA(W.lviewFiles.Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
}

class TMainWindowTest : public ::testing::Test {
protected:
  void SetUp() override { DeleteSettings(); }
  void TearDown() override {
    Form.reset();
    PumpMessages();
    DeleteSettings();
  }

  // Built, shown as the program shows it, and its first messages handled.
  TfrmMain& Start(std::vector<std::string> Arguments = {}) {
    Form = std::make_unique<TfrmMain>(std::move(Arguments));
    EXPECT_TRUE(Form->Create());
    ShowWindow(Form->Handle(), SW_SHOW);
    WaitUntilIdle(*Form);  // the first argument's load
    return *Form;
  }

  // Loaded as a user would: ThreeEntries in Archive, dropped onto the list.
  TfrmMain& StartLoaded() {
    TfrmMain& W = Start();
    Archive = Dir.Write("three.zip", ThreeEntries());
    EXPECT_TRUE(DropOnto(W.lviewFiles.Handle(), {Archive}));
    WaitUntilIdle(W);
    EXPECT_EQ(W.ArchiveName, Archive);
    return W;
  }

  TTempDir Dir;
  std::unique_ptr<TfrmMain> Form;
  std::string Archive;
};
