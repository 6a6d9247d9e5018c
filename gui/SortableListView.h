#pragma once
// A report list view that sorts itself: a click on a header sorts by that column (again
// on the same column: the other way), the sort column shows an arrow, every change to
// the rows re-sorts, and update brackets hold repaints and re-sorts until they close.
// Column widths and the sort order persist under a registry key.
//
// The rows are their owner's (TListRows) and the control asks for the texts it draws (an
// owner-data list), so a load of many rows costs one sort of the owner's records and one
// repaint. The parent must therefore hand its WM_NOTIFY messages to HandleNotify.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/ListRows.h"

enum class TColumnAlignment { Left, Right, Center };

class TSortableListView {
public:
  // Any change of a row: added, removed, text, image, state or selection.
  using TChangeEvent = std::function<void()>;

  static constexpr int FitCells = LVSCW_AUTOSIZE;  // -1: fit the widest cell
  static constexpr int FitHeader =
      LVSCW_AUTOSIZE_USEHEADER;  // -2: fit the header; the last column reaches the right edge

  TSortableListView() = default;
  virtual ~TSortableListView();
  TSortableListView(const TSortableListView&) = delete;
  TSortableListView& operator=(const TSortableListView&) = delete;

  // A child control: report view, selection kept visible when unfocused, several rows
  // selectable, no label editing.
  bool Create(HWND Parent, int Id, int X, int Y, int W, int H);
  HWND Handle() const { return Window; }

  // Columns, left to right. Column 0 shows the row caption, column N sub-item N.
  int AddColumn(const std::string& Caption, int Width, TColumnAlignment Alignment);
  int ColumnCount() const { return static_cast<int>(Columns); }
  // Text's width in the list's font, as the control measures a header or a cell's text.
  int TextWidth(const std::string& Text) const;
  // Near enough that for many cells, anywhere: what the rows are asked their widest by.
  TFontTextWidths CellTextWidths() const;
  // Width in pixels (never less than the header's text needs), or FitCells / FitHeader. Inside the column bracket the
  // change is applied when the bracket closes; a fit to the header inside the rows' bracket when that closes, once the
  // rows' scroll bar shows.
  void SetColumnWidth(int Column, int Width);
  int ColumnWidth(int Column) const;
  void BeginColumnUpdate();
  void EndColumnUpdate();
  // Every column fitted to its widest cell, then the widest ones narrowed until all fit
  // into Width pixels together; never one narrower than its header's text. A last column
  // asked to fit its header still reaches the right edge.
  void FitColumnsWithin(int Width);
  // Whether the widths are the user's: the user dragged a column's edge or fitted it with a
  // double click, now or before the widths LoadSettings found were saved.
  bool WidthsChosen() const { return Chosen; }

  // Rows, from their owner, who keeps them alive while the list shows them. Outside the
  // update bracket every change re-sorts at once, so a row index is good until the next
  // change; inside BeginUpdate/EndUpdate rows keep their places until the bracket closes.
  void SetRows(TListRows& Source);
  // No rows shown and none selected, until RowsChanged.
  void Clear();
  // The owner's rows were added or changed: sorted again, the selection kept with its rows.
  void RowsChanged();
  int RowCount() const { return RowSource ? RowSource->RowCount() : 0; }
  std::string Caption(int Row) const { return SubItem(Row, 0); }
  // Sub-item Index of Row (0: the caption); empty when the row has none there.
  std::string SubItem(int Row, int Index) const;

  // The height of the list's window that shows Rows rows below the header, with room for
  // a horizontal scroll bar.
  int HeightForRows(int Rows) const;
  // The width the rows get: the client's, less the vertical scroll bar that they bring.
  // Inside BeginUpdate/EndUpdate the control has not yet set its scroll bars for rows
  // added there; this tells already.
  int RowsWidth() const;

  int SelectedCount() const;
  bool IsSelected(int Row) const;
  // The selected rows' indices, ascending.
  std::vector<int> SelectedRows() const;
  void Select(int Row, bool Selected);
  // Row focused and scrolled into view.
  void ShowRow(int Row);
  void SelectAll();

  // Shown as the rows' small icons; the list shares it and never destroys it.
  void SetSmallImages(HIMAGELIST Images);

  // Nestable. While open, rows are not repainted and re-sorts wait; the outermost
  // EndUpdate sorts once (when rows changed) and repaints once.
  void BeginUpdate();
  void EndUpdate();

