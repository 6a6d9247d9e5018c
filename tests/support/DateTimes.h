#pragma once
// Date-time values for test tables.
#include "platform/Calendar.h"
#include "touch/StampComposition.h"

inline double Date(int Y, int M, int D) { return static_cast<double>(DayNumber(Y, M, D)); }
inline double Time(int H, int Mi, int S, int Ms = 0) {
  return (H * 3'600'000.0 + Mi * 60'000.0 + S * 1'000.0 + Ms) / 86'400'000.0;
}

// The pickers always carry the other part too; the rule must cut it away.
inline TStampParts DateOnly(int Y, int M, int D) {
  return {.ModifyDate = true, .NewDate = Date(Y, M, D) + Time(17, 1, 3)};
}
inline TStampParts TimeOnly(int H, int Mi, int S, int Ms = 0) {
  return {.ModifyTime = true, .NewTime = Date(1999, 9, 9) + Time(H, Mi, S, Ms)};
}
inline TStampParts DateAndTime(int Y, int M, int D, int H, int Mi, int S, int Ms = 0) {
  return {.ModifyDate = true, .NewDate = Date(Y, M, D), .ModifyTime = true, .NewTime = Time(H, Mi, S, Ms)};
}
