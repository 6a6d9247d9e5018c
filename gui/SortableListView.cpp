#include "gui/SortableListView.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "gui/Dpi.h"
#include "gui/Registry.h"
#include "gui/Subclass.h"
#include "gui/UserLocale.h"
#include "platform/WideText.h"
#include "windowrules/ListSettings.h"

namespace {

// A header's space around its text, both sides together, at 96 DPI.
constexpr int HeaderMargins = 12;
// Posted when the user has dragged a column's edge: it goes back out to its header's text.
constexpr UINT WM_KEEPHEADERSSHOWN = WM_APP + 0x200;
// Under Wine the control repaints each row whose selection it changes, a round trip to the
// server for each of its two rectangles (about 100 microseconds a row); with its redraw off
// it repaints none, and the redraw back on costs 15-20 ms with the list's repaint. Beyond
// this many rows the second is the cheaper.
constexpr int ManyRows = 500;

int FormatOf(TColumnAlignment Alignment) {
  switch (Alignment) {
    case TColumnAlignment::Right: return LVCFMT_RIGHT;
    case TColumnAlignment::Center: return LVCFMT_CENTER;
    default: return LVCFMT_LEFT;
  }
}

}  // namespace

TSortableListView::~TSortableListView() {
  // Destroying the control here still saves the settings while the rows exist.
  if (Window) DestroyWindow(Window);
}

bool TSortableListView::Create(HWND Parent, int Id, int X, int Y, int W, int H) {
  const INITCOMMONCONTROLSEX Classes{sizeof Classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&Classes);
  Window = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SHOWSELALWAYS |
                               LVS_SHAREIMAGELISTS | LVS_OWNERDATA,
                           X, Y, W, H, Parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                           GetModuleHandleW(nullptr), nullptr);
  if (!Window) return false;
  ControlProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(Window, GCLP_WNDPROC));
  // Our notification handling reads the UTF-16 forms, whatever the parent's window class.
  SendMessageW(Window, CCM_SETUNICODEFORMAT, TRUE, 0);
  return TSubclass<TSortableListView, &TSortableListView::ControlMessage>::Install(Window, *this);
}

bool TSortableListView::ControlMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  // Saving and letting go of the control happen whatever an extension does with these.
  if (Message == WM_DESTROY && !SettingsKey.empty()) SaveSettings(SettingsKey);
  if (Message == WM_NCDESTROY) Window = nullptr;
  if (Message == WM_NOTIFY) {
    const auto& Header = *reinterpret_cast<const NMHEADERW*>(LParam);
    // A drag of an edge, or a double click on it that fits the column: the user's widths.
    if (Header.hdr.code == HDN_BEGINTRACKW || Header.hdr.code == HDN_BEGINTRACKA ||
        Header.hdr.code == HDN_DIVIDERDBLCLICKW || Header.hdr.code == HDN_DIVIDERDBLCLICKA)
      Chosen = true;
    // The list's own changes, in its brackets and its fits, keep the headers shown themselves.
    if (UpdateCount == 0 && Notifying && (Header.hdr.code == HDN_ITEMCHANGEDW || Header.hdr.code == HDN_ITEMCHANGEDA) &&
        Header.pitem && (Header.pitem->mask & HDI_WIDTH) && Header.iItem >= 0 && Header.iItem < ColumnCount() &&
        Header.pitem->cxy < HeaderWidth(Header.iItem))
      PostMessageW(Window, WM_KEEPHEADERSSHOWN, 0, 0);
  }
  if (Message == WM_KEEPHEADERSSHOWN) {
    for (int Column = 0; Column < ColumnCount(); ++Column) KeepHeaderShown(Column, HeaderWidth(Column));
    return true;
  }
  if (HandleMessage(Message, WParam, LParam, Result)) return true;
  if (ClearsTheSelection(Message, WParam, LParam)) ClearSelection();
  // The control's own click or key (a click after select all, Shift+End), one repaint.
  if (!MayChangeManyRows(Message, WParam)) return false;
  WithoutRedraw([&] { Result = DefSubclassProc(Window, Message, WParam, LParam); });
  return true;
}

