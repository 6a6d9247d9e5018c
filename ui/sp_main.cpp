#include "ui/sp_main.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

#include "archive/Archives.h"
#include "archive/ZipBasedFormats.h"
#include "components/WindowState.h"
#include "gui/Clipboard.h"
#include "gui/Dpi.h"
#include "gui/ScreenCursor.h"
#include "gui/SystemImageList.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "touch/ArchiveLoad.h"
#include "touch/ArchiveState.h"
#include "touch/DosTimeOfFile.h"
#include "touch/MessageTexts.h"
#include "touch/StampComposition.h"
#include "touch/TouchArchive.h"
#include "touch/TouchSummary.h"
#include "touch/Undo.h"
#include "ui/DesignFont.h"
#include "ui/resource.h"
#include "ui/sp_about.h"
#include "windowrules/EnablingRules.h"

namespace {

// The design, in pixels at 96 DPI.
constexpr int FormWidth = 600, FormHeight = 400;
constexpr int ToolBarHeight = 29, PanelHeight = 119;
constexpr SIZE SpeedButtonSize = {70, 22};
// The status bar's part for the listing's counts; what the last touch did takes the rest,
// but for the progress bar and Cancel while work runs.
constexpr int StatusCountsWidth = 180, StatusProgressWidth = 120, StatusCancelWidth = 90;
// The fewest rows the list shows at the window's smallest.
constexpr int MinimumRows = 5;
enum TPicture { picOpen, picTouch, picReload, picAbout, picQuit };
// Posted by the first change of the list's rows or selection; handled once the burst of
// changes (a click deselects, selects and focuses) has been handled.
constexpr UINT WM_LISTCHANGED = WM_APP + 1;
// Posted when a load has replaced the rows: the rows before are let go in a turn of their own.
constexpr UINT WM_RETIREROWS = WM_APP + 4;

std::string NamePart(const std::string& Path) { return Path.substr(NameStart(Path)); }

// The tool bar's pictures, drawn for 16 pixels at 96 DPI, in proportion at Dpi: each
// pixel repeated, no colour blended, so that the mask colour stays exact.
TUniqueImageList ToolPictures(int Dpi) {
  // One picture for each TPicture, side by side.
  constexpr int Count = picQuit + 1;
  const int Size = ScaledTo(16, Dpi);
  const TUniqueGdiObject<HBITMAP> Strip(static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_TOOLPICTURES), IMAGE_BITMAP, Count * Size, Size, 0)));
  TUniqueImageList Pictures(ImageList_Create(Size, Size, ILC_COLOR24 | ILC_MASK, Count, 0));
  ImageList_AddMasked(Pictures.Get(), Strip.Get(), RGB(255, 0, 255));
  return Pictures;
}

// The designed font, 8 points at Dpi.
TUniqueGdiObject<HFONT> WindowFont(int Dpi) { return DesignFont(-MulDiv(8, Dpi, 72)); }

// Plain ZIP archives first, then the formats that are ZIP archives under another name (the
// table the command line's folder walks use), then everything.
std::string OpenDialogFilter() {
  std::string ZipBased;
  for (const std::string_view Extension : ZipBasedExtensions().subspan(1))
    ZipBased += (ZipBased.empty() ? "*." : ";*.") + std::string(Extension);
  return "ZIP archives (*.zip)|*.zip|ZIP-based files (" + ZipBased + ")|" + ZipBased + "|All files (*.*)|*.*";
}

// One of the list's brackets, closed on every way out.
template <void (TSortableListView::*Begin)(), void (TSortableListView::*End)()>
class TListBracket {
public:
  explicit TListBracket(TSortableListView& List) : List(List) { (List.*Begin)(); }
  ~TListBracket() { (List.*End)(); }
  TListBracket(const TListBracket&) = delete;
  TListBracket& operator=(const TListBracket&) = delete;

private:
  TSortableListView& List;
};
// The list not redrawn until it closes; then its rows sorted and painted once.
using TListUpdate = TListBracket<&TSortableListView::BeginUpdate, &TSortableListView::EndUpdate>;
// The columns' widths set inside applied when it closes.
using TColumnUpdate = TListBracket<&TSortableListView::BeginColumnUpdate, &TSortableListView::EndColumnUpdate>;

}  // namespace

// An archive read off the window's thread, for the window to show.
struct TfrmMain::TArchiveRead {
  TReadEnd End;
  // Built where the scan runs, moved to the window's thread with its blocks.
  TEntryListRows::TPrepared Rows;
};

