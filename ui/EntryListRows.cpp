#include "ui/EntryListRows.h"

#include <future>
#include <utility>

#include "gui/SystemImageList.h"
#include "gui/UserLocale.h"

namespace {

std::vector<int> SortInLocale(TEntryRows& Rows, int Column, bool Ascending) {
  return Rows.Sort(Column, Ascending, TSmartCellReader(UserRegionalFormats()), AppendLocaleSortKey);
}

std::optional<size_t> WidestEntry(const TEntryRows& Rows, const TRegionalCells& Cells, int Column,
                                  const TFontTextWidths& TextWidth) {
  return Rows.WidestEntry(Column, TextWidth,
                          [&](size_t Sampled) { return TextWidth(Cells.StampText(Rows.FileDate(Sampled))); });
}

}  // namespace

TEntryListRows::TPrepared TEntryListRows::Prepare(TEntryRows&& Rows, int SortColumn, bool Ascending,
                                                  const TFontTextWidths& Widths) {
  TPrepared Prepared{std::move(Rows), Widths};
  // The widest entries do not depend on the rows' order: found while the sort moves the rows.
  auto Widest = std::async(std::launch::async, [&Prepared] {
    // The task's own formats: the member Cells belongs to an object this static method does not
    // have.
    const TRegionalCells Cells;
    std::array<std::optional<size_t>, EntryColumnCount> Found{};
    for (int Column = 0; Column < EntryColumnCount; ++Column)
      if (Column != ecType) Found[Column] = WidestEntry(Prepared.Rows, Cells, Column, Prepared.Widths);
    return Found;
  });
  if (SortColumn != ecType) SortInLocale(Prepared.Rows, SortColumn, Ascending);
  // Waits for the task, which reads Prepared by reference, and rethrows here anything it threw;
  // Prepared must not be handed on before this.
  Prepared.Widest = Widest.get();
  return Prepared;
}

TEntryRows TEntryListRows::Assign(TPrepared&& Prepared) {
  TEntryRows Before = std::exchange(Rows, std::move(Prepared.Rows));
  PreparedWidths = Prepared.Widths;
  PreparedWidest = Prepared.Widest;
  Cells.emplace();
  TFileTypeCache Types;
  // Sized by type, not by entry: a thousand entries of three types need three lookups and three
  // icons.
  Icons.assign(Rows.TypeCount(), -1);
  for (size_t Type = 0; Type < Rows.TypeCount(); ++Type) {
    const TFileTypeInfo& Info = Types.Find(Rows.TypeSample(Type));
    Rows.SetTypeName(Type, Info.TypeName);
    Icons[Type] = Info.IconIndex;
  }
  return Before;
}

std::string TEntryListRows::Text(int Row, int Column) const {
  const size_t Entry = Rows.EntryAt(Row);
  switch (Column) {
    case ecFilename: return std::string(Rows.Name(Entry));
    case ecType: return Rows.TypeName(Rows.TypeOf(Entry));
    case ecTimeStamp: return Cells->StampText(Rows.FileDate(Entry));
    case ecSize: return Cells->SizeText(Rows.EntrySize(Entry));
    case ecPackedSize: return Cells->SizeText(Rows.PackedSize(Entry));
    case ecRatio: return RatioText(Rows.EntrySize(Entry), Rows.PackedSize(Entry));
    case ecPath: return Rows.Path(Entry);
    default: return {};
  }
}

// Row to entry, entry to type, type to icon: valid only after Assign has filled Icons for these
// rows.
int TEntryListRows::ImageIndex(int Row) const { return Icons[Rows.TypeOf(Rows.EntryAt(Row))]; }

std::vector<int> TEntryListRows::Sort(int Column, bool Ascending) { return SortInLocale(Rows, Column, Ascending); }

std::optional<TEntryRows::TSortedOrder> TEntryListRows::SortedOrder(int Column, bool Ascending,
                                                                    const TSortWatch& Watch) const {
  return Rows.SortedOrder(Column, Ascending, TSmartCellReader(UserRegionalFormats()), AppendLocaleSortKey, Watch);
}

int TEntryListRows::FindCaption(int Start, bool Wrap, const std::function<bool(std::string_view)>& Matches) const {
  return Rows.FindName(Start, Wrap, Matches);
}

int TEntryListRows::WidestRow(int Column, const TTextWidth& TextWidth) const {
  std::optional<size_t> Entry;
  // The range check guards the array index, and the widths must equal those Prepare measured with,
  // or its answer is for another font.
  if (Column >= 0 && Column < EntryColumnCount && TextWidth == PreparedWidths) Entry = PreparedWidest[Column];
  // Also the way for the type column, which Prepare leaves unmeasured because its names come
  // later.
  if (!Entry) Entry = WidestEntry(Rows, *Cells, Column, TextWidth);
  if (!Entry) return -1;
  // What was found is an entry, so it outlives a new sort; its present row has to be searched for.
  for (size_t Row = 0; Row < Rows.Size(); ++Row)
    if (Rows.EntryAt(Row) == *Entry) return static_cast<int>(Row);
  return -1;
}
