#pragma once
// The list's "smart" order of two cells: as points in time when both read as a regional
// date, time, or date and time; otherwise as numbers when both read as plain numbers;
// otherwise as text in the locale's order, which the caller supplies.
//
// The regional formats are Windows date and time pictures ("M/d/yyyy", "HH:mm:ss",
// "h:mm tt", quotes for literal text), given here as plain text so the recognition
// needs no system call.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TRegionalFormats {
  std::string ShortDate = "M/d/yyyy";
  // Tried in turn; a cell's time must match one of them whole.
  std::vector<std::string> TimeFormats = {"h:mm:ss tt", "h:mm tt"};
  std::string AM = "AM", PM = "PM";
  // For MMM and MMMM pictures; empty names never match.
  std::array<std::string, 12> MonthNames, AbbreviatedMonthNames;
  char DecimalSeparator = '.';
};

// The time picture as the system writes it without seconds: each seconds field goes
// together with the text that stands before it ("h:mm:ss tt" -> "h:mm tt").
std::string WithoutSeconds(std::string_view TimeFormat);

// An optional sign, digits with an optional decimal separator, an optional exponent;
// nothing else, not even blanks or thousands separators.
std::optional<double> ParsePlainNumber(std::string_view Text, char DecimalSeparator);

// What a cell reads as, worked out once per cell for a sort.
struct TSmartCell {
  std::optional<int64_t> Moment;
  std::optional<double> Number;
};

struct TPictureToken;

// The formats' pictures taken apart once, for reading many cells.
class TSmartCellReader {
public:
  explicit TSmartCellReader(TRegionalFormats Formats);
  ~TSmartCellReader();

  // Seconds from 30 December 1899 of a date, a time of day (on that day) or a date, one
  // or more blanks and a time; nothing unless the whole text reads so and names a valid
  // calendar date and time of day. Two-digit years fall into 1930-2029.
  std::optional<int64_t> ReadDateTime(std::string_view Text) const;
  TSmartCell Read(std::string_view Text) const;

private:
  std::optional<int64_t> ReadTime(std::string_view Text, size_t Pos) const;

  TRegionalFormats Formats;
  std::vector<TPictureToken> Date;
  std::vector<std::vector<TPictureToken>> Times;
};

// Negative, zero or positive by moment, then by number; nothing when the two cells must
// be compared as text.
std::optional<int> CompareSmartCells(const TSmartCell& A, const TSmartCell& B);
