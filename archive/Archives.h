#pragma once
// The archive entries and the scanner that reads them from the local file headers.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "archive/ArchiveDamage.h"
#include "archive/EntryIdentity.h"
#include "archive/ShownName.h"
#include "platform/SystemError.h"

struct TFile {
  std::string ShortName;  // base part when the name fits 8.3, else empty
  std::string ShortExt;   // extension without its dot when the name fits 8.3, else empty
  std::string FileName;   // the shown name (ShownName): UTF-8, "/" turned into "\" unless
                          // the scan's name form says otherwise
  uint64_t Size = 0;      // uncompressed size: the local header's, or the central directory's
                          // when the local header leaves it to a descriptor or to ZIP64
  uint32_t FileDate = 0;  // DOS date-time: time in the low half, date in the high half
};

struct TArchive : TFile {
  uint64_t PackedSize = 0;  // compressed size, from the same record as Size
  bool HasPath = false;     // FileName has a directory part
  bool LongName = false;    // the name part does not fit 8.3
};

struct TZIPFile : TArchive {
  uint16_t Method = 0;      // compression method as stored
  TEntryIdentity Identity;  // what a touch of this entry alone looks for in the headers
  bool Listed = true;       // false for an entry the listing test leaves out (TScanOptions::All)
};

// One entry per listed local header the directory names, in file order; owned by the caller. A deque grows
// without moving the entries it already holds, which counts at 100,000 entries.
using TEntryList = std::deque<TZIPFile>;

enum class TReadResult : uint8_t {
  OK,          // every entry the central directory names was read
  OpenFailed,  // exists but cannot be opened
  ReadFailed,  // damaged or cut short: TReadReport::Damage names the record, unless the system failed
  NotZIP,      // neither an end record nor a local header at the start, or no entries
  NotFound,    // no such file
  NotRegular,  // a folder, a device or a pipe: nothing is read from it
  Cancelled,   // stopped by TScanOptions::Cancel; the entries handed over are not all
};

// Where the name part of a shown name starts: after its last Separator or ":", else at 0.
// What comes before is the directory part.
size_t NameStart(std::string_view Name, char Separator = '\\');
// Sets HasPath, LongName, ShortName and ShortExt from FileName, whose folders are parted by
// Separator; only ever sets flags.
void AnalyzeName(TZIPFile& Entry, char Separator = '\\');

// What a scan hands over: the window's listing by default; the command line may ask for more.
struct TScanOptions {
  bool All = false;  // the entries the listing test leaves out too, with Listed false
  TNameForm Names;   // how the names are shown
  // Set by another thread to stop the scan, which then ends as Cancelled.
  const std::atomic<bool>* Cancel = nullptr;
  // Called now and then, on the scanning thread, with the bytes read so far and the file's
  // length.
  std::function<void(uint64_t Done, uint64_t Total)> Progress;
  // Called once, before the first entry is handed over, with the number of entries the end
  // records state (those the listing leaves out too; fewer where a plain end record's count
  // wrapped past 65,535): room for them can be made at once.
  std::function<void(uint64_t Entries)> Expect;
};

// What a scan found beside the entries.
struct TReadReport {
  TSystemError Reason;    // the system's, after an open or a read that failed
  TArchiveDamage Damage;  // where the directory and the headers disagree
  bool Signed = false;    // a signed APK: listed, but a touch would break its signature
  // Records the directory does not name: local headers an update superseded, a directory
  // and end record it left in the middle.
  size_t UnnamedRecords = 0;
};

// Hands each listed entry to OnEntry as soon as its header is read, in file order; OnEntry
// may move from it. Entries handed over before a failure stay handed over. Report, when
// given, gets what the scan found beside them. What OnEntry throws leaves the scan as thrown.
using TEntryVisitor = std::function<void(TZIPFile&& Entry)>;
TReadResult ReadZIPFile(const std::string& FileName, const TEntryVisitor& OnEntry, TReadReport* Report = nullptr,
                        const TScanOptions& Options = {});

// Appends the archive's listed entries to List; entries appended before a failure stay.
TReadResult ReadZIPFile(const std::string& FileName, TEntryList& List);
