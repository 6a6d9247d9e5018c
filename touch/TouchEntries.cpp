#include "touch/TouchEntries.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <type_traits>

#include "archive/ExtraFieldTimes.h"
#include "archive/LocalSkip.h"
#include "archive/OffsetCursor.h"
#include "archive/ShownName.h"
#include "archive/ZipRecords.h"
#include "platform/UtcTime.h"

// The archive is walked twice on one open: first without writing, reading every record
// whole and composing every new stamp and extra-field time, then, only when that walk has
// reached the end record, once more from offset 0, composing the same bytes from the same
// records and writing them. A touch that fails therefore leaves the file as it was, short
// of a write that fails on the way; and the walk holds one header at a time, whatever the
// archive's size.

namespace {

enum class TWalkMode { Check, Write };

// What the options make of one old stamp, before the checks that depend on its header.
struct TComposed {
  uint32_t Old = 0;
  std::optional<double> OldValue;  // nothing for a stamp that does not convert
  double Value = 0;
  std::optional<uint32_t> New;  // nothing outside the years a stamp can hold
};

TComposed Compose(const StampOptions& Options, uint32_t Old) {
  TComposed Result{Old, DosStampToDateTime(Old)};
  if (!Result.OldValue) return Result;
  Result.Value = ComposeStamp(*Result.OldValue, Options);
  Result.New = DateTimeToDosStamp(Result.Value);
  return Result;
}

// Where the local headers chosen by name start, in walk order, for their central headers:
// no names are kept, so choosing every entry of a large archive takes little memory.
struct TNamedLocals {
  std::deque<uint64_t> Starts;
  size_t Next = 0;
  bool Contains(uint64_t Start) {
    const size_t I = SeekOffset(Starts, Next, Start, [](uint64_t S) { return S; });
    return I < Starts.size() && Starts[I] == Start;
  }
};

struct TPass {
  TFileStream& Stream;
  TLocalSkip& Skip;  // shared by both walks
  // Whether each candidate header, in walk order, is among the chosen entries: looked up by
  // the first walk, taken from here by the second.
  std::vector<bool>& Chosen;
  TNamedLocals& Named;
  const StampOptions& Options;
  const TEntryChoice& Entries;
  const TTouchSettings& Settings;
  TWalkMode Mode;
  TTouchResult Counts;
  size_t Candidates = 0;  // candidate headers met so far
  std::vector<uint8_t> Extra;  // the extra field of the header at hand, when it is read
  std::vector<TExtraTimePatch> Patches;  // the new bytes of its extra field's times
  std::vector<uint8_t> Span;  // its bytes as the writing walk writes them
  TNameBuffer Name;  // one for the whole walk: reading a name fills it afresh
  std::string Shown;  // the shown name of the header at hand, when it is asked for
  // The last old stamp composed: neighbouring entries mostly share their stamp (files
  // written in the same second), and the calendar conversions are most of a walk's work.
  std::optional<TComposed> LastComposed;
  // The last new value turned into UTC: headers mostly share their new value, and asking
  // the local-time rules is a header's dearest step (a system call on Windows).
  double LastValue = std::numeric_limits<double>::quiet_NaN();
  std::optional<int64_t> LastMoment;
  // For Settings.Progress: where this walk's bytes start among all there are to walk.
  uint64_t ProgressBase = 0, ProgressTotal = 0;
  size_t Headers = 0;
};

// Every few thousand headers: often enough for a person, rarely enough to cost nothing.
void TellProgress(TPass& Pass) {
  if (Pass.Settings.Progress && ++Pass.Headers % 4096 == 0)
    Pass.Settings.Progress(Pass.ProgressBase + Pass.Stream.Position(), Pass.ProgressTotal);
}

enum class TStampFate { Unreadable, Kept, Rewritten };

struct TNewStamp {
  TStampFate Fate;
  uint32_t Stamp = 0;
  double Value = 0;  // the composed value, before the stamp's 2-second grain
  TKeepReason Reason = TKeepReason::OutOfRange;  // for a kept stamp
};

uint8_t HighTimeByte(uint32_t Stamp) { return static_cast<uint8_t>(Stamp >> 8); }

// Traditional PKWARE encryption of an entry with a data descriptor: readers check the
// password against the high byte of the stored time, so that byte must stay.
bool ChecksPasswordAgainstTime(uint16_t Flags, uint16_t Method) {
  return (Flags & FlagEncrypted) && !(Flags & FlagStrongEncryption) &&
         Method != MethodAesEncrypted && (Flags & FlagDataDescriptor);
}

TNewStamp ComposeHeaderStamp(TPass& Pass, uint32_t Old, uint16_t Flags, uint16_t Method) {
  if (!Pass.LastComposed || Pass.LastComposed->Old != Old) Pass.LastComposed = Compose(Pass.Options, Old);
  const TComposed& C = *Pass.LastComposed;
  if (!C.OldValue) return {TStampFate::Unreadable};
  // Outside the years a stamp can hold, the old stamp stays: no reader could take the new one.
  if (!C.New) return {.Fate = TStampFate::Kept, .Reason = TKeepReason::OutOfRange};
  if (Pass.Settings.OnlyIfNewer && !(*C.OldValue > C.Value))
    return {.Fate = TStampFate::Kept, .Reason = TKeepReason::NotLater};
  if (ChecksPasswordAgainstTime(Flags, Method) && HighTimeByte(*C.New) != HighTimeByte(Old))
    return {.Fate = TStampFate::Kept, .Reason = TKeepReason::PasswordCheck};
  return {TStampFate::Rewritten, *C.New, C.Value};
}

// The offset of the local header that a header names: a local header its own, which
// starts at Start; a central header the one it points to, through its ZIP64 field when the
// offset is too large for 32 bits. From right after the name, back there.
bool NamedLocalHeader(TPass&, const TLocalHeader&, uint64_t Start, uint64_t& Offset) {
  Offset = Start;
  return true;
}
bool NamedLocalHeader(TPass& Pass, const TCentralHeader& Header, uint64_t, uint64_t& Offset) {
  Offset = Header.LocalHeaderOffset();
  if (Offset != Zip64Marker) return true;
  TFileStream& Stream = Pass.Stream;
  const uint64_t AfterName = Stream.Position();
  Pass.Extra.resize(Header.ExtraLength());
  if (Stream.Read(Pass.Extra.data(), Pass.Extra.size()) != Pass.Extra.size()) return false;
  Offset = CentralValues(Header, Pass.Extra.data()).LocalHeaderOffset;
  return Stream.MoveTo(AfterName);
}

// A local header by its shown name; the walk keeps where the chosen ones start. A central
// header by its own shown name, and only when it points to a local header so chosen: both
// headers of an entry must be chosen for it, and no name is kept between the two. From
// right after the name, back there.
template <typename THeader>
bool ChosenByName(TPass& Pass, const THeader& Header, const TEntryKey& Key, bool& Selected) {
  constexpr bool Local = std::is_same_v<THeader, TLocalHeader>;
  Selected = false;
  if (!Local && !Pass.Named.Contains(Key.LocalHeaderOffset)) return true;
  if (!ReadShownName(Pass.Stream, Key.StoredName, Header.Flags(), Header.ExtraLength(), Pass.Extra, Pass.Shown))
    return false;
  Selected = Pass.Entries.ByShownName(Pass.Shown);
  if (Local && Selected) Pass.Named.Starts.push_back(Key.LocalHeaderOffset);
  return true;
}

// One lookup per header, whatever the size of the choice.
template <typename THeader>
bool IsSelected(TPass& Pass, const THeader& Header, uint64_t Start, bool& Selected) {
  const TEntryChoice& Entries = Pass.Entries;
  Selected = !Entries.OnlySelected;
  if (Selected || (Entries.Selected.Empty() && !Entries.ByShownName)) return true;
  if (Pass.Mode == TWalkMode::Write) {
    Selected = Pass.Chosen[Pass.Candidates++];
    return true;
  }
  TEntryKey Key{Pass.Name.Stored()};
  if (!NamedLocalHeader(Pass, Header, Start, Key.LocalHeaderOffset)) return false;
  bool Named = false;
  if (Entries.ByShownName && !ChosenByName(Pass, Header, Key, Named)) return false;
  Selected = Named || Entries.Selected.Contains(Key);
  Pass.Chosen.push_back(Selected);
  return true;
}

// The name only when the walk has a use for it, a choice to look up or a note to take: a
// touch of every entry passes over it, in both walks.
bool NeedsName(const TPass& Pass) {
  return Pass.Settings.NoteEntries || (Pass.Mode == TWalkMode::Check && Pass.Entries.OnlySelected);
}
bool ReadHeader(TPass& Pass, TLocalHeader& Header) {
  return NeedsName(Pass) ? ReadLocalHeader(Pass.Stream, Header, Pass.Name) : ReadLocalHeader(Pass.Stream, Header);
}
bool ReadHeader(TPass& Pass, TCentralHeader& Header) {
  return NeedsName(Pass) ? ReadCentralHeader(Pass.Stream, Header, Pass.Name)
                         : ReadCentralHeader(Pass.Stream, Header);
}

THeaderKind KindOf(const TLocalHeader&) { return THeaderKind::Local; }
THeaderKind KindOf(const TCentralHeader&) { return THeaderKind::Central; }

bool SkipToNext(TPass& Pass, const TLocalHeader& Header) {
  return Pass.Skip.SkipToNextRecord(Header);
}
bool SkipToNext(TPass& Pass, const TCentralHeader& Header) {
  return SkipToNextRecord(Pass.Stream, Header);
}

// A local header only when the list shows its entry; a central header always.
bool IsCandidate(const TLocalHeader& Header) { return IsListedHeader(Header); }
bool IsCandidate(const TCentralHeader&) { return true; }

// Readers show and extract the extra field's own modification times in preference to the
// stamp, so they follow it, to the second: their new bytes go into Pass.Patches. From right
// after the name, back there; Changes is set when a time's bytes differ from the new ones.
bool ReadExtraTimePatches(TPass& Pass, uint16_t ExtraLength, THeaderKind Kind, double Value, bool& Changes) {
  TFileStream& Stream = Pass.Stream;
  const uint64_t Start = Stream.Position();
  Pass.Extra.resize(ExtraLength);
  if (Stream.Read(Pass.Extra.data(), ExtraLength) != ExtraLength) return false;
  if (Value != Pass.LastValue) {
    Pass.LastMoment = LocalDateTimeToUtcUnix(Value);
    Pass.LastValue = Value;
  }
  if (const auto& Moment = Pass.LastMoment) {
    Pass.Patches = ModificationTimePatches(Pass.Extra.data(), ExtraLength, Kind, *Moment);
    for (const auto& Patch : Pass.Patches)
      if (std::memcmp(Pass.Extra.data() + Patch.Offset, Patch.Bytes.data(), Patch.Width) != 0) Changes = true;
  }
  return Stream.MoveTo(Start);
}

// Most headers have no extra field, or the touch leaves its times: they pass here without a call.
bool ExtraTimePatches(TPass& Pass, uint16_t ExtraLength, THeaderKind Kind, double Value, bool& Changes) {
  Pass.Patches.clear();
  return Pass.Settings.DosOnly || ExtraLength == 0 || ReadExtraTimePatches(Pass, ExtraLength, Kind, Value, Changes);
}

// The header's new bytes in one write, from its fixed part to its last changed byte: the
// fixed part with the new stamp and, when times in the extra field change, the name and
// the extra field up to the last of them, the bytes between as read. A header is then old
// or new, never half of each. From right after the name, back there.
template <typename THeader>
bool WriteHeader(TPass& Pass, THeader& Header, uint32_t Stamp) {
  Header.SetStamp(Stamp);
  // The fixed part alone goes from the header itself, without a copy.
  if (Pass.Patches.empty()) return WriteBackHeader(Pass.Stream, Header, Header.Bytes);
  std::vector<uint8_t>& Span = Pass.Span;
  Span.assign(Header.Bytes.begin(), Header.Bytes.end());
  size_t End = 0;
  for (const auto& Patch : Pass.Patches) End = std::max(End, Patch.Offset + Patch.Width);
  const size_t NameLength = Header.NameLength(), ExtraStart = Span.size() + NameLength;
  Span.resize(ExtraStart);
  // The whole name field: the name buffer keeps no more than 255 bytes of it.
  if (!Pass.Stream.Move(-static_cast<int64_t>(NameLength)) ||
      Pass.Stream.Read(Span.data() + Header.Bytes.size(), NameLength) != NameLength)
    return false;
  Span.insert(Span.end(), Pass.Extra.begin(), Pass.Extra.begin() + static_cast<ptrdiff_t>(End));
  for (const auto& Patch : Pass.Patches)
    std::memcpy(Span.data() + ExtraStart + Patch.Offset, Patch.Bytes.data(), Patch.Width);
  return WriteBackHeader(Pass.Stream, Header, Span);
}

// For Settings.NoteEntries, asked by the caller: most walks take no notes. From right after
// the name, back there.
template <typename THeader>
bool NoteEntry(TPass& Pass, const THeader& Header, const std::optional<TKeepReason>& Kept) {
  TEntryNote Note{.Kept = Kept};
  if (!ReadShownName(Pass.Stream, Pass.Name.Stored(), Header.Flags(), Header.ExtraLength(), Pass.Extra, Note.Name))
    return false;
  Pass.Counts.Notes.push_back(std::move(Note));
  return true;
}

// From right after the name, back to right after the name.
template <typename THeader>
bool TouchHeader(TPass& Pass, THeader& Header) {
  const TNewStamp New = ComposeHeaderStamp(Pass, Header.Stamp(), Header.Flags(), Header.Method());
  if (New.Fate == TStampFate::Unreadable) return false;
  if (New.Fate == TStampFate::Kept) {
    ++Pass.Counts.Kept;
    ++Pass.Counts.KeptFor[static_cast<size_t>(New.Reason)];
    return !Pass.Settings.NoteEntries || NoteEntry(Pass, Header, New.Reason);
  }
  bool Changes = New.Stamp != Header.Stamp();
  if (!ExtraTimePatches(Pass, Header.ExtraLength(), KindOf(Header), New.Value, Changes)) return false;
  if (Pass.Mode == TWalkMode::Write && !WriteHeader(Pass, Header, New.Stamp)) return false;
  ++Pass.Counts.Rewritten;
  if (!Changes) return true;
  ++Pass.Counts.Changed;
  return !Pass.Settings.NoteEntries || NoteEntry(Pass, Header, std::nullopt);
}

template <typename THeader>
bool HandleHeader(TPass& Pass) {
  const uint64_t Start = Pass.Stream.Position() - SignatureSize;
  THeader Header;
  if (!ReadHeader(Pass, Header)) return false;
  if (IsCandidate(Header)) {
    bool Selected = false;
    if (!IsSelected(Pass, Header, Start, Selected)) return false;
    if (Selected && !TouchHeader(Pass, Header)) return false;
  }
  return SkipToNext(Pass, Header);
}

// True when the walk reached the end record, or the ZIP64 end record in front of it, with
// every record before it read whole.
bool Walk(TPass& Pass) {
  uint32_t Signature = 0;
  bool AfterCentral = false;
  if (!ReadSignature(Pass.Stream, Signature)) return false;
  for (;;) {
    if (Signature == LocalHeaderSignature) {
      if (!HandleHeader<TLocalHeader>(Pass)) return false;
    } else if (Signature == CentralHeaderSignature) {
      if (!HandleHeader<TCentralHeader>(Pass)) return false;
    } else {
      // The ZIP64 end record follows the central directory; anywhere else it is no end at
      // all, and the headers around it are not what the archive's directory describes.
      return Signature == EndOfCentralDirSignature ||
             (Signature == Zip64EndOfCentralDirSignature && AfterCentral);
    }
    AfterCentral = Signature == CentralHeaderSignature;
    TellProgress(Pass);
    if (!ReadSignature(Pass.Stream, Signature)) return false;
  }
}

}  // namespace

