#include "archive/LocalSkip.h"

#include <iterator>

namespace {

bool DefersSizes(const TLocalHeader& Header) {
  return (Header.Flags() & FlagDataDescriptor) || Header.PackedSize() == Zip64Marker || Header.Size() == Zip64Marker;
}

bool IsHeaderSignature(uint32_t Signature) {
  return Signature == LocalHeaderSignature || Signature == CentralHeaderSignature;
}

}  // namespace

bool TLocalSkip::CentralSizes(const TLocalHeader& Header, std::optional<TEntrySizes>& Central) {
  Central.reset();
  if (!DefersSizes(Header)) return true;
  const uint64_t AfterName = Stream.Position();
  if (!IndexTried) {
    IndexTried = true;
    IndexState = Index.Open();
  }
  // A directory the stream failed to deliver is a failure, not an absence.
  if (IndexState == TDirectoryRead::Failed) return false;
  if (IndexState == TDirectoryRead::Read) {
    const uint64_t HeaderStart = AfterName - Header.NameLength() - LocalHeaderSize - SignatureSize;
    TEntrySizes Sizes;
    const TDirectoryRead Found = Index.Find(HeaderStart, Sizes);
    if (Found == TDirectoryRead::Failed) return false;
    if (Found == TDirectoryRead::Read) Central = Sizes;
  }
  return Stream.MoveTo(AfterName);
}

bool TLocalSkip::Sizes(const TLocalHeader& Header, TEntrySizes& Sizes) {
  std::optional<TEntrySizes> Central;
  if (!CentralSizes(Header, Central)) return false;
  Sizes = Central ? *Central : TEntrySizes{Header.PackedSize(), Header.Size()};
  return true;
}

bool TLocalSkip::SkipToNextRecord(const TLocalHeader& Header) {
  std::optional<TEntrySizes> Central;
  if (!CentralSizes(Header, Central)) return false;
  if (!Central) return ::SkipToNextRecord(Stream, Header);
  // Bounded so that the sum cannot wrap: the skip always moves forward.
  if (Central->PackedSize > static_cast<uint64_t>(INT64_MAX) ||
      !Stream.MoveTo(Stream.Position() + Header.ExtraLength() + Central->PackedSize))
    return false;
  return !(Header.Flags() & FlagDataDescriptor) || SkipDataDescriptor();
}

bool TLocalSkip::SkipDataDescriptor() {
  constexpr size_t Signed = SignatureSize + DataDescriptorSize;
  constexpr size_t Zip64Signed = SignatureSize + Zip64DataDescriptorSize;
  uint8_t Bytes[Zip64Signed + SignatureSize];
  const uint64_t Start = Stream.Position();
  const size_t Got = Stream.Read(Bytes, sizeof Bytes);
  // The forms with a signature of their own come first when it is there (a CRC of that
  // value is rarer); without it only the two plain forms are possible.
  const size_t Lengths[] = {Signed, Zip64Signed, DataDescriptorSize, Zip64DataDescriptorSize};
  const bool HasSignature = Got >= SignatureSize && ReadLE32(Bytes) == DataDescriptorSignature;
  for (size_t I = HasSignature ? 0 : 2; I < std::size(Lengths); ++I)
    if (Lengths[I] + SignatureSize <= Got && IsHeaderSignature(ReadLE32(Bytes + Lengths[I])))
      return Stream.MoveTo(Start + Lengths[I]);
  return false;
}
