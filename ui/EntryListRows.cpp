#include "ui/EntryListRows.h"

#include "gui/SystemImageList.h"
#include "gui/UserLocale.h"

void TEntryListRows::Assign(TEntryRows&& NewRows) {
  Rows = std::move(NewRows);
  Cells.emplace();
  TFileTypeCache Types;
  Icons.assign(Rows.TypeCount(), -1);
  for (size_t Type = 0; Type < Rows.TypeCount(); ++Type) {
    const TFileTypeInfo& Info = Types.Find(Rows.TypeSample(Type));
    Rows.SetTypeName(Type, Info.TypeName);
    Icons[Type] = Info.IconIndex;
  }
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

int TEntryListRows::ImageIndex(int Row) const { return Icons[Rows.TypeOf(Rows.EntryAt(Row))]; }

std::vector<int> TEntryListRows::Sort(int Column, bool Ascending) {
  return Rows.Sort(Column, Ascending, TSmartCellReader(UserRegionalFormats()), AppendLocaleSortKey);
}

int TEntryListRows::FindCaption(int Start, bool Wrap, const std::function<bool(std::string_view)>& Matches) const {
  return Rows.FindName(Start, Wrap, Matches);
}

int TEntryListRows::WidestRow(int Column, const TTextWidth& TextWidth) const {
  const auto Entry = Rows.WidestEntry(
      Column, TextWidth, [&](size_t Sampled) { return TextWidth(Cells->StampText(Rows.FileDate(Sampled))); });
  if (!Entry) return -1;
  for (size_t Row = 0; Row < Rows.Size(); ++Row)
    if (Rows.EntryAt(Row) == *Entry) return static_cast<int>(Row);
  return -1;
}
