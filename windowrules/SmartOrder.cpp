#include "windowrules/SmartOrder.h"

#include <algorithm>

namespace {

// What a sort compares: each text's cell and key, made once.
class TSmartCells {
public:
  TSmartCells(size_t Count, const std::function<std::string_view(uint32_t)>& TextOf, const TSmartCellReader& Reader,
              const TSortKeyOf& KeyOf)
      : Cells(Count), Starts(Count + 1) {
    for (uint32_t I = 0; I < Count; ++I) {
      const std::string_view Text = TextOf(I);
      Cells[I] = Reader.Read(Text);
      Starts[I] = Keys.size();
      KeyOf(Text, Keys);
    }
    Starts[Count] = Keys.size();
  }

  // Negative, zero or positive.
  int Compare(uint32_t A, uint32_t B) const {
    if (const auto Smart = CompareSmartCells(Cells[A], Cells[B])) return *Smart;
    return Key(A).compare(Key(B));
  }

private:
  std::string_view Key(uint32_t I) const { return std::string_view(Keys).substr(Starts[I], Starts[I + 1] - Starts[I]); }

  std::vector<TSmartCell> Cells;
  std::string Keys;  // every key, one after the other
  std::vector<size_t> Starts;
};

}  // namespace

void SortBySmartCells(std::vector<uint32_t>& Order, const std::function<std::string_view(uint32_t)>& TextOf,
                      bool Ascending, const TSmartCellReader& Reader, const TSortKeyOf& KeyOf) {
  if (Order.size() < 2) return;
  const TSmartCells Cells(Order.size(), TextOf, Reader, KeyOf);
  // Stable, and safe with an order that mixes moments, numbers and text.
  std::stable_sort(Order.begin(), Order.end(), [&](uint32_t A, uint32_t B) {
    const int Result = Cells.Compare(A, B);
    return Ascending ? Result < 0 : Result > 0;
  });
}

std::vector<uint32_t> SmartRanks(const std::vector<std::string_view>& Texts, const TSmartCellReader& Reader,
                                 const TSortKeyOf& KeyOf) {
  const auto TextOf = [&](uint32_t I) { return Texts[I]; };
  const TSmartCells Cells(Texts.size(), TextOf, Reader, KeyOf);
  std::vector<uint32_t> Order(Texts.size());
  for (uint32_t I = 0; I < Order.size(); ++I) Order[I] = I;
  std::stable_sort(Order.begin(), Order.end(), [&](uint32_t A, uint32_t B) { return Cells.Compare(A, B) < 0; });
  std::vector<uint32_t> Ranks(Texts.size());
  uint32_t Rank = 0;
  for (size_t I = 0; I < Order.size(); ++I) {
    if (I > 0 && Cells.Compare(Order[I - 1], Order[I]) != 0) ++Rank;
    Ranks[Order[I]] = Rank;
  }
  return Ranks;
}
