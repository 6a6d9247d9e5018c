// The extra-field times on any bytes as an extra field and any moment: nothing outside the
// field is read (it lies in a buffer of its own size); each patch lies inside it, is one of
// the well-formed times that this harness finds on its own and holds the
// moment; every such time that can hold the moment gets one; and the patched field gives
// the same patches again, so writing them changes no structure.
#include <algorithm>
#include <cstdlib>

#include "archive/ExtraFieldTimes.h"
#include "fuzz/ExtraFieldSlots.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

bool SamePatches(const std::vector<TExtraTimePatch>& A, const std::vector<TExtraTimePatch>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const auto& P, const auto& Q) {
    return P.Offset == Q.Offset && P.Width == Q.Width && P.Bytes == Q.Bytes;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFieldReader In(Data, Size);
  TExtraFieldFields Fields;
  Fields.Read(In);
  const TFuzzBytes Extra = In.Rest();
  const bool Central = Fields.Kind & 1;
  const THeaderKind Kind = Central ? THeaderKind::Central : THeaderKind::Local;
  const auto Moment = static_cast<int64_t>(Fields.Moment);

  const auto Patches = TimePatches(Extra.data(), Extra.size(), Kind, Moment);
  std::vector<TModTimeSlot> Expected, Found;
  for (const TModTimeSlot& Slot : TimeSlots(Extra.data(), Extra.size(), Central))
    if (SlotBytes(Slot.Width, Moment)) Expected.push_back(Slot);
  TFuzzBytes Patched = Extra;
  for (const TExtraTimePatch& P : Patches) {
    Check(P.Width <= P.Bytes.size() && P.Offset <= Extra.size() && P.Width <= Extra.size() - P.Offset);
    const auto Bytes = SlotBytes(P.Width, Moment);
    Check(Bytes && std::equal(Bytes->begin(), Bytes->end(), P.Bytes.begin()));
    Found.push_back({P.Offset, P.Width});
    std::copy_n(P.Bytes.begin(), P.Width, Patched.begin() + static_cast<std::ptrdiff_t>(P.Offset));
  }
  std::sort(Found.begin(), Found.end(),
            [](const TModTimeSlot& A, const TModTimeSlot& B) { return A.Offset < B.Offset; });
  Check(Found == Expected);
  Check(SamePatches(TimePatches(Patched.data(), Patched.size(), Kind, Moment), Patches));
  return 0;
}
