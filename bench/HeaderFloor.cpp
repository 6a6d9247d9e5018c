// stampora_floor ARCHIVE: the least a whole process can do to touch every entry in place.
// It maps the file, walks the central directory from its end record, reads each entry's
// local header where the directory says it stands, and writes 4 stamp bytes into every
// local and central header: no checks beyond the signatures, no second walk, no care for
// failed writes. Prints the number of headers written.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "archive/ZipRecords.h"

namespace {

constexpr uint32_t NewStamp = 0x576E5C2A;  // 2023-11-14 11:33:20

// The central directory's offset and size, through the ZIP64 records when there are any.
bool FindDirectory(const uint8_t* Map, size_t Size, uint64_t& Offset, uint64_t& Length) {
  constexpr size_t End = SignatureSize + EndOfCentralDirSize;
  for (size_t P = Size >= End ? Size - End + 1 : 0; P-- > 0;) {
    if (ReadLE32(Map + P) != EndOfCentralDirSignature) continue;
    Offset = ReadLE32(Map + P + SignatureSize + EndField::CentralOffset);
    Length = ReadLE32(Map + P + SignatureSize + EndField::CentralSize);
    constexpr size_t Locator = SignatureSize + Zip64EndLocatorSize;
    if (P >= Locator && ReadLE32(Map + P - Locator) == Zip64EndLocatorSignature) {
      const uint8_t* Record = Map + ReadLE64(Map + P - Locator + SignatureSize + Zip64LocatorField::EndOffset);
      Offset = ReadLE64(Record + SignatureSize + Zip64EndField::CentralOffset);
      Length = ReadLE64(Record + SignatureSize + Zip64EndField::CentralSize);
    }
    return Offset + Length <= Size;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stampora_floor ARCHIVE\n");
    return 2;
  }
  const int Fd = open(argv[1], O_RDWR | O_CLOEXEC);
  struct stat Info {};
  if (Fd < 0 || fstat(Fd, &Info) != 0) return 1;
  const size_t Size = static_cast<size_t>(Info.st_size);
  auto* Map = static_cast<uint8_t*>(mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0));
  if (Map == MAP_FAILED) return 1;
  uint64_t Offset = 0, Length = 0;
  if (!FindDirectory(Map, Size, Offset, Length)) return 1;
  size_t Written = 0;
  for (uint64_t P = Offset; P + SignatureSize + CentralHeaderSize <= Offset + Length;) {
    uint8_t* Central = Map + P;
    if (ReadLE32(Central) != CentralHeaderSignature) return 1;
    TCentralHeader Header;
    std::memcpy(Header.Bytes.data(), Central + SignatureSize, CentralHeaderSize);
    const uint8_t* Extra = Central + SignatureSize + CentralHeaderSize + Header.NameLength();
    uint8_t* Local = Map + CentralValues(Header, Extra).LocalHeaderOffset;
    if (ReadLE32(Local) != LocalHeaderSignature) return 1;
    WriteLE32(Local + SignatureSize + LocalField::Stamp, NewStamp);
    WriteLE32(Central + SignatureSize + CentralField::Stamp, NewStamp);
    Written += 2;
    P += SignatureSize + CentralHeaderSize + Header.NameLength() + Header.ExtraLength() + Header.CommentLength();
  }
  munmap(Map, Size);
  close(Fd);
  std::printf("%zu\n", Written);
  return 0;
}
