#pragma once
// The rows a sortable list shows, kept by their owner in an order of their own: the list
// asks only for what it draws, and hands the owner the sorting.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/FontTextWidths.h"

class TListRows {
public:
  using TTextWidth = TFontTextWidths;

  virtual int RowCount() const = 0;
  // Column 0 is the row's caption; empty where the row has no text.
  virtual std::string Text(int Row, int Column) const = 0;
  virtual int ImageIndex(int Row) const = 0;
  // The rows in Column's order, stably: rows that compare equal keep their order. Where each
  // row went: old row -> new row.
  virtual std::vector<int> Sort(int Column, bool Ascending) = 0;
  // The first row from Start on (round to the top when Wrap) whose caption Matches; -1 if none.
  virtual int FindCaption(int Start, bool Wrap, const std::function<bool(std::string_view)>& Matches) const = 0;
  // The row whose text in Column is the widest by TextWidth, or near enough that the
  // control's own measure of it fits the column; -1 when there is none.
  virtual int WidestRow(int Column, const TTextWidth& TextWidth) const = 0;

protected:
  ~TListRows() = default;
};
