#include "windowrules/EntryRows.h"

#include <algorithm>
#include <numeric>

#include "archive/Ratio.h"
#include "platform/Calendar.h"
#include "windowrules/FileTypeKey.h"

namespace {

// The shown name is the stored one with each "/" shown as "\\", as for every ASCII name.
bool ShownAsStored(std::string_view Shown, std::string_view Stored) {
  // A stored name that itself holds a backslash fails here, since the shown backslash is compared
  // as "/". It must fail: rebuilding the name from the shown one would turn that backslash into
  // "/".
  if (Shown.size() != Stored.size()) return false;
  for (size_t I = 0; I < Shown.size(); ++I)
    if (Stored[I] != (Shown[I] == '\\' ? '/' : Shown[I])) return false;
  return true;
}

// The minute a stamp shows, counted from 1980, one up so that a stamp that is no date
// (shown empty) comes before every other.
uint64_t ShownMinuteKey(uint32_t Stamp) { return DosStampToCalendar(Stamp) ? (Stamp >> 5) + uint64_t{1} : 0; }

// Any ratio above no ratio (shown empty), in the order of their values.
uint64_t RatioKey(std::optional<int64_t> Ratio) {
  // The offset of 2^62 lifts negative ratios above zero, so unsigned comparison keeps their order;
  // the added one leaves 0 free for no ratio. A ratio of -5 becomes 2^62 - 4, just below the key
  // of -4.
  return Ratio ? static_cast<uint64_t>(*Ratio + (int64_t{1} << 62)) + 1 : 0;
}

size_t DecimalLength(int64_t Value) {
  // A minus sign counts as a character: -120 starts at 2 and gains one each for 120 and 12, giving
  // 4.
  size_t Length = Value < 0 ? 2 : 1;
  // Negated as unsigned, because the most negative value has no positive counterpart in int64_t.
  for (uint64_t Rest = Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value); Rest >= 10;
       Rest /= 10)
    ++Length;
  return Length;
}

}  // namespace

uint32_t TEntryRows::Intern(std::deque<std::string>& Texts, std::unordered_map<std::string_view, uint32_t>& Index,
                            std::string_view Text, uint32_t Recent) {
  if (Recent < Texts.size() && Texts[Recent] == Text) return Recent;
  if (const auto Found = Index.find(Text); Found != Index.end()) return Found->second;
  const auto Number = static_cast<uint32_t>(Texts.size());
  Texts.emplace_back(Text);
  Index.emplace(Texts.back(), Number);
  return Number;
}

void TEntryRows::Add(const TZIPFile& Entry) {
  std::string_view Shown = Entry.FileName;
  const bool Folder = Shown.size() > 1 && Shown.back() == '\\';
  if (Folder) Shown.remove_suffix(1);
  const size_t Split = NameStart(Shown);
  const std::string_view NamePart = Shown.substr(Split);

  TEntry Row;
  Row.Size = Entry.Size;
  Row.PackedSize = Entry.PackedSize;
  Row.LocalHeaderOffset = Entry.Identity.LocalHeaderOffset;
  Row.FileDate = Entry.FileDate;
  Row.Name = Names.Add(NamePart);
  const TEntry* Before = Entries.empty() ? nullptr : &Entries.back();
  Row.Path = Intern(Paths, PathIndex, Shown.substr(0, Split), Before ? Before->Path : 0);
  if (Row.Path == PathFirsts.size()) PathFirsts.push_back(Entries.size());
  if (ShownAsStored(Entry.FileName, Entry.Identity.StoredName)) Row.Flags |= StoredAsShownFlag;
  else Row.Stored = Names.Add(Entry.Identity.StoredName);
  if (Folder) Row.Flags |= FolderFlag;
  // A folder's type key is "\\", the key of its shown name; a file's, its name part's.
  const std::string_view Typed = Folder ? std::string_view(Entry.FileName) : NamePart;
  if (Before && HasFileTypeKey(Typed, TypeKeys[Before->Type])) Row.Type = Before->Type;
  else Row.Type = Intern(TypeKeys, TypeKeyIndex, FileTypeKey(Typed), 0);
  if (Row.Type == Types.size()) Types.push_back({std::string(NamePart) + (Folder ? "\\" : ""), {}, Entries.size()});
  Entries.push_back(Row);
  Order.push_back(static_cast<uint32_t>(Order.size()));
  SortedBy.reset();
  NameRanks.clear();
}

void TEntryRows::Reserve(size_t Count) {
  Entries.reserve(Count);
  Order.reserve(Count);
}

void TEntryRows::SetTypeName(size_t Type, std::string Name) {
  // Compared before the new name is moved in; the same name again leaves the sort valid.
  if (SortedBy && SortedBy->Column == ecType && Types[Type].Name != Name) SortedBy.reset();
  Types[Type].Name = std::move(Name);
}

