#include "tests/support/TouchCheck.h"

#include <gtest/gtest.h>

namespace {

uint32_t LE(const TBytes& B, size_t At, int Width) {
  uint32_t V = 0;
  for (int K = Width - 1; K >= 0; --K) V = V << 8 | B[At + K];
  return V;
}

}  // namespace

std::vector<TStampSite> StampSites(const TBytes& A) {
  std::vector<TStampSite> Sites;
  size_t Locals = 0, Centrals = 0;
  uint64_t Pos = 0;
  while (Pos + 4 <= A.size()) {
    const uint32_t Signature = LE(A, Pos, 4);
    if (Signature == 0x04034B50 && Pos + 30 <= A.size()) {
      Sites.push_back({true, Locals++, static_cast<size_t>(Pos + 10), LE(A, Pos + 10, 4)});
      const uint64_t Descriptor = LE(A, Pos + 6, 2) & 8 ? 12 : 0;
      Pos += 30 + LE(A, Pos + 26, 2) + LE(A, Pos + 28, 2) + uint64_t{LE(A, Pos + 18, 4)} + Descriptor;
    } else if (Signature == 0x02014B50 && Pos + 46 <= A.size()) {
      Sites.push_back({false, Centrals++, static_cast<size_t>(Pos + 12), LE(A, Pos + 12, 4)});
      Pos += 46 + LE(A, Pos + 28, 2) + LE(A, Pos + 30, 2) + LE(A, Pos + 32, 2);
    } else {
      break;
    }
  }
  return Sites;
}

const char* OutcomeName(TTouchOutcome Outcome) {
  switch (Outcome) {
    case TTouchOutcome::Completed: return "completed";
    case TTouchOutcome::OpenFailure: return "open failure";
    case TTouchOutcome::ReadFailure: return "read failure";
  }
  return "?";
}

TTouchCheck TouchAndCheck(const std::string& Path, const StampOptions& Options, bool OnlySelected,
                          const std::vector<std::string>& SelectedNames,
                          const TTouchSettings& Settings) {
  const TBytes Before = ReadBytes(Path);
  TTouchCheck Check;
  Check.Result = TouchEntries(Path, Options, OnlySelected, SelectedNames, Settings);
  const TBytes After = ReadBytes(Path);
  if (Check.Result.Outcome != TTouchOutcome::Completed || Settings.DryRun) {
    EXPECT_TRUE(After == Before) << "the file changed, outcome " << OutcomeName(Check.Result.Outcome);
    return Check;
  }
  EXPECT_EQ(After.size(), Before.size());
  if (After.size() != Before.size()) return Check;

  std::vector<bool> IsStampByte(Before.size());
  for (const TStampSite& Site : StampSites(Before)) {
    for (size_t K = 0; K < 4; ++K) IsStampByte[Site.Offset + K] = true;
    const uint32_t New = LE(After, Site.Offset, 4);
    if (New == Site.Stamp) continue;
    if (!Check.Changed.empty()) Check.Changed += ' ';
    Check.Changed.append(Site.Local ? "L" : "C").append(std::to_string(Site.Index));
    const auto Old = DosStampToDateTime(Site.Stamp);
    const auto Expected = Old ? DateTimeToDosStamp(ComposeStamp(*Old, Options)) : std::nullopt;
    EXPECT_TRUE(Expected && New == *Expected)
        << std::hex << "stamp at 0x" << Site.Offset << " was " << Site.Stamp << ", is " << New;
  }
  for (size_t I = 0; I < Before.size(); ++I)
    if (Before[I] != After[I] && !IsStampByte[I]) {
      ADD_FAILURE() << "byte 0x" << std::hex << I << " outside every stamp changed";
      break;
    }
  return Check;
}
