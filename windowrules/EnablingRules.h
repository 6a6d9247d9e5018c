#pragma once
// Which of the main window's controls are enabled, from what the user has chosen and what
// is loaded. Pure, so the window only applies the answer and a table can check it.

struct TEnablingInputs {
  bool ArchiveLoaded = false;
  bool DateChecked = false;  // "Modify date"
  bool TimeChecked = false;  // "Modify time"
  bool RowsSelected = false;
};

// One flag per control the rules govern, named after the control.
struct TEnabledControls {
  bool sbtnTouch = false, sbtnReload = false, btnNow = false;
  bool chkDate = false, chkTime = false, chkOnlySelected = false, chkTouchArchive = false;
  bool dtpDate = false, dtpTime = false;
  bool operator==(const TEnabledControls&) const = default;
};

TEnabledControls EnabledControls(const TEnablingInputs& Inputs);
