#include "archive/Archives.h"

#include <string_view>

#include "archive/RecordWalk.h"
#include "archive/ShownName.h"
#include "archive/Utf8Text.h"
#include "archive/ZipRecords.h"
#include "platform/FileSystem.h"

size_t NameStart(std::string_view Name, char Separator) {
  // A loop of its own: find_last_of asks memchr about each character, and Wine's msvcrt
  // makes that a call of its own, byte by byte, several times for each entry of a scan.
  for (size_t End = Name.size(); End > 0; --End)
    if (Name[End - 1] == Separator || Name[End - 1] == ':') return End;
  return 0;
}

void AnalyzeName(TZIPFile& Entry, char Separator) {
  // Views, not copies: the scanner runs this once for every entry of an archive. The name
  // is UTF-8, where every byte of a character beyond ASCII is 0x80 or more: no part of
  // such a character can pass for "\", ":" or ".". Lengths count characters.
  const std::string_view Name = Entry.FileName;
  const size_t Start = NameStart(Name, Separator);
  const size_t Dot = Name.rfind('.');
  const bool HasExt = Dot != std::string_view::npos && Dot >= Start;

  const std::string_view Part = Name.substr(Start);
  const std::string_view Ext = HasExt ? Name.substr(Dot) : std::string_view();
  if (Start > 0) Entry.HasPath = true;
  const size_t ExtLength = Utf8Length(Ext);
  if (ExtLength > 4 || Utf8Length(Part) - ExtLength > 8) {
    Entry.LongName = true;
    return;
  }
  const std::string_view Base = HasExt ? Name.substr(Start, Dot - Start) : Part;
  Entry.ShortName = Utf8Prefix(Base, 8);
  Entry.ShortExt = HasExt ? Utf8Prefix(Ext.substr(1), 3) : std::string_view();
}

namespace {

// The local headers the directory names only: each listed one becomes an entry as soon as
// it is read.
class TScanVisitor : public TRecordVisitor {
public:
  TScanVisitor(TRecordWalk& Walk, TFileStream& Stream, const TEntryVisitor& OnEntry, const TScanOptions& Options)
      : Walk(Walk), Stream(Stream), OnEntry(OnEntry), Options(Options) {}

  bool ReadsNames() const override { return true; }
  bool WalksCentral() const override { return false; }

  bool Local(const TLocalHeader& Header, uint64_t Start) override {
    const bool Listed = IsListedHeader(Header);
    if (!Walk.Named()) return true;
    if (!HasEntries && Options.Expect) Options.Expect(Walk.NamedEntries());
    HasEntries = true;
    if (!Listed && !Options.All) return true;
    const TEntrySizes& Sizes = Walk.EntrySizes();
    TZIPFile Entry;
    // The names' room of the entry before, unless the visitor took it: a scan that keeps
    // no entry allocates no name for each.
    Entry.Identity = {std::move(SpareStoredName), Start};
    Entry.Identity.StoredName.assign(Walk.StoredName());
    Entry.FileName = std::move(SpareFileName);
    Entry.FileName.clear();
    Entry.Listed = Listed;
    if (!ReadShownName(Stream, Walk.StoredName(), Header.NameLength(), Header.Flags(), Header.ExtraLength(), Extra,
                       Entry.FileName, Options.Names))
      return false;
    Entry.Size = Sizes.Size;
    Entry.PackedSize = Sizes.PackedSize;
    Entry.FileDate = Header.Stamp();
    Entry.Method = Header.Method();
    AnalyzeName(Entry, Options.Names.Separator);
    OnEntry(std::move(Entry));
    // NOLINTNEXTLINE(bugprone-use-after-move): what the visitor left, as said above
    SpareStoredName = std::move(Entry.Identity.StoredName);
    SpareFileName = std::move(Entry.FileName);
    return true;
  }
  // Every few thousand headers: often enough for a person, rarely enough to cost nothing.
  // False when asked to stop.
  bool Next() override {
    if (++Headers % 4096 != 0) return true;
    if (Options.Progress) Options.Progress(Stream.Position(), Stream.Handle().SizeAtOpen());
    Cancelled = Options.Cancel && Options.Cancel->load(std::memory_order_relaxed);
    return !Cancelled;
  }
  bool WasCancelled() const { return Cancelled; }
  bool MetEntries() const { return HasEntries; }

private:
  TRecordWalk& Walk;
  TFileStream& Stream;
  const TEntryVisitor& OnEntry;
  const TScanOptions& Options;
  std::vector<uint8_t> Extra;
  std::string SpareStoredName, SpareFileName;
  size_t Headers = 1;  // the number of the header the walk reads next
  bool Cancelled = false, HasEntries = false;
};

TReadResult ScanRecords(TFileStream& Stream, const TEntryVisitor& OnEntry, const TScanOptions& Options,
                        TReadReport& Report) {
  TRecordWalk Walk(Stream);
  TScanVisitor Scan(Walk, Stream, OnEntry, Options);
  const bool Complete = Walk.Run(Scan);
  Report.Damage = Walk.Damage();
  Report.Signed = Walk.Signed();
  Report.UnnamedRecords = Walk.UnnamedRecords();
  // An archive of no entries is no archive to the window's listing.
  if (Complete) return Scan.MetEntries() ? TReadResult::OK : TReadResult::NotZIP;
  if (Scan.WasCancelled()) return TReadResult::Cancelled;
  return Walk.NotAnArchive() ? TReadResult::NotZIP : TReadResult::ReadFailed;
}

}  // namespace

TReadResult ReadZIPFile(const std::string& FileName, const TEntryVisitor& OnEntry, TReadReport* Report,
                        const TScanOptions& Options) {
  switch (PathKindOf(FileName)) {
    case TPathKind::Missing: return TReadResult::NotFound;
    case TPathKind::Folder:
    case TPathKind::Other: return TReadResult::NotRegular;
    case TPathKind::RegularFile: break;
  }
  TFileStream Stream;
  TReadReport Found;
  TReadResult Result = TReadResult::OpenFailed;
  // What OnEntry throws, or a failed allocation, is no fault of the archive: it goes on to
  // the caller as it was thrown.
  if (Stream.Open(FileName, TOpenMode::Read)) Result = ScanRecords(Stream, OnEntry, Options, Found);
  if (Result != TReadResult::OK) Found.Reason = Stream.Error();
  if (Report) *Report = std::move(Found);
  return Result;
}

TReadResult ReadZIPFile(const std::string& FileName, TEntryList& List) {
  return ReadZIPFile(FileName, [&List](TZIPFile&& Entry) { List.push_back(std::move(Entry)); });
}