std::optional<int64_t> TEntryRows::Ratio(size_t Entry) const {
  return RatioPercent(Entries[Entry].Size, Entries[Entry].PackedSize);
}

std::string_view TEntryRows::StoredName(size_t Entry, std::string& Scratch) const {
  const TEntry& Row = Entries[Entry];
  if (!(Row.Flags & StoredAsShownFlag)) return Names.View(Row.Stored);
  // The result may view Scratch, so it holds only until Scratch is next changed.
  Scratch.assign(Path(Entry)).append(Name(Entry));
  if (Row.Flags & FolderFlag) Scratch += '\\';
  std::replace(Scratch.begin(), Scratch.end(), '\\', '/');
  return Scratch;
}

std::vector<int> TEntryRows::Sort(int Column, bool Ascending, const TSmartCellReader& Reader, const TSortKeyOf& KeyOf) {
  return TakeOrder(*SortedOrder(Column, Ascending, Reader, KeyOf));
}

std::optional<TEntryRows::TSortedOrder> TEntryRows::SortedOrder(int Column, bool Ascending,
                                                                const TSmartCellReader& Reader, const TSortKeyOf& KeyOf,
                                                                const TSortWatch& Watch) const {
  TSortedOrder Sorted{Column, Ascending, Order};
  // A million names' keys are worth not making twice: once where the rows were read, then
  // where they are shown.
  if (SortedBy == TOrder{Column, Ascending}) return Sorted;
  std::vector<uint32_t>& NewOrder = Sorted.Order;

  // An integer key of each entry, for every column but names not ranked yet.
  const bool ReadNames = Column == ecFilename && NameRanks.size() != Entries.size();
  std::vector<uint64_t> Keys(ReadNames ? 0 : Entries.size());
  // A text column whose texts many entries share ranks each text once.
  auto ByRanks = [&](const std::vector<std::string_view>& Texts, auto IndexOf) {
    const std::vector<uint32_t> Ranks = SmartRanks(Texts, Reader, KeyOf);
    for (size_t Entry = 0; Entry < Entries.size(); ++Entry) Keys[Entry] = Ranks[IndexOf(Entries[Entry])];
  };
  switch (Column) {
    case ecFilename:
      if (!ReadNames) {
        std::copy(NameRanks.begin(), NameRanks.end(), Keys.begin());
      } else if (!SortBySmartCells(
                     NewOrder, [this](uint32_t Entry) { return Name(Entry); }, Ascending, Reader, KeyOf, Watch,
                     &Sorted.NameRanks)) {
        return std::nullopt;
      }
      break;
    case ecType: {
      std::vector<std::string_view> Texts;
      for (const TType& Type : Types) Texts.push_back(Type.Name);
      ByRanks(Texts, [](const TEntry& Row) { return Row.Type; });
      break;
    }
    case ecPath: ByRanks({Paths.begin(), Paths.end()}, [](const TEntry& Row) { return Row.Path; }); break;
    default:
      for (size_t Entry = 0; Entry < Entries.size(); ++Entry) {
        const TEntry& Row = Entries[Entry];
        Keys[Entry] = Column == ecTimeStamp    ? ShownMinuteKey(Row.FileDate)
                      : Column == ecSize       ? Row.Size
                      : Column == ecPackedSize ? Row.PackedSize
                                               : RatioKey(Ratio(Entry));
      }
  }
  const auto Less = [&](uint32_t A, uint32_t B) { return Ascending ? Keys[A] < Keys[B] : Keys[A] > Keys[B]; };
  if (!ReadNames && !std::is_sorted(NewOrder.begin(), NewOrder.end(), Less))
    std::stable_sort(NewOrder.begin(), NewOrder.end(), Less);
  if (Watch.Cancelled()) return std::nullopt;
  return Sorted;
}

std::vector<int> TEntryRows::TakeOrder(TSortedOrder&& Sorted) {
  std::vector<uint32_t> OldRow(Order.size());
  for (size_t Row = 0; Row < Order.size(); ++Row) OldRow[Order[Row]] = static_cast<uint32_t>(Row);
  Order = std::move(Sorted.Order);
  SortedBy = TOrder{Sorted.Column, Sorted.Ascending};
  if (!Sorted.NameRanks.empty()) NameRanks = std::move(Sorted.NameRanks);
  std::vector<int> Moves(Order.size());
  for (size_t Row = 0; Row < Order.size(); ++Row) Moves[OldRow[Order[Row]]] = static_cast<int>(Row);
  return Moves;
}

