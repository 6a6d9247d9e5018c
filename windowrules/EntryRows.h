#pragma once
// The rows of the window's entry list, compact for millions of entries: the names in
// blocks, a directory or a type kept once for all the entries that share it, the numbers
// as the scan gave them. Cells are formatted by whoever draws them; the order of the rows
// is a permutation of the entries, which stay in file order.
//
// An entry is an index in file order; a row is a place in the list's order. Moving a store
// moves its blocks: it can be built on one thread and shown on another.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/Archives.h"
#include "archive/EntryIdentity.h"
#include "archive/StoredNames.h"
#include "windowrules/SmartOrder.h"

// The list's columns, left to right.
enum TEntryColumn : int { ecFilename, ecType, ecTimeStamp, ecSize, ecPackedSize, ecRatio, ecPath, EntryColumnCount };

// A text's width on screen, as a list measures it.
using TTextWidth = std::function<int(std::string_view Text)>;

class TEntryRows {
public:
  TEntryRows() = default;
  // The indexes look into the texts they index, which a copy would not hold.
  TEntryRows(const TEntryRows&) = delete;
  TEntryRows& operator=(const TEntryRows&) = delete;
  TEntryRows(TEntryRows&&) = default;
  TEntryRows& operator=(TEntryRows&&) = default;

  // The scan's entry, after the rows added before it (file order). A folder's own entry
  // ("META-INF\\") shows the folder's name, in the folder's path.
  void Add(const TZIPFile& Entry);
  // Room for Entries rows in all, made before they are added: a million rows grown by steps
  // would hold their old room and the new for a moment.
  void Reserve(size_t Entries);
  size_t Size() const { return Entries.size(); }
  bool Empty() const { return Entries.empty(); }

  size_t EntryAt(size_t Row) const { return Order[Row]; }

  // The name part, or a folder entry's folder name.
  std::string_view Name(size_t Entry) const { return Names.View(Entries[Entry].Name); }
  // The directory part, ending in "\\"; empty when there is none.
  const std::string& Path(size_t Entry) const { return Paths[Entries[Entry].Path]; }
  // Whether any entry has a directory part.
  bool HasPaths() const { return Paths.size() > 1; }
  bool IsFolder(size_t Entry) const { return Entries[Entry].Flags & FolderFlag; }
  uint32_t FileDate(size_t Entry) const { return Entries[Entry].FileDate; }
  uint64_t EntrySize(size_t Entry) const { return Entries[Entry].Size; }
  uint64_t PackedSize(size_t Entry) const { return Entries[Entry].PackedSize; }
  std::optional<int64_t> Ratio(size_t Entry) const;

  // The types met: each kept once, with the name of its first entry to ask the system
  // about (a folder's ending in "\\"), and the type name the window gives it.
  size_t TypeCount() const { return Types.size(); }
  size_t TypeOf(size_t Entry) const { return Entries[Entry].Type; }
  const std::string& TypeSample(size_t Type) const { return Types[Type].Sample; }
  const std::string& TypeName(size_t Type) const { return Types[Type].Name; }
  void SetTypeName(size_t Type, std::string Name);

  // Puts the rows in Column's order; rows that compare equal keep their order. Texts
  // (names, types, paths) by the smart order, with KeyOf for text; the time stamp as the
  // moment it shows (to the minute; one that is no date before every other), sizes and
  // ratio by value (no ratio first). The result: where each row went (old row -> new row).
  // Rows already in that order (nothing added or renamed since its sort) are left as they are.
  std::vector<int> Sort(int Column, bool Ascending, const TSmartCellReader& Reader, const TSortKeyOf& KeyOf);
  // The same in two steps, for a sort on another thread than the one that shows the rows:
  // the new order, made without changing anything (nothing when Watch cancelled it), then
  // the rows put in it. Nothing may be added or renamed in between.
  struct TSortedOrder {
    int Column = 0;
    bool Ascending = true;
    std::vector<uint32_t> Order;
    std::vector<uint32_t> NameRanks;  // when the names' keys were made for it
  };
  std::optional<TSortedOrder> SortedOrder(int Column, bool Ascending, const TSmartCellReader& Reader,
                                          const TSortKeyOf& KeyOf, const TSortWatch& Watch = {}) const;
  std::vector<int> TakeOrder(TSortedOrder&& Sorted);

  // The entries that Selected holds, as rows, in the list's order.
  std::vector<int> RowsOf(const TEntryIdentities& Selected) const;
  // The entries of Rows, for a touch of them alone.
  TEntryIdentities Identities(const std::vector<int>& Rows) const;

  // The first row from Start on (round to the top when Wrap) whose name Matches; -1 if none.
  int FindName(int Start, bool Wrap, const std::function<bool(std::string_view Name)>& Matches) const;

  // The entry whose cell in Column shows widest, found without formatting every cell:
  // names, types and paths by TextWidth of each distinct text; sizes by the largest value
  // and the ratio by its number of characters (digits are equally wide); the time stamp by
  // StampWidth of up to StampSample entries spread evenly over the archive. Nothing when empty.
  static constexpr size_t StampSample = 1000;
  std::optional<size_t> WidestEntry(int Column, const TTextWidth& TextWidth,
                                    const std::function<int(size_t Entry)>& StampWidth) const;

private:
  static constexpr uint8_t FolderFlag = 1, StoredAsShownFlag = 2;
  struct TEntry {
    uint64_t Size = 0, PackedSize = 0, LocalHeaderOffset = 0;
    TStoredNames::TPlace Name, Stored;  // Stored is empty when the shown name gives it
    uint32_t Path = 0, FileDate = 0, Type = 0;
    uint8_t Flags = 0;
  };
  struct TType {
    std::string Sample, Name;
    size_t First = 0;  // the entry Sample names
  };

  // The stored name, in Scratch when it is the shown one with its separators back.
  std::string_view StoredName(size_t Entry, std::string& Scratch) const;
  // Distinct texts are kept once, in a deque that never moves them: the index looks them up,
  // unless Text is the one numbered Recent (the entry before's: entries of a folder come together).
  static uint32_t Intern(std::deque<std::string>& Texts, std::unordered_map<std::string_view, uint32_t>& Index,
                         std::string_view Text, uint32_t Recent);
  // Stable sort of the rows by an integer key of each entry.
  void SortByKey(const std::vector<uint64_t>& Keys, bool Ascending);

  std::vector<TEntry> Entries;
  std::vector<uint32_t> Order;
  TStoredNames Names;
  std::deque<std::string> Paths{std::string()};
  std::unordered_map<std::string_view, uint32_t> PathIndex{{std::string_view(), 0}};
  std::vector<size_t> PathFirsts{0};  // each path's first entry
  std::deque<std::string> TypeKeys;
  std::unordered_map<std::string_view, uint32_t> TypeKeyIndex;
  std::vector<TType> Types;
  // The column and direction the rows are in, while they are.
  struct TOrder {
    int Column = 0;
    bool Ascending = true;
    bool operator==(const TOrder&) const = default;
  };
  std::optional<TOrder> SortedBy;
  // Each entry's name's rank in the smart order, once a sort has read every name: the names'
  // sorts after it are sorts of integers. Gone when an entry is added.
  std::vector<uint32_t> NameRanks;
};
