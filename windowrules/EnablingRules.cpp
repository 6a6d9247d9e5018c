#include "windowrules/EnablingRules.h"

TEnabledControls EnabledControls(const TEnablingInputs& Inputs) {
  const bool Loaded = Inputs.ArchiveLoaded;
  const bool NewStamp = Inputs.DateChecked || Inputs.TimeChecked;
  // One piece of work at a time: what would load or write the archive waits for it. The
  // choices may change meanwhile; the running work took its own.
  const bool Idle = !Inputs.Busy;
  TEnabledControls Enabled;
  Enabled.sbtnTouch = NewStamp && Loaded && Idle;
  Enabled.sbtnReload = Loaded && Idle;
  // Now and the pickers follow the check boxes alone, loaded or not.
  Enabled.btnNow = NewStamp;
  Enabled.chkDate = Loaded;
  Enabled.chkTime = Loaded;
  Enabled.chkOnlySelected = Loaded && Inputs.RowsSelected;
  Enabled.chkTouchArchive = Loaded;
  Enabled.dtpDate = Inputs.DateChecked;
  Enabled.dtpTime = Inputs.TimeChecked;
  Enabled.sbtnOpen = Idle;
  Enabled.mnuUndoTouch = Inputs.TouchUndoable && Idle;
  return Enabled;
}
