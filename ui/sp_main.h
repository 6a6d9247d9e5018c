#pragma once
// The main window: tool bar, option panel and the archive's entry list.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/Archives.h"
#include "components/DropFiles.h"
#include "gui/CheckBox.h"
#include "gui/DateTimePicker.h"
#include "gui/FontTextWidths.h"
#include "gui/Form.h"
#include "gui/OpenDialog.h"
#include "gui/PopupMenu.h"
#include "gui/ProgressBar.h"
#include "gui/PushButton.h"
#include "gui/SpeedButton.h"
#include "gui/StatusBar.h"
#include "gui/ToolBar.h"
#include "gui/ToolTip.h"
#include "gui/UniqueHandle.h"
#include "gui/Worker.h"
#include "touch/ArchiveLoad.h"
#include "touch/ArchiveState.h"
#include "touch/MessageTexts.h"
#include "touch/TouchEntries.h"
#include "touch/TouchSummary.h"
#include "ui/EntryListRows.h"
#include "windowrules/EnablingRules.h"
#include "windowrules/WindowWorkflow.h"
#include "windowrules/WorkStatus.h"

// Where the window placement and the list's settings live, below HKEY_CURRENT_USER.
inline constexpr char SettingsKey[] = "Software\\Brenvik\\Stampora";

class TfrmMain : public TForm {
public:
  // Arguments: the command line after the program's own name.
  explicit TfrmMain(std::vector<std::string> Arguments);
  ~TfrmMain() override;

  // Builds the window and its controls from the design; the list reads its settings.
  bool Create();

  // For the message loop: the window's keys (its accelerator table; Enter, the menu key and
  // Shift+F10 in the list) and the dialog keys (Tab, arrows, access keys). True when
  // Message was used up and must not be dispatched.
  bool TranslateKeys(MSG& Message);

  // Controls, by their design names. Ids are the WM_COMMAND ids.
  enum TControlId : int {
    idToolBar1 = 100,
    idSbtnOpen,
    idSbtnTouch,
    idSbtnReload,
    idSbtnAbout,
    idSbtnQuit,
    idSbtnHiddenQuit,
    idPnlTop,
    idChkDate,
    idDtpDate,
    idChkTime,
    idDtpTime,
    idBtnNow,
    idChkOnlySelected,
    idChkTouchArchive,
    idLviewFiles,
    idSbStatus,
    idPbProgress,
    idBtnCancel,
  };
  // Commands of the keys that no button gives.
  enum TCommandId : int { cmSelectAll = 200, cmUndoTouch };
  TToolBar ToolBar1;
  TSpeedButton sbtnOpen, sbtnTouch, sbtnReload, sbtnAbout, sbtnQuit;
  // The design's second Quit, on the window itself behind the tool bar: never seen.
  TSpeedButton sbtnHiddenQuit;
  TDropFilesPanel pnlTop;
  TCheckBox chkDate, chkTime, chkOnlySelected, chkTouchArchive;
  TDateTimePicker dtpDate, dtpTime;
  TPushButton btnNow;
  // The loaded archive's entries, one per row, as the list shows them; made before the list,
  // which draws from them.
  TEntryListRows EntryRows;
  TDropFilesListView lviewFiles;
  TOpenDialog odlgOpen;
  // The listing's counts, then what the last touch did; while work runs, also its
  // progress and Cancel (Esc does the same).
  TStatusBar sbStatus;
  enum TStatusPart : int { StatusCountsPart, StatusTouchPart, StatusProgressPart, StatusCancelPart };
  TProgressBar pbProgress;
  TPushButton btnCancel;
  // The tool bar's buttons and the check boxes whose labels say little.
  TToolTip Tips;

  // Full path of the loaded archive; empty until the first success.
  std::string ArchiveName;

  // Handlers; Sender is the window whose event it is (the form itself when called directly).
  void FormShow();
  void FormClose();
  void btnNowClick(HWND Sender);
  void pnlTopDropFiles(const std::vector<std::string>& Files, const POINT& Point);
  void lviewFilesDropFiles(const std::vector<std::string>& Files, const POINT& Point);
  void lviewFilesChange();
  // A header click: the rows sorted by Column, the same column the other way; many rows
  // off the window's thread, with the progress and Cancel of other work.
  void lviewFilesSortClick(int Column);
  void sbtnOpenClick(HWND Sender);
  void sbtnTouchClick(HWND Sender);
  void sbtnReloadClick(HWND Sender);
  void sbtnAboutClick(HWND Sender);
  void sbtnQuitClick(HWND Sender);
  // The list's context menu at Where (screen coordinates): Touch selected, Select all,
  // Copy names, Open archive, each enabled by the rules of its button.
  void lviewFilesContextPopup(POINT Where);
  // The shown names (path and file name) of the selected rows, one a line, to the clipboard.
  void CopyNames();
  // Undo touch (Ctrl+Z, the list's menu): the last touch's old stamps and the archive's
  // old time back, when the archive shown is the one it touched and still holds what it
  // wrote; otherwise a box says why, and nothing changes.
  bool CanUndoTouch() const;
  // The last touch's record, a temporary file; empty before the first touch.
  const std::string& LastTouchRecord() const { return UndoRecord; }
  void UndoLastTouch();
  // Stops the work under way: a touch (or an undo) goes back to the archive as it was, a
  // read keeps the list as it was.
  void btnCancelClick(HWND Sender);

