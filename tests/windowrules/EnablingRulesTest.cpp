#include <gtest/gtest.h>

#include <string>

#include "windowrules/EnablingRules.h"

namespace {

// The enabled controls by name, in the order the window applies them.
std::string Names(const TEnabledControls& E) {
  const std::pair<bool, const char*> Flags[] = {
      {E.sbtnTouch, "sbtnTouch"},
      {E.sbtnReload, "sbtnReload"},
      {E.btnNow, "btnNow"},
      {E.chkDate, "chkDate"},
      {E.chkTime, "chkTime"},
      {E.chkOnlySelected, "chkOnlySelected"},
      {E.chkTouchArchive, "chkTouchArchive"},
      {E.dtpDate, "dtpDate"},
      {E.dtpTime, "dtpTime"},
  };
  std::string Result;
  for (const auto& [On, Name] : Flags)
    if (On) Result += (Result.empty() ? "" : " ") + std::string(Name);
  return Result;
}

}  // namespace

TEST(EnablingRules, EveryCombinationOfInputs) {
  const struct {
    bool Loaded, Date, Time, Selected;
    const char* Enabled;
  } Cases[] = {
      {false, false, false, false, ""},
      {false, false, false, true, ""},
      {false, true, false, false, "btnNow dtpDate"},
      {false, true, false, true, "btnNow dtpDate"},
      {false, false, true, false, "btnNow dtpTime"},
      {false, false, true, true, "btnNow dtpTime"},
      {false, true, true, false, "btnNow dtpDate dtpTime"},
      {false, true, true, true, "btnNow dtpDate dtpTime"},
      {true, false, false, false, "sbtnReload chkDate chkTime chkTouchArchive"},
      {true, false, false, true, "sbtnReload chkDate chkTime chkOnlySelected chkTouchArchive"},
      {true, true, false, false, "sbtnTouch sbtnReload btnNow chkDate chkTime chkTouchArchive dtpDate"},
      {true, true, false, true, "sbtnTouch sbtnReload btnNow chkDate chkTime chkOnlySelected chkTouchArchive dtpDate"},
      {true, false, true, false, "sbtnTouch sbtnReload btnNow chkDate chkTime chkTouchArchive dtpTime"},
      {true, true, true, false, "sbtnTouch sbtnReload btnNow chkDate chkTime chkTouchArchive dtpDate dtpTime"},
      {true, false, true, true, "sbtnTouch sbtnReload btnNow chkDate chkTime chkOnlySelected chkTouchArchive dtpTime"},
      {true, true, true, true,
       "sbtnTouch sbtnReload btnNow chkDate chkTime chkOnlySelected chkTouchArchive dtpDate dtpTime"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Names(EnabledControls({C.Loaded, C.Date, C.Time, C.Selected})), C.Enabled)
        << "loaded " << C.Loaded << ", date " << C.Date << ", time " << C.Time << ", selected " << C.Selected;
}

// While work runs, the commands that load or write the archive are off and nothing else
// changes; idle, Open is always on and Undo touch follows its record.
TEST(EnablingRules, BusyTurnsOffTheCommandsThatLoadOrWrite) {
  for (int Bits = 0; Bits < 32; ++Bits) {
    const TEnablingInputs Idle{.ArchiveLoaded = (Bits & 1) != 0,
                               .DateChecked = (Bits & 2) != 0,
                               .TimeChecked = (Bits & 4) != 0,
                               .RowsSelected = (Bits & 8) != 0,
                               .TouchUndoable = (Bits & 16) != 0};
    TEnablingInputs Busy = Idle;
    Busy.Busy = true;
    const TEnabledControls WhenIdle = EnabledControls(Idle), WhenBusy = EnabledControls(Busy);
    EXPECT_TRUE(WhenIdle.sbtnOpen) << Bits;
    EXPECT_EQ(WhenIdle.mnuUndoTouch, Idle.TouchUndoable) << Bits;
    TEnabledControls Expected = WhenIdle;
    Expected.sbtnOpen = Expected.sbtnTouch = Expected.sbtnReload = Expected.mnuUndoTouch = false;
    EXPECT_EQ(WhenBusy, Expected) << Bits;
  }
}
