#include "touch/TouchEntries.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <type_traits>

#include "archive/ExtraFieldTimes.h"
#include "archive/OffsetCursor.h"
#include "archive/RecordWalk.h"
#include "archive/ShownName.h"
#include "archive/ZipRecords.h"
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

// What the walk is asked to do: the same from its first record to its last.
struct TTouchPlan {
  const std::string& ArchivePath;
  const TStampChoice& Stamp;
  const TTouchSettings& Settings;
  // The entry choice, taken apart once.
  const TEntryIdentities* Identities;
  const TNamedEntries* Named;
  bool AllEntries;
  uint64_t ProgressTotal;  // for Settings.Progress: the bytes there are to walk and write
};

// What the walk has gathered so far, and holds of the header at hand.
struct TTouchState {
  TTouchResult Counts;
  // What a walk that stops has met: a record that does not read, unless a step says else.
  TTouchOutcome Failure = TTouchOutcome::ReadFailure;
  TNamedLocals NamedLocals;
  std::vector<uint8_t> Extra;            // the extra field of the header at hand, when it is read
  std::vector<TExtraTimePatch> Patches;  // the new bytes of its extra field's times that change
  std::string Shown;                     // the shown name of the header at hand, when it is asked for
  // The last old stamp composed: neighbouring entries mostly share their stamp (files
  // written in the same second), and the calendar conversions are most of a walk's work.
  std::optional<TComposed> LastComposed;
  // The last new value turned into UTC: headers mostly share their new value, and asking
  // the local-time rules is a header's dearest step (a system call on Windows).
  double LastValue = std::numeric_limits<double>::quiet_NaN();
  std::optional<int64_t> LastMoment;
};

// The walk's stream stands right after the name of the header at hand whenever a step
// begins: each step that reads on from there moves back before it returns.
struct TPass {
  TFileStream& Stream;
  TRecordWalk& Walk;
  const TTouchPlan& Plan;
  TTouchState& State;
  TJournaledChange& Change;  // its journal begun with the first region that changes; none in a dry run
};

bool IsCancelled(const TTouchSettings& Settings) {
  return Settings.Cancel && Settings.Cancel->load(std::memory_order_relaxed);
}

// Progress every few thousand headers: often enough for a person, rarely enough to cost
// nothing. False when asked to stop, which every header looks at.
bool TellProgress(TPass& Pass) {
  if (Pass.Walk.Headers() % 4096 == 0 && Pass.Plan.Settings.Progress)
    Pass.Plan.Settings.Progress(Pass.Stream.Position(), Pass.Plan.ProgressTotal);
  if (!IsCancelled(Pass.Plan.Settings)) return true;
  Pass.State.Failure = TTouchOutcome::Cancelled;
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
  if (!Pass.State.LastComposed || Pass.State.LastComposed->Old != Old)
    Pass.State.LastComposed = Compose(Pass.Plan.Stamp, Old);
  const TComposed& C = *Pass.State.LastComposed;
  if (!C.Composed) return {.Fate = TStampFate::Kept, .Reason = TKeepReason::Unreadable};
  // Outside the years a stamp can hold, the old stamp stays: no reader could take the new one.
  if (!C.New) return {.Fate = TStampFate::Kept, .Reason = TKeepReason::OutOfRange};
  // A stamp that cannot be read is no time earlier than the new one.
  if (Pass.Plan.Settings.OnlyIfNewer && C.OldValue && !(*C.OldValue > C.Value))
    return {.Fate = TStampFate::Kept, .Value = C.Value, .Reason = TKeepReason::NotLater};
  if (ChecksPasswordAgainstTime(Flags, Method) && HighTimeByte(*C.New) != HighTimeByte(Old))
    return {.Fate = TStampFate::Kept, .Reason = TKeepReason::PasswordCheck};
  return {TStampFate::Rewritten, *C.New, C.Value};
}

