#include "windowrules/SmartOrder.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {

// Fewer texts than this are read on the sorting thread alone; more, on up to MaxThreads.
constexpr size_t TextsForThreads = 10'000, MaxThreads = 8;
// Pieces for each thread to take: enough for the faster threads to read more of them.
constexpr size_t PiecesPerThread = 4;

// What a sort compares: each text's cell and key, made once.
class TSmartCells {
public:
  TSmartCells(size_t Count, const std::function<std::string_view(uint32_t)>& TextOf, const TSmartCellReader& Reader,
              const TSortKeyOf& KeyOf, const TSortWatch& Watch = {}) {
    // A locale's keys take most of a large sort: the texts are read in pieces, each piece's
    // cells and keys in memory of its own, which the thread that reads it is the first to
    // touch, and looked at where they are. Threads take the next piece as they finish one:
    // some run slower than others.
    const size_t Threads =
        Count < TextsForThreads ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MaxThreads);
    PieceSize = std::max<size_t>((Count + Threads * PiecesPerThread - 1) / (Threads * PiecesPerThread), 1);
    Pieces.resize((Count + PieceSize - 1) / PieceSize);
    std::vector<std::exception_ptr> Failures(Pieces.size());
    auto Read = [&](size_t Number) {
      try {
        TPiece& Piece = Pieces[Number];
        const size_t First = Number * PieceSize, Size = std::min(Count, First + PieceSize) - First;
        Piece.Cells.resize(Size);
        Piece.Keys.reserve(Size * 32);
        std::vector<size_t> Starts;
        Starts.reserve(Size + 1);
        for (size_t I = 0; I < Size; ++I) {
          const std::string_view Text = TextOf(static_cast<uint32_t>(First + I));
          Piece.Cells[I] = Reader.Read(Text);
          Starts.push_back(Piece.Keys.size());
          KeyOf(Text, Piece.Keys);
        }
        Starts.push_back(Piece.Keys.size());
        // The piece's string has stopped growing: its keys stay where they are.
        Piece.Views.resize(Size);
        for (size_t I = 0; I < Size; ++I)
          Piece.Views[I] = std::string_view(Piece.Keys).substr(Starts[I], Starts[I + 1] - Starts[I]);
      } catch (...) {
        Failures[Number] = std::current_exception();
      }
    };
    std::atomic<size_t> Next = 0;
    auto ReadPieces = [&](bool Reports) {
      for (size_t Number; !Watch.Cancelled() && (Number = Next++) < Pieces.size();) {
        Read(Number);
        if (Reports && Watch.Progress) Watch.Progress(std::min(Next.load(), Pieces.size()), Pieces.size());
      }
    };
    {
      std::vector<std::jthread> Started;
      for (size_t Thread = 1; Thread < Threads; ++Thread) Started.emplace_back(ReadPieces, false);
      ReadPieces(true);
    }
    Complete = !Watch.Cancelled();
    // The other threads may have read the last pieces: the end is told here.
    if (Complete && Watch.Progress) Watch.Progress(Pieces.size(), Pieces.size());
    for (const std::exception_ptr& Failure : Failures)
      if (Failure) std::rethrow_exception(Failure);
  }

  // False when the watch stopped the reading: the cells are not all there.
  bool Read() const { return Complete; }

  // Negative, zero or positive.
  int Compare(uint32_t A, uint32_t B) const {
    const TPiece &InA = Pieces[A / PieceSize], &InB = Pieces[B / PieceSize];
    const size_t IA = A % PieceSize, IB = B % PieceSize;
    if (const auto Smart = CompareSmartCells(InA.Cells[IA], InB.Cells[IB])) return *Smart;
    return InA.Views[IA].compare(InB.Views[IB]);
  }

private:
  struct TPiece {
    std::vector<TSmartCell> Cells;
    std::string Keys;                     // one after the other
    std::vector<std::string_view> Views;  // each text's in Keys
  };
  size_t PieceSize = 1;  // texts in a piece; the last may have fewer
  std::vector<TPiece> Pieces;
  bool Complete = false;
};

// The ranks of the indexes in Order, sorted by Cells either way: ascending from 0, equal
// for texts that compare equal.
std::vector<uint32_t> RanksIn(const std::vector<uint32_t>& Order, const TSmartCells& Cells, bool Ascending) {
  std::vector<uint32_t> Ranks(Order.size());
  uint32_t Rank = 0;
  for (size_t I = 0; I < Order.size(); ++I) {
    if (I > 0 && Cells.Compare(Order[I - 1], Order[I]) != 0) ++Rank;
    Ranks[Order[I]] = Rank;
  }
  if (!Ascending)
    for (uint32_t& Each : Ranks) Each = Rank - Each;
  return Ranks;
}

}  // namespace

bool SortBySmartCells(std::vector<uint32_t>& Order, const std::function<std::string_view(uint32_t)>& TextOf,
                      bool Ascending, const TSmartCellReader& Reader, const TSortKeyOf& KeyOf, const TSortWatch& Watch,
                      std::vector<uint32_t>* Ranks) {
  if (Order.size() < 2) {
    if (Ranks) Ranks->assign(Order.size(), 0);
    return !Watch.Cancelled();
  }
  const TSmartCells Cells(Order.size(), TextOf, Reader, KeyOf, Watch);
  if (!Cells.Read()) return false;
  const auto Less = [&](uint32_t A, uint32_t B) {
    const int Result = Cells.Compare(A, B);
    return Ascending ? Result < 0 : Result > 0;
  };
  // Archives are often written in the order of their names. Stable, and safe with an order
  // that mixes moments, numbers and text.
  if (!std::is_sorted(Order.begin(), Order.end(), Less)) std::stable_sort(Order.begin(), Order.end(), Less);
  if (Ranks) *Ranks = RanksIn(Order, Cells, Ascending);
  return true;
}

std::vector<uint32_t> SmartRanks(const std::vector<std::string_view>& Texts, const TSmartCellReader& Reader,
                                 const TSortKeyOf& KeyOf) {
  std::vector<uint32_t> Order(Texts.size()), Ranks;
  for (uint32_t I = 0; I < Order.size(); ++I) Order[I] = I;
  SortBySmartCells(
      Order, [&](uint32_t I) { return Texts[I]; }, true, Reader, KeyOf, {}, &Ranks);
  return Ranks;
}