TfrmMain::TArchiveRead TfrmMain::ReadArchive(std::string FileName, std::string FullName, const TListLook& Look,
                                             TWorker& Worker) {
  TArchiveRead Read{{std::move(FileName), std::move(FullName)}};
  TReadEnd& End = Read.End;
  TScanOptions Options;
  Options.Cancel = Worker.CancelFlag();
  Options.Progress = [&Worker](uint64_t Done, uint64_t Total) { Worker.Report(Done, Total); };
  TEntryRows Entries;
  Options.Expect = [&Entries](uint64_t Count) {
    Entries.Reserve(static_cast<size_t>(std::min<uint64_t>(Count, SIZE_MAX)));
  };
  End.Load = LoadZIPFile(
      End.FullName, [&Entries](TZIPFile&& Entry) { Entries.Add(Entry); }, Options);
  End.State = ArchiveStateOf(End.FullName);
  // The sort and the columns' measures are most of showing many rows: done here, so that
  // the window's thread only takes the rows over.
  if (End.Load.Result == TLoadResult(TReadResult::OK)) {
    Read.Rows = TEntryListRows::Prepare(std::move(Entries), Look.SortColumn, Look.Ascending, Look.Widths);
    // A Cancel while the rows were made ready keeps the listing as it was, as one during the scan does.
    if (Worker.Cancelled()) End.Load.Result = TReadResult::Cancelled;
  }
  return Read;
}

TfrmMain::TfrmMain(std::vector<std::string> Arguments) : TForm("frmMain"), Arguments(std::move(Arguments)) {}

// Destroyed here, while the handlers of this class can still answer the last messages
// (the list writes its settings then).
TfrmMain::~TfrmMain() {
  // A touch under way goes back to what the archive was; it is never cut off halfway.
  Worker.CancelAndWait();
  if (Handle()) DestroyWindow(Handle());
  // The last touch's record is of no use once the window has gone.
  TSystemError Ignored;
  if (!UndoRecord.empty()) RemoveFile(UndoRecord, Ignored);
}

bool TfrmMain::Create() {
  if (!CreateWindowOf(L"TfrmMain", "Stampora", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                      BoundsOf(CW_USEDEFAULT, CW_USEDEFAULT, Scaled(FormWidth), Scaled(FormHeight)), nullptr, nullptr))
    return false;
  const HINSTANCE Instance = GetModuleHandleW(nullptr);
  SendMessageW(Handle(), WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadIconW(Instance, MAKEINTRESOURCEW(IDI_MAINICON))));
  SendMessageW(
      Handle(), WM_SETICON, ICON_SMALL,
      reinterpret_cast<LPARAM>(LoadImageW(Instance, MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED)));
  // Built at the DPI the program started at, as Scaled gives it.
  Dpi = ScreenDpi();
  Font = WindowFont(Dpi);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font.Get()), FALSE);

  // Created in the tab order of the window's children: panel, list, tool bar.
  CreateOptionPanel();
  CreateFileList();
  CreateToolBar();
  CreateToolTips();
  sbStatus.Create(Handle(), idSbStatus);
  // Shown while work runs, in the status bar's last two parts.
  pbProgress.Create(sbStatus.Handle(), idPbProgress, {0, 0, 0, 0});
  btnCancel.Create(sbStatus.Handle(), idBtnCancel, "Cancel", {0, 0, 0, 0});
  ShowWindow(pbProgress.Handle(), SW_HIDE);
  ShowWindow(btnCancel.Handle(), SW_HIDE);
  ShowListingStatus();
  // The tool bar's commands and Select all, wherever the focus is in the window.
  ACCEL KeyTable[] = {
      {FVIRTKEY | FCONTROL, 'O', idSbtnOpen},  {FVIRTKEY, VK_F5, idSbtnReload},
      {FVIRTKEY | FCONTROL, 'A', cmSelectAll}, {FVIRTKEY | FCONTROL, 'T', idSbtnTouch},
      {FVIRTKEY | FCONTROL, 'Z', cmUndoTouch}, {FVIRTKEY, VK_F1, idSbtnAbout},
  };
  Keys.Reset(CreateAcceleratorTableW(KeyTable, static_cast<int>(std::size(KeyTable))));
  odlgOpen.Title = "Open archive";
  odlgOpen.Filter = OpenDialogFilter();

  RECT Client;
  GetClientRect(Handle(), &Client);
  LayOut(Client.right, Client.bottom);
  return true;
}