// The offset of the local header that a header names: a local header its own, which
// starts at Start; a central header the one it points to, through its ZIP64 field when the
// offset is too large for 32 bits, and past the data in front of the archive. From right
// after the name, back there.
bool NamedLocalHeader(TPass&, const TLocalHeader&, uint64_t Start, uint64_t& Offset) {
  Offset = Start;
  return true;
}
bool NamedLocalHeader(TPass& Pass, const TCentralHeader& Header, uint64_t, uint64_t& Offset) {
  Offset = Header.LocalHeaderOffset() + Pass.Walk.Prefix();
  if (Header.LocalHeaderOffset() != Zip64Marker) return true;
  TFileStream& Stream = Pass.Stream;
  const uint64_t AfterName = Stream.Position();
  Pass.State.Extra.resize(Header.ExtraLength());
  if (Stream.Read(Pass.State.Extra.data(), Pass.State.Extra.size()) != Pass.State.Extra.size()) return false;
  Offset = CentralValues(Header, Pass.State.Extra.data()).LocalHeaderOffset + Pass.Walk.Prefix();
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
  if (!Local && !Pass.State.NamedLocals.Contains(Key.LocalHeaderOffset)) return true;
  if (!ReadShownName(Pass.Stream, Key.StoredName, Header.NameLength(), Header.Flags(), Header.ExtraLength(),
                     Pass.State.Extra, Pass.State.Shown, Pass.Plan.Settings.Names))
    return false;
  Selected = Pass.Plan.Named->Takes(Pass.State.Shown);
  if (Local && Selected) Pass.State.NamedLocals.Starts.push_back(Key.LocalHeaderOffset);
  return true;
}

// One lookup per header, whatever the size of the choice.
template <typename THeader>
bool IsSelected(TPass& Pass, const THeader& Header, uint64_t Start, bool& Selected) {
  Selected = Pass.Plan.AllEntries;
  if (Selected || (Pass.Plan.Identities && Pass.Plan.Identities->Empty())) return true;
  TEntryKey Key{Pass.Walk.StoredName()};
  if (!NamedLocalHeader(Pass, Header, Start, Key.LocalHeaderOffset)) return false;
  if (Pass.Plan.Named) return ChosenByName(Pass, Header, Key, Selected);
  Selected = Pass.Plan.Identities->Contains(Key);
  return true;
}

// The name only when the walk has a use for it, a choice to look up or a note to take: a
// touch of every entry passes over it.
bool NeedsName(const TPass& Pass) { return Pass.Plan.Settings.NoteEntries || !Pass.Plan.AllEntries; }

THeaderKind KindOf(const TLocalHeader&) { return THeaderKind::Local; }
THeaderKind KindOf(const TCentralHeader&) { return THeaderKind::Central; }
constexpr size_t StampField(const TLocalHeader&) { return LocalField::Stamp; }
constexpr size_t StampField(const TCentralHeader&) { return CentralField::Stamp; }

// A central header of the directory always. A local header it names when the list shows its
// entry, or when entries are named (a name chooses what `list --all` shows). Every header
// when every entry is touched: then both headers of a directory or an empty stored file
// agree too, and so do the records an update left (a superseded local header, a stale
// directory), so that two builds of one update give the same bytes.
bool IsCandidate(const TPass& Pass, const TLocalHeader& Header) {
  return Pass.Plan.AllEntries || (Pass.Walk.Named() && (Pass.Plan.Named != nullptr || IsListedHeader(Header)));
}
bool IsCandidate(const TPass& Pass, const TCentralHeader&) { return Pass.Plan.AllEntries || Pass.Walk.Named(); }

// Readers show and extract the extra field's own modification times in preference to the
// stamp, so they follow it, to the second, and the access and creation times with them
// (each on its own under OnlyIfNewer): the new bytes of those that change go into
// Pass.State.Patches, compared once. From right after the name, back there; Changes is set
// when a time's bytes differ from the new ones.
bool ReadExtraTimePatches(TPass& Pass, uint16_t ExtraLength, THeaderKind Kind, double Value, bool& Changes) {
  TFileStream& Stream = Pass.Stream;
  const uint64_t Start = Stream.Position();
  Pass.State.Extra.resize(ExtraLength);
  if (Stream.Read(Pass.State.Extra.data(), ExtraLength) != ExtraLength) return false;
  if (Value != Pass.State.LastValue) {
    Pass.State.LastMoment = ComposedMoment(Pass.Plan.Stamp, Value);
    Pass.State.LastValue = Value;
  }
  if (const auto& Moment = Pass.State.LastMoment) {
    Pass.State.Patches =
        TimePatches(Pass.State.Extra.data(), ExtraLength, Kind, *Moment, Pass.Plan.Settings.OnlyIfNewer);
    std::erase_if(Pass.State.Patches, [&](const TExtraTimePatch& Patch) {
      return std::memcmp(Pass.State.Extra.data() + Patch.Offset, Patch.Bytes.data(), Patch.Width) == 0;
    });
    Changes = Changes || !Pass.State.Patches.empty();
  }
  return Stream.MoveTo(Start);
}

