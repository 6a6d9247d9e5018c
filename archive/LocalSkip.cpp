#include "archive/LocalSkip.h"

#include <iterator>

namespace {

bool DefersSizes(const TLocalHeader& Header) {
  return (Header.Flags() & FlagDataDescriptor) || Header.PackedSize() == Zip64Marker || Header.Size() == Zip64Marker;
}

bool IsRecordSignature(uint32_t Signature) {
  return Signature == LocalHeaderSignature || Signature == CentralHeaderSignature;
}

bool SkipDataDescriptor(TFileStream& Stream, uint64_t Bound) {
  constexpr size_t Signed = SignatureSize + DataDescriptorSize;
  constexpr size_t Zip64Signed = SignatureSize + Zip64DataDescriptorSize;
  uint8_t Bytes[Zip64Signed + SignatureSize];
  const uint64_t Start = Stream.Position();
  const size_t Got = Stream.Read(Bytes, sizeof Bytes);
  // Fewer bytes than the file holds from here is the stream's failure, not the archive's end.
  const uint64_t Size = Stream.Handle().SizeAtOpen();
  if (Got < sizeof Bytes && Start + Got < Size) return false;
  // The forms with a signature of their own come first when it is there (a CRC of that
  // value is rarer); without it only the two plain forms are possible.
  const size_t Lengths[] = {Signed, Zip64Signed, DataDescriptorSize, Zip64DataDescriptorSize};
  const bool HasSignature = Got >= SignatureSize && ReadLE32(Bytes) == DataDescriptorSignature;
  for (size_t I = HasSignature ? 0 : 2; I < std::size(Lengths); ++I)
    if (Lengths[I] + SignatureSize <= Got && IsRecordSignature(ReadLE32(Bytes + Lengths[I])))
      return Stream.MoveTo(Start + Lengths[I]);
  // Something the directory does not name follows (an APK's signing block): the next record
  // it names ends the descriptor.
  for (size_t I = HasSignature ? 0 : 2; I < std::size(Lengths); ++I)
    if (Start + Lengths[I] == Bound) return Stream.MoveTo(Bound);
  return false;
}

}  // namespace

TEntrySizes ListedSizes(const TLocalHeader& Header, const TEntrySizes& Central) {
  return DefersSizes(Header) ? Central : TEntrySizes{Header.PackedSize(), Header.Size()};
}

bool SkipEntryData(TFileStream& Stream, const TLocalHeader& Header, uint64_t PackedSize, uint64_t Bound) {
  // Bounded so that the sum cannot wrap: the skip always moves forward.
  if (PackedSize > static_cast<uint64_t>(INT64_MAX) ||
      !Stream.MoveTo(Stream.Position() + Header.ExtraLength() + PackedSize))
    return false;
  return !(Header.Flags() & FlagDataDescriptor) || SkipDataDescriptor(Stream, Bound);
}