void TfrmMain::CreateToolBar() {
  Pictures = ToolPictures(Dpi);
  ToolBar1.Create(Handle(), idToolBar1, ScaledBounds(0, 0, FormWidth, ToolBarHeight));
  const struct {
    TSpeedButton& Button;
    int Id;
    const char* Caption;
    int Left;
    TPicture Picture;
  } Buttons[] = {
      {sbtnOpen, idSbtnOpen, "Open...", 0, picOpen},        {sbtnTouch, idSbtnTouch, "Touch", 70, picTouch},
      {sbtnReload, idSbtnReload, "Reload", 140, picReload}, {sbtnAbout, idSbtnAbout, "About...", 210, picAbout},
      {sbtnQuit, idSbtnQuit, "Quit", 280, picQuit},
  };
  const auto [Width, Height] = SpeedButtonSize;
  for (const auto& B : Buttons)
    B.Button.Create(ToolBar1.Handle(), B.Id, B.Caption, ScaledBounds(B.Left, 2, Width, Height), Pictures.Get(),
                    B.Picture);
  sbtnHiddenQuit.Create(Handle(), idSbtnHiddenQuit, "Quit", ScaledBounds(280, 0, Width, Height), Pictures.Get(),
                        picQuit);
  SetWindowPos(sbtnHiddenQuit.Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TfrmMain::CreateToolTips() {
  Tips.Create(Handle());
  const struct {
    const TControl& Control;
    const char* Text;
  } Tools[] = {
      {sbtnOpen, "Open a ZIP archive (Ctrl+O)"},
      {sbtnTouch, "Give the entries the chosen date and time (Ctrl+T)"},
      {sbtnReload, "Read the archive again (F5)"},
      {sbtnAbout, "About Stampora (F1)"},
      {sbtnQuit, "Quit Stampora"},
      {chkDate, "Give the entries the date chosen beside it"},
      {chkTime, "Give the entries the time of day chosen beside it"},
  };
  for (const auto& Tool : Tools) Tips.Add(Tool.Control.Handle(), Tool.Text);
}

void TfrmMain::CreateOptionPanel() {
  pnlTop.Create(Handle(), idPnlTop, ScaledBounds(0, ToolBarHeight, FormWidth, PanelHeight));
  const HWND Panel = pnlTop.Handle();
  chkDate.Create(Panel, idChkDate, "Modify &date", ScaledBounds(9, 17, 97, 17));
  dtpDate.Create(Panel, idDtpDate, ScaledBounds(105, 14, 88, 21), TPickerKind::Date);
  chkTime.Create(Panel, idChkTime, "Modify t&ime", ScaledBounds(9, 53, 97, 17));
  dtpTime.Create(Panel, idDtpTime, ScaledBounds(105, 50, 88, 21), TPickerKind::Time);
  btnNow.Create(Panel, idBtnNow, "&Now", ScaledBounds(245, 14, 75, 25));
  chkOnlySelected.Create(Panel, idChkOnlySelected, "Touch only &selected files", ScaledBounds(9, 89, 148, 17));
  chkTouchArchive.Create(Panel, idChkTouchArchive, "Touch the &archive itself", ScaledBounds(189, 89, 150, 17));
  // The dates an entry's stamp can hold.
  dtpDate.SetDateRange(DayNumber(1980, 1, 1), DayNumber(2099, 12, 31));
  pnlTop.OnDropFiles = [this](const auto& Files, const POINT& Point) { pnlTopDropFiles(Files, Point); };
  pnlTop.SetAcceptFiles(true);
}

void TfrmMain::CreateFileList() {
  const RECT Bounds = ScaledBounds(0, ToolBarHeight + PanelHeight, FormWidth, 100);
  lviewFiles.Create(Handle(), idLviewFiles, Bounds.left, Bounds.top, Bounds.right - Bounds.left,
                    Bounds.bottom - Bounds.top);
  InheritFont(lviewFiles.Handle(), Handle());
  struct TColumn {
    const char* Caption;
    int Width;
    TColumnAlignment Alignment;
  };
  // Each designed wide enough for its header text.
  static constexpr TColumn Columns[] = {
      {"Filename", 80, TColumnAlignment::Left},     {"Type", 40, TColumnAlignment::Left},
      {"Time stamp", 72, TColumnAlignment::Left},   {"Size", 40, TColumnAlignment::Right},
      {"Packed size", 72, TColumnAlignment::Right}, {"Ratio", 44, TColumnAlignment::Right},
      {"Path", 40, TColumnAlignment::Left},
  };
  // The list keeps each at least as wide as its header's text, whatever the DPI.
  for (const TColumn& Column : Columns) lviewFiles.AddColumn(Column.Caption, Scaled(Column.Width), Column.Alignment);
  lviewFiles.SetSmallImages(SystemSmallImages());
  lviewFiles.SetRows(EntryRows);
  lviewFiles.OnChange = [this] { lviewFilesChange(); };
  lviewFiles.OnSortClick = [this](int Column) { lviewFilesSortClick(Column); };
  lviewFiles.OnDropFiles = [this](const auto& Files, const POINT& Point) { lviewFilesDropFiles(Files, Point); };
  lviewFiles.SetAcceptFiles(true);
  lviewFiles.LoadSettings(SettingsKey);
}

void TfrmMain::LayOut(int ClientWidth, int ClientHeight) const {
  const int ListTop = ScaledTo(ToolBarHeight + PanelHeight, Dpi);
  MoveWindow(ToolBar1.Handle(), 0, 0, ClientWidth, ScaledTo(ToolBarHeight, Dpi), TRUE);
  MoveWindow(pnlTop.Handle(), 0, ScaledTo(ToolBarHeight, Dpi), ClientWidth, ScaledTo(PanelHeight, Dpi), TRUE);
  // The status bar places itself along the bottom; the list fills what is between.
  sbStatus.Resize();
  if (Busy()) {
    sbStatus.SetParts(
        {ScaledTo(StatusCountsWidth, Dpi), -1, ScaledTo(StatusProgressWidth, Dpi), ScaledTo(StatusCancelWidth, Dpi)});
    const auto Place = [this](const TControl& Control, int Part) {
      RECT Bounds = sbStatus.PartBounds(Part);
      InflateRect(&Bounds, -1, -1);
      // Clear of the size grip in the corner.
      if (Part == StatusCancelPart) Bounds.right -= GetSystemMetrics(SM_CXVSCROLL);
      MoveWindow(Control.Handle(), Bounds.left, Bounds.top, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top,
                 TRUE);
    };
    Place(pbProgress, StatusProgressPart);
    Place(btnCancel, StatusCancelPart);
  } else {
    sbStatus.SetParts({ScaledTo(StatusCountsWidth, Dpi), -1});
  }
  MoveWindow(lviewFiles.Handle(), 0, ListTop, ClientWidth, std::max(0, ClientHeight - ListTop - sbStatus.Height()),
             TRUE);
}

LRESULT TfrmMain::WindowProc(UINT Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_SHOWWINDOW:
      // Shown by a call, not by a parent: setting the placement inside shows it again.
      if (WParam && LParam == 0 && !InFormShow) {
        InFormShow = true;
        FormShow();
        InFormShow = false;
      }
      break;
    case WM_CLOSE:
      // Work under way stops first (a touch goes back); the window closes once it has.
      if (!Workflow.CloseAsked()) {
        btnCancelClick(Handle());
        return 0;
      }
      FormClose();
      DestroyWindow(Handle());
      return 0;
    case WM_WORKPROGRESS: WorkProgress(); return 0;
    case WM_WORKDONE: WorkDone(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE: LayOut(LOWORD(LParam), HIWORD(LParam)); return 0;
    case WM_GETMINMAXINFO: MinMaxInfo(*reinterpret_cast<MINMAXINFO*>(LParam)); return 0;
    case WM_DPICHANGED: FormDpiChanged(LOWORD(WParam), *reinterpret_cast<const RECT*>(LParam)); return 0;
    case WM_SETCURSOR:
      if (ShowScreenCursor()) return TRUE;
      break;
    case WM_RETIREROWS: RetiredRows = TEntryRows(); return 0;
    case WM_LISTCHANGED:
      RulesPending = false;
      ApplyEnablingRules();
      ShowListingStatus();
      return 0;
    case WM_COMMAND: Command(LOWORD(WParam), HIWORD(WParam), reinterpret_cast<HWND>(LParam)); return 0;
    case WM_CONTEXTMENU:
      // From the list: its right click, or a key another window turned into this.
      if (reinterpret_cast<HWND>(WParam) != lviewFiles.Handle()) break;
      lviewFilesContextPopup(LParam == -1 ? ListMenuPoint() : POINT{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)});
      return 0;
    case WM_NOTIFY: {
      const auto& Header = *reinterpret_cast<const NMHDR*>(LParam);
      LRESULT Result = 0;
      if (lviewFiles.HandleNotify(Header, Result)) return Result;
      break;
    }
  }
  return TForm::WindowProc(Message, WParam, LParam);
}

bool TfrmMain::TranslateKeys(MSG& Message) {
  // Esc anywhere in the window stops the work under way.
  if (Busy() && Message.message == WM_KEYDOWN && Message.wParam == VK_ESCAPE &&
      (Message.hwnd == Handle() || IsChild(Handle(), Message.hwnd))) {
    btnCancelClick(Handle());
    return true;
  }
  // Sent as the window's own messages, so that its procedure stops any failure of theirs.
  if (Message.hwnd == lviewFiles.Handle()) {
    const bool Down = Message.message == WM_KEYDOWN || Message.message == WM_SYSKEYDOWN;
    if (Down && Message.wParam == VK_RETURN) {
      SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(idSbtnTouch, 1), 0);
      return true;
    }
    // The menu key's release comes to the window as WM_CONTEXTMENU by itself.
    if (Down && Message.wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
      SendMessageW(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(lviewFiles.Handle()), -1);
      return true;
    }
  }
  if (TranslateAcceleratorW(Handle(), Keys.Get(), &Message)) return true;
  return IsDialogMessageW(Handle(), &Message) != FALSE;
}