// Most headers have no extra field, or the touch leaves its times: they pass here without a call.
bool ExtraTimePatches(TPass& Pass, uint16_t ExtraLength, THeaderKind Kind, double Value, bool& Changes) {
  Pass.State.Patches.clear();
  return Pass.Plan.Settings.DosOnly || ExtraLength == 0 ||
         ReadExtraTimePatches(Pass, ExtraLength, Kind, Value, Changes);
}

// The journal of the archive as the walk found it: beside it, kept as the record asked for,
// or, where the user turned it off, a temporary one.
TJournalPolicy PolicyOf(const TTouchSettings& Settings) {
  if (!Settings.UndoFile.empty()) return TJournalPolicy::Record;
  return Settings.Journal ? TJournalPolicy::Beside : TJournalPolicy::Temporary;
}

// One changing region into the journal, which the first of them creates.
bool Journal(TPass& Pass, uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length) {
  if (Pass.Change.Add(Offset, Old, New, Length)) return true;
  Pass.State.Failure = TTouchOutcome::JournalFailure;
  Pass.State.Counts.Reason = Pass.Change.Error();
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
  std::sort(Pass.State.Patches.begin(), Pass.State.Patches.end(),
            [](const TExtraTimePatch& A, const TExtraTimePatch& B) { return A.Offset < B.Offset; });
  const uint64_t Extra = Start + SignatureSize + Header.Bytes.size() + Header.NameLength();
  for (const TExtraTimePatch& Patch : Pass.State.Patches)
    if (!Journal(Pass, Extra + Patch.Offset, Pass.State.Extra.data() + Patch.Offset, Patch.Bytes.data(), Patch.Width))
      return false;
  return true;
}

// For Settings.NoteEntries, asked by the caller: most walks take no notes. From right after
// the name, back there.
template <typename THeader>
bool NoteEntry(TPass& Pass, const THeader& Header, const std::optional<TKeepReason>& Kept) {
  TEntryNote Note{.Kept = Kept};
  if (!ReadShownName(Pass.Stream, Pass.Walk.StoredName(), Header.NameLength(), Header.Flags(), Header.ExtraLength(),
                     Pass.State.Extra, Note.Name, Pass.Plan.Settings.Names))
    return false;
  Pass.State.Counts.Notes.push_back(std::move(Note));
  return true;
}

// From right after the name, back to right after the name.
template <typename THeader>
bool TouchHeader(TPass& Pass, const THeader& Header, uint64_t Start) {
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
    ++Pass.State.Counts.Kept;
    ++Pass.State.Counts.KeptFor[static_cast<size_t>(New.Reason)];
    if (Local && Pass.Walk.Named()) ++Pass.State.Counts.KeptEntriesFor[static_cast<size_t>(New.Reason)];
    return !Pass.Plan.Settings.NoteEntries || NoteEntry(Pass, Header, New.Reason);
  }
  Changes = Changes || New.Stamp != Header.Stamp();
  if (Changes && Writes(Pass.Plan.Settings.Mode) && !JournalHeader(Pass, Header, Start, New.Stamp)) return false;
  ++Pass.State.Counts.Rewritten;
  if (Local && Pass.Walk.Named()) ++Pass.State.Counts.RewrittenEntries;
  if (!IsListedHeader(Header)) {
    ++Pass.State.Counts.RewrittenUnlisted;
    if (Local && Pass.Walk.Named()) ++Pass.State.Counts.RewrittenUnlistedEntries;
  }
  if (!Changes) return true;
  ++Pass.State.Counts.Changed;
  return !Pass.Plan.Settings.NoteEntries || NoteEntry(Pass, Header, std::nullopt);
}