bool TSortableListView::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT TSortableListView::CallControl(UINT Message, WPARAM WParam, LPARAM LParam) const {
  // Past the subclass chain, which under Wine costs some 140 microseconds a message (it looks
  // itself up in a window property, in the server) and has nothing to say about these.
  return CallWindowProcW(ControlProc, Window, Message, WParam, LParam);
}

bool TSortableListView::MayChangeManyRows(UINT Message, WPARAM WParam) const {
  bool Extends = false;  // Shift: the rows from the selection's mark to the one reached
  switch (Message) {
    case WM_LBUTTONDOWN: Extends = WParam & MK_SHIFT; break;
    case WM_LBUTTONUP:  // a click on a selected row leaves it alone selected as it ends
    case WM_CHAR:       // typing a caption's start selects the row found, alone
      break;
    case WM_KEYDOWN:
      switch (WParam) {
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_SPACE: Extends = GetKeyState(VK_SHIFT) < 0; break;
        default: return false;
      }
      break;
    default: return false;
  }
  return (Extends ? RowCount() : SelectedCount()) > ManyRows;
}

bool TSortableListView::ClearsTheSelection(UINT Message, WPARAM WParam, LPARAM LParam) const {
  if (Message == WM_LBUTTONDOWN || Message == WM_RBUTTONDOWN) {
    const bool Right = Message == WM_RBUTTONDOWN;
    LVHITTESTINFO Hit{};
    Hit.pt = {static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
    const int Row = static_cast<int>(CallControl(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&Hit)));
    // The right button beside the rows clears them whatever the keys, on a row only with none
    // held; with the left button Ctrl adds or takes away a row or range, and Shift beside the
    // rows does nothing. On a selected row the left button's release decides.
    if (Right) return Row < 0 || (!(WParam & (MK_SHIFT | MK_CONTROL)) && !IsSelected(Row));
    if (WParam & MK_CONTROL) return false;
    if (Row < 0) return !(WParam & MK_SHIFT);
    return (WParam & MK_SHIFT) || !IsSelected(Row);
  }
  if (Message != WM_KEYDOWN) return false;
  // Ctrl alone moves the focus, or Space adds or takes away its row.
  if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0) return false;
  const int Focused = static_cast<int>(CallControl(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (Focused < 0) return false;
  int Target = -1;
  switch (WParam) {
    case VK_SPACE: return true;  // the focused row alone, or the range to it
    case VK_HOME: Target = 0; break;
    case VK_END: Target = RowCount() - 1; break;
    case VK_UP: Target = Focused - 1; break;
    case VK_DOWN: Target = Focused + 1; break;
    default: return false;
  }
  return Target >= 0 && Target < RowCount() && Target != Focused;
}

void TSortableListView::ClearSelection() {
  const int Selected = SelectedCount();
  if (Selected == 0) return;
  const int Focused = static_cast<int>(CallControl(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (Selected == 1 && Focused >= 0 && IsSelected(Focused)) return Select(Focused, false);
  const auto All = [this] { Select(-1, false); };
  if (Selected > ManyRows) WithoutRedraw(All);
  else All();
}

void TSortableListView::WithoutRedraw(const std::function<void()>& Change) {
  if (UpdateCount > 0 || RedrawHeld) return Change();
  struct TRedrawBack {
    TSortableListView& List;
    ~TRedrawBack() {
      SendMessageW(List.Window, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(List.Window, nullptr, TRUE);
      List.RedrawHeld = false;
    }
  };
  RedrawHeld = true;
  SendMessageW(Window, WM_SETREDRAW, FALSE, 0);
  const TRedrawBack Back{*this};
  Change();
}

int TSortableListView::AddColumn(const std::string& Caption, int Width, TColumnAlignment Alignment) {
  std::wstring Text = WideFromUtf8(Caption);
  LVCOLUMNW Column{};
  Column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  Column.fmt = FormatOf(Alignment);
  Column.cx = std::max(Width, 0);
  Column.pszText = Text.data();
  Column.iSubItem = ColumnCount();
  const int Index =
      static_cast<int>(SendMessageW(Window, LVM_INSERTCOLUMNW, ColumnCount(), reinterpret_cast<LPARAM>(&Column)));
  if (Index < 0) return -1;
  ++Columns;
  Captions.push_back(Caption);
  SetColumnWidth(Index, Width);
  ShowSortArrows();
  return Index;
}

int TSortableListView::TextWidth(const std::string& Text) const {
  return static_cast<int>(
      SendMessageW(Window, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(WideFromUtf8(Text).c_str())));
}

void TSortableListView::SetColumnWidth(int Column, int Width) {
  if (Column == ColumnCount() - 1) LastColumnWidth = Width;
  if (ColumnUpdateCount > 0) PendingWidths.emplace_back(Column, Width);
  else ApplyColumnWidth(Column, Width);
}

int TSortableListView::HeaderWidth(int Column) const {
  return TextWidth(Captions[Column]) + ScaledTo(HeaderMargins, WindowDpi(Window));
}

void TSortableListView::ApplyColumnWidth(int Column, int Width) {
  // A last column stretched to the right edge must see the scroll bar that the rows
  // bring, and the control sets its scroll bars only while it redraws.
  if (Width == FitHeader && UpdateCount > 0) return HeaderFits.push_back(Column);
  if (Width == FitCells && RowCount() > 0) FitWidestCells({Column});
  else SendMessageW(Window, LVM_SETCOLUMNWIDTH, Column, Width >= 0 ? std::max(Width, HeaderWidth(Column)) : Width);
  KeepHeaderShown(Column, HeaderWidth(Column));
}

int TSortableListView::KeepHeaderShown(int Column, int Least) {
  // Never narrower than the header's text, which would show as "...".
  const int Width = ColumnWidth(Column);
  if (Width >= Least) return Width;
  SendMessageW(Window, LVM_SETCOLUMNWIDTH, Column, Least);
  return Least;
}

void TSortableListView::FitColumnsWithin(int Width) {
  // One redraw for all the columns: the control's own redraw costs more than a fit.
  BeginUpdate();
  std::vector<int> Widths(ColumnCount()), Least(ColumnCount()), Columns(ColumnCount());
  std::iota(Columns.begin(), Columns.end(), 0);
  if (RowCount() > 0) FitWidestCells(Columns);
  for (int Column = 0; Column < ColumnCount(); ++Column) {
    if (RowCount() == 0) SendMessageW(Window, LVM_SETCOLUMNWIDTH, Column, FitCells);
    Least[Column] = HeaderWidth(Column);
    Widths[Column] = KeepHeaderShown(Column, Least[Column]);
  }
  // Too wide together: the widest column gives way first, down to the next widest, and
  // none below its header.
  int Excess = std::accumulate(Widths.begin(), Widths.end(), 0) - Width;
  while (Excess > 0) {
    int Widest = -1, Second = 0;
    for (int Column = 0; Column < ColumnCount(); ++Column) {
      if (Widths[Column] <= Least[Column]) continue;
      if (Widest < 0 || Widths[Column] > Widths[Widest]) {
        if (Widest >= 0) Second = std::max(Second, Widths[Widest]);
        Widest = Column;
      } else {
        Second = std::max(Second, Widths[Column]);
      }
    }
    if (Widest < 0) break;
    const int Floor = std::max(Least[Widest], Second);
    const int Cut = std::min(Excess, Widths[Widest] > Floor ? Widths[Widest] - Floor : 1);
    Widths[Widest] -= Cut;
    Excess -= Cut;
  }
  for (int Column = 0; Column < ColumnCount(); ++Column)
    if (Widths[Column] != ColumnWidth(Column)) SendMessageW(Window, LVM_SETCOLUMNWIDTH, Column, Widths[Column]);
  // A last column asked to fit its header reaches the right edge again.
  if (LastColumnWidth == FitHeader && ColumnCount() > 0) ApplyColumnWidth(ColumnCount() - 1, FitHeader);
  EndUpdate();
}

void TSortableListView::FitWidestCells(const std::vector<int>& Columns) {
  // The control would ask for and measure every row; it gets the widest one only, as its
  // one row, and sizes the column with its own margins. Its count of rows changes, and
  // with it the selection, once for all the columns.
  const TSelection Selection = SavedSelection();
  WithoutRedraw([&] {
    Notifying = false;
    SendMessageW(Window, LVM_SETITEMCOUNT, 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    const TFontTextWidths TextWidths = CellTextWidths();
    for (const int Column : Columns) {
      MeasuredRow = std::max(RowSource->WidestRow(Column, TextWidths), 0);
      SendMessageW(Window, LVM_SETCOLUMNWIDTH, Column, FitCells);
    }
    MeasuredRow = -1;
    SyncItemCount();
    Notifying = true;
    std::vector<int> Unmoved(RowCount());
    std::iota(Unmoved.begin(), Unmoved.end(), 0);
    RestoreSelection(Selection, Unmoved);
  });
}

TFontTextWidths TSortableListView::CellTextWidths() const { return TFontTextWidths::Of(Window); }

int TSortableListView::ColumnWidth(int Column) const {
  return static_cast<int>(SendMessageW(Window, LVM_GETCOLUMNWIDTH, Column, 0));
}

void TSortableListView::BeginColumnUpdate() { ++ColumnUpdateCount; }

void TSortableListView::EndColumnUpdate() {
  if (ColumnUpdateCount == 0 || --ColumnUpdateCount > 0) return;
  for (const auto& [Column, Width] : PendingWidths) ApplyColumnWidth(Column, Width);
  PendingWidths.clear();
}

void TSortableListView::SetRows(TListRows& Source) { RowSource = &Source; }

void TSortableListView::Clear() {
  // Without rows first: the control would let go of a million rows one by one.
  SendMessageW(Window, LVM_SETITEMCOUNT, 0, 0);
  SendMessageW(Window, LVM_DELETEALLITEMS, 0, 0);
  Changed();
}

void TSortableListView::RowsChanged() {
  Changed();
  Resort();
}

std::string TSortableListView::SubItem(int Row, int Index) const {
  return Row >= 0 && Row < RowCount() && Index >= 0 ? RowSource->Text(Row, Index) : std::string();
}

int TSortableListView::HeightForRows(int Rows) const {
  // Without a row to measure, the small-icon spacing is what the control gives each row.
  int RowHeight = HIWORD(SendMessageW(Window, LVM_GETITEMSPACING, TRUE, 0));
  RECT Row{LVIR_BOUNDS};
  if (RowCount() > 0 && SendMessageW(Window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Row)))
    RowHeight = Row.bottom - Row.top;
  RECT Header{};
  GetWindowRect(reinterpret_cast<HWND>(SendMessageW(Window, LVM_GETHEADER, 0, 0)), &Header);
  // The edges alone: the scroll bars come and go.
  RECT Edges{};
  AdjustWindowRectEx(&Edges, GetWindowLongW(Window, GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL), FALSE,
                     GetWindowLongW(Window, GWL_EXSTYLE));
  return (Edges.bottom - Edges.top) + (Header.bottom - Header.top) + Rows * RowHeight + GetSystemMetrics(SM_CYHSCROLL);
}

int TSortableListView::RowsWidth() const {
  RECT Client, Bounds;
  GetClientRect(Window, &Client);
  GetWindowRect(Window, &Bounds);
  const int Bar = GetSystemMetrics(SM_CXVSCROLL);
  const bool Shown = GetWindowLongW(Window, GWL_STYLE) & WS_VSCROLL;
  // Columns fitted within the width bring no horizontal scroll bar, which HeightForRows counts.
  const bool Needed = HeightForRows(RowCount()) - GetSystemMetrics(SM_CYHSCROLL) > Bounds.bottom - Bounds.top;
  return Client.right + (Shown ? Bar : 0) - (Needed ? Bar : 0);
}

int TSortableListView::SelectedCount() const { return static_cast<int>(CallControl(LVM_GETSELECTEDCOUNT, 0, 0)); }

bool TSortableListView::IsSelected(int Row) const {
  return CallControl(LVM_GETITEMSTATE, Row, LVIS_SELECTED) & LVIS_SELECTED;
}

void TSortableListView::SelectAll() {
  // One change of every row, drawn once: the control would redraw row by row.
  BeginUpdate();
  Select(-1, true);
  EndUpdate();
}

void TSortableListView::Select(int Row, bool Selected) {
  LVITEMW Item{};
  Item.stateMask = LVIS_SELECTED;
  Item.state = Selected ? LVIS_SELECTED : 0;
  CallControl(LVM_SETITEMSTATE, Row, reinterpret_cast<LPARAM>(&Item));
}

void TSortableListView::ShowRow(int Row) {
  LVITEMW Item{};
  Item.stateMask = Item.state = LVIS_FOCUSED;
  SendMessageW(Window, LVM_SETITEMSTATE, Row, reinterpret_cast<LPARAM>(&Item));
  SendMessageW(Window, LVM_ENSUREVISIBLE, Row, FALSE);
}

void TSortableListView::SetSmallImages(HIMAGELIST Images) {
  SendMessageW(Window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(Images));
}

void TSortableListView::BeginUpdate() {
  if (UpdateCount++ == 0) SendMessageW(Window, WM_SETREDRAW, FALSE, 0);
}

void TSortableListView::EndUpdate() {
  if (UpdateCount == 0 || --UpdateCount > 0) return;
  if (std::exchange(RowsPending, false)) ApplyRows();
  SendMessageW(Window, WM_SETREDRAW, TRUE, 0);
  for (int Column : std::exchange(HeaderFits, {})) ApplyColumnWidth(Column, FitHeader);
  InvalidateRect(Window, nullptr, TRUE);
  if (std::exchange(ChangePending, false)) Changed();
}

void TSortableListView::SetSort(int Column, bool Ascending) {
  SortCol = Column;
  SortAscending = Ascending;
  ShowSortArrows();
  Resort();
}

void TSortableListView::ToggleSort(int Column) { SetSort(Column, Column == SortCol ? !SortAscending : true); }

void TSortableListView::Changed() {
  if (UpdateCount > 0) ChangePending = true;
  else if (OnChange) OnChange();
}

std::vector<int> TSortableListView::Resort() {
  if (UpdateCount > 0) {
    RowsPending = true;
    return {};
  }
  return ApplyRows();
}

std::vector<int> TSortableListView::ApplyRows() {
  std::vector<int> Moves = SortRows();
  SyncItemCount();
  InvalidateRect(Window, nullptr, TRUE);
  return Moves;
}

std::vector<int> TSortableListView::SortRows() {
  if (!RowSource) return {};
  return Reordered([this] { return RowSource->Sort(SortCol, SortAscending); });
}

std::vector<int> TSortableListView::Reordered(const std::function<std::vector<int>()>& Reorder) {
  // The control keeps the selection by position: it moves with its rows.
  const TSelection Selection = SavedSelection();
  std::vector<int> Moves = Reorder();
  if (RestoreSelection(Selection, Moves)) Changed();
  return Moves;
}

void TSortableListView::SortedBy(int Column, bool Ascending, const std::function<std::vector<int>()>& Reorder) {
  SortCol = Column;
  SortAscending = Ascending;
  ShowSortArrows();
  Reordered(Reorder);
  SyncItemCount();
  InvalidateRect(Window, nullptr, TRUE);
}

std::vector<int> TSortableListView::SelectedRows() const {
  // Every row is the large case (select all): answered without asking the control row by row.
  const int Count = static_cast<int>(CallControl(LVM_GETITEMCOUNT, 0, 0));
  std::vector<int> Rows;
  const int Selected = SelectedCount();
  // The control looks for a selected row through every row.
  if (Selected == 0) return Rows;
  if (Count > 0 && Selected == Count) {
    Rows.resize(Count);
    std::iota(Rows.begin(), Rows.end(), 0);
    return Rows;
  }
  for (int I = -1; (I = static_cast<int>(CallControl(LVM_GETNEXTITEM, I, LVNI_SELECTED))) >= 0;) Rows.push_back(I);
  return Rows;
}

TSortableListView::TSelection TSortableListView::SavedSelection() const {
  return {SelectedRows(), static_cast<int>(CallControl(LVM_GETNEXTITEM, -1, LVNI_FOCUSED))};
}

bool TSortableListView::RestoreSelection(const TSelection& Selection, const std::vector<int>& Moves) {
  if (Selection.Selected.empty() && Selection.Focused < 0) return false;
  // Gives State to the row that was at Index.
  auto Add = [&](int Index, UINT State) {
    if (Index < 0 || Index >= static_cast<int>(Moves.size())) return;
    LVITEMW Item{};
    Item.stateMask = Item.state = State;
    CallControl(LVM_SETITEMSTATE, Moves[Index], reinterpret_cast<LPARAM>(&Item));
  };
  const auto Restore = [&] {
    Notifying = false;
    LVITEMW None{}, All{};
    None.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    All.stateMask = All.state = LVIS_SELECTED;
    CallControl(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&None));
    if (Selection.Selected.size() == Moves.size())
      CallControl(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&All));
    else
      for (int Index : Selection.Selected) Add(Index, LVIS_SELECTED);
    Add(Selection.Focused, LVIS_FOCUSED);
    Notifying = true;
  };
  // Every selected row's place changes twice: once cleared, once set.
  if (static_cast<int>(Selection.Selected.size()) > ManyRows) WithoutRedraw(Restore);
  else Restore();
  return !Selection.Selected.empty();
}

void TSortableListView::SyncItemCount() const {
  SendMessageW(Window, LVM_SETITEMCOUNT, RowCount(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void TSortableListView::ShowSortArrows() const {
  const HWND Header = reinterpret_cast<HWND>(SendMessageW(Window, LVM_GETHEADER, 0, 0));
  for (int I = 0; I < ColumnCount(); ++I) {
    HDITEMW Item{};
    Item.mask = HDI_FORMAT;
    SendMessageW(Header, HDM_GETITEMW, I, reinterpret_cast<LPARAM>(&Item));
    Item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (I == SortCol) Item.fmt |= SortAscending ? HDF_SORTUP : HDF_SORTDOWN;
    SendMessageW(Header, HDM_SETITEMW, I, reinterpret_cast<LPARAM>(&Item));
  }
}

bool TSortableListView::HandleNotify(const NMHDR& Header, LRESULT& Result) {
  if (!Window || Header.hwndFrom != Window) return false;
  // The control hands its questions over in the notification itself, to be answered in place.
  NMHDR& Notification = const_cast<NMHDR&>(Header);
  Result = 0;
  switch (Header.code) {
    case LVN_GETDISPINFOW: FillDisplayInfo(reinterpret_cast<NMLVDISPINFOW&>(Notification)); return true;
    case LVN_ODFINDITEMW: {
      const auto& Find = reinterpret_cast<const NMLVFINDITEMW&>(Notification);
      Result = FindCaption(Find.iStart, Find.lvfi.flags, Find.lvfi.psz ? Utf8FromWide(Find.lvfi.psz) : "");
      return true;
    }
    case LVN_COLUMNCLICK: {
      const int Column = reinterpret_cast<const NMLISTVIEW&>(Notification).iSubItem;
      if (OnSortClick) OnSortClick(Column);
      else ToggleSort(Column);
      return true;
    }
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
      if (Notifying) Changed();
      return true;
    default: return false;
  }
}

void TSortableListView::FillDisplayInfo(NMLVDISPINFOW& Info) const {
  LVITEMW& Item = Info.item;
  if (Item.iItem < 0 || Item.iItem >= RowCount()) return;
  const int Row = MeasuredRow >= 0 ? MeasuredRow : Item.iItem;
  if ((Item.mask & LVIF_TEXT) && Item.pszText && Item.cchTextMax > 0)
    lstrcpynW(Item.pszText, WideFromUtf8(RowSource->Text(Row, Item.iSubItem)).c_str(), Item.cchTextMax);
  if ((Item.mask & LVIF_IMAGE) && Item.iSubItem == 0) Item.iImage = RowSource->ImageIndex(Row);
}

int TSortableListView::FindCaption(int Start, UINT Flags, const std::string& Text) const {
  // Typing the first letters of a caption jumps to the next row that starts with them.
  if (!(Flags & (LVFI_STRING | LVFI_PARTIAL)) || RowCount() == 0) return -1;
  const bool Whole = !(Flags & LVFI_PARTIAL);
  return RowSource->FindCaption(Start, Flags & LVFI_WRAP,
                                [&](std::string_view Caption) { return LocaleStartsWith(Caption, Text, Whole); });
}

void TSortableListView::LoadSettings(const std::string& Key) {
  SettingsKey = Key;
  if (const auto Columns = TRegistryKey::OpenCurrentUser(Key + "\\Columns"))
    if (const auto Text = Columns->ReadString("Sizes"))
      if (const auto Widths = DecodeColumnSizes(*Text))
        for (int I = 0; I < std::min<int>(static_cast<int>(Widths->size()), ColumnCount()); ++I)
          SetColumnWidth(I, ScaledTo((*Widths)[I], WindowDpi(Window)));
  // The widths of a fit are kept too, for the empty list of the next start; only those the
  // user set stay through its loads.
  if (const auto Columns = TRegistryKey::OpenCurrentUser(Key + "\\Columns"))
    if (const auto Text = Columns->ReadString("SizesChosen")) Chosen = DecodeFlag(*Text).value_or(false);
  bool Ascending = true;
  int Column = 0;
  if (const auto Sort = TRegistryKey::OpenCurrentUser(Key + "\\Sort")) {
    if (const auto Text = Sort->ReadString("Ascending")) Ascending = DecodeFlag(*Text).value_or(true);
    if (const auto Text = Sort->ReadString("SortCol")) Column = DecodeSortColumn(*Text).value_or(0);
  }
  SetSort(ClampSortColumn(Column, ColumnCount()), Ascending);
}

void TSortableListView::SaveSettings(const std::string& Key) const {
  if (auto Columns = TRegistryKey::CreateCurrentUser(Key + "\\Columns")) {
    std::vector<int> Widths;
    for (int I = 0; I < ColumnCount(); ++I) Widths.push_back(UnscaledFrom(ColumnWidth(I), WindowDpi(Window)));
    Columns->WriteString("Sizes", EncodeColumnSizes(Widths));
    Columns->WriteString("SizesChosen", EncodeFlag(Chosen));
  }
  if (auto Sort = TRegistryKey::CreateCurrentUser(Key + "\\Sort")) {
    Sort->WriteString("Ascending", EncodeFlag(SortAscending));
    Sort->WriteString("SortCol", EncodeSortColumn(SortCol));
  }
}