void TfrmMain::Command(int Id, int Code, HWND Control) {
  // An accelerator's command comes with code 1.
  if (Code == 1 && Control == nullptr) {
    KeyCommand(Id);
    return;
  }
  if (Code != BN_CLICKED) return;
  switch (Id) {
    case idSbtnOpen: sbtnOpenClick(Control); break;
    case idSbtnTouch: sbtnTouchClick(Control); break;
    case idSbtnReload: sbtnReloadClick(Control); break;
    case idSbtnAbout: sbtnAboutClick(Control); break;
    case idSbtnQuit:
    case idSbtnHiddenQuit: sbtnQuitClick(Control); break;
    case idChkDate:
    case idChkTime: ApplyEnablingRules(); break;
    case idBtnNow: btnNowClick(Control); break;
    case idBtnCancel: btnCancelClick(Control); break;
  }
}

void TfrmMain::KeyCommand(int Id) {
  if (Id == cmSelectAll) {
    lviewFiles.SelectAll();
    return;
  }
  const TEnabledControls Enabled = Rules();
  switch (Id) {
    case cmUndoTouch:
      if (Enabled.mnuUndoTouch) UndoLastTouch();
      break;
    case idSbtnOpen:
      if (Enabled.sbtnOpen) sbtnOpenClick(Handle());
      break;
    case idSbtnTouch:
      if (Enabled.sbtnTouch) sbtnTouchClick(Handle());
      break;
    case idSbtnReload:
      if (Enabled.sbtnReload) sbtnReloadClick(Handle());
      break;
    case idSbtnAbout: sbtnAboutClick(Handle()); break;
  }
}

