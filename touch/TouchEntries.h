#pragma once
// The walk that gives an archive's entries new stamps, in place, in the local and the
// central headers.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "archive/ArchiveDamage.h"
#include "archive/EntryIdentity.h"
#include "archive/ShownName.h"
#include "platform/FileStream.h"
#include "platform/SystemError.h"
#include "touch/JournaledChange.h"
#include "touch/StampComposition.h"
#include "touch/TouchOutcome.h"
#include "touch/WriteMode.h"

// Why a chosen header keeps its stamp.
enum class TKeepReason {
  OutOfRange,     // the composed stamp falls outside 1980-2099
  PasswordCheck,  // encrypted, and readers check the password against the old time
  NotLater,       // with OnlyIfNewer: the stamp is not later than the new one
  Unreadable,     // the old stamp is no date and time, and the new one is composed from it
};
inline constexpr size_t KeepReasonCount = 4;

// One header that keeps its stamp, or that changes (in a dry run: would change).
struct TEntryNote {
  std::string Name;                 // shown as TTouchSettings::Names says (ShownName)
  std::optional<TKeepReason> Kept;  // nothing: the header changes
};

struct TTouchResult {
  TTouchOutcome Outcome = TTouchOutcome::Completed;
  // Headers that hold (in a dry run: would hold) their new stamp: none after a failure,
  // since a failed touch leaves the file as it was.
  size_t Rewritten = 0;
  // Headers chosen for touching that keep their stamp: a composed stamp outside 1980-2099,
  // an encrypted entry whose password check needs the old time, with OnlyIfNewer a stamp
  // not later than the new one (and no later time in the extra field), or an old stamp that
  // cannot be read when the new one keeps part of it.
  size_t Kept = 0;
  std::array<size_t, KeepReasonCount> KeptFor{};  // Kept, by TKeepReason
  // The same of the entries themselves, counted at their local headers: what a user asked
  // for by rows.
  size_t RewrittenEntries = 0;
  std::array<size_t, KeepReasonCount> KeptEntriesFor{};
  // Of Rewritten and RewrittenEntries: those of entries the listing leaves out (folders and
  // empty stored files), which only a touch of every entry rewrites.
  size_t RewrittenUnlisted = 0, RewrittenUnlistedEntries = 0;
  // Rewritten headers whose bytes change: the others held their new stamp and times already.
  size_t Changed = 0;
  // With NoteEntries: every kept and every changed header, in file order.
  std::vector<TEntryNote> Notes;
  TSystemError Reason;  // the system's, for a failure it gave one for
  bool NotZIP = false;  // a read failure before any local header: no ZIP archive at all
  // For a read failure: where the directory and the headers disagree, when they do.
  TArchiveDamage Damage;
  // Records the directory does not name that the walk passed (TRecordWalk::UnnamedRecords).
  size_t UnnamedRecords = 0;
  // An unfinished touch of the archive was rolled back before this one began.
  bool RolledBack = false;
};

// What the command line adds to the window's choices; the window passes the defaults.
struct TTouchSettings {
  TWriteMode Mode = TWriteMode::Write;
  bool DosOnly = false;      // leave the extra fields' times alone
  bool OnlyIfNewer = false;  // touch a header only when its stamp is later than the new one
  bool NoteEntries = false;  // name the kept and the changed headers in the result
  TNameForm Names;           // how the names chosen by and noted are shown
  // The journal beside the archive, flushed before the first write; without it a kill can
  // leave the archive half touched.
  bool Journal = true;
  // Each step of a journaled touch waited for on the disk (the journal, the archive, the
  // journal's removal): whole or absent after a power cut too, and a touch reported as done
  // stays done. Without, whole or absent after anything that ends the program alone.
  bool Sync = true;
  // When not empty: the journal of a completed touch is kept there, for an undo.
  std::string UndoFile;
  // Set by another thread to stop a touch; one that has begun to write rolls back.
  const std::atomic<bool>* Cancel = nullptr;
  // Called now and then, on the thread that runs the touch, with the bytes walked so far
  // and all there are to walk (the file's length, twice when it is written).
  std::function<void(uint64_t Done, uint64_t Total)> Progress;
};

// Every entry of the archive.
struct TAllEntries {};

// The entries whose name as the list shows it (ShownName) Takes takes: asked by the walk
// that checks, so that choosing by name costs no walk of its own, once for each listed
// local header and once for the central header of each local header it took. An entry's
// two headers are chosen when both names are taken.
struct TNamedEntries {
  std::function<bool(const std::string& ShownName)> Takes;
};

// The entries a touch is for: every one; those of the identities the window's rows keep (a
// local header is chosen by its stored name and its own offset, a central header by its
// stored name and the offset of the local header it points to); or those chosen by name.
using TEntryChoice = std::variant<TAllEntries, TEntryIdentities, TNamedEntries>;

// Whole or not at all: every failure leaves the file as it was, or (Unfinished) with the
// journal that puts it back at the next open.
TTouchResult TouchEntries(const std::string& ArchivePath, const TStampChoice& Stamp, const TEntryChoice& Entries,
                          const TTouchSettings& Settings = {});

// An archive walked and its change journaled, its writes not yet made: the archive held
// open, so that a batch can make the changes of several archives together, their waits for
// the disk shared (TTouchBatch). Made by WalkForChange.
struct TPendingChange {
  TFileStream Stream;
  std::optional<TJournaledChange> Change;
  std::function<bool(uint64_t Offset)> Progress;  // for the change's write pass
  // Whether the walk left writes to make: completed, and with regions that change (or a
  // record to keep).
  bool HasWrites(const TTouchResult& Walked) const;
  // The change left (its journal removed, if its writes never began) and the archive closed.
  void Close();
};

// TouchEntries up to its writes, which it leaves in Pending. Settings stay until they are
// made.
TTouchResult WalkForChange(TPendingChange& Pending, const std::string& ArchivePath, const TStampChoice& Stamp,
                           const TEntryChoice& Entries, const TTouchSettings& Settings);
// What the change made of a walk's result: a change that did not complete is the outcome.
void TakeChange(const TChange& Change, TTouchResult& Result);
