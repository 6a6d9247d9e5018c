// The DOS date-time conversions and the composition rule, against what they must keep:
// a stamp either fails to read, exactly when one of its fields is out of range, or reads
// back to itself (years 1980 to 2099); a composed stamp keeps the parts the options do not
// choose; no value, however odd, converts to a stamp that cannot be read.
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fuzz/FuzzInputs.h"
#include "touch/StampComposition.h"

namespace {

void Check(bool Ok) {
  if (!Ok) std::abort();
}

// The calendar written out once more, plainly, to judge the conversions by.
int DaysInMonth(int Year, int Month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  return Month == 2 && Leap ? 29 : Days[Month - 1];
}

bool IsReadableStamp(uint32_t Stamp) {
  const uint32_t Time = Stamp & 0xFFFF, Date = Stamp >> 16;
  const int Year = 1980 + static_cast<int>(Date >> 9);
  const int Month = Date >> 5 & 15, Day = Date & 31;
  if (Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month)) return false;
  return Time >> 11 < 24 && (Time >> 5 & 63) < 60 && (Time & 31) < 30;
}

int StampYear(uint32_t Stamp) { return 1980 + static_cast<int>(Stamp >> 25); }

uint32_t TimeHalf(uint32_t Milliseconds) {
  const uint32_t Seconds = Milliseconds / 1000;
  return Seconds % 60 / 2 | (Seconds / 60 % 60) << 5 | (Seconds / 3600) << 11;
}

// The stamp of midnight on a day count, as the date half of results.
std::optional<uint32_t> DateHalf(double Days) {
  const auto Midnight = DateTimeToDosStamp(Days);
  if (!Midnight) return std::nullopt;
  Check((*Midnight & 0xFFFF) == 0);
  return *Midnight;
}

void CheckStamp(uint32_t Stamp) {
  const auto Value = DosStampToDateTime(Stamp);
  Check(Value.has_value() == IsReadableStamp(Stamp));
  if (!Value) return;
  const auto Back = DateTimeToDosStamp(*Value);
  if (StampYear(Stamp) <= 2099) Check(Back == Stamp);
  else Check(!Back);
}

// What composing Old (read from Stamp) with the choices must give, worked out by parts.
std::optional<uint32_t> ExpectedComposition(uint32_t Stamp, const TChoiceFields& Choices) {
  const TStampParts O = Choices.Options();
  const uint32_t NewTime = TimeHalf(Choices.Milliseconds());
  if (O.ModifyDate && !O.ModifyTime) {
    const auto Date = DateHalf(WholeDays(O.NewDate));
    if (!Date) return std::nullopt;
    return *Date | (Stamp & 0xFFFF);
  }
  if (!O.ModifyDate && O.ModifyTime) {
    if (StampYear(Stamp) > 2099) return std::nullopt;
    return (Stamp & 0xFFFF0000) | NewTime;
  }
  const auto Date = DateHalf(WholeDays(O.NewDate));
  if (!Date) return std::nullopt;
  return *Date | NewTime;
}

void CheckComposition(uint32_t Stamp, const TChoiceFields& Choices) {
  const auto Old = DosStampToDateTime(Stamp);
  if (!Old) return;
  const TStampParts O = Choices.Options();
  const double New = ComposeStamp(*Old, O);
  Check(DateTimeToDosStamp(New) == ExpectedComposition(Stamp, Choices));
  // With both parts chosen, the old stamp plays no part.
  if (O.ModifyDate == O.ModifyTime) Check(New == ComposeStamp(0.0, O));
}

// Any double, NaN and infinities included, as the pickers or a corrupt value might give.
void CheckRawValue(uint64_t Bits, const TChoiceFields& Choices) {
  double Value;
  std::memcpy(&Value, &Bits, sizeof Value);
  for (const double V : {Value, ComposeStamp(Value, Choices.Options())}) {
    if (const auto Stamp = DateTimeToDosStamp(V)) Check(IsReadableStamp(*Stamp));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFieldReader In(Data, Size);
  TConversionFields Fields;
  Fields.Read(In);
  CheckStamp(Fields.Stamp);
  CheckComposition(Fields.Stamp, Fields.Choices);
  CheckRawValue(Fields.RawValue, Fields.Choices);
  return 0;
}
