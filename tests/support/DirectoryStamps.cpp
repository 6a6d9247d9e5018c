#include "tests/support/DirectoryStamps.h"

#include <algorithm>
#include <optional>

#include "tests/support/ZipBuilder.h"

namespace {

uint64_t LE(const TBytes& B, uint64_t At, int Width) {
  uint64_t V = 0;
  for (int K = Width - 1; K >= 0; --K) V = V << 8 | B[At + K];
  return V;
}

struct TDirectory {
  uint64_t End = 0;    // the plain end record
  uint64_t Limit = 0;  // where the end records begin
  uint64_t Start = 0, Prefix = 0;
};

// The directory an end record at End describes, when its offsets fit.
std::optional<TDirectory> DirectoryOf(const TBytes& A, uint64_t End) {
  uint64_t Limit = End, Size = LE(A, End + 12, 4), Offset = LE(A, End + 16, 4), Entries = LE(A, End + 10, 2);
  if (End >= 20 + 56 && LE(A, End - 20, 4) == 0x07064B50 && LE(A, End - 20 - 56, 4) == 0x06064B50) {
    Limit = End - 20 - 56;
    Entries = LE(A, Limit + 32, 8);
    Size = LE(A, Limit + 40, 8);
    Offset = LE(A, Limit + 48, 8);
  }
  if (Size > Limit || Offset > Limit - Size) return std::nullopt;
  // A directory that begins with a central header, or an empty one.
  if (Size == 0 ? Entries != 0 : Limit - Size + 4 > A.size() || LE(A, Limit - Size, 4) != 0x02014B50)
    return std::nullopt;
  return TDirectory{End, Limit, Limit - Size, Limit - Size - Offset};
}

// Of the end records whose comment fits, the one whose comment reaches the end of the file
// first, then the others from the end backwards: the first whose directory stands where it
// says, else the one at the end when data in front moves its directory.
std::optional<TDirectory> FindDirectory(const TBytes& A) {
  if (A.size() < 22) return std::nullopt;
  std::vector<uint64_t> Candidates;
  const uint64_t Lowest = A.size() > 22 + 0xFFFF ? A.size() - 22 - 0xFFFF : 0;
  for (uint64_t End = A.size() - 22 + 1; End-- > Lowest;) {
    if (LE(A, End, 4) != 0x06054B50 || End + 22 + LE(A, End + 20, 2) > A.size()) continue;
    if (End + 22 + LE(A, End + 20, 2) == A.size()) Candidates.insert(Candidates.begin(), End);
    else Candidates.push_back(End);
  }
  for (const uint64_t End : Candidates)
    if (const auto D = DirectoryOf(A, End); D && D->Prefix == 0) return D;
  for (const uint64_t End : Candidates)
    if (End + 22 + LE(A, End + 20, 2) == A.size())
      if (const auto D = DirectoryOf(A, End)) return D;
  return std::nullopt;
}

uint64_t RecordLength(const TBytes& A, uint64_t P) {
  return 46 + LE(A, P + 28, 2) + LE(A, P + 30, 2) + LE(A, P + 32, 2);
}

}  // namespace

std::vector<size_t> DirectoryStampOffsets(const TBytes& A) {
  const auto D = FindDirectory(A);
  if (!D) return {};
  std::vector<size_t> Stamps;
  for (uint64_t P = D->Start; P + 46 <= D->Limit && LE(A, P, 4) == 0x02014B50;) {
    const uint64_t Name = LE(A, P + 28, 2), Extra = LE(A, P + 30, 2), Next = P + RecordLength(A, P);
    if (Next > D->Limit) return {};
    uint64_t Local = LE(A, P + 42, 4);
    if (Local == 0xFFFFFFFF) {
      // The ZIP64 field holds the offset after the sizes whose fields hold the marker.
      for (uint64_t F = P + 46 + Name; F + 4 <= P + 46 + Name + Extra; F += 4 + LE(A, F + 2, 2))
        if (LE(A, F, 2) == 1) {
          const uint64_t At = F + 4 + 8 * ((LE(A, P + 24, 4) == 0xFFFFFFFF) + (LE(A, P + 20, 4) == 0xFFFFFFFF));
          if (At + 8 <= A.size()) Local = LE(A, At, 8);
        }
    }
    if (Local > D->Start - D->Prefix) return {};
    Stamps.push_back(static_cast<size_t>(P + 12));
    Stamps.push_back(static_cast<size_t>(Local + D->Prefix + 10));
    P = Next;
  }
  std::sort(Stamps.begin(), Stamps.end());
  return Stamps;
}

TBytes WithDataInFront(const TBytes& Archive, size_t Count) {
  TBytes Result(Count, 'X');
  Result.insert(Result.end(), Archive.begin(), Archive.end());
  return Result;
}

TBytes WithAppendedUpdate(const TBytes& A, uint32_t Stamp) {
  const auto D = FindDirectory(A);
  if (!D || D->Prefix != 0 || D->Limit != D->End || D->Start + 46 > D->Limit || LE(A, D->Start, 4) != 0x02014B50)
    return A;
  // The first entry's local header and data, when its own sizes say where they end.
  const uint64_t Local = LE(A, D->Start + 42, 4);
  if (Local + 30 > D->Start || LE(A, Local, 4) != 0x04034B50 || (LE(A, Local + 6, 2) & 8)) return A;
  const uint64_t LocalEnd = Local + 30 + LE(A, Local + 26, 2) + LE(A, Local + 28, 2) + LE(A, Local + 18, 4);
  if (LocalEnd > D->Start) return A;
  TBytes Result = A;
  const uint64_t Copy = Result.size();
  Result.insert(Result.end(), A.begin() + static_cast<std::ptrdiff_t>(Local),
                A.begin() + static_cast<std::ptrdiff_t>(LocalEnd));
  SetLE32(Result, Copy + 10, Stamp);
  const uint64_t Central = Result.size();
  for (uint64_t P = D->Start; P + 46 <= D->Limit && LE(A, P, 4) == 0x02014B50;) {
    const uint64_t Next = std::min<uint64_t>(P + RecordLength(A, P), D->Limit);
    const uint64_t At = Result.size();
    Result.insert(Result.end(), A.begin() + static_cast<std::ptrdiff_t>(P),
                  A.begin() + static_cast<std::ptrdiff_t>(Next));
    if (P == D->Start) {
      SetLE32(Result, At + 12, Stamp);
      SetLE32(Result, At + 42, static_cast<uint32_t>(Copy));
    }
    P = Next;
  }
  const uint64_t Size = Result.size() - Central;
  Result.insert(Result.end(), A.begin() + static_cast<std::ptrdiff_t>(D->End),
                A.begin() + static_cast<std::ptrdiff_t>(D->End + 22));
  SetLE32(Result, Result.size() - 22 + 12, static_cast<uint32_t>(Size));
  SetLE32(Result, Result.size() - 22 + 16, static_cast<uint32_t>(Central));
  // No comment after the new end record: the old one's stays in the middle.
  Result[Result.size() - 2] = Result[Result.size() - 1] = 0;
  return Result;
}
