#include "archive/Archives.h"

#include <string_view>

#include "archive/LocalSkip.h"
#include "archive/ShownName.h"
#include "archive/Utf8Text.h"
#include "archive/ZipRecords.h"
#include "platform/FileSystem.h"

size_t NameStart(std::string_view Name, char Separator) {
  const char Parts[] = {Separator, ':', 0};
  const size_t Split = Name.find_last_of(Parts);
  return Split == std::string_view::npos ? 0 : Split + 1;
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

// Every few thousand headers: often enough for a person, rarely enough to cost nothing.
// False when asked to stop.
bool TellProgress(TFileStream& Stream, const TScanOptions& Options, size_t& Headers) {
  if (++Headers % 4096 != 0) return true;
  if (Options.Progress) Options.Progress(Stream.Position(), Stream.Handle().SizeAtOpen());
  return !Options.Cancel || !Options.Cancel->load(std::memory_order_relaxed);
}

int Walk(TFileStream& Stream, const TEntryVisitor& OnEntry, const TScanOptions& Options) {
  uint32_t Signature = 0;
  if (!ReadSignature(Stream, Signature) || Signature != LocalHeaderSignature) return rrNotZIP;
  TLocalHeader Header;
  TNameBuffer Name;
  std::vector<uint8_t> Extra;
  TLocalSkip Skip(Stream);
  size_t Headers = 0;
  while (Signature == LocalHeaderSignature) {
    if (!TellProgress(Stream, Options, Headers)) return rrCancelled;
    const uint64_t Offset = Stream.Position() - SignatureSize;
    if (!ReadLocalHeader(Stream, Header, Name)) return rrReadFailed;
    const bool Listed = IsListedHeader(Header);
    if (Listed || Options.All) {
      TEntrySizes Sizes;
      if (!Skip.Sizes(Header, Sizes)) return rrReadFailed;
      TZIPFile Entry;
      Entry.Identity = {std::string(Name.Stored()), Offset};
      Entry.Listed = Listed;
      if (!ReadShownName(Stream, Name.Stored(), Header.NameLength(), Header.Flags(), Header.ExtraLength(), Extra,
                         Entry.FileName, Options.Names))
        return rrReadFailed;
      Entry.Size = Sizes.Size;
      Entry.PackedSize = Sizes.PackedSize;
      Entry.FileDate = Header.Stamp();
      Entry.Method = Header.Method();
      AnalyzeName(Entry, Options.Names.Separator);
      OnEntry(std::move(Entry));
    }
    if (!Skip.SkipToNextRecord(Header) || !ReadSignature(Stream, Signature)) return rrReadFailed;
  }
  // Anything but the central directory after the local headers means entries are
  // missing or the file is damaged: not a complete listing.
  return Signature == CentralHeaderSignature ? rrOK : rrReadFailed;
}

}  // namespace

int ReadZIPFile(const std::string& FileName, const TEntryVisitor& OnEntry, TSystemError* Reason,
                const TScanOptions& Options) {
  switch (PathKindOf(FileName)) {
    case TPathKind::Missing:
    case TPathKind::Folder: return rrNotFound;
    case TPathKind::Other: return rrNotRegular;
    case TPathKind::RegularFile: break;
  }
  TFileStream Stream;
  int Result = rrOpenFailed;
  if (Stream.Open(FileName, TOpenMode::Read)) {
    try {
      Result = Walk(Stream, OnEntry, Options);
    } catch (...) {
      Result = rrReadFailed;
    }
  }
  if (Reason && Result != rrOK) *Reason = Stream.Error();
  return Result;
}

int ReadZIPFile(const std::string& FileName, TEntryList& List) {
  return ReadZIPFile(FileName, [&List](TZIPFile&& Entry) { List.push_back(std::move(Entry)); });
}
