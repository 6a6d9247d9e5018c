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
#include "platform/FileSystem.h"
#include "touch/ComposedMoment.h"
#include "touch/JournaledChange.h"
#include "touch/Recovery.h"

// The archive is walked once, without writing, reading every record whole and composing
// every new stamp and extra-field time; each region that changes goes into the journal as
// the walk meets it. Only when the walk has reached the archive's end are the journal's new
// bytes written, by offset, without reading a header again. The walk holds one header at a
// time and the journal a few bytes of each, whatever the archive's size.

namespace {

// What the options make of one old stamp, before the checks that depend on its header.
struct TComposed {
  uint32_t Old = 0;
  std::optional<double> OldValue;  // nothing for a stamp that does not convert
  bool Composed = false;           // false for such a stamp when the new one would keep part of it
  double Value = 0;
  std::optional<uint32_t> New;  // nothing outside the years a stamp can hold
};

TComposed Compose(const TStampChoice& Stamp, uint32_t Old) {
  TComposed Result{Old, DosStampToDateTime(Old)};
  Result.Composed = Result.OldValue || IgnoresOldStamp(Stamp);
  if (!Result.Composed) return Result;
  Result.Value = ComposeStamp(Result.OldValue.value_or(0), Stamp);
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
  TLocalSkip Skip{Stream};
  TNamedLocals NamedLocals;
  const std::string& ArchivePath;
  const TStampChoice& Stamp;
  const TEntryChoice& Entries;
  const TTouchSettings& Settings;
  const TEntryIdentities* Identities = std::get_if<TEntryIdentities>(&Entries);
  const TNamedEntries* Named = std::get_if<TNamedEntries>(&Entries);
  const bool AllEntries = std::holds_alternative<TAllEntries>(Entries);
  TJournalFile Journal;  // created with the first region that changes; none in a dry run
  TTouchResult Counts;
  // What a walk that stops has met: a record that does not read, unless a step says else.
  TTouchOutcome Failure = TTouchOutcome::ReadFailure;
  std::vector<uint8_t> Extra;            // the extra field of the header at hand, when it is read
  std::vector<TExtraTimePatch> Patches;  // the new bytes of its extra field's times
  TNameBuffer Name;                      // one for the whole walk: reading a name fills it afresh
  std::string Shown;                     // the shown name of the header at hand, when it is asked for
  // The last old stamp composed: neighbouring entries mostly share their stamp (files
  // written in the same second), and the calendar conversions are most of a walk's work.
  std::optional<TComposed> LastComposed;
  // The last new value turned into UTC: headers mostly share their new value, and asking
  // the local-time rules is a header's dearest step (a system call on Windows).
  double LastValue = std::numeric_limits<double>::quiet_NaN();
  std::optional<int64_t> LastMoment;
  uint64_t ProgressTotal = 0;  // for Settings.Progress: the bytes there are to walk and write
  size_t Headers = 0;
};

bool IsCancelled(const TTouchSettings& Settings) {
  return Settings.Cancel && Settings.Cancel->load(std::memory_order_relaxed);
}

// Every few thousand headers: often enough for a person, rarely enough to cost nothing.
// False when asked to stop.
bool TellProgress(TPass& Pass) {
  if (++Pass.Headers % 4096 != 0) return true;
  if (Pass.Settings.Progress) Pass.Settings.Progress(Pass.Stream.Position(), Pass.ProgressTotal);
  if (!IsCancelled(Pass.Settings)) return true;
  Pass.Failure = TTouchOutcome::Cancelled;
  return false;
}

enum class TStampFate { Kept, Rewritten };

struct TNewStamp {
  TStampFate Fate;
  uint32_t Stamp = 0;
  double Value = 0;                              // the composed value, before the stamp's 2-second grain
  TKeepReason Reason = TKeepReason::OutOfRange;  // for a kept stamp
};

uint8_t HighTimeByte(uint32_t Stamp) { return static_cast<uint8_t>(Stamp >> 8); }

// Traditional PKWARE encryption of an entry with a data descriptor: readers check the
// password against the high byte of the stored time, so that byte must stay.
bool ChecksPasswordAgainstTime(uint16_t Flags, uint16_t Method) {
  return (Flags & FlagEncrypted) && !(Flags & FlagStrongEncryption) && Method != MethodAesEncrypted &&
         (Flags & FlagDataDescriptor);
}

TNewStamp ComposeHeaderStamp(TPass& Pass, uint32_t Old, uint16_t Flags, uint16_t Method) {
  if (!Pass.LastComposed || Pass.LastComposed->Old != Old) Pass.LastComposed = Compose(Pass.Stamp, Old);
  const TComposed& C = *Pass.LastComposed;
  if (!C.Composed) return {.Fate = TStampFate::Kept, .Reason = TKeepReason::Unreadable};
  // Outside the years a stamp can hold, the old stamp stays: no reader could take the new one.
  if (!C.New) return {.Fate = TStampFate::Kept, .Reason = TKeepReason::OutOfRange};
  // A stamp that cannot be read is no time earlier than the new one.
  if (Pass.Settings.OnlyIfNewer && C.OldValue && !(*C.OldValue > C.Value))
    return {.Fate = TStampFate::Kept, .Value = C.Value, .Reason = TKeepReason::NotLater};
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
  if (!Local && !Pass.NamedLocals.Contains(Key.LocalHeaderOffset)) return true;
  if (!ReadShownName(Pass.Stream, Key.StoredName, Header.NameLength(), Header.Flags(), Header.ExtraLength(), Pass.Extra,
                     Pass.Shown, Pass.Settings.Names))
    return false;
  Selected = Pass.Named->Takes(Pass.Shown);
  if (Local && Selected) Pass.NamedLocals.Starts.push_back(Key.LocalHeaderOffset);
  return true;
}

// One lookup per header, whatever the size of the choice.
template <typename THeader>
bool IsSelected(TPass& Pass, const THeader& Header, uint64_t Start, bool& Selected) {
  Selected = Pass.AllEntries;
  if (Selected || (Pass.Identities && Pass.Identities->Empty())) return true;
  TEntryKey Key{Pass.Name.Stored()};
  if (!NamedLocalHeader(Pass, Header, Start, Key.LocalHeaderOffset)) return false;
  if (Pass.Named) return ChosenByName(Pass, Header, Key, Selected);
  Selected = Pass.Identities->Contains(Key);
  return true;
}

// The name only when the walk has a use for it, a choice to look up or a note to take: a
// touch of every entry passes over it.
bool NeedsName(const TPass& Pass) { return Pass.Settings.NoteEntries || !Pass.AllEntries; }
bool ReadHeader(TPass& Pass, TLocalHeader& Header) {
  return NeedsName(Pass) ? ReadLocalHeader(Pass.Stream, Header, Pass.Name) : ReadLocalHeader(Pass.Stream, Header);
}
bool ReadHeader(TPass& Pass, TCentralHeader& Header) {
  return NeedsName(Pass) ? ReadCentralHeader(Pass.Stream, Header, Pass.Name) : ReadCentralHeader(Pass.Stream, Header);
}

THeaderKind KindOf(const TLocalHeader&) { return THeaderKind::Local; }
THeaderKind KindOf(const TCentralHeader&) { return THeaderKind::Central; }
constexpr size_t StampField(const TLocalHeader&) { return LocalField::Stamp; }
constexpr size_t StampField(const TCentralHeader&) { return CentralField::Stamp; }

bool SkipToNext(TPass& Pass, const TLocalHeader& Header) { return Pass.Skip.SkipToNextRecord(Header); }
bool SkipToNext(TPass& Pass, const TCentralHeader& Header) { return SkipToNextRecord(Pass.Stream, Header); }

// A central header always. A local header when the list shows its entry, or when every
// entry is touched: then both headers of a directory or an empty stored file agree too.
bool IsCandidate(const TPass& Pass, const TLocalHeader& Header) { return Pass.AllEntries || IsListedHeader(Header); }
bool IsCandidate(const TPass&, const TCentralHeader&) { return true; }

// Readers show and extract the extra field's own modification times in preference to the
// stamp, so they follow it, to the second, and the access and creation times with them
// (each on its own under OnlyIfNewer): their new bytes go into Pass.Patches. From right
// after the name, back there; Changes is set when a time's bytes differ from the new ones.
bool ReadExtraTimePatches(TPass& Pass, uint16_t ExtraLength, THeaderKind Kind, double Value, bool& Changes) {
  TFileStream& Stream = Pass.Stream;
  const uint64_t Start = Stream.Position();
  Pass.Extra.resize(ExtraLength);
  if (Stream.Read(Pass.Extra.data(), ExtraLength) != ExtraLength) return false;
  if (Value != Pass.LastValue) {
    Pass.LastMoment = ComposedMoment(Pass.Stamp, Value);
    Pass.LastValue = Value;
  }
  if (const auto& Moment = Pass.LastMoment) {
    Pass.Patches = TimePatches(Pass.Extra.data(), ExtraLength, Kind, *Moment, Pass.Settings.OnlyIfNewer);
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

// The journal of the archive as the walk found it: beside it, unless the user turned that
// off and keeps no record either.
bool CreateJournal(TPass& Pass) {
  TFileHandle& Archive = Pass.Stream.Handle();
  const TJournalHead Head{FullPathName(Pass.ArchivePath), Archive.SizeAtOpen(), Archive.LastWriteTime().value_or(0)};
  const bool Durable = Pass.Settings.Journal || !Pass.Settings.UndoFile.empty();
  return Pass.Journal.Create(Pass.ArchivePath, Head, Durable);
}

// One changing region into the journal, which the first of them creates.
bool Journal(TPass& Pass, uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length) {
  TJournalFile& Journal = Pass.Journal;
  if ((Journal.IsOpen() || CreateJournal(Pass)) && Journal.Add(Offset, Old, New, Length)) return true;
  Pass.Failure = TTouchOutcome::JournalFailure;
  Pass.Counts.Reason = Journal.Error();
  return false;
}

// The header's changing bytes into the journal: its stamp and the extra field's times that
// change, in the order of their offsets. Start is where its signature stands.
template <typename THeader>
bool JournalHeader(TPass& Pass, const THeader& Header, uint64_t Start, uint32_t Stamp) {
  uint8_t Old[4], New[4];
  WriteLE32(Old, Header.Stamp());
  WriteLE32(New, Stamp);
  if (Stamp != Header.Stamp() && !Journal(Pass, Start + SignatureSize + StampField(Header), Old, New, 4)) return false;
  std::sort(Pass.Patches.begin(), Pass.Patches.end(),
            [](const TExtraTimePatch& A, const TExtraTimePatch& B) { return A.Offset < B.Offset; });
  const uint64_t Extra = Start + SignatureSize + Header.Bytes.size() + Header.NameLength();
  for (const TExtraTimePatch& Patch : Pass.Patches) {
    const uint8_t* Was = Pass.Extra.data() + Patch.Offset;
    if (std::memcmp(Was, Patch.Bytes.data(), Patch.Width) != 0 &&
        !Journal(Pass, Extra + Patch.Offset, Was, Patch.Bytes.data(), Patch.Width))
      return false;
  }
  return true;
}

// For Settings.NoteEntries, asked by the caller: most walks take no notes. From right after
// the name, back there.
template <typename THeader>
bool NoteEntry(TPass& Pass, const THeader& Header, const std::optional<TKeepReason>& Kept) {
  TEntryNote Note{.Kept = Kept};
  if (!ReadShownName(Pass.Stream, Pass.Name.Stored(), Header.NameLength(), Header.Flags(), Header.ExtraLength(),
                     Pass.Extra, Note.Name, Pass.Settings.Names))
    return false;
  Pass.Counts.Notes.push_back(std::move(Note));
  return true;
}

// From right after the name, back to right after the name.
template <typename THeader>
bool TouchHeader(TPass& Pass, THeader& Header, uint64_t Start) {
  constexpr bool Local = std::is_same_v<THeader, TLocalHeader>;
  TNewStamp New = ComposeHeaderStamp(Pass, Header.Stamp(), Header.Flags(), Header.Method());
  // A stamp not later than the new one stays, and the extra field's later times still go.
  const bool Clamped = New.Fate == TStampFate::Kept && New.Reason == TKeepReason::NotLater;
  bool Changes = false;
  if (New.Fate == TStampFate::Rewritten || Clamped) {
    if (!ExtraTimePatches(Pass, Header.ExtraLength(), KindOf(Header), New.Value, Changes)) return false;
    if (Clamped && Changes) New = {TStampFate::Rewritten, Header.Stamp(), New.Value};
  }
  if (New.Fate == TStampFate::Kept) {
    ++Pass.Counts.Kept;
    ++Pass.Counts.KeptFor[static_cast<size_t>(New.Reason)];
    if constexpr (Local) ++Pass.Counts.KeptEntriesFor[static_cast<size_t>(New.Reason)];
    return !Pass.Settings.NoteEntries || NoteEntry(Pass, Header, New.Reason);
  }
  Changes = Changes || New.Stamp != Header.Stamp();
  if (Changes && Writes(Pass.Settings.Mode) && !JournalHeader(Pass, Header, Start, New.Stamp)) return false;
  ++Pass.Counts.Rewritten;
  if constexpr (Local) ++Pass.Counts.RewrittenEntries;
  if (!Changes) return true;
  ++Pass.Counts.Changed;
  return !Pass.Settings.NoteEntries || NoteEntry(Pass, Header, std::nullopt);
}

template <typename THeader>
bool HandleHeader(TPass& Pass) {
  const uint64_t Start = Pass.Stream.Position() - SignatureSize;
  THeader Header;
  if (!ReadHeader(Pass, Header)) return false;
  if (IsCandidate(Pass, Header)) {
    bool Selected = false;
    if (!IsSelected(Pass, Header, Start, Selected)) return false;
    if (Selected && !TouchHeader(Pass, Header, Start)) return false;
  }
  return SkipToNext(Pass, Header);
}

// The end record, or the ZIP64 end record in front of it, ends the walk only where the end
// of the file says the archive's end records stand: right after the last central header,
// or, for the plain one, as the only record of an empty archive. Anywhere else the records
// around it are not what the archive's directory describes.
bool EndsArchive(TPass& Pass, uint32_t Signature, bool AfterCentral, bool First) {
  const bool InPlace = Signature == EndOfCentralDirSignature
                           ? AfterCentral || First
                           : Signature == Zip64EndOfCentralDirSignature && AfterCentral;
  if (!InPlace) return false;
  const uint64_t At = Pass.Stream.Position() - SignatureSize;
  TDirectoryPlace Place;
  return FindDirectory(Pass.Stream, Place) == TDirectoryRead::Read && Place.Limit == At;
}

// True when the walk reached the archive's end, with every record before it read whole.
bool Walk(TPass& Pass) {
  uint32_t Signature = 0;
  bool AfterCentral = false, First = true;
  if (!ReadSignature(Pass.Stream, Signature)) return false;
  for (;;) {
    if (Signature == LocalHeaderSignature) {
      if (!HandleHeader<TLocalHeader>(Pass)) return false;
    } else if (Signature == CentralHeaderSignature) {
      if (!HandleHeader<TCentralHeader>(Pass)) return false;
    } else {
      return EndsArchive(Pass, Signature, AfterCentral, First);
    }
    AfterCentral = Signature == CentralHeaderSignature;
    First = false;
    if (!TellProgress(Pass) || !ReadSignature(Pass.Stream, Signature)) return false;
  }
}

// The journal's bytes into the archive, or back out again; then the journal kept for an
// undo, or removed.
void WriteJournal(TPass& Pass, TTouchResult& Result) {
  TJournalFile& Journal = Pass.Journal;
  const TTouchSettings& Settings = Pass.Settings;
  const bool KeepsRecord = !Settings.UndoFile.empty();
  // A touch that changes nothing still leaves its record, of no regions.
  if (!Journal.IsOpen() && KeepsRecord && !CreateJournal(Pass)) {
    Result = {.Outcome = TTouchOutcome::JournalFailure, .Reason = Journal.Error(), .RolledBack = Result.RolledBack};
    return;
  }
  if (!Journal.IsOpen()) return;
  size_t Spans = 0;
  const uint64_t Size = Pass.Stream.Handle().SizeAtOpen();
  const TChange Change = ApplyJournal(Pass.Stream.Handle(), Journal, [&](uint64_t Offset) {
    if (Settings.Progress && ++Spans % 256 == 0) Settings.Progress(Size + Offset, Pass.ProgressTotal);
    return !IsCancelled(Settings);
  });
  if (Change.Outcome != TTouchOutcome::Completed) {
    Result = {.Outcome = Change.Outcome, .Reason = Change.Reason, .RolledBack = Result.RolledBack};
    return;
  }
  // A journal left behind would put a completed touch back at the next open.
  if (!(KeepsRecord ? Journal.KeepAs(Settings.UndoFile) : Journal.Remove()))
    Result = {.Outcome = TTouchOutcome::Unfinished, .Reason = Journal.Error(), .RolledBack = Result.RolledBack};
}

}  // namespace

TTouchResult TouchEntries(const std::string& ArchivePath, const TStampChoice& Stamp, const TEntryChoice& Entries,
                          const TTouchSettings& Settings) {
  TTouchResult Result{TTouchOutcome::ReadFailure};
  // An unfinished touch goes back first. A dry run writes nothing, so it needs no more than
  // a reader (a read-only file will do): it looks on a handle of its own.
  TRecovery Recovery = Writes(Settings.Mode) ? TRecovery{} : RecoverArchive(ArchivePath);
  if (StopsTouch(Recovery.State)) return {.Outcome = OutcomeOf(Recovery.State), .Reason = Recovery.Reason};
  TFileStream Stream;
  if (!Stream.Open(ArchivePath, Writes(Settings.Mode) ? TOpenMode::ReadWrite : TOpenMode::Read))
    return {.Outcome = TTouchOutcome::OpenFailure, .Reason = Stream.Error()};
  if (Writes(Settings.Mode)) Recovery = RecoverArchive(ArchivePath, Stream.Handle());
  if (StopsTouch(Recovery.State)) return {.Outcome = OutcomeOf(Recovery.State), .Reason = Recovery.Reason};
  Result.RolledBack = Recovery.State == TRecoveryState::RolledBack;
  try {
    TPass Pass{.Stream = Stream, .ArchivePath = ArchivePath, .Stamp = Stamp, .Entries = Entries, .Settings = Settings};
    const uint64_t Size = Stream.Handle().SizeAtOpen();
    Pass.ProgressTotal = Writes(Settings.Mode) ? 2 * Size : Size;
    if (!Walk(Pass)) {
      Result.Outcome = Pass.Failure;
      Result.Reason = Pass.Failure == TTouchOutcome::ReadFailure ? Stream.Error() : Pass.Counts.Reason;
      // The archive was not written: the journal of the walk so far has no use.
      Pass.Journal.Remove();
      return Result;
    }
    const bool RolledBack = Result.RolledBack;
    Result = std::move(Pass.Counts);
    Result.Outcome = TTouchOutcome::Completed;
    Result.RolledBack = RolledBack;
    if (Writes(Settings.Mode)) WriteJournal(Pass, Result);
  } catch (...) {
    // Nothing in the walk throws but a failed allocation; it is no reason to crash. A
    // journal it leaves puts the archive back at the next open.
    Result = {.Outcome = TTouchOutcome::ReadFailure, .RolledBack = Result.RolledBack};
  }
  return Result;
}
