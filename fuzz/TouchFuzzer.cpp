// The touch pass on any input, options and selection drawn from its first bytes: the file
// keeps its length, a byte changes only where it is a stamp byte of a local or central
// header, a new stamp is always one that reads back, and after a failure (or a dry run)
// nothing has changed at all.
#include <algorithm>
#include <cstdlib>

#include "archive/StrFuncs.h"
#include "archive/Win32pas.h"
#include "archive/ZipRecords.h"
#include "fuzz/MemoryFile.h"
#include "touch/TouchEntries.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

uint32_t LE32(const TFuzzBytes& B, size_t At) { return ReadLE32(&B[At]); }
uint16_t LE16(const TFuzzBytes& B, size_t At) { return ReadLE16(&B[At]); }

// The headers this harness finds on its own, by a plain walk over the bytes.
struct THeaderWalk {
  std::vector<size_t> StampOffsets;     // where each header's 4 stamp bytes start
  std::vector<std::string> LocalNames;  // local header names as stored, in file order
  bool Exact = true;  // false when every signature in the file had to count as a header
};

// A local header whose data end only the central directory knows (flag bit 3, or the
// ZIP64 size marker): a walk that follows it no longer lines up with the records.
bool NeedsCentralDirectory(const TFuzzBytes& B, size_t At) {
  return (LE16(B, At + 6) & FlagDataDescriptor) || LE32(B, At + 18) == 0xFFFFFFFF ||
         LE32(B, At + 22) == 0xFFFFFFFF;
}

// Records back to back from offset 0, skipped as the record layouts say. Where the walk
// meets a header it cannot follow, every local and central signature in the file counts
// as a header: loose, but true of any pass that finds headers by other means. Extend the
// allowed bytes here when the pass learns to write more than the stamps.
THeaderWalk WalkHeaders(const TFuzzBytes& B) {
  THeaderWalk W;
  const size_t End = B.size();
  size_t At = 0;
  while (At + SignatureSize <= End) {
    const uint32_t Signature = LE32(B, At);
    if (Signature == LocalHeaderSignature && At + 30 <= End) {
      if (NeedsCentralDirectory(B, At)) {
        W.Exact = false;
        break;
      }
      const size_t NameLength = LE16(B, At + 26);
      W.StampOffsets.push_back(At + 10);
      // As the name buffer holds it: at most 255 bytes, up to the first zero byte.
      const std::string Field(reinterpret_cast<const char*>(&B[At + 30]),
                              std::min({NameLength, End - (At + 30), NameBufferSize - 1}));
      W.LocalNames.push_back(Field.c_str());
      At += 30 + NameLength + LE16(B, At + 28) + static_cast<uint64_t>(LE32(B, At + 18));
    } else if (Signature == CentralHeaderSignature && At + 46 <= End) {
      W.StampOffsets.push_back(At + 12);
      At += 46 + static_cast<size_t>(LE16(B, At + 28)) + LE16(B, At + 30) + LE16(B, At + 32);
    } else {
      break;
    }
  }
  if (W.Exact) return W;
  W.StampOffsets.clear();
  for (size_t I = 0; I + SignatureSize <= End; ++I) {
    if (LE32(B, I) == LocalHeaderSignature && I + 14 <= End) W.StampOffsets.push_back(I + 10);
    if (LE32(B, I) == CentralHeaderSignature && I + 16 <= End) W.StampOffsets.push_back(I + 12);
  }
  return W;
}

// The selected local headers' names as the list shows them.
std::vector<std::string> Selection(const THeaderWalk& W, uint32_t Mask) {
  std::vector<std::string> Names;
  for (size_t I = 0; I < W.LocalNames.size(); ++I) {
    if (Mask >> (I % 32) & 1)
      Names.push_back(OemToAnsiStr(ReplaceString(W.LocalNames[I].c_str(), "/", "\\")));
  }
  return Names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TMemoryFile File;
  TFieldReader In(Data, Size);
  TTouchFields Fields;
  Fields.Read(In);
  const TFuzzBytes Before = In.Rest();
  const THeaderWalk Walk = WalkHeaders(Before);

  const uint8_t Flags = Fields.Choices.Flags;
  TTouchSettings Settings;
  Settings.DryRun = Flags & TTouchFields::DryRun;
  Settings.OnlyIfNewer = Flags & TTouchFields::OnlyIfNewer;
  // The stamp bytes alone are what this harness allows to change.
  Settings.DosOnly = true;
  File.Fill(Before);
  const TTouchResult Result =
      TouchEntries(File.Path(), Fields.Choices.Options(), Flags & TTouchFields::OnlySelected,
                   Selection(Walk, Fields.SelectionMask), Settings);
  const TFuzzBytes After = File.Contents();

  Check(Result.Outcome != TTouchOutcome::OpenFailure);
  Check(After.size() == Before.size());
  if (Result.Outcome != TTouchOutcome::Completed || Settings.DryRun) {
    Check(After == Before);
    return 0;
  }
  std::vector<bool> Allowed(Before.size());
  for (const size_t At : Walk.StampOffsets) {
    for (size_t K = 0; K < 4; ++K) Allowed[At + K] = true;
    if (Walk.Exact && LE32(After, At) != LE32(Before, At))
      Check(DosStampToDateTime(LE32(After, At)).has_value());
  }
  for (size_t I = 0; I < Before.size(); ++I) Check(After[I] == Before[I] || Allowed[I]);
  return 0;
}
