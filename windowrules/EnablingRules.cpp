#include "windowrules/EnablingRules.h"

TEnabledControls EnabledControls(const TEnablingInputs& Inputs) {
  const bool Loaded = Inputs.ArchiveLoaded;
  const bool NewStamp = Inputs.DateChecked || Inputs.TimeChecked;
  TEnabledControls Enabled;
  Enabled.sbtnTouch = NewStamp && Loaded;
  Enabled.sbtnReload = Loaded;
  // Now and the pickers follow the check boxes alone, loaded or not.
  Enabled.btnNow = NewStamp;
  Enabled.chkDate = Loaded;
  Enabled.chkTime = Loaded;
  Enabled.chkOnlySelected = Loaded && Inputs.RowsSelected;
  Enabled.chkTouchArchive = Loaded;
  Enabled.dtpDate = Inputs.DateChecked;
  Enabled.dtpTime = Inputs.TimeChecked;
  return Enabled;
}