POINT TfrmMain::ListMenuPoint() const {
  POINT Where{0, 0};
  const int Focused = static_cast<int>(SendMessageW(lviewFiles.Handle(), LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
  RECT Row{LVIR_LABEL};
  RECT Client;
  GetClientRect(lviewFiles.Handle(), &Client);
  if (Focused >= 0 && SendMessageW(lviewFiles.Handle(), LVM_GETITEMRECT, Focused, reinterpret_cast<LPARAM>(&Row)) &&
      Row.bottom > 0 && Row.bottom < Client.bottom)
    Where = {Row.left, Row.bottom};
  ClientToScreen(lviewFiles.Handle(), &Where);
  return Where;
}

void TfrmMain::lviewFilesContextPopup(POINT Where) {
  const bool Selected = lviewFiles.SelectedCount() > 0;
  const TEnabledControls Enabled = Rules();
  TPopupMenu Menu;
  Menu.Add(
      "&Touch selected", [this] { Touch(true); }, true, Enabled.sbtnTouch && Selected);
  Menu.Add(
      "Select &all", [this] { KeyCommand(cmSelectAll); }, false, lviewFiles.RowCount() > 0);
  Menu.Add(
      "&Copy names", [this] { CopyNames(); }, false, Selected);
  Menu.Add(
      "&Undo touch", [this] { UndoLastTouch(); }, false, Enabled.mnuUndoTouch);
  Menu.Add(
      "&Open archive...", [this] { sbtnOpenClick(Handle()); }, false, Enabled.sbtnOpen);
  Menu.Popup(Handle(), Where);
}

void TfrmMain::CopyNames() {
  std::string Names;
  for (const int Row : lviewFiles.SelectedRows())
    Names += lviewFiles.SubItem(Row, PathColumn) + lviewFiles.Caption(Row) + "\r\n";
  SetClipboardText(Handle(), Names);
}

void TfrmMain::FormDpiChanged(int NewDpi, const RECT& Suggested) {
  const int OldDpi = std::exchange(Dpi, NewDpi);
  // The old font goes once no control uses it any more.
  const TUniqueGdiObject<HFONT> OldFont = std::move(Font);
  Font = WindowFont(Dpi);
  const auto NewFont = reinterpret_cast<WPARAM>(Font.Get());
  SendMessageW(Handle(), WM_SETFONT, NewFont, FALSE);
  const auto Rescaled = [&](int Pixels) { return MulDiv(Pixels, NewDpi, OldDpi); };
  // Each control keeps its designed place at the new scale; LayOut then stretches the
  // tool bar, the panel and the list across the new size.
  for (const HWND Parent : {Handle(), ToolBar1.Handle(), pnlTop.Handle()})
    for (HWND Child = GetWindow(Parent, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT)) {
      RECT Place;
      GetWindowRect(Child, &Place);
      MapWindowPoints(HWND_DESKTOP, Parent, reinterpret_cast<POINT*>(&Place), 2);
      SendMessageW(Child, WM_SETFONT, NewFont, FALSE);
      SetWindowPos(Child, nullptr, Rescaled(Place.left), Rescaled(Place.top), Rescaled(Place.right - Place.left),
                   Rescaled(Place.bottom - Place.top), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  for (int Column = 0; Column < lviewFiles.ColumnCount(); ++Column)
    lviewFiles.SetColumnWidth(Column, Rescaled(lviewFiles.ColumnWidth(Column)));
  const TUniqueImageList OldPictures = std::move(Pictures);
  Pictures = ToolPictures(Dpi);
  for (TSpeedButton* Button : {&sbtnOpen, &sbtnTouch, &sbtnReload, &sbtnAbout, &sbtnQuit, &sbtnHiddenQuit})
    Button->SetPictures(Pictures.Get());
  SetWindowPos(Handle(), nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
               Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT Client;
  GetClientRect(Handle(), &Client);
  LayOut(Client.right, Client.bottom);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TfrmMain::MinMaxInfo(MINMAXINFO& Info) const {
  // Either control may not exist yet: the query comes while the window is being built.
  // The tool bar's buttons stay whole, the last of them Quit, with a margin beyond it.
  if (sbtnQuit.Handle()) Info.ptMinTrackSize.x = sbtnQuit.Bounds().right + ScaledTo(18, Dpi);
  if (lviewFiles.Handle()) {
    // The list below the option panel keeps room for a few rows at any DPI and font.
    RECT List, Outer, Client;
    GetWindowRect(lviewFiles.Handle(), &List);
    MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&List), 2);
    GetWindowRect(Handle(), &Outer);
    GetClientRect(Handle(), &Client);
    const int Frame = (Outer.bottom - Outer.top) - Client.bottom;
    Info.ptMinTrackSize.y = Frame + List.top + lviewFiles.HeightForRows(MinimumRows) + sbStatus.Height();
  }
}

void TfrmMain::FormShow() {
  ApplyEnablingRules();
  btnNowClick(Handle());
  RestoreWindowState(SettingsKey, *this);
  if (!Arguments.empty()) LoadArchive(Arguments.front());
}

void TfrmMain::FormClose() { SaveWindowState(SettingsKey, *this); }

TEnabledControls TfrmMain::Rules() const {
  return EnabledControls({.ArchiveLoaded = !ArchiveName.empty(),
                          .DateChecked = chkDate.Checked(),
                          .TimeChecked = chkTime.Checked(),
                          .RowsSelected = lviewFiles.SelectedCount() > 0,
                          .TouchUndoable = CanUndoTouch(),
                          .Busy = Busy()});
}

void TfrmMain::ShowListingStatus() const {
  sbStatus.SetText(StatusCountsPart, ListingStatusText(lviewFiles.RowCount(), lviewFiles.SelectedCount(), CountText()));
}

TCountText TfrmMain::CountText() {
  // The list's own separator, read as the counts are made.
  return [Cells = std::make_shared<const TRegionalCells>()](uint64_t Count) { return Cells->SizeText(Count); };
}

void TfrmMain::ApplyEnablingRules() {
  const TEnabledControls Enabled = Rules();
  sbtnOpen.SetEnabled(Enabled.sbtnOpen);
  sbtnTouch.SetEnabled(Enabled.sbtnTouch);
  sbtnReload.SetEnabled(Enabled.sbtnReload);
  btnNow.SetEnabled(Enabled.btnNow);
  chkDate.SetEnabled(Enabled.chkDate);
  chkTime.SetEnabled(Enabled.chkTime);
  chkOnlySelected.SetEnabled(Enabled.chkOnlySelected);
  chkTouchArchive.SetEnabled(Enabled.chkTouchArchive);
  dtpDate.SetEnabled(Enabled.dtpDate);
  dtpTime.SetEnabled(Enabled.dtpTime);
}

void TfrmMain::btnNowClick(HWND Sender) {
  const bool FromForm = Sender == Handle();
  if (FromForm || dtpDate.Enabled()) dtpDate.SetDate(NowLocal());
  if (FromForm || dtpTime.Enabled()) dtpTime.SetTime(NowLocal());
}

void TfrmMain::pnlTopDropFiles(const std::vector<std::string>& Files, const POINT&) {
  const bool TakeDate = dtpDate.Enabled(), TakeTime = dtpTime.Enabled();
  if (Files.empty() || (!TakeDate && !TakeTime)) return;
  const auto Time = DosTimeOfFile(Files.front());
  if (!Time) {
    ShowError(TouchArchiveCaption,
              "%s\n\nThe date and time of this file cannot be read, or lie outside the years "
              "1980 to 2099 that a time stamp can hold.",
              Files.front());
    return;
  }
  if (TakeDate) dtpDate.SetDate(*Time);
  if (TakeTime) dtpTime.SetTime(*Time);
}

void TfrmMain::lviewFilesDropFiles(const std::vector<std::string>& Files, const POINT&) {
  // While work runs the drop is refused, as Open is.
  if (!Files.empty() && Rules().sbtnOpen) LoadArchive(Files.front());
}

void TfrmMain::lviewFilesChange() {
  if (!std::exchange(RulesPending, true)) PostMessageW(Handle(), WM_LISTCHANGED, 0, 0);
}

void TfrmMain::sbtnOpenClick(HWND) {
  if (Rules().sbtnOpen && odlgOpen.Execute(Handle())) LoadArchive(odlgOpen.FileName);
}

void TfrmMain::sbtnTouchClick(HWND) {
  // The tick counts even while the box is disabled for want of a selection.
  Touch(chkOnlySelected.Checked());
}

bool TfrmMain::ArchiveAsListed(TWork Command) {
  const TWorkSteps Instead = Workflow.ArchiveChecked(Command, ArchiveStateOf(ArchiveName), ArchiveName);
  Carry(Instead);
  return Instead.Steps.empty();
}

void TfrmMain::Touch(bool OnlySelected) {
  if (Busy() || !ArchiveAsListed(TWork::Touching)) return;
  TTouchRequest Request{.ArchivePath = ArchiveName,
                        .Stamp = TStampParts{.ModifyDate = chkDate.Checked(),
                                             .NewDate = dtpDate.DateTime(),
                                             .ModifyTime = chkTime.Checked(),
                                             .NewTime = dtpTime.DateTime()},
                        .ArchiveTime = chkTouchArchive.Checked()};
  Request.Entries = ChosenEntries(OnlySelected);
  // Its record, kept for Undo touch: one file for the window's life, each touch's in place
  // of the last one's.
  if (UndoRecord.empty()) UndoRecord = NewTemporaryFile("spu");
  Request.Settings.UndoFile = UndoRecord;
  StartWork(TWork::Touching, [this, Request = std::move(Request)]() mutable -> TWorker::TFinish {
    Request.Settings.Cancel = Worker.CancelFlag();
    Request.Settings.Progress = [this](uint64_t Done, uint64_t Total) { Worker.Report(Done, Total); };
    const TArchiveTouchResult Result = TouchArchive(Request);
    const std::optional<TArchiveState> Touched = ArchiveStateOf(Request.ArchivePath);
    const std::optional<int64_t> TouchedAt = Touched ? std::optional(Touched->LastWrite) : std::nullopt;
    return [this, Result, TouchedAt] {
      Carry(Workflow.TouchDone(Result, ArchiveName, TouchedAt, !UndoRecord.empty(), CountText()));
    };
  });
}

bool TfrmMain::CanUndoTouch() const { return Workflow.CanUndo(ArchiveName); }

void TfrmMain::UndoLastTouch() {
  if (!Rules().mnuUndoTouch || !ArchiveAsListed(TWork::Undoing)) return;
  StartWork(
      TWork::Undoing,
      [this, Record = UndoRecord, Archive = ArchiveName, TouchedAt = Workflow.UndoTouchedAt()]() -> TWorker::TFinish {
        const TUndoResult Result = UndoTouch(Record, Archive, TouchedAt);
        return [this, Result] { Carry(Workflow.UndoDone(Result, ArchiveName, UndoRecord)); };
      });
}

void TfrmMain::btnCancelClick(HWND) {
  if (!Busy()) return;
  Workflow.CancelAsked();
  Worker.Cancel();
  WorkProgress();
}

void TfrmMain::lviewFilesSortClick(int Column) {
  // Another sort stops and this one starts once it has; other work finishes first.
  if (Workflow.SortClicked(Column, {lviewFiles.SortColumn(), lviewFiles.Ascending()})) Worker.Cancel();
  if (const std::optional<TListSort> Due = Workflow.SortDue()) StartSort(*Due);
}

void TfrmMain::StartSort(const TListSort& Wanted) {
  // Fewer rows sort in less than a moment: here, at once.
  if (EntryRows.RowCount() < SortInPlaceRows) {
    Carry(Workflow.SortDone(Wanted, true),
          [this, Wanted](const TShowResult&) { lviewFiles.SetSort(Wanted.Column, Wanted.Ascending); });
    return;
  }
  StartWork(TWork::Sorting, [this, Wanted]() -> TWorker::TFinish {
    const TSortWatch Watch{Worker.CancelFlag(), [this](uint64_t Done, uint64_t Total) { Worker.Report(Done, Total); }};
    auto Sorted = std::make_shared<std::optional<TEntryRows::TSortedOrder>>(
        EntryRows.SortedOrder(Wanted.Column, Wanted.Ascending, Watch));
    return [this, Wanted, Sorted] {
      Carry(Workflow.SortDone(Wanted, Sorted->has_value()), [this, Wanted, Sorted](const TShowResult&) {
        lviewFiles.SortedBy(Wanted.Column, Wanted.Ascending,
                            [this, Sorted] { return EntryRows.TakeOrder(std::move(**Sorted)); });
      });
    };
  });
}

bool TfrmMain::StartWork(TWork Kind, TWorker::TWork Work) {
  if (!Workflow.CanStart() || !Worker.Start(Handle(), std::move(Work))) return false;
  Workflow.Started(Kind);
  pbProgress.SetPosition(0);
  RECT Client;
  GetClientRect(Handle(), &Client);
  LayOut(Client.right, Client.bottom);
  ShowWindow(pbProgress.Handle(), SW_SHOWNA);
  ShowWindow(btnCancel.Handle(), SW_SHOWNA);
  WorkProgress();
  ApplyEnablingRules();
  return true;
}

void TfrmMain::WorkProgress() const {
  if (!Busy()) return;
  const uint64_t Done = Worker.Done(), Total = Worker.Total();
  sbStatus.SetText(StatusTouchPart, Workflow.ProgressText(Done, Total, Worker.Cancelled()));
  pbProgress.SetPosition(WorkPercent(Done, Total));
}

void TfrmMain::WorkDone() {
  // A click on Cancel left the focus there: it goes back to the list before Cancel goes.
  if (GetFocus() == btnCancel.Handle()) SetFocus(lviewFiles.Handle());
  // The status bar as it was before the work, for its finish to go on from.
  ShowWindow(pbProgress.Handle(), SW_HIDE);
  ShowWindow(btnCancel.Handle(), SW_HIDE);
  Carry(Workflow.Finished());
  // The finish may start the next work (the reload after a touch): then it is busy again.
  Worker.Finish();
  if (Busy()) return;
  // A header clicked meanwhile: its sort comes next.
  if (const std::optional<TListSort> Due = Workflow.SortDue()) {
    StartSort(*Due);
    if (Busy()) return;
  }
  RECT Client;
  GetClientRect(Handle(), &Client);
  LayOut(Client.right, Client.bottom);
  ApplyEnablingRules();
  if (Workflow.CloseDue()) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

TEntryChoice TfrmMain::ChosenEntries(bool OnlySelected) const {
  if (!OnlySelected) return TAllEntries{};
  // The entries themselves, not the names the rows show: those may look alike.
  return EntryRows.Entries().Identities(lviewFiles.SelectedRows());
}

void TfrmMain::sbtnReloadClick(HWND) {
  if (!ArchiveName.empty()) LoadArchive(ArchiveName);
}

void TfrmMain::sbtnAboutClick(HWND) {
  if (frmAbout) frmAbout->ShowModal();
}

void TfrmMain::sbtnQuitClick(HWND) { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

void TfrmMain::LoadArchive(const std::string& FileName) {
  // Named in full here, from the current folder of the moment the user chose it.
  // The rows are made ready for the list as it is now; a sort chosen meanwhile follows as
  // work of its own once they are shown.
  const TListLook Look{lviewFiles.SortColumn(), lviewFiles.Ascending(), lviewFiles.CellTextWidths()};
  StartWork(TWork::Reading, [this, FileName, FullName = FullPathName(FileName), Look]() -> TWorker::TFinish {
    auto Read = std::make_shared<TArchiveRead>(ReadArchive(FileName, FullName, Look, Worker));
    return [this, Read] { ShowArchive(*Read); };
  });
}

void TfrmMain::ShowArchive(TArchiveRead& Read) {
  Carry(Workflow.ReadDone(Read.End, ArchiveName),
        [this, &Read](const TShowResult& Shown) { ShowRows(Read, Shown.KeepSelection); });
  ApplyEnablingRules();
  ShowListingStatus();
}

void TfrmMain::Carry(const TWorkSteps& Steps, const std::function<void(const TShowResult&)>& Show) {
  std::optional<TWaitCursor> Wait;
  if (Steps.WaitCursor) Wait.emplace();
  for (const TWorkStep& Step : Steps.Steps) {
    if (const auto* Box = std::get_if<TShowBox>(&Step)) {
      if (!ShowBox(*Box)) return;
    } else if (const auto* Status = std::get_if<TSetStatus>(&Step)) {
      sbStatus.SetText(StatusTouchPart, Status->Text);
    } else if (const auto* Result = std::get_if<TShowResult>(&Step)) {
      Show(*Result);
    } else {
      LoadArchive(ArchiveName);
    }
  }
}

void TfrmMain::ShowRows(TArchiveRead& Read, bool KeepSelection) {
  const TEntryIdentities Selected =
      KeepSelection ? std::get<TEntryIdentities>(ChosenEntries(true)) : TEntryIdentities();
  {
    // The rows and the columns' fit in one redraw of the control, which costs as much as either.
    const TListUpdate Update(lviewFiles);
    ShowEntries(std::move(Read.Rows));
    // Until the user has widths of their own, the columns fit what the archive holds,
    // within the list.
    if (!lviewFiles.WidthsChosen()) lviewFiles.FitColumnsWithin(lviewFiles.RowsWidth());
  }
  if (!Selected.Empty()) SelectEntries(Selected);
  ArchiveName = Read.End.FullName;
  SetWindowCaption(Handle(), NamePart(ArchiveName) + " - Stampora");
}

void TfrmMain::SelectEntries(const TEntryIdentities& Selected) {
  const std::vector<int> Rows = EntryRows.Entries().RowsOf(Selected);
  if (Rows.empty()) return;
  if (static_cast<int>(Rows.size()) == lviewFiles.RowCount()) {
    lviewFiles.SelectAll();
  } else {
    lviewFiles.BeginUpdate();
    for (const int Row : Rows) lviewFiles.Select(Row, true);
    lviewFiles.EndUpdate();
  }
  lviewFiles.ShowRow(Rows.front());
}

void TfrmMain::ShowEntries(TEntryListRows::TPrepared&& Rows) {
  lviewFiles.Clear();
  const TColumnUpdate Columns(lviewFiles);
  RetiredRows = EntryRows.Assign(std::move(Rows));
  PostMessageW(Handle(), WM_RETIREROWS, 0, 0);
  lviewFiles.RowsChanged();
  lviewFiles.SetColumnWidth(
      PathColumn, EntryRows.Entries().HasPaths() ? TSortableListView::FitCells : TSortableListView::FitHeader);
}

bool TfrmMain::ShowBox(const TShowBox& Box) const {
  // By TBoxKind: a notice, an error, a question.
  static constexpr UINT Types[] = {MB_ICONINFORMATION | MB_OK, MB_ICONHAND | MB_OK, MB_ICONWARNING | MB_YESNO};
  const int Answer = ShowMessageBox(Handle(), Box.Text, Box.Caption, Types[static_cast<int>(Box.Kind)]);
  return Box.Kind != TBoxKind::Question || Answer == IDYES;
}

void TfrmMain::ShowError(const char* Caption, const char* Text, const std::string& FileName) const {
  ShowBox({TBoxKind::Error, Caption, MessageText(Text, FileName)});
}

void TfrmMain::ShowError(const char* Caption, TArchiveMessage Message, const std::string& FileName,
                         const TArchiveDamage& Damage) const {
  ShowBox({TBoxKind::Error, Caption, MessageText(Message, FileName, Damage)});
}