  // The loads, the touch and the undo run off the window's thread, one at a time; their
  // boxes and rows follow on this thread once they are done.
  bool Busy() const { return Worker.Busy(); }

  // Reads FileName off the window's thread, then shows it in place of the rows before (or
  // its box, keeping them).
  void LoadArchive(const std::string& FileName);
  // What Touch is for: every entry, or the entries of the selected rows.
  TEntryChoice ChosenEntries(bool OnlySelected) const;

  // The column of an entry's directory part: filled by the listing, read back by Touch.
  static constexpr int PathColumn = ecPath;

  // An error box of the command Caption names: FileName, an empty line, the message's
  // sentences, and where the archive's records are named as damaged, the damage as a line of
  // its own; owned by this window.
  void ShowError(const char* Caption, TArchiveMessage Message, const std::string& FileName,
                 const TArchiveDamage& Damage = {}) const;

protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
  void CreateToolBar();
  void CreateOptionPanel();
  void CreateFileList();
  void CreateToolTips();
  // The entries and the selected ones, in the status bar.
  void ShowListingStatus() const;
  void LayOut(int ClientWidth, int ClientHeight) const;
  void Command(int Id, int Code, HWND Control);
  // The enabling rules for the window as it stands.
  TEnabledControls Rules() const;
  // Their answer given to the controls they govern.
  void ApplyEnablingRules();
  // A key's command: what its button does, when the rules enable its button.
  void KeyCommand(int Id);
  // The Touch command; OnlySelected: only the selected rows' entries (the menu's Touch
  // selected gives true whatever the tick).
  void Touch(bool OnlySelected);
  // Below the focused row when it shows, else at the list's top left.
  POINT ListMenuPoint() const;
  void MinMaxInfo(MINMAXINFO& Info) const;
  // Moved to a monitor of another DPI: the suggested place, the font, every control's
  // place, the column widths and the tool bar's pictures at the new scale.
  void FormDpiChanged(int NewDpi, const RECT& Suggested);
  // Work of this kind off the window's thread; false while other work runs or the window
  // is closing.
  bool StartWork(TWork Kind, TWorker::TWork Work);
  // The sort Wanted: here for a few rows, else as work off the window's thread.
  void StartSort(const TListSort& Wanted);
  // For the worker's messages.
  void WorkProgress() const;
  void WorkDone();
  struct TArchiveRead;
  // What a load's rows are made ready for: the list's order and font when the load starts.
  struct TListLook {
    int SortColumn = 0;
    bool Ascending = true;
    TFontTextWidths Widths;
  };
  // On the worker's thread: an unfinished touch put back, then the entries, ready for Look.
  static TArchiveRead ReadArchive(std::string FileName, std::string FullName, const TListLook& Look, TWorker& Worker);
  // What a read found: its boxes, then its rows, or the list as it was.
  void ShowArchive(TArchiveRead& Read);
  // The workflow's steps carried out, in order; Show shows the work's result.
  void Carry(const TWorkSteps& Steps, const std::function<void(const TShowResult&)>& Show = nullptr);
  // The read's rows in place of those shown; the archive read, the one shown.
  void ShowRows(TArchiveRead& Read, bool KeepSelection);
  // False when it asked a question and the answer was No.
  bool ShowBox(const TShowBox& Box) const;
  // One row per entry, in place of the rows shown before; called inside the list's update
  // bracket, which sorts and paints them when it closes.
  void ShowEntries(TEntryListRows::TPrepared&& Rows);
  // The rows of these entries selected, the first of them focused and scrolled into view.
  void SelectEntries(const TEntryIdentities& Selected);
  void ShowError(const char* Caption, const char* Text, const std::string& FileName) const;
  // True when the archive is the one the list shows (or gone: the command's box names that);
  // otherwise the box of Command says it changed and offers to show it anew.
  bool ArchiveAsListed(TWork Command);
  // Counts in the status bar, with the thousands separator the list's sizes have.
  static TCountText CountText();

  // Fewer rows than this sort on the window's thread: in less than a moment.
  static constexpr int SortInPlaceRows = 50'000;

  std::vector<std::string> Arguments;
  bool InFormShow = false;
  // What runs, and what its end means for the window.
  TWindowWorkflow Workflow;
  // The last touch's record, a temporary file.
  std::string UndoRecord;
  TEntryRows RetiredRows;     // the rows a load replaced, until WM_RETIREROWS lets them go
  bool RulesPending = false;  // the enabling rules wait for the burst of list changes to end
  int Dpi = 96;               // what the layout is scaled for
  TUniqueGdiObject<HFONT> Font;
  TUniqueImageList Pictures;
  TUniqueAccelerators Keys;
  // Its messages to this window.
  static constexpr UINT WM_WORKDONE = WM_APP + 2, WM_WORKPROGRESS = WM_APP + 3;
  // Last: its work uses nothing else of the window's, and ends before the rest goes.
  TWorker Worker{WM_WORKDONE, WM_WORKPROGRESS};
};
