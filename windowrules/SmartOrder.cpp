#include "windowrules/SmartOrder.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace {

// Fewer texts than this are read on the sorting thread alone; more, on up to MaxThreads.
constexpr size_t TextsForThreads = 10'000, MaxThreads = 8;

// What a sort compares: each text's cell and key, made once.
class TSmartCells {
public:
  TSmartCells(size_t Count, const std::function<std::string_view(uint32_t)>& TextOf, const TSmartCellReader& Reader,
              const TSortKeyOf& KeyOf)
      : Cells(Count), Keys(Count) {
    // A locale's keys take most of a large sort: the texts are read in pieces, one thread
    // each, every piece's keys in a string of its own, looked at where they are.
    const size_t Pieces =
        Count < TextsForThreads ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MaxThreads);
    PieceKeys.resize(Pieces);
    std::vector<std::vector<size_t>> Starts(Pieces);
    std::vector<std::exception_ptr> Failures(Pieces);
    auto Read = [&](size_t Piece) {
      try {
        const size_t First = Count * Piece / Pieces, End = Count * (Piece + 1) / Pieces;
        PieceKeys[Piece].reserve((End - First) * 32);
        Starts[Piece].reserve(End - First + 1);
        for (size_t I = First; I < End; ++I) {
          const std::string_view Text = TextOf(static_cast<uint32_t>(I));
          Cells[I] = Reader.Read(Text);
          Starts[Piece].push_back(PieceKeys[Piece].size());
          KeyOf(Text, PieceKeys[Piece]);
        }
        Starts[Piece].push_back(PieceKeys[Piece].size());
        // The piece's string has stopped growing: its keys stay where they are.
        for (size_t I = First; I < End; ++I)
          Keys[I] = std::string_view(PieceKeys[Piece])
                        .substr(Starts[Piece][I - First], Starts[Piece][I - First + 1] - Starts[Piece][I - First]);
      } catch (...) {
        Failures[Piece] = std::current_exception();
      }
    };
    {
      std::vector<std::jthread> Threads;
      for (size_t Piece = 1; Piece < Pieces; ++Piece) Threads.emplace_back(Read, Piece);
      Read(0);
    }
    for (const std::exception_ptr& Failure : Failures)
      if (Failure) std::rethrow_exception(Failure);
  }

  // Negative, zero or positive.
  int Compare(uint32_t A, uint32_t B) const {
    if (const auto Smart = CompareSmartCells(Cells[A], Cells[B])) return *Smart;
    return Keys[A].compare(Keys[B]);
  }

private:
  // The cells and keys by index; the keys look into PieceKeys.
  std::vector<TSmartCell> Cells;
  std::vector<std::string> PieceKeys;
  std::vector<std::string_view> Keys;
};

}  // namespace

void SortBySmartCells(std::vector<uint32_t>& Order, const std::function<std::string_view(uint32_t)>& TextOf,
                      bool Ascending, const TSmartCellReader& Reader, const TSortKeyOf& KeyOf) {
  if (Order.size() < 2) return;
  const TSmartCells Cells(Order.size(), TextOf, Reader, KeyOf);
  const auto Less = [&](uint32_t A, uint32_t B) {
    const int Result = Cells.Compare(A, B);
    return Ascending ? Result < 0 : Result > 0;
  };
  // Archives are often written in the order of their names. Stable, and safe with an order
  // that mixes moments, numbers and text.
  if (!std::is_sorted(Order.begin(), Order.end(), Less)) std::stable_sort(Order.begin(), Order.end(), Less);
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
