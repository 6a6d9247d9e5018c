#pragma once
// Rows put in the smart order of one column's texts (SmartCompare.h): each text read once,
// its sort key made once, then the sort only compares what was made.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windowrules/SmartCompare.h"

// Appends Text's sort key to Keys: two keys compare byte by byte as their texts compare.
// Under Win32 the locale's order; a plain function anywhere else.
using TSortKeyOf = std::function<void(std::string_view Text, std::string& Keys)>;

// What watches a long sort from another thread: Cancel stops it before its next piece of
// texts is read; Progress is told, on the sorting thread, how many of all the pieces are read.
struct TSortWatch {
  const std::atomic<bool>* Cancel = nullptr;
  std::function<void(uint64_t Done, uint64_t Total)> Progress;
  bool Cancelled() const { return Cancel && Cancel->load(); }
};

// Sorts Order (a permutation of 0 .. its size - 1) by TextOf of each index, stably: indexes whose texts
// compare equal keep their order. Descending reverses the comparison, not the ties. For
// many texts, TextOf, KeyOf and the reader are called from several threads at once. False,
// and Order as it was, when Watch cancelled the sort. When given, Ranks gets each index's
// rank in the ascending smart order (as SmartRanks), which sorts them again as integers.
bool SortBySmartCells(std::vector<uint32_t>& Order, const std::function<std::string_view(uint32_t)>& TextOf,
                      bool Ascending, const TSmartCellReader& Reader, const TSortKeyOf& KeyOf,
                      const TSortWatch& Watch = {}, std::vector<uint32_t>* Ranks = nullptr);

// Each text's rank in the smart order, ascending from 0; texts that compare equal share one.
std::vector<uint32_t> SmartRanks(const std::vector<std::string_view>& Texts, const TSmartCellReader& Reader,
                                 const TSortKeyOf& KeyOf);
