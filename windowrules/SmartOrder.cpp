#include "windowrules/SmartOrder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

namespace {

// Fewer texts than this are read on the sorting thread alone; more, on up to MaxThreads.
constexpr size_t TextsForThreads = 10'000, MaxThreads = 8;
// Pieces for each thread to take: enough for the faster threads to read more of them.
constexpr size_t PiecesPerThread = 4;

// The number of threads for a sort of Count texts.
size_t ThreadsFor(size_t Count) {
  return Count < TextsForThreads ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MaxThreads);
}

// std::sort of [First, Last) on up to Threads threads: split around the median of a sample,
// each part sorted on threads of its own. Before must order no two elements alike.
template <typename TIterator, typename TBefore>
void SortOnThreads(TIterator First, TIterator Last, const TBefore& Before, size_t Threads) {
  constexpr ptrdiff_t Sample = 63;
  if (Threads < 2 || Last - First < static_cast<ptrdiff_t>(TextsForThreads)) return std::sort(First, Last, Before);
  std::array<typename std::iterator_traits<TIterator>::value_type, Sample> Samples;
  for (ptrdiff_t I = 0; I < Sample; ++I) Samples[static_cast<size_t>(I)] = First[(Last - First) / Sample * I];
  std::nth_element(Samples.begin(), Samples.begin() + Sample / 2, Samples.end(), Before);
  const auto Pivot = Samples[Sample / 2];
  const TIterator Middle = std::partition(First, Last, [&](const auto& Each) { return Before(Each, Pivot); });
  if (Middle == First || Middle == Last) return std::sort(First, Last, Before);
  std::jthread Left([&] { SortOnThreads(First, Middle, Before, Threads / 2); });
  SortOnThreads(Middle, Last, Before, Threads - Threads / 2);
}