template <typename THeader>
bool HandleHeader(TPass& Pass, const THeader& Header, uint64_t Start) {
  if (!IsCandidate(Pass, Header)) return true;
  bool Selected = false;
  if (!IsSelected(Pass, Header, Start, Selected)) return false;
  return !Selected || TouchHeader(Pass, Header, Start);
}

// Every local and central header, in file order, to the directory's end.
class TTouchVisitor : public TRecordVisitor {
public:
  explicit TTouchVisitor(TPass& Pass) : Pass(Pass) {}

  bool ReadsNames() const override { return NeedsName(Pass); }
  bool WalksCentral() const override { return true; }
  bool Local(const TLocalHeader& Header, uint64_t Start) override { return HandleHeader(Pass, Header, Start); }
  bool Central(const TCentralHeader& Header, uint64_t Start) override { return HandleHeader(Pass, Header, Start); }
  bool Next() override { return TellProgress(Pass); }

private:
  TPass& Pass;
};

// What the write pass hears before each span: the progress, now and then, and whether to
// stop.
std::function<bool(uint64_t)> WriteProgress(const TTouchSettings& Settings, uint64_t Size, uint64_t Total) {
  return [&Settings, Size, Total, Spans = size_t{0}](uint64_t Offset) mutable {
    if (Settings.Progress && ++Spans % 256 == 0) Settings.Progress(Size + Offset, Total);
    return !IsCancelled(Settings);
  };
}

// One walk, its change left in Pending for its writes. None when the walk checked the
// directory as it read it and did not settle (TRecordWalk::Settled): the touch is then
// walked again, checking first. Its journal goes with it: nothing is written before a walk
// completes.
std::optional<TTouchResult> TouchOnce(TPendingChange& Pending, const std::string& ArchivePath,
                                      const TStampChoice& Stamp, const TEntryChoice& Entries,
                                      const TTouchSettings& Settings, bool RolledBack, TDirectoryCheck When) {
  TFileStream& Stream = Pending.Stream;
  TTouchResult Result{TTouchOutcome::ReadFailure};
  Result.RolledBack = RolledBack;
  // Not committed, it leaves the archive as it was and no journal.
  TJournaledChange& Change =
      Pending.Change.emplace(ArchivePath, Stream.Handle(), PolicyOf(Settings), Settings.UndoFile, Settings.Sync);
  Change.ReadBy(Stream);
  try {
    const uint64_t Size = Stream.Handle().SizeAtOpen();
    const TTouchPlan Plan{.ArchivePath = ArchivePath,
                          .Stamp = Stamp,
                          .Settings = Settings,
                          .Identities = std::get_if<TEntryIdentities>(&Entries),
                          .Named = std::get_if<TNamedEntries>(&Entries),
                          .AllEntries = std::holds_alternative<TAllEntries>(Entries),
                          .ProgressTotal = Writes(Settings.Mode) ? 2 * Size : Size};
    TTouchState State;
    TRecordWalk Walk(Stream, When);
    TPass Pass{Stream, Walk, Plan, State, Change};
    TTouchVisitor Visitor(Pass);
    // A signed APK is read like any archive, and left as it is.
    if (Walk.Open() && Walk.Signed()) {
      if (!Walk.Settled()) return std::nullopt;
      return TTouchResult{.Outcome = TTouchOutcome::Signed, .RolledBack = Result.RolledBack};
    }
    if (!Walk.Run(Visitor)) {
      if (!Walk.Settled()) return std::nullopt;
      Result.Outcome = Pass.State.Failure;
      Result.Reason = Pass.State.Failure == TTouchOutcome::ReadFailure ? Stream.Error() : Pass.State.Counts.Reason;
      Result.NotZIP = Pass.State.Failure == TTouchOutcome::ReadFailure && Walk.NotAnArchive();
      if (Pass.State.Failure == TTouchOutcome::ReadFailure) Result.Damage = Walk.Damage();
      return Result;
    }
    Result = std::move(Pass.State.Counts);
    Result.Outcome = TTouchOutcome::Completed;
    Result.RolledBack = RolledBack;
    Result.UnnamedRecords = Walk.UnnamedRecords();
    Pending.Progress = WriteProgress(Settings, Size, Plan.ProgressTotal);
  } catch (...) {
    // Nothing throws but a failed allocation; it is no reason to crash.
    Result = {.Outcome = Change.Abandon(TTouchOutcome::ReadFailure), .RolledBack = Result.RolledBack};
  }
  return Result;
}

}  // namespace

