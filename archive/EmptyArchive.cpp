/*
 * Reads a single end record from the very start of the file and accepts it only when its counts,
 * directory size and offset are zero.
 */
#include "archive/EmptyArchive.h"

#include "archive/ZipRecords.h"

bool IsEmptyArchive(const std::string& FileName) {
  TFileStream Stream;
  uint64_t FileSize = 0;
  uint8_t Record[SignatureSize + EndOfCentralDirSize];
  if (!Stream.Open(FileName, TOpenMode::Read) || !Stream.Size(FileSize) ||
      Stream.Read(Record, sizeof Record) != sizeof Record)
    return false;
  const uint8_t* Fields = Record + SignatureSize;
  for (const size_t Field : {EndField::Disk, EndField::CentralDisk, EndField::DiskEntries, EndField::Entries})
    if (ReadLE16(Fields + Field) != 0) return false;
  // The comment must end the file exactly: a file of 32 bytes needs a comment length of 10.
  return ReadLE32(Record) == EndOfCentralDirSignature && ReadLE32(Fields + EndField::CentralSize) == 0 &&
         ReadLE32(Fields + EndField::CentralOffset) == 0 &&
         FileSize == sizeof Record + ReadLE16(Fields + EndField::CommentLength);
}