std::vector<int> TEntryRows::RowsOf(const TEntryIdentities& Selected) const {
  // Looked up in file order, as the set keeps them: a step or two each.
  std::vector<bool> Taken(Entries.size());
  std::string Scratch;
  for (size_t Entry = 0; Entry < Entries.size(); ++Entry)
    Taken[Entry] = Selected.Contains({StoredName(Entry, Scratch), Entries[Entry].LocalHeaderOffset});
  std::vector<int> Rows;
  // Walking Order rather than the entries makes the result ascending by row.
  for (size_t Row = 0; Row < Order.size(); ++Row)
    if (Taken[Order[Row]]) Rows.push_back(static_cast<int>(Row));
  return Rows;
}

TEntryIdentities TEntryRows::Identities(const std::vector<int>& Rows) const {
  // Inserted in file order, whatever the list's order, so that the set needs no sorting.
  std::vector<bool> Taken(Entries.size());
  // Rows outside the list are skipped, and a row given twice marks its entry once.
  for (const int Row : Rows)
    if (Row >= 0 && static_cast<size_t>(Row) < Order.size()) Taken[Order[Row]] = true;
  TEntryIdentities Chosen;
  Chosen.Reserve(Rows.size());
  std::string Scratch;
  for (size_t Entry = 0; Entry < Entries.size(); ++Entry)
    if (Taken[Entry]) Chosen.Insert(TEntryKey{StoredName(Entry, Scratch), Entries[Entry].LocalHeaderOffset});
  return Chosen;
}

int TEntryRows::FindName(int Start, bool Wrap, const std::function<bool(std::string_view Name)>& Matches) const {
  const int Count = static_cast<int>(Order.size());
  if (Count == 0) return -1;
  Start = std::clamp(Start, 0, Count);
  // Without Wrap, a Start at Count leaves nothing to search; with it, the modulo below begins at
  // row 0. Five rows from Start 3 are tried as 3, 4, 0, 1, 2.
  const int Span = Wrap ? Count : Count - Start;
  for (int Step = 0; Step < Span; ++Step) {
    const int Row = (Start + Step) % Count;
    if (Matches(Name(Order[Row]))) return Row;
  }
  return -1;
}

std::optional<size_t> TEntryRows::WidestEntry(int Column, const TTextWidth& TextWidth,
                                              const std::function<int(size_t Entry)>& StampWidth) const {
  if (Entries.empty()) return std::nullopt;
  // The entry with the largest Measure; the first of equals.
  auto Widest = [this](auto Measure) {
    size_t Best = 0;
    // Reading entry 0 relies on the check for an empty store above.
    auto BestValue = Measure(0);
    for (size_t Entry = 1; Entry < Entries.size(); ++Entry)
      if (const auto Value = Measure(Entry); Value > BestValue) {
        Best = Entry;
        BestValue = Value;
      }
    return Best;
  };
  // Each distinct text measured once: the first entry of the widest.
  auto WidestShared = [&](const auto& Texts, const auto& Firsts) {
    size_t Best = 0;
    // Below any real width, so that even a text of width 0 is taken as the first candidate.
    int BestWidth = -1;
    for (size_t Text = 0; Text < Texts.size(); ++Text)
      if (const int Width = TextWidth(Texts[Text]); Width > BestWidth) {
        Best = Firsts(Text);
        BestWidth = Width;
      }
    return Best;
  };
  switch (Column) {
    case ecFilename: return Widest([&](size_t Entry) { return TextWidth(Name(Entry)); });
    case ecType: {
      std::vector<std::string_view> Texts;
      for (const TType& Type : Types) Texts.push_back(Type.Name);
      return WidestShared(Texts, [this](size_t Type) { return Types[Type].First; });
    }
    case ecPath: return WidestShared(Paths, [this](size_t Path) { return PathFirsts[Path]; });
    case ecSize: return Widest([this](size_t Entry) { return Entries[Entry].Size; });
    case ecPackedSize: return Widest([this](size_t Entry) { return Entries[Entry].PackedSize; });
    case ecRatio:
      return Widest([this](size_t Entry) {
        const auto Value = Ratio(Entry);
        // No ratio counts as no characters, narrower than any number.
        return Value ? DecimalLength(*Value) : 0;
      });
    case ecTimeStamp: {
      // Rounded up, so at most StampSample entries are measured: 2500 entries give a step of 3 and
      // 834 measurements. It is at least 1 for a store with entries, without which the loop would
      // not advance.
      const size_t Step = (Entries.size() + StampSample - 1) / StampSample;
      size_t Best = 0;
      int BestWidth = -1;
      for (size_t Entry = 0; Entry < Entries.size(); Entry += Step)
        if (const int Width = StampWidth(Entry); Width > BestWidth) {
          Best = Entry;
          BestWidth = Width;
        }
      return Best;
    }
    default: return std::nullopt;
  }
}