TTouchResult WalkForChange(TPendingChange& Pending, const std::string& ArchivePath, const TStampChoice& Stamp,
                           const TEntryChoice& Entries, const TTouchSettings& Settings) {
  // An unfinished touch goes back first. A dry run writes nothing, so it needs no more than
  // a reader (a read-only file will do): it looks on a handle of its own, and a rollback
  // that is due stops it.
  TRecovery Recovery = Writes(Settings.Mode) ? TRecovery{} : RecoverArchive(ArchivePath, false);
  if (StopsTouch(Recovery.State)) return {.Outcome = OutcomeOf(Recovery.State), .Reason = Recovery.Reason};
  TFileStream& Stream = Pending.Stream;
  if (!Stream.Open(ArchivePath, Writes(Settings.Mode) ? TOpenMode::ReadWrite : TOpenMode::Read))
    return {.Outcome = TTouchOutcome::OpenFailure, .Reason = Stream.Error()};
  if (Writes(Settings.Mode)) Recovery = RecoverArchive(ArchivePath, Stream.Handle());
  if (StopsTouch(Recovery.State)) return {.Outcome = OutcomeOf(Recovery.State), .Reason = Recovery.Reason};
  if (Writes(Settings.Mode) && (Settings.Journal || !Settings.UndoFile.empty()) && HasOtherNames(ArchivePath))
    return {.Outcome = TTouchOutcome::HardLinked, .RolledBack = Recovery.State == TRecoveryState::RolledBack};
  const bool RolledBack = Recovery.State == TRecoveryState::RolledBack;
  // The directory checked as the walk reads it, so it is read once; where that walk does
  // not complete over a sound directory in order, once more with the directory checked
  // first, whose outcome and diagnosis are the touch's.
  if (std::optional<TTouchResult> Done =
          TouchOnce(Pending, ArchivePath, Stamp, Entries, Settings, RolledBack, TDirectoryCheck::AsRead))
    return std::move(*Done);
  return *TouchOnce(Pending, ArchivePath, Stamp, Entries, Settings, RolledBack, TDirectoryCheck::First);
}

bool TPendingChange::HasWrites(const TTouchResult& Walked) const {
  return Walked.Outcome == TTouchOutcome::Completed && Change && Change->Begun();
}

void TPendingChange::Close() {
  Change.reset();
  Progress = {};
  Stream.Close();
}

void TakeChange(const TChange& Change, TTouchResult& Result) {
  if (Change.Outcome != TTouchOutcome::Completed)
    Result = {.Outcome = Change.Outcome, .Reason = Change.Reason, .RolledBack = Result.RolledBack};
}

TTouchResult TouchEntries(const std::string& ArchivePath, const TStampChoice& Stamp, const TEntryChoice& Entries,
                          const TTouchSettings& Settings) {
  TPendingChange Pending;
  TTouchResult Result = WalkForChange(Pending, ArchivePath, Stamp, Entries, Settings);
  // The journal's bytes into the archive, or back out again (a touch that changes nothing
  // still leaves its record, of no regions).
  if (Result.Outcome != TTouchOutcome::Completed || !Writes(Settings.Mode)) return Result;
  try {
    TakeChange(Pending.Change->Commit(Pending.Progress), Result);
  } catch (...) {
    // Thrown in the archive's writes, it puts the old bytes back.
    Result = {.Outcome = Pending.Change->Abandon(TTouchOutcome::ReadFailure), .RolledBack = Result.RolledBack};
  }
  return Result;
}
