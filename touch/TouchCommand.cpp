// The Touch command of the main window: the walk over the loaded archive with the
// choices the window shows, then the archive's own time and the reload.
#include "touch/TouchArchiveFile.h"
#include "touch/TouchEntries.h"
#include "ui/sp_main.h"

void TfrmMain::sbtnTouchClick(HWND) {
  const StampOptions Options{.ModifyDate = chkDate.Checked(),
                             .NewDate = dtpDate.DateTime(),
                             .ModifyTime = chkTime.Checked(),
                             .NewTime = dtpTime.DateTime()};
  // As the rows show them: a root entry's row has no path.
  std::vector<std::string> SelectedNames;
  for (const int Row : lviewFiles.SelectedRows())
    SelectedNames.push_back(lviewFiles.SubItem(Row, PathColumn) + lviewFiles.Caption(Row));
  // The tick counts even while the box is disabled for want of a selection.
  switch (TouchEntries(ArchiveName, Options, chkOnlySelected.Checked(), SelectedNames).Outcome) {
    case TTouchOutcome::OpenFailure: ShowOpenError(ArchiveName); return;
    case TTouchOutcome::ReadFailure: ShowReadError(ArchiveName); return;
    case TTouchOutcome::Completed: break;
  }
  // Only now: the walk's writes set the file's time, and its open file kept others out.
  if (chkTouchArchive.Checked() && !TouchArchiveFile(ArchiveName, Options))
    ShowTouchError(ArchiveName);
  sbtnReloadClick(Handle());
}
