#pragma once
// Which of the main window's controls are enabled, from what the user has chosen and what
// is loaded. Pure, so the window only applies the answer and a table can check it.

struct TEnablingInputs {
  bool ArchiveLoaded = false;
  bool DateChecked = false;  // "Modify date"
  bool TimeChecked = false;  // "Modify time"
  bool RowsSelected = false;
  bool TouchUndoable = false;  // the last touch's record fits the archive shown
  bool Busy = false;           // a load, a touch or an undo runs off the window's thread
};

// One flag per control the rules govern, named after the control.
struct TEnabledControls {
  bool sbtnTouch = false, sbtnReload = false, btnNow = false;
  bool chkDate = false, chkTime = false, chkOnlySelected = false, chkTouchArchive = false;
  bool dtpDate = false, dtpTime = false;
  // Open (the button, Ctrl+O, the list's menu) and Undo touch (Ctrl+Z, the list's menu).
  bool sbtnOpen = false, mnuUndoTouch = false;
  bool operator==(const TEnabledControls&) const = default;
};

TEnabledControls EnabledControls(const TEnablingInputs& Inputs);
