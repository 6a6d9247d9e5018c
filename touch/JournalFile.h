#pragma once
// The journal of one change to an archive, as a file: beside the archive and flushed to the
// disk (or, asked not to wait for the disk, left to the system's cache), or, where the user
// turned the journal off, kept in memory (past a bound, a temporary file) to serve the write
// pass alone, surviving no kill.
#include <optional>
#include <string>

#include "touch/Journal.h"

// Whether the record of a touch of Archive can be kept at Path, told before the touch
// writes anything: not the archive itself (by any of its names), not its journal, not a
// folder or a device, and a place where a file can be made (tried, and removed again).
enum class TRecordPlace { Usable, Archive, Journal, NotAFile, Uncreatable };
TRecordPlace RecordPlaceOf(const std::string& Path, const std::string& Archive, TSystemError& Reason);

// An archive with more than one name (hard link): a journal beside one of them is not found
// through another, so no touch that keeps one goes ahead.
bool HasOtherNames(const std::string& ArchivePath);

class TJournalFile {
public:
  // Creates the file for the archive, open as Archive: its head names the archive's full
  // path, Length and last-write time, as the archive stands before the change. Beside the
  // archive, or a temporary one; Synced: each step waits for the disk (its flush, the
  // archive's, its removal's), which a temporary one never does.
  bool Create(const std::string& ArchivePath, TFileHandle& Archive, uint64_t Length, bool Beside, bool Synced);
  bool Add(uint64_t Offset, const uint8_t* Old, const uint8_t* New, size_t Length) {
    return Writer->Add(Offset, Old, New, Length) || Failed(Writer->Error());
  }
  uint64_t Regions() const { return Writer->Regions(); }
  // The end record written and, when synced, the file flushed: from now on the next open
  // of the archive can put it back. Wait false: not flushed yet, for a batch that flushes
  // the journals of several changes together (Flush).
  bool Finish(bool Wait = true);
  bool Flush() { return File.Flush() || Failed(File.Error()); }
  void StartFlush() { File.StartFlush(); }
  // Its regions from the first, for the write pass.
  TJournalReader& Reader();
  // Gone: the change is whole, or was undone; when synced, its removal is on the disk too,
  // so a power cut cannot put back a change reported as done. Wait false: its folder not
  // flushed yet, for a batch that flushes each folder once.
  bool Remove(bool Wait = true);
  // Where it stands beside the archive; empty for a temporary one.
  const std::string& Location() const { return Path; }
  // Renamed to Path, as the record of a completed change that an undo reads.
  bool KeepAs(const std::string& Path);
  bool Synced() const { return IsSynced; }
  // The archive's last-write time as the change found it.
  int64_t LastWrite() const { return LastWriteBefore; }
  // The system's reason for the last step that failed.
  TSystemError Error() const { return Failure; }

private:
  std::string Path;  // beside the archive; empty for a temporary one
  bool IsSynced = false;
  int64_t LastWriteBefore = 0;
  TFileHandle File;
  std::optional<TJournalWriter> Writer;
  std::optional<TJournalReader> Read;
  TSystemError Failure;

  bool Failed(TSystemError Reason) {
    Failure = Reason;
    return false;
  }
};
