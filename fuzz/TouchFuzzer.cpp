// The touch pass on any input, options and selection drawn from its first bytes: the file
// keeps its length, a byte changes only where it is a stamp byte of a local or central
// header or, for a header given its composed stamp, a time in a well-formed
// sub-field of its extra field; a new stamp is the one composed from the stamp it replaced,
// a new time holds the composed moment, and after a failure (or a dry run) nothing has
// changed at all. The archive may be given data in front and an appended update first; a
// completed touch of every entry that kept no stamp left no header the directory names
// with a stamp other than the composed one.
#include <algorithm>
#include <cstdlib>

#include "archive/ZipRecords.h"
#include "fuzz/ExtraFieldSlots.h"
#include "fuzz/MemoryFile.h"
#include "platform/UtcTime.h"
#include "tests/support/DirectoryStamps.h"
#include "touch/TouchEntries.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

uint32_t LE32(const TFuzzBytes& B, size_t At) { return ReadLE32(&B[At]); }
uint16_t LE16(const TFuzzBytes& B, size_t At) { return ReadLE16(&B[At]); }

// A header as this harness finds it on its own.
struct THeaderSite {
  size_t Stamp = 0;                   // where its 4 stamp bytes start
  size_t Extra = 0, ExtraLength = 0;  // its extra field, cut at the end of the file
  bool Central = false;
};

// The headers found by a plain walk over the bytes.
struct THeaderWalk {
  std::vector<THeaderSite> Headers;
  std::vector<TEntryIdentity> Locals;  // local header names as stored and offsets, in file order
  bool Exact = true;                   // false when every signature in the file had to count as a header
};

// The header whose signature is at At; its extra field only when its fixed part is whole.
THeaderSite SiteAt(const TFuzzBytes& B, size_t At, bool Central) {
  const size_t End = B.size(), Fixed = Central ? 46 : 30;
  THeaderSite Site{At + (Central ? 12 : 10), 0, 0, Central};
  if (At + Fixed <= End) {
    Site.Extra = std::min(End, At + Fixed + LE16(B, At + (Central ? 28 : 26)));
    Site.ExtraLength = std::min<size_t>(LE16(B, At + (Central ? 30 : 28)), End - Site.Extra);
  }
  return Site;
}

// A local header whose data end only the central directory knows (flag bit 3, or the
// ZIP64 size marker): a walk that follows it no longer lines up with the records.
bool NeedsCentralDirectory(const TFuzzBytes& B, size_t At) {
  return (LE16(B, At + 6) & FlagDataDescriptor) || LE32(B, At + 18) == 0xFFFFFFFF || LE32(B, At + 22) == 0xFFFFFFFF;
}

// Records back to back from offset 0, skipped as the record layouts say. Where the walk
// meets a header it cannot follow, every local and central signature in the file counts
// as a header: loose, but true of any pass that finds headers by other means.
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
      W.Headers.push_back(SiteAt(B, At, false));
      // As the name buffer keeps it: at most 255 bytes, zero bytes too.
      const std::string Field(reinterpret_cast<const char*>(&B[At + 30]),
                              std::min({NameLength, End - (At + 30), NameBufferSize - 1}));
      W.Locals.push_back({Field, At});
      At += 30 + NameLength + LE16(B, At + 28) + static_cast<uint64_t>(LE32(B, At + 18));
    } else if (Signature == CentralHeaderSignature && At + 46 <= End) {
      W.Headers.push_back(SiteAt(B, At, true));
      At += 46 + static_cast<size_t>(LE16(B, At + 28)) + LE16(B, At + 30) + LE16(B, At + 32);
    } else {
      break;
    }
  }
  // Only a walk that met every header the directory names knows where the headers are.
  for (const size_t Stamp : DirectoryStampOffsets(B))
    if (std::none_of(W.Headers.begin(), W.Headers.end(), [&](const THeaderSite& H) { return H.Stamp == Stamp; }))
      W.Exact = false;
  if (W.Exact) return W;
  W.Headers.clear();
  for (size_t I = 0; I + SignatureSize <= End; ++I) {
    if (LE32(B, I) == LocalHeaderSignature && I + 14 <= End) W.Headers.push_back(SiteAt(B, I, false));
    if (LE32(B, I) == CentralHeaderSignature && I + 16 <= End) W.Headers.push_back(SiteAt(B, I, true));
  }
  return W;
}

// The selected local headers' identities, as the list's rows keep them.
TEntryIdentities Selection(const THeaderWalk& W, uint32_t Mask) {
  TEntryIdentities Selected;
  for (size_t I = 0; I < W.Locals.size(); ++I)
    if (Mask >> (I % 32) & 1) Selected.Insert(W.Locals[I]);
  return Selected;
}