TTouchResult TouchEntries(const std::string& ArchivePath, const StampOptions& Options,
                          const TEntryChoice& Entries, const TTouchSettings& Settings) {
  TFileStream Stream;
  // A dry run writes nothing, so it needs no more than a reader: a read-only file will do.
  if (!Stream.Open(ArchivePath, Settings.DryRun ? TOpenMode::Read : TOpenMode::ReadWrite))
    return {TTouchOutcome::OpenFailure};
  TTouchResult Result{TTouchOutcome::ReadFailure};
  try {
    TLocalSkip Skip(Stream);
    uint64_t Size = 0;
    if (Settings.Progress && !Stream.Size(Size)) return Result;
    std::vector<bool> Chosen;
    TNamedLocals Named;
    TPass Check{Stream, Skip, Chosen, Named, Options, Entries, Settings, TWalkMode::Check};
    Check.ProgressTotal = Settings.DryRun ? Size : 2 * Size;
    if (!Walk(Check)) return Result;
    Check.Counts.Planned = Check.Counts.Rewritten;
    if (Settings.DryRun) return Check.Counts;
    Result.Planned = Check.Counts.Planned;
    TPass Write{Stream, Skip, Chosen, Named, Options, Entries, Settings, TWalkMode::Write};
    Write.ProgressBase = Size;
    Write.ProgressTotal = 2 * Size;
    // The writes of neighbouring headers go to the file together, one write per buffer of
    // headers; the bytes between them are written back as the first walk found them.
    Stream.GatherWrites();
    if (Stream.MoveTo(0) && Walk(Write)) {
      Write.Counts.Planned = Result.Planned;
      Result = std::move(Write.Counts);
    }
  } catch (...) {
    // Nothing in the walk throws but a failed allocation; it is no reason to crash.
    Result.Outcome = TTouchOutcome::ReadFailure;
  }
  // The last gathered writes go out at the close: a touch whose bytes did not all reach
  // the file failed. Each header is one write, so the writes that arrived count them.
  if (!Stream.Close()) Result.Outcome = TTouchOutcome::ReadFailure;
  Result.Rewritten = Stream.WritesDelivered();
  return Result;
}