// Negative, zero or positive, byte by byte as unsigned bytes, a key before every longer key
// it starts: memcmp's order, eight bytes at a time (a C library's memcmp may go byte by byte).
int CompareKeys(std::string_view A, std::string_view B) {
  const size_t Common = std::min(A.size(), B.size());
  size_t I = 0;
  for (; I + 8 <= Common; I += 8) {
    uint64_t WordA, WordB;
    std::memcpy(&WordA, A.data() + I, 8);
    std::memcpy(&WordB, B.data() + I, 8);
    if (WordA != WordB) break;
  }
  for (; I < Common; ++I)
    if (A[I] != B[I]) return static_cast<unsigned char>(A[I]) < static_cast<unsigned char>(B[I]) ? -1 : 1;
  return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

// What a sort compares: each text's cell and key, made once.
class TSmartCells {
public:
  TSmartCells(size_t Count, const std::function<std::string_view(uint32_t)>& TextOf, const TSmartCellReader& Reader,
              const TSortKeyOf& KeyOf, const TSortWatch& Watch = {}) {
    // A locale's keys take most of a large sort: the texts are read in pieces, each piece's
    // cells and keys in memory of its own, which the thread that reads it is the first to
    // touch, and looked at where they are. Threads take the next piece as they finish one:
    // some run slower than others.
    const size_t Threads = ThreadsFor(Count);
    // A power of two: a text's piece and place in it are found without a division.
    PieceBits =
        std::bit_width(std::bit_ceil((Count + Threads * PiecesPerThread - 1) / (Threads * PiecesPerThread)) - 1);
    const size_t PieceSize = size_t{1} << PieceBits;
    Pieces.resize((Count + PieceSize - 1) / PieceSize);
    std::vector<std::exception_ptr> Failures(Pieces.size());
    // Each thread makes a piece's cells and keys in room of its own, kept from piece to
    // piece, and the piece keeps a copy of just their size (no cells where every text is
    // plain text). Room made and let go for each piece, a megabyte or more, is memory
    // mapped and unmapped again by Wine's heap each time, on every thread at once.
    struct TScratch {
      std::vector<TSmartCell> Cells;
      std::string Keys;
    };
    auto Read = [&](size_t Number, TScratch& Scratch) {
      try {
        TPiece& Piece = Pieces[Number];
        const size_t First = Number * PieceSize, Size = std::min(Count, First + PieceSize) - First;
        Scratch.Cells.resize(Size);
        Scratch.Keys.clear();
        // Room for a key of about two bytes a character, made at the first piece.
        size_t Characters = 0;
        for (size_t I = 0; I < Size; ++I) Characters += TextOf(static_cast<uint32_t>(First + I)).size();
        Scratch.Keys.reserve(2 * Characters + 8 * Size);
        Piece.Starts.reserve(Size + 1);
        for (size_t I = 0; I < Size; ++I) {
          const std::string_view Text = TextOf(static_cast<uint32_t>(First + I));
          const TSmartCell& Cell = Scratch.Cells[I] = Reader.Read(Text);
          Piece.Moments += Cell.Moment.has_value();
          Piece.Numbers += Cell.Number.has_value();
          Piece.Starts.push_back(static_cast<uint32_t>(Scratch.Keys.size()));
          KeyOf(Text, Scratch.Keys);
        }
        Piece.Starts.push_back(static_cast<uint32_t>(Scratch.Keys.size()));
        // A million keys are the most memory a sort holds: no room to spare.
        Piece.Keys.assign(Scratch.Keys);
        if (Piece.Moments != 0 || Piece.Numbers != 0) Piece.Cells.assign(Scratch.Cells.begin(), Scratch.Cells.end());
      } catch (...) {
        Failures[Number] = std::current_exception();
      }
    };
    std::atomic<size_t> Next = 0;
    auto ReadPieces = [&](bool Reports) {
      TScratch Scratch;
      for (size_t Number; !Watch.Cancelled() && (Number = Next++) < Pieces.size();) {
        Read(Number, Scratch);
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

  // Whether the keys alone give the order: no two texts read both as moments or both as numbers.
  bool KeysDecide() const {
    size_t Moments = 0, Numbers = 0;
    for (const TPiece& Piece : Pieces) Moments += Piece.Moments, Numbers += Piece.Numbers;
    return Moments < 2 && Numbers < 2;
  }

  std::string_view Key(uint32_t Index) const {
    const TPiece& Piece = Pieces[Index >> PieceBits];
    const size_t I = Index & PlaceMask();
    return std::string_view(Piece.Keys).substr(Piece.Starts[I], Piece.Starts[I + 1] - Piece.Starts[I]);
  }

  // Asks the memory for what Key(Index) reads first: where the key starts, then (once that
  // came) its bytes from Depth on. A sort that reads the keys in its own order waits on
  // memory at every key.
  void PrefetchStart(uint32_t Index) const {
    __builtin_prefetch(&Pieces[Index >> PieceBits].Starts[Index & PlaceMask()]);
  }
  void PrefetchKey(uint32_t Index, size_t Depth) const {
    const std::string_view Text = Key(Index);
    if (Depth < Text.size()) __builtin_prefetch(Text.data() + Depth);
  }

  // Negative, zero or positive.
  int Compare(uint32_t A, uint32_t B) const {
    const TPiece &InA = Pieces[A >> PieceBits], &InB = Pieces[B >> PieceBits];
    if (!InA.Cells.empty() && !InB.Cells.empty())
      if (const auto Smart = CompareSmartCells(InA.Cells[A & PlaceMask()], InB.Cells[B & PlaceMask()])) return *Smart;
    return CompareKeys(Key(A), Key(B));
  }

private:
  struct TPiece {
    std::vector<TSmartCell> Cells;  // none when no text of the piece reads as a moment or a number
    size_t Moments = 0, Numbers = 0;
    std::string Keys;              // one after the other
    std::vector<uint32_t> Starts;  // each text's in Keys, and the end of the last
  };
  size_t PieceBits = 0;  // 1 << PieceBits texts in a piece; the last may have fewer
  size_t PlaceMask() const { return (size_t{1} << PieceBits) - 1; }
  std::vector<TPiece> Pieces;
  bool Complete = false;
};

// Where the ranks of the indexes in Order go up as Cells compares them: 1 at each index whose
// text compares unequal to the one before it. Given Sorted (ascending or not), false as soon
// as two texts stand against that order, Steps unfinished: one pass finds out whether the
// texts are in order already, as they often are, and their steps.
bool RankSteps(const std::vector<uint32_t>& Order, const TSmartCells& Cells, std::vector<uint8_t>& Steps,
               std::optional<bool> Sorted = {}) {
  Steps.assign(Order.size(), 0);
  for (size_t I = 1; I < Order.size(); ++I) {
    const int Result = Cells.Compare(Order[I - 1], Order[I]);
    if (Sorted && (*Sorted ? Result > 0 : Result < 0)) return false;
    Steps[I] = Result != 0;
  }
  return true;
}

// The ranks of the indexes in Order, sorted either way, from its steps: ascending from 0,
// equal for texts that compare equal.
std::vector<uint32_t> RanksOf(const std::vector<uint32_t>& Order, const std::vector<uint8_t>& Steps, bool Ascending) {
  std::vector<uint32_t> Ranks(Order.size());
  uint32_t Rank = 0;
  for (size_t I = 0; I < Order.size(); ++I) Ranks[Order[I]] = Rank += Steps[I];
  if (!Ascending)
    for (uint32_t& Each : Ranks) Each = Rank - Each;
  return Ranks;
}

// Sorts Order by the keys alone, stably, and gives its rank steps as RankSteps does; false,
// and Order as it was, when Watch cancelled it. A sort that compares keys where they lie waits
// on memory at every step once the texts are out of order: here each index's slot holds the
// next 7 bytes of its key, slots are sorted by them where they lie together, and only the
// slots that tie look at their keys again, 7 bytes further on. Once no range of ties is
// large, the ranges are sorted on several threads.
bool SortByKeys(std::vector<uint32_t>& Order, const TSmartCells& Cells, bool Ascending, const TSortWatch& Watch,
                std::vector<uint8_t>& Steps) {
  // The key's 7 bytes from the range's depth on, big-endian, zeros past its end, then how
  // many of its bytes are left from there (8 for more than 7): zeros past a key's end tie
  // with zeros inside a longer key, and the shorter comes first. Three words a slot, for
  // a million of them.
  constexpr size_t ChunkBytes = 7;
  struct TSlot {
    uint32_t High, Low;
    uint32_t Position;  // in Order: ties keep it
    bool GoesOn() const { return (Low & 0xFF) > ChunkBytes; }
  };
  struct TRange {
    size_t First, Last, Depth;
  };
  std::vector<TSlot> Slots(Order.size());
  for (size_t I = 0; I < Slots.size(); ++I) Slots[I].Position = static_cast<uint32_t>(I);
  Steps.assign(Slots.size(), 0);
  const auto Before = [Ascending](const TSlot& A, const TSlot& B) {
    if (A.High != B.High) return Ascending == (A.High < B.High);
    if (A.Low != B.Low) return Ascending == (A.Low < B.Low);
    return A.Position < B.Position;
  };
  const auto Tie = [](const TSlot& A, const TSlot& B) { return A.High == B.High && A.Low == B.Low; };
  // One range sorted by its chunks at its depth, on Threads; its runs of ties whose keys go
  // on, to Pending.
  const auto SortRange = [&](const TRange& Range, std::vector<TRange>& Pending, size_t Threads) {
    const auto First = Slots.begin() + static_cast<ptrdiff_t>(Range.First),
               Last = Slots.begin() + static_cast<ptrdiff_t>(Range.Last);
    // Past the first sort the slots' keys lie anywhere: each is asked for in three steps
    // (its place in Order, where its key starts, its bytes), a few slots ahead of its read.
    constexpr ptrdiff_t Ahead = 8;
    for (auto Slot = First; Slot != Last; ++Slot) {
      const ptrdiff_t Left = Last - Slot;
      if (Left > 3 * Ahead) __builtin_prefetch(&Order[Slot[3 * Ahead].Position]);
      if (Left > 2 * Ahead) Cells.PrefetchStart(Order[Slot[2 * Ahead].Position]);
      if (Left > Ahead) Cells.PrefetchKey(Order[Slot[Ahead].Position], Range.Depth);
      const std::string_view Key = Cells.Key(Order[Slot->Position]);
      const size_t Rest = Key.size() > Range.Depth ? Key.size() - Range.Depth : 0;
      uint64_t Chunk = 0;
      for (size_t I = 0; I < ChunkBytes; ++I)
        Chunk = Chunk << 8 | (I < Rest ? static_cast<unsigned char>(Key[Range.Depth + I]) : 0u);
      Chunk = Chunk << 8 | std::min(Rest, ChunkBytes + 1);
      Slot->High = static_cast<uint32_t>(Chunk >> 32);
      Slot->Low = static_cast<uint32_t>(Chunk);
    }
    // Names often share their first characters: a range whose chunks all tie needs no sort.
    if (std::adjacent_find(First, Last, std::not_fn(Tie)) != Last) SortOnThreads(First, Last, Before, Threads);
    for (auto Run = First; Run != Last;) {
      const auto End = std::find_if_not(Run + 1, Last, [&](const TSlot& Slot) { return Tie(Slot, *Run); });
      const auto RunFirst = static_cast<size_t>(Run - Slots.begin()),
                 RunLast = static_cast<size_t>(End - Slots.begin());
      if (Run != First) Steps[RunFirst] = 1;
      if (RunLast - RunFirst > 1 && Run->GoesOn()) Pending.push_back({RunFirst, RunLast, Range.Depth + ChunkBytes});
      Run = End;
    }
  };
  const auto Size = [](const TRange& Range) { return Range.Last - Range.First; };
  std::vector<TRange> Pending{{0, Slots.size(), 0}};
  const size_t Threads = ThreadsFor(Slots.size()), Large = Slots.size() / (2 * Threads);
  while (!Watch.Cancelled()) {
    const auto Largest = std::max_element(Pending.begin(), Pending.end(),
                                          [&](const TRange& A, const TRange& B) { return Size(A) < Size(B); });
    if (Largest == Pending.end() || (Threads > 1 && Size(*Largest) <= Large)) break;
    const TRange Range = *Largest;
    Pending.erase(Largest);
    SortRange(Range, Pending, Threads);
  }
  std::atomic<size_t> Next = 0;
  std::vector<std::exception_ptr> Failures(Threads);
  const auto SortPending = [&](size_t Thread) {
    try {
      std::vector<TRange> Mine;
      for (size_t Number; !Watch.Cancelled() && (Number = Next++) < Pending.size();)
        for (Mine.push_back(Pending[Number]); !Mine.empty();) {
          const TRange Range = Mine.back();
          Mine.pop_back();
          SortRange(Range, Mine, 1);
        }
    } catch (...) {
      Failures[Thread] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> Started;
    for (size_t Thread = 1; Thread < Threads; ++Thread) Started.emplace_back(SortPending, Thread);
    SortPending(0);
  }
  for (const std::exception_ptr& Failure : Failures)
    if (Failure) std::rethrow_exception(Failure);
  if (Watch.Cancelled()) return false;

  // Each slot's index where its chunk was first: Order is put in the new order where it lies.
  for (TSlot& Slot : Slots) Slot.High = Order[Slot.Position];
  for (size_t I = 0; I < Slots.size(); ++I) Order[I] = Slots[I].High;
  return true;
}

}  // namespace

bool SortBySmartCells(std::vector<uint32_t>& Order, const std::function<std::string_view(uint32_t)>& TextOf,
                      bool Ascending, const TSmartCellReader& Reader, const TSortKeyOf& KeyOf, const TSortWatch& Watch,
                      std::vector<uint32_t>* Ranks) {
  if (Order.size() < 2) {
    if (Ranks) Ranks->assign(Order.size(), 0);
    return !Watch.Cancelled();
  }
  std::vector<uint8_t> Steps;
  {
    const TSmartCells Cells(Order.size(), TextOf, Reader, KeyOf, Watch);
    if (!Cells.Read()) return false;
    // Archives are often written in the order of their names.
    const bool InOrder = RankSteps(Order, Cells, Steps, Ascending);
    if (!InOrder && Cells.KeysDecide()) {
      if (!SortByKeys(Order, Cells, Ascending, Watch, Steps)) return false;
    } else if (!InOrder) {
      // Stable, and safe with an order that mixes moments, numbers and text.
      std::stable_sort(Order.begin(), Order.end(), [&](uint32_t A, uint32_t B) {
        const int Result = Cells.Compare(A, B);
        return Ascending ? Result < 0 : Result > 0;
      });
      RankSteps(Order, Cells, Steps);
    }
  }
  // The keys are let go first: they are the most memory of a sort.
  if (Ranks) *Ranks = RanksOf(Order, Steps, Ascending);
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
