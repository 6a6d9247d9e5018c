#include "archive/Archives.h"

#include "archive/LocalSkip.h"
#include "archive/StrFuncs.h"
#include "archive/ZipRecords.h"
#include "platform/FileSystem.h"

void AnalyzeName(TZIPFile& Entry) {
  const std::string& Name = Entry.FileName;
  const size_t Separator = Name.find_last_of("\\:");
  const size_t NameStart = Separator == std::string::npos ? 0 : Separator + 1;
  const size_t Dot = Name.find_last_of('.');
  const bool HasExt = Dot != std::string::npos && Dot >= NameStart;

  const std::string Part = Name.substr(NameStart);
  const std::string Ext = HasExt ? Name.substr(Dot) : std::string();
  if (NameStart > 0) Entry.HasPath = true;
  if (Ext.size() > 4 || Part.size() - Ext.size() > 8) {
    Entry.LongName = true;
    return;
  }
  const std::string Base = HasExt ? Name.substr(NameStart, Dot - NameStart) : Part;
  Entry.ShortName = Base.substr(0, 8);
  Entry.ShortExt = HasExt ? Ext.substr(1, 3) : std::string();
}

namespace {

int Walk(TFileStream& Stream, TEntryList& List) {
  uint32_t Signature = 0;
  if (!ReadSignature(Stream, Signature) || Signature != LocalHeaderSignature) return rrNotZIP;
  TLocalHeader Header;
  TNameBuffer Name;
  TLocalSkip Skip(Stream);
  while (Signature == LocalHeaderSignature) {
    if (!ReadLocalHeader(Stream, Header, Name)) return rrReadFailed;
    if (IsListedHeader(Header)) {
      TEntrySizes Sizes;
      if (!Skip.Sizes(Header, Sizes)) return rrReadFailed;
      TZIPFile Entry;
      Entry.FileName = ReplaceString(Name.Text(), "/", "\\");
      Entry.Size = Sizes.Size;
      Entry.PackedSize = Sizes.PackedSize;
      Entry.FileDate = Header.Stamp();
      Entry.Method = Header.Method();
      AnalyzeName(Entry);
      List.push_back(std::move(Entry));
    }
    if (!Skip.SkipToNextRecord(Header) || !ReadSignature(Stream, Signature))
      return rrReadFailed;
  }
  // Anything but the central directory after the local headers means entries are
  // missing or the file is damaged: not a complete listing.
  return Signature == CentralHeaderSignature ? rrOK : rrReadFailed;
}

}  // namespace

int ReadZIPFile(const std::string& FileName, TEntryList& List) {
  if (!FileExists(FileName)) return rrNotFound;
  TFileStream Stream;
  if (!Stream.Open(FileName, TOpenMode::Read)) return rrOpenFailed;
  try {
    return Walk(Stream, List);
  } catch (...) {
    return rrReadFailed;
  }
}