// Marks what a touch may have changed in one header and checks, where the walk is exact,
// what it wrote there. A header whose stamp now is the composed one may have been touched:
// then each well-formed time of its extra field may hold the composed moment, and must,
// when its stamp changed (it surely was touched) and no clamp judged each time on its own.
// The stamp a touch composes from Old, and the value before its 2-second grain; nothing for
// one it keeps.
std::optional<uint32_t> ComposedStamp(uint32_t Old, const TStampChoice& Options, double& Value) {
  const auto OldValue = DosStampToDateTime(Old);
  // A stamp that cannot be read takes a new one only when the new one owes it nothing.
  const bool Composes = OldValue || IgnoresOldStamp(Options);
  Value = Composes ? ComposeStamp(OldValue.value_or(0), Options) : 0;
  return Composes ? DateTimeToDosStamp(Value) : std::nullopt;
}

void CheckHeader(const THeaderSite& H, const TFuzzBytes& Before, const TFuzzBytes& After, const TStampChoice& Options,
                 const TTouchSettings& Settings, bool Exact, std::vector<bool>& Allowed) {
  for (size_t K = 0; K < 4; ++K) Allowed[H.Stamp + K] = true;
  const uint32_t Old = LE32(Before, H.Stamp), New = LE32(After, H.Stamp);
  double Value = 0;
  const auto Composed = ComposedStamp(Old, Options, Value);
  if (Exact && New != Old) Check(Composed && New == *Composed);
  // With OnlyIfNewer each time is clamped on its own, whatever became of the stamp.
  if (Settings.DosOnly || !Composed || (New != *Composed && !Settings.OnlyIfNewer)) return;
  const auto* Instant = std::get_if<TStampInstant>(&Options);
  const auto Moment = Instant ? std::optional(Instant->Seconds) : LocalDateTimeToUtcUnix(Value);
  if (!Moment) return;
  for (const TModTimeSlot& Slot : TimeSlots(Before.data() + H.Extra, H.ExtraLength, H.Central)) {
    const auto Bytes = SlotBytes(Slot.Width, *Moment);
    if (!Bytes) continue;
    const auto At = After.begin() + static_cast<std::ptrdiff_t>(H.Extra + Slot.Offset);
    const bool Holds = std::equal(Bytes->begin(), Bytes->end(), At);
    if (Exact && New != Old && !Settings.OnlyIfNewer) Check(Holds);
    if (Holds) std::fill_n(Allowed.begin() + (At - After.begin()), Slot.Width, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TMemoryFile File;
  TFieldReader In(Data, Size);
  TTouchFields Fields;
  Fields.Read(In);
  TFuzzBytes Before = In.Rest();
  if (Fields.Shape & TTouchFields::AppendedUpdate) Before = WithAppendedUpdate(Before, 0x5A217000);
  if (Fields.Shape & TTouchFields::DataInFront) Before = WithDataInFront(Before, (Fields.Shape >> 2) + 1u);
  const THeaderWalk Walk = WalkHeaders(Before);

  const uint8_t Flags = Fields.Choices.Flags;
  // An instant: the pickers' date and time, and the time field's value as the moment.
  const TStampParts Parts = Fields.Choices.Options();
  const TStampChoice Options = Flags & TTouchFields::Instant
                                   ? TStampChoice(TStampInstant{WholeDays(Parts.NewDate) + DayFraction(Parts.NewTime),
                                                                Fields.Choices.TimeOfDayMs})
                                   : TStampChoice(Parts);
  TTouchSettings Settings;
  Settings.Mode = Flags & TTouchFields::DryRun ? TWriteMode::DryRun : TWriteMode::Write;
  Settings.OnlyIfNewer = Flags & TTouchFields::OnlyIfNewer;
  Settings.DosOnly = Flags & TTouchFields::DosOnly;
  File.Fill(Before);
  const TTouchResult Result = TouchEntries(
      File.Path(), Options,
      Flags & TTouchFields::OnlySelected ? TEntryChoice(Selection(Walk, Fields.SelectionMask)) : TEntryChoice(),
      Settings);
  const TFuzzBytes After = File.Contents();

  Check(Result.Outcome != TTouchOutcome::OpenFailure);
  Check(After.size() == Before.size());
  if (Result.Outcome != TTouchOutcome::Completed || !Writes(Settings.Mode)) {
    Check(After == Before);
    return 0;
  }
  if (!(Flags & TTouchFields::OnlySelected) && Result.Kept == 0)
    for (const size_t Stamp : DirectoryStampOffsets(Before)) {
      double Value = 0;
      const auto Composed = ComposedStamp(LE32(Before, Stamp), Options, Value);
      Check(Composed && LE32(After, Stamp) == *Composed);
    }
  std::vector<bool> Allowed(Before.size());
  for (const THeaderSite& H : Walk.Headers) CheckHeader(H, Before, After, Options, Settings, Walk.Exact, Allowed);
  for (size_t I = 0; I < Before.size(); ++I) Check(After[I] == Before[I] || Allowed[I]);
  return 0;
}
