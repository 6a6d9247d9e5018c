#pragma once
// The entry list's rows as the list draws them: the store of the archive's entries, each
// cell formatted in the user's regional formats when the list asks for it, each type named
// by the shell once, the text columns sorted in the user locale's order.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/ListRows.h"
#include "ui/EntryCells.h"
#include "windowrules/EntryRows.h"

class TEntryListRows : public TListRows {
public:
  // A load's rows, made ready off the window's thread so that showing them there costs
  // little: in the list's order, and each column's widest entry found in the list's font.
  // The types are named on the window's thread, so their column's order and width wait.
  struct TPrepared {
    TEntryRows Rows;
    TFontTextWidths Widths;
    std::array<std::optional<size_t>, EntryColumnCount> Widest{};
  };
  static TPrepared Prepare(TEntryRows&& Rows, int SortColumn, bool Ascending, const TFontTextWidths& Widths);

  // The rows of a load, in place of those before, which are handed back: letting go of a
  // million entries is a wait of its own.
  [[nodiscard]] TEntryRows Assign(TPrepared&& Prepared);
  const TEntryRows& Entries() const { return Rows; }

  int RowCount() const override { return static_cast<int>(Rows.Size()); }
  std::string Text(int Row, int Column) const override;
  int ImageIndex(int Row) const override;
  std::vector<int> Sort(int Column, bool Ascending) override;
  // The sort in two steps (TEntryRows::SortedOrder): the order made on any thread, while
  // the rows are shown unchanged, then taken on the window's.
  std::optional<TEntryRows::TSortedOrder> SortedOrder(int Column, bool Ascending, const TSortWatch& Watch) const;
  std::vector<int> TakeOrder(TEntryRows::TSortedOrder&& Sorted) { return Rows.TakeOrder(std::move(Sorted)); }
  int FindCaption(int Start, bool Wrap, const std::function<bool(std::string_view)>& Matches) const override;
  int WidestRow(int Column, const TTextWidth& TextWidth) const override;

private:
  TEntryRows Rows;
  std::vector<int> Icons;  // by type
  // The formats in force when the rows came.
  std::optional<TRegionalCells> Cells;
  // What Prepare found, good while the list's font is the one it measured with.
  TFontTextWidths PreparedWidths;
  std::array<std::optional<size_t>, EntryColumnCount> PreparedWidest{};
};
