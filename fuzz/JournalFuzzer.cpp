// The journal reader on any file at a journal's name, of either version: it never reads out
// of bounds, a journal it calls complete hands over exactly the regions it counted, each
// inside the archive its head describes and no longer than the widest time, the same
// whether read from the file or from memory (as the write pass reads it), and the rollback
// of such a journal into an archive of another length writes nothing outside its regions.
#include <algorithm>
#include <cstdlib>

#include "fuzz/MemoryFile.h"
#include "platform/FileHandle.h"
#include "touch/Journal.h"
#include "touch/JournalRegions.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

// An archive of zeros, as long as the head says when that is small.
constexpr size_t ArchiveLimit = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TMemoryFile JournalFile, ArchiveFile;
  JournalFile.Fill(TFuzzBytes(Data, Data + Size));
  TFileHandle File;
  Check(File.Open(JournalFile.Path(), TOpenMode::Read));
  TJournalReader Journal(File);
  TJournalReader::TState State;
  Check(Journal.Check(State));
  if (State != TJournalReader::TState::Complete) {
    // What it read of a journal that is not whole stays within the head's archive too.
    TJournalRegion Region;
    for (Journal.Rewind(); Journal.Next(Region);)
      Check(Region.Length <= MaxRegionLength && Region.Offset + Region.Length <= Journal.Head().ArchiveLength);
    return 0;
  }
  const TJournalHead Head = Journal.Head();
  TJournalReader InMemory(Data, Size);
  InMemory.Rewind();
  TJournalRegion Region, FromMemory;
  uint64_t Count = 0, End = 0;
  while (Journal.Next(Region)) {
    Check(Region.Length >= 1 && Region.Length <= MaxRegionLength);
    Check(Region.Offset >= End && Region.Offset + Region.Length <= Head.ArchiveLength);
    Check(InMemory.Next(FromMemory) && FromMemory.Offset == Region.Offset && FromMemory.Length == Region.Length &&
          std::equal(Region.Old.begin(), Region.Old.begin() + Region.Length, FromMemory.Old.begin()) &&
          std::equal(Region.New.begin(), Region.New.begin() + Region.Length, FromMemory.New.begin()));
    End = Region.Offset + Region.Length;
    ++Count;
  }
  Check(Journal.AtEnd() && Count == Journal.Regions() && !InMemory.Next(FromMemory) && InMemory.AtEnd());

  const TFuzzBytes Zeros(static_cast<size_t>(std::min<uint64_t>(Head.ArchiveLength, ArchiveLimit)));
  ArchiveFile.Fill(Zeros);
  TFileHandle Archive;
  Check(Archive.Open(ArchiveFile.Path(), TOpenMode::ReadWrite));
  TRegionsHold Holds;
  Journal.Rewind();
  RegionsHold(Archive, Journal, Holds);
  Journal.Rewind();
  RestoreRegions(Archive, Journal);
  const TFuzzBytes After = ArchiveFile.Contents();
  Check(After.size() == Zeros.size());
  // Only region bytes may have changed, each to its old value.
  TFuzzBytes Rest = After;
  for (Journal.Rewind(); Journal.Next(Region);)
    for (uint64_t I = 0; I < Region.Length && Region.Offset + I < Rest.size(); ++I) {
      uint8_t& Byte = Rest[static_cast<size_t>(Region.Offset + I)];
      Check(Byte == 0 || Byte == Region.Old[I]);
      Byte = 0;
    }
  Check(Rest == Zeros);
  return 0;
}
