#include "tests/support/TouchCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/UtcTime.h"

namespace {

uint32_t LE(const TBytes& B, size_t At, int Width) {
  uint32_t V = 0;
  for (int K = Width - 1; K >= 0; --K) V = V << 8 | B[At + K];
  return V;
}

// In the extra field of a header whose stamp changed, a changed byte is allowed only inside a
// 4- or 8-byte value that now holds the composed moment, as a Unix or an NTFS time. Marks
// those values and counts them.
size_t ChangedExtraTimes(const TBytes& Before, const TBytes& After, const TStampSite& Site,
                         std::optional<int64_t> Moment, std::vector<bool>& MayDiffer) {
  if (!Moment) return 0;
  std::vector<TBytes> Encodings;
  auto Encode = [&](uint64_t V, int Width) {
    TBytes E;
    for (int K = 0; K < Width; ++K) E.push_back(static_cast<uint8_t>(V >> 8 * K));
    Encodings.push_back(E);
  };
  Encode(static_cast<uint64_t>(*Moment + 11'644'473'600) * 10'000'000, 8);
  if (*Moment >= 0 && *Moment <= 0xFFFFFFFF) Encode(static_cast<uint64_t>(*Moment), 4);

  const size_t Begin = Site.ExtraOffset;
  const size_t End = std::min(Before.size(), Site.ExtraOffset + Site.ExtraLength);
  size_t Count = 0;
  for (size_t I = Begin; I < End; ++I) {
    if (Before[I] == After[I]) continue;
    for (const TBytes& E : Encodings) {
      size_t P = I + 1 >= Begin + E.size() ? I + 1 - E.size() : Begin;
      for (; P <= I && P + E.size() <= End; ++P)
        if (std::equal(E.begin(), E.end(), After.begin() + static_cast<std::ptrdiff_t>(P))) break;
      if (P > I || P + E.size() > End) continue;
      for (size_t K = P; K < P + E.size(); ++K) MayDiffer[K] = true;
      I = P + E.size() - 1;
      ++Count;
      break;
    }
  }
  return Count;
}

uint64_t LE64(const TBytes& B, size_t At) { return uint64_t{LE(B, At + 4, 4)} << 32 | LE(B, At, 4); }

bool IsHeaderAt(const TBytes& A, uint64_t At) {
  return At + 4 <= A.size() && (LE(A, At, 4) == 0x04034B50 || LE(A, At, 4) == 0x02014B50);
}

// The first data descriptor after the data (with or without its signature, 4- or 8-byte
// sizes) whose packed size reaches back to the data's start and which a header follows.
std::optional<uint64_t> DescriptorEnd(const TBytes& A, uint64_t Data) {
  for (uint64_t P = Data; P + 16 <= A.size(); ++P)
    for (const bool Signed : {true, false})
      for (const bool Wide : {false, true}) {
        const uint64_t Sizes = P + (Signed ? 8 : 4), End = Sizes + (Wide ? 16 : 8);
        if (End + 4 > A.size() || (Signed && LE(A, P, 4) != 0x08074B50)) continue;
        if ((Wide ? LE64(A, Sizes) : LE(A, Sizes, 4)) == P - Data && IsHeaderAt(A, End)) return End;
      }
  return std::nullopt;
}

// A local ZIP64 field holds both sizes, the packed one second.
std::optional<uint64_t> Zip64PackedSize(const TBytes& A, uint64_t Header) {
  const uint64_t Extra = Header + 30 + LE(A, Header + 26, 2), End = Extra + LE(A, Header + 28, 2);
  for (uint64_t P = Extra; P + 4 <= End && End <= A.size(); P += 4 + LE(A, P + 2, 2))
    if (LE(A, P, 2) == 1 && LE(A, P + 2, 2) >= 16) return LE64(A, P + 12);
  return std::nullopt;
}

// Where the entry of a local header ends: by its packed size, or by what its data
// descriptor or its ZIP64 field states when it leaves the size to them.
std::optional<uint64_t> EntryEnd(const TBytes& A, uint64_t Header) {
  const uint64_t Data = Header + 30 + LE(A, Header + 26, 2) + LE(A, Header + 28, 2);
  if (LE(A, Header + 6, 2) & 8) return DescriptorEnd(A, Data);
  if (LE(A, Header + 18, 4) != 0xFFFFFFFF) return Data + LE(A, Header + 18, 4);
  const auto Packed = Zip64PackedSize(A, Header);
  return Packed ? std::optional(Data + *Packed) : std::nullopt;
}

// The moment the extra fields' times must carry: an instant's own, else the local time's.
std::optional<int64_t> MomentOf(const TStampChoice& Choice, double Value) {
  const auto* Instant = std::get_if<TStampInstant>(&Choice);
  return Instant ? std::optional(Instant->Seconds) : LocalDateTimeToUtcUnix(Value);
}

}  // namespace

namespace {

// The next local or central header signature from At on: past data in front, an APK's
// signing block.
uint64_t NextHeaderAt(const TBytes& A, uint64_t At) {
  while (At + 4 <= A.size() && !IsHeaderAt(A, At)) ++At;
  return At;
}

}  // namespace

std::vector<TStampSite> StampSites(const TBytes& A) {
  std::vector<TStampSite> Sites;
  size_t Locals = 0, Centrals = 0;
  uint64_t Pos = NextHeaderAt(A, 0);
  while (Pos + 4 <= A.size()) {
    const uint32_t Signature = LE(A, Pos, 4);
    if (Signature == 0x04034B50 && Pos + 30 <= A.size()) {
      const size_t Name = LE(A, Pos + 26, 2);
      Sites.push_back({true, Locals++, static_cast<size_t>(Pos + 10), LE(A, Pos + 10, 4),
                       static_cast<size_t>(Pos + 30 + Name), LE(A, Pos + 28, 2)});
      const auto End = EntryEnd(A, Pos);
      if (!End) break;
      Pos = *End;
    } else if (Signature == 0x02014B50 && Pos + 46 <= A.size()) {
      const size_t Name = LE(A, Pos + 28, 2);
      Sites.push_back({false, Centrals++, static_cast<size_t>(Pos + 12), LE(A, Pos + 12, 4),
                       static_cast<size_t>(Pos + 46 + Name), LE(A, Pos + 30, 2)});
      Pos += 46 + LE(A, Pos + 28, 2) + LE(A, Pos + 30, 2) + LE(A, Pos + 32, 2);
    } else if (Signature == 0x06054B50 && Pos + 22 <= A.size()) {
      // An end record an update left in the middle; the last one ends the walk.
      Pos = NextHeaderAt(A, Pos + 22 + LE(A, Pos + 20, 2));
    } else if (Signature == 0x06064B50 || Signature == 0x07064B50) {
      Pos = NextHeaderAt(A, Pos + 4);
    } else {
      const uint64_t Next = NextHeaderAt(A, Pos + 1);
      if (Next + 4 > A.size()) break;
      Pos = Next;
    }
  }
  return Sites;
}

TTouchCheck TouchAndCheck(const std::string& Path, const TStampChoice& Options, const TEntryChoice& Entries,
                          const TTouchSettings& Settings) {
  const TBytes Before = ReadBytes(Path);
  const TTouchResult Result = TouchEntries(Path, Options, Entries, Settings);
  const TBytes After = ReadBytes(Path);
  if (Result.Outcome != TTouchOutcome::Completed || !Writes(Settings.Mode)) {
    EXPECT_TRUE(After == Before) << "the file changed, outcome " << OutcomeName(Result.Outcome);
    return {Result};
  }
  TTouchCheck Check = CompareTouched(Before, After, Options, Settings.DosOnly);
  Check.Result = Result;
  return Check;
}

TTouchCheck CompareTouched(const TBytes& Before, const TBytes& After, const TStampChoice& Options, bool DosOnly) {
  TTouchCheck Check;
  EXPECT_EQ(After.size(), Before.size());
  if (After.size() != Before.size()) return Check;

  std::vector<bool> MayDiffer(Before.size());
  for (const TStampSite& Site : StampSites(Before)) {
    for (size_t K = 0; K < 4; ++K) MayDiffer[Site.Offset + K] = true;
    const uint32_t New = LE(After, Site.Offset, 4);
    // A stamp that cannot be read takes a new one only when the new one owes it nothing.
    const auto Old = DosStampToDateTime(Site.Stamp);
    const bool Composes = Old || IgnoresOldStamp(Options);
    const double Value = Composes ? ComposeStamp(Old.value_or(0), Options) : 0;
    const auto Expected = Composes ? DateTimeToDosStamp(Value) : std::nullopt;
    // Under a clamp an extra field's time may go where the stamp stays.
    if (Expected && !DosOnly)
      Check.ExtraTimes += ChangedExtraTimes(Before, After, Site, MomentOf(Options, Value), MayDiffer);
    if (New == Site.Stamp) continue;
    if (!Check.Changed.empty()) Check.Changed += ' ';
    Check.Changed.append(Site.Local ? "L" : "C").append(std::to_string(Site.Index));
    EXPECT_TRUE(Expected && New == *Expected)
        << std::hex << "stamp at 0x" << Site.Offset << " was " << Site.Stamp << ", is " << New;
  }
  for (size_t I = 0; I < Before.size(); ++I)
    if (Before[I] != After[I] && !MayDiffer[I]) {
      ADD_FAILURE() << "byte 0x" << std::hex << I << " changed, outside every stamp and time";
      break;
    }
  return Check;
}

#ifndef _WIN32
bool UnzipTestPasses(const std::string& Path, const std::string& Password) {
  const std::string Command =
      "unzip -tqq " + (Password.empty() ? "" : "-P " + Password + " ") + "'" + Path + "' >/dev/null 2>&1";
  return std::system(Command.c_str()) == 0;
}
#endif