  int SortColumn() const { return SortCol; }
  bool Ascending() const { return SortAscending; }
  void SetSort(int Column, bool Ascending);
  // The header click: a new column sorts ascending, the same column the other way.
  void ToggleSort(int Column);
  // The owner's rows put in Column's order by Reorder, which says where each row went
  // (old row -> new row): the sort arrow, the selection and the rows shown follow.
  void SortedBy(int Column, bool Ascending, const std::function<std::vector<int>()>& Reorder);

  TChangeEvent OnChange;
  // When set, a header click is the owner's, who sorts the rows where it likes and shows
  // them through SortedBy; otherwise the click toggles the sort here.
  std::function<void(int Column)> OnSortClick;

  // For the parent's WM_NOTIFY: true when the message was the list's (Result is then set).
  bool HandleNotify(const NMHDR& Header, LRESULT& Result);

  // Reads the widths and sort order saved under Key (HKEY_CURRENT_USER) and applies them;
  // from then on destroying the control writes them back there. Widths are kept in 96-DPI
  // units.
  void LoadSettings(const std::string& Key);
  void SaveSettings(const std::string& Key) const;

protected:
  // Every message the control receives passes here first; an extension handles one by
  // returning true with its result. The default handles none.
  virtual bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);

private:
  struct TSelection {
    std::vector<int> Selected;
    int Focused = -1;
  };

  // Every message of the control, before HandleMessage sees it.
  bool ControlMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
  // Our own questions and changes of the rows' states, straight to the control's procedure.
  LRESULT CallControl(UINT Message, WPARAM WParam, LPARAM LParam) const;
  // Whether the control's own handling of this click or key may change the selection of
  // many rows: a large selection it may clear, or a range that Shift extends.
  bool MayChangeManyRows(UINT Message, WPARAM WParam) const;
  // Whether the control's own handling of this click or key starts by clearing the whole
  // selection. Wine's control clears it by a pass over every row (265 ms at 1,000,000 rows),
  // which it skips when none is selected, and repaints each row it clears; the list clears
  // it first: a lone selected row, the focused one, without the pass; many with the redraw
  // held, also for the right button, whose context menu the control runs inside its own
  // handling.
  bool ClearsTheSelection(UINT Message, WPARAM WParam, LPARAM LParam) const;
  void ClearSelection();
  // Change run with the control's redraw off (unless a bracket has it off already), then
  // the list repainted once.
  void WithoutRedraw(const std::function<void()>& Change);
  void Changed();
  // Each returns where every row went (old index -> new index); Resort returns nothing
  // when the sort waits for the bracket to close.
  std::vector<int> Resort();
  std::vector<int> ApplyRows();
  std::vector<int> SortRows();
  // The rows reordered by Reorder, the selection moved with them.
  std::vector<int> Reordered(const std::function<std::vector<int>()>& Reorder);
  void ShowSortArrows() const;
  TSelection SavedSelection() const;
  // Puts the selection back where Moves took its rows; true when rows were selected.
  bool RestoreSelection(const TSelection& Selection, const std::vector<int>& Moves);
  void SyncItemCount() const;
  void ApplyColumnWidth(int Column, int Width);
  // The least a column may be: its header's text with the header's margins.
  int HeaderWidth(int Column) const;
  void FitWidestCells(const std::vector<int>& Columns);
  // Widens Column to Least (its header's width) when it is narrower; its width afterwards.
  int KeepHeaderShown(int Column, int Least);
  void FillDisplayInfo(NMLVDISPINFOW& Info) const;
  int FindCaption(int Start, UINT Flags, const std::string& Text) const;

  HWND Window = nullptr;
  WNDPROC ControlProc = nullptr;  // the control's class procedure, below every subclass
  size_t Columns = 0;
  std::vector<std::string> Captions;
  bool Chosen = false;
  int LastColumnWidth = 0;  // what the last column was last asked for
  TListRows* RowSource = nullptr;
  int MeasuredRow = -1;  // while fitting a column: the row the control's one row shows

  int UpdateCount = 0;
  bool RowsPending = false;
  bool ChangePending = false;
  bool Notifying = true;
  bool RedrawHeld = false;  // inside WithoutRedraw

  int ColumnUpdateCount = 0;
  std::vector<std::pair<int, int>> PendingWidths;
  std::vector<int> HeaderFits;  // fitted to their headers when the rows' bracket closes

  int SortCol = 0;
  bool SortAscending = true;

  std::string SettingsKey;
};
