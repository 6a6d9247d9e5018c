#pragma once
// The new stamp as the command line chooses it: the texts it is given in, and the choice
// turned into a stamp choice (parts of a date-time, a shift or an instant).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "touch/StampComposition.h"

// At most one of these is given, or Date and Time together (the parser sees to that);
// none at all is a usage error of ResolveStampChoice.
struct TStampArguments {
  std::optional<std::string> Date, Time, From, Epoch, Shift;
  bool Now = false;
  bool SourceDateEpoch = false;
};

// YYYY-MM-DD naming a real day: that day at midnight as a date-time value.
std::optional<double> ParseDate(const std::string& Text);
// H:MM or H:MM:SS on a 24-hour clock, the hour of one or two digits: that time as a
// fraction of a day.
std::optional<double> ParseTime(const std::string& Text);
// [+|-][Nd][H:MM[:SS]], days only with their marker and a day count of up to 5 digits, or
// the four fields D:HH:MM:SS: the seconds it moves a stamp by. Hours have one or two digits,
// so no text reads two ways.
std::optional<int64_t> ParseShift(const std::string& Text);
// Seconds since 1970 as decimal digits only, as `date +%s` writes them.
std::optional<int64_t> ParseEpoch(const std::string& Text);
// The UTC wall-clock time of Seconds, with no local-time conversion (the reproducible-builds
// convention), raised to 1980-01-01 00:00:00 when earlier.
double EpochToDateTime(int64_t Seconds);
// The moment itself, raised to 1980-01-01 00:00:00 UTC in the same way.
int64_t EpochInstant(int64_t Seconds);

// The options, or the text of a usage error. SourceDateEpoch is the environment's setting
// (null when unset); the clock and the --from file are asked only when chosen.
std::variant<TStampChoice, std::string> ResolveStampChoice(const TStampArguments& Arguments,
                                                           const char* SourceDateEpoch);
