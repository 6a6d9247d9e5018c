#pragma once
// A change to an archive made whole or not at all, owned by one object from its first
// region to its end: the journal created with the first region and written as they come,
// then finished and flushed, the archive written and flushed, and the journal removed or
// kept as the record an undo reads. A write that fails, or a stop asked for, puts the old
// bytes and time back; a change abandoned before its writes leaves no journal; a kill on
// the way leaves the journal, and the next open of the archive puts them back. The touch,
// the undo and (through them) the window all change an archive through it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/FileStream.h"
#include "touch/JournalFile.h"
#include "touch/TouchOutcome.h"

enum class TJournalPolicy {
  Beside,     // beside the archive and flushed, removed once the change is whole
  Record,     // the same, then kept as the record of the change
  Temporary,  // in the folder for temporary files: serves the write pass alone, survives no kill
};

// Completed: the archive holds every new byte, on the disk. JournalFailure: the journal
// could not be written or finished, and the archive was not written. WriteFailure,
// Cancelled: the old bytes and time are back, the journal gone. Unfinished: they could not
// be put back (or the journal could not be removed or kept), and it stays for the next open.
struct TChange {
  TTouchOutcome Outcome = TTouchOutcome::Completed;
  TSystemError Reason;
};

// What a file at the journal's name beside an archive means, told by the one that writes
// journals: a change a kill cut short, to put back or to forget, or something to leave alone.
enum class TLeftJournal {
  None,      // no file there
  Unused,    // of a change killed before its first write: the archive is as it found it
  Written,   // of a change that began to write, or a rollback killed before the time went back
  Mismatch,  // the archive changed since: its length, or bytes the journal holds, are another's
  // No sound journal (or no file at all: a folder, a device), or one cut short beside an
  // archive written since.
  Damaged,
  Unreadable,  // the journal or the archive could not be read: Reason says why
};

// The journal a change left beside an archive, open and judged against the archive (see
// TJournaledChange::Left).
class TLeftChange {
public:
  TLeftChange(const TLeftChange&) = delete;
  TLeftChange& operator=(const TLeftChange&) = delete;

  TLeftJournal Meaning() const { return Found; }
  TSystemError Reason() const { return Failure; }
  // Of a Written change: the old bytes and time back, on the disk. False (Reason says why)
  // when a byte could not be put back; a time that cannot be set (a file of another owner)
  // leaves the bytes whole all the same.
  bool PutBack();
  // Its work done, or none to do: the journal closed and gone. False (Reason) when it stays.
  bool Remove();

private:
  friend class TJournaledChange;
  const std::string Path;
  TFileHandle& Archive;
  TFileHandle File;
  TJournalReader Journal{File};
  TLeftJournal Found = TLeftJournal::None;
  TSystemError Failure;

  TLeftChange(const std::string& ArchivePath, TFileHandle& Archive);
  TLeftJournal Judge();
  TLeftJournal CutShort();
  TLeftJournal Unreadable(TSystemError Reason);
  TSystemError ReadFailure() const;
};

class TJournaledChange {
public:
  // Of the archive at ArchivePath, open as Archive for reading and writing; RecordPath is
  // where a Record policy keeps the journal. Synced: every step waits for the disk, and the
  // change survives a power cut; without, it survives anything that ends the program.
  TJournaledChange(const std::string& ArchivePath, TFileHandle& Archive, TJournalPolicy Policy,
                   std::string RecordPath = {}, bool Synced = true);
  // Not committed: the journal of a change whose writes never began is removed; one whose
  // writes could not be undone stays.
  ~TJournaledChange();
  TJournaledChange(const TJournaledChange&) = delete;
  TJournaledChange& operator=(const TJournaledChange&) = delete;

  // The journal created, for a change that leaves its record even when no region changes.
  bool Begin();
  // One region that changes, offsets rising; the first creates the journal. False when the
  // journal cannot be written (Error says why).
  bool Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length);
  bool Begun() const { return Stage != TStage::Idle; }
  // The stream the change's regions were found with, over the same file: the bytes it still
  // holds serve the writes, which then need not read them again.
  void ReadBy(const TFileStream& Stream) { Walk = &Stream; }
  TSystemError Error() const { return Journal.Error(); }
  // The change made, once. Progress hears the offset of each span before it is written, and
  // may ask to stop.
  TChange Commit(const std::function<bool(uint64_t Offset)>& Progress = {});

  // The same in its steps, for a batch that flushes the files of several changes together
  // between them (Commit takes them one after the other, each with its own flush): the
  // journal finished, then flushed; the archive written, then flushed; the journal removed,
  // then its folder flushed. A step that fails ends the change, and Result says how; the
  // next steps are then none. Start...Flush begins a file's flush without waiting, so that
  // the Flush... of several wait together.
  bool FinishJournal();
  void StartJournalFlush() { Journal.StartFlush(); }
  bool FlushJournal();
  bool WriteArchive(const std::function<bool(uint64_t Offset)>& Progress);
  void StartArchiveFlush() { Archive.StartFlush(); }
  bool FlushArchive();
  // FlushFolder false: the batch flushes each journal's folder once, for all its changes.
  TChange EndJournal(bool FlushFolder = true);
  const std::string& JournalLocation() const { return Journal.Location(); }
  TChange Result() const { return Ended; }
  // Given up (an exception on the way): in its writes, the old bytes and time go back and the
  // outcome is a WriteFailure (or Unfinished); before them the journal goes, and the outcome
  // is Otherwise.
  TTouchOutcome Abandon(TTouchOutcome Otherwise);

  // Whether any file stands at the journal's name of the archive at ArchivePath: mostly
  // none, and then nothing need be opened.
  static bool AnyLeft(const std::string& ArchivePath);
  // The change a kill (or a lost share) left there: its journal opened and judged against
  // the archive, open as Archive (for writing, to put the change back).
  static TLeftChange Left(const std::string& ArchivePath, TFileHandle& Archive);

private:
  // Finished: the journal's end record written, the archive not yet.
  enum class TStage { Idle, Journaling, Finished, Writing, Done };
  const std::string ArchivePath;
  TFileHandle& Archive;
  const TJournalPolicy Policy;
  const std::string RecordPath;
  const bool Synced;
  TJournalFile Journal;
  TStage Stage = TStage::Idle;
  TChange Ended;
  const TFileStream* Walk = nullptr;

  bool PutBack(TChange Failure);
  bool JournalFailed();
};
