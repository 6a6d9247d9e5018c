#pragma once
// How the fuzz targets read their inputs: fixed-width little-endian fields from the front
// (missing bytes read as zero), the rest as an archive. The seed maker writes the same
// layouts, so both sides use these definitions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "touch/StampComposition.h"

using TFuzzBytes = std::vector<uint8_t>;

class TFieldReader {
public:
  TFieldReader(const uint8_t* Data, size_t Size) : Data(Data), Size(Size) {}
  uint8_t U8() { return Pos < Size ? Data[Pos++] : (Pos++, 0); }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  uint32_t U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }
  // What follows the fields read so far.
  TFuzzBytes Rest() const { return Pos < Size ? TFuzzBytes(Data + Pos, Data + Size) : TFuzzBytes(); }

private:
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
};

class TFieldWriter {
public:
  void U8(uint8_t V) { Bytes.push_back(V); }
  void U16(uint16_t V) {
    U8(static_cast<uint8_t>(V));
    U8(static_cast<uint8_t>(V >> 8));
  }
  void U32(uint32_t V) {
    U16(static_cast<uint16_t>(V));
    U16(static_cast<uint16_t>(V >> 16));
  }
  TFuzzBytes Bytes;
};

// The user's choices as small whole numbers, so that composed values stand far from the
// rounding boundaries and the targets can state exactly what must come out.
struct TChoiceFields {
  uint8_t Flags = 0;         // bit 0 modify date, bit 1 modify time, then target-specific bits
  uint16_t DateDays = 0;     // days after DateBase; covers 1977 to 2157
  uint8_t DateFraction = 0;  // the time of day the date picker also carries, in 256ths
  uint32_t TimeOfDayMs = 0;  // taken modulo a day
  uint16_t TimeDays = 0;     // the date the time picker also carries

  static constexpr double DateBase = 28221;  // 4 April 1977
  static constexpr uint8_t ModifyDate = 1, ModifyTime = 2;

  void Read(TFieldReader& In);
  void Write(TFieldWriter& Out) const;
  uint32_t Milliseconds() const { return TimeOfDayMs % 86'400'000; }
  TStampParts Options() const;
};

// Touch target: the choices, then a mask of selected local headers (bit i for the i-th in
// file order, modulo 32), then the shape the archive is given, then the archive.
struct TTouchFields {
  // flag bits 2 only selected, 3 dry run, 4 only if newer, 5 DOS only, 6 an instant (the
  // time field's value as seconds since 1970)
  TChoiceFields Choices;
  uint32_t SelectionMask = 0;
  // bit 0: (Shape >> 2) + 1 bytes of data in front; bit 1: an update appended after the end
  // record, which leaves the old directory in the middle (applied first)
  uint8_t Shape = 0;

  static constexpr uint8_t OnlySelected = 4, DryRun = 8, OnlyIfNewer = 16, DosOnly = 32, Instant = 64;
  static constexpr uint8_t DataInFront = 1, AppendedUpdate = 2;

  void Read(TFieldReader& In);
  void Write(TFieldWriter& Out) const;
};

// Conversions target: a stamp, the choices, and a raw date-time value for the edges.
struct TConversionFields {
  uint32_t Stamp = 0;
  TChoiceFields Choices;
  uint64_t RawValue = 0;  // the bits of a double

  void Read(TFieldReader& In);
  void Write(TFieldWriter& Out) const;
};

// Extra-field target: the kind of header and the moment, then the extra field.
struct TExtraFieldFields {
  uint8_t Kind = 0;     // bit 0: a central header
  uint64_t Moment = 0;  // seconds since 1970, as a signed number

  void Read(TFieldReader& In);
  void Write(TFieldWriter& Out) const;
};

inline void TChoiceFields::Read(TFieldReader& In) {
  Flags = In.U8();
  DateDays = In.U16();
  DateFraction = In.U8();
  TimeOfDayMs = In.U32();
  TimeDays = In.U16();
}

inline void TChoiceFields::Write(TFieldWriter& Out) const {
  Out.U8(Flags);
  Out.U16(DateDays);
  Out.U8(DateFraction);
  Out.U32(TimeOfDayMs);
  Out.U16(TimeDays);
}

inline TStampParts TChoiceFields::Options() const {
  TStampParts O;
  O.ModifyDate = Flags & ModifyDate;
  O.NewDate = DateBase + DateDays + DateFraction / 256.0;
  O.ModifyTime = Flags & ModifyTime;
  O.NewTime = TimeDays + Milliseconds() / 86'400'000.0;
  return O;
}

inline void TTouchFields::Read(TFieldReader& In) {
  Choices.Read(In);
  SelectionMask = In.U32();
  Shape = In.U8();
}

inline void TTouchFields::Write(TFieldWriter& Out) const {
  Choices.Write(Out);
  Out.U32(SelectionMask);
  Out.U8(Shape);
}

inline void TConversionFields::Read(TFieldReader& In) {
  Stamp = In.U32();
  Choices.Read(In);
  RawValue = In.U32() | static_cast<uint64_t>(In.U32()) << 32;
}

inline void TConversionFields::Write(TFieldWriter& Out) const {
  Out.U32(Stamp);
  Choices.Write(Out);
  Out.U32(static_cast<uint32_t>(RawValue));
  Out.U32(static_cast<uint32_t>(RawValue >> 32));
}

inline void TExtraFieldFields::Read(TFieldReader& In) {
  Kind = In.U8();
  Moment = In.U32() | static_cast<uint64_t>(In.U32()) << 32;
}

inline void TExtraFieldFields::Write(TFieldWriter& Out) const {
  Out.U8(Kind);
  Out.U32(static_cast<uint32_t>(Moment));
  Out.U32(static_cast<uint32_t>(Moment >> 32));
}
