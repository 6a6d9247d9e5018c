/*
 * Checks, repairs and measures UTF-8 text. SequenceLength judges one sequence, and IsValidUtf8 and
 * RepairUtf8 step through the text by its answer. Utf8Length and Utf8Prefix merely count the bytes
 * that are not continuation bytes, so their results rely on well-formed text.
 */
#include "archive/Utf8Text.h"

#include <algorithm>

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char B) { return (B & 0xC0) == 0x80; }

// The length of the well-formed sequence at Text[At], or 0.
size_t SequenceLength(std::string_view Text, size_t At) {
  const auto B = static_cast<unsigned char>(Text[At]);
  if (B < 0x80) return 1;
  size_t Length;
  unsigned char Low = 0x80, High = 0xBF;  // the bounds of the second byte
  // C0 and C1 could only begin overlong forms, so they end in the 0 below.
  if (B >= 0xC2 && B <= 0xDF) {
    Length = 2;
  } else if (B >= 0xE0 && B <= 0xEF) {
    Length = 3;
    if (B == 0xE0) Low = 0xA0;   // overlong
    if (B == 0xED) High = 0x9F;  // surrogates
  } else if (B >= 0xF0 && B <= 0xF4) {
    Length = 4;
    if (B == 0xF0) Low = 0x90;   // overlong
    if (B == 0xF4) High = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Must come before the later bytes are read, as the text may end inside a sequence.
  if (Text.size() - At < Length) return 0;
  const auto Second = static_cast<unsigned char>(Text[At + 1]);
  if (Second < Low || Second > High) return 0;
  for (size_t I = 2; I < Length; ++I)
    if (!IsContinuation(static_cast<unsigned char>(Text[At + I]))) return 0;
  return Length;
}

}  // namespace

bool IsValidUtf8(std::string_view Text) {
  for (size_t I = 0; I < Text.size();) {
    const size_t Length = SequenceLength(Text, I);
    if (Length == 0) return false;
    I += Length;
  }
  return true;
}

std::string RepairUtf8(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    const size_t Length = SequenceLength(Text, I);
    if (Length == 0) {
      Result += Replacement;
      // One byte only, so a good sequence right behind is still found: E2 82 41 gives two U+FFFD,
      // then "A".
      ++I;
    } else {
      Result += Text.substr(I, Length);
      I += Length;
    }
  }
  return Result;
}

size_t Utf8Length(std::string_view Text) {
  return static_cast<size_t>(
      std::count_if(Text.begin(), Text.end(), [](char C) { return !IsContinuation(static_cast<unsigned char>(C)); }));
}

std::string_view Utf8Prefix(std::string_view Text, size_t Count) {
  size_t End = 0;
  // Stops at the first byte of the character after the last one wanted, which keeps that one
  // whole: "aéb" with Count 2 ends at byte 3.
  for (size_t Seen = 0; End < Text.size(); ++End)
    if (!IsContinuation(static_cast<unsigned char>(Text[End])) && Seen++ == Count) break;
  return Text.substr(0, End);
}
