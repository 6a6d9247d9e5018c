#pragma once
// The main window: tool bar, option panel and the archive's entry list.
#include <string>
#include <vector>

#include "archive/Archives.h"
#include "components/DropFiles.h"
#include "gui/CheckBox.h"
#include "gui/DateTimePicker.h"
#include "gui/Form.h"
#include "gui/OpenDialog.h"
#include "gui/PushButton.h"
#include "gui/SpeedButton.h"
#include "gui/ToolBar.h"
#include "gui/UniqueHandle.h"
#include "touch/MessageTexts.h"

// Where the window placement and the list's settings live, below HKEY_CURRENT_USER.
inline constexpr char SettingsKey[] = "Software\\Brenvik\\Stampora";

class TfrmMain : public TForm {
public:
  // Arguments: the command line after the program's own name.
  explicit TfrmMain(std::vector<std::string> Arguments);
  ~TfrmMain() override;

  // Builds the window and its controls from the design; the list reads its settings.
  bool Create();

  // Controls, by their design names. Ids are the WM_COMMAND ids.
  enum TControlId : int {
    idToolBar1 = 100, idSbtnOpen, idSbtnTouch, idSbtnReload, idSbtnAbout, idSpeedButton2,
    idSbtnQuit, idPnlTop, idChkDate, idDtpDate, idChkTime, idDtpTime, idBtnNow,
    idChkOnlySelected, idChkTouchArchive, idLviewFiles,
  };
  TToolBar ToolBar1;
  TSpeedButton sbtnOpen, sbtnTouch, sbtnReload, sbtnAbout, SpeedButton2, sbtnQuit;
  TDropFilesPanel pnlTop;
  TCheckBox chkDate, chkTime, chkOnlySelected, chkTouchArchive;
  TDateTimePicker dtpDate, dtpTime;
  TPushButton btnNow;
  TDropFilesListView lviewFiles;
  TOpenDialog odlgOpen;

  // Full path of the loaded archive; empty until the first success.
  std::string ArchiveName;
  // The loaded archive's entries, one per row: a row's data is its entry's index here.
  std::vector<TEntryIdentity> RowEntries;

  // Handlers; Sender is the window whose event it is (the form itself when called directly).
  void FormShow();
  void FormClose();
  void chkDateClick(HWND Sender);
  void btnNowClick(HWND Sender);
  void pnlTopDropFiles(const std::vector<std::string>& Files, const POINT& Point);
  void lviewFilesDropFiles(const std::vector<std::string>& Files, const POINT& Point);
  void lviewFilesChange();
  void sbtnOpenClick(HWND Sender);
  void sbtnTouchClick(HWND Sender);
  void sbtnReloadClick(HWND Sender);
  void sbtnAboutClick(HWND Sender);
  void sbtnQuitClick(HWND Sender);

  void LoadArchive(const std::string& FileName);

  // The column of an entry's directory part: filled by the listing, read back by Touch.
  static constexpr int PathColumn = 6;

  // The error boxes: FileName, an empty line, the sentences; owned by this window.
  void ShowNotFoundError(const std::string& FileName) const;
  void ShowOpenError(const std::string& FileName) const;
  void ShowReadError(const std::string& FileName) const;
  void ShowTouchError(const std::string& FileName) const;

protected:
  LRESULT WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) override;

private:
  void CreateToolBar();
  void CreateOptionPanel();
  void CreateFileList();
  void LayOut(int ClientWidth, int ClientHeight) const;
  void Command(int Id, int Code, HWND Control);
  void MinMaxInfo(MINMAXINFO& Info) const;
  // One row per entry, in place of the rows shown before.
  void ShowEntries(const TEntryList& Entries);
  void ShowError(const char* Caption, const char* Text, const std::string& FileName) const;
  void ShowError(TArchiveMessage Message, const std::string& FileName) const;

  std::vector<std::string> Arguments;
  bool InFormShow = false;
  bool RulesPending = false;  // the enabling rules wait for the burst of list changes to end
  TUniqueGdiObject<HFONT> Font;
  TUniqueImageList Pictures;
};
