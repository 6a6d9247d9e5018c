#include "windowrules/SmartCompare.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/Calendar.h"

enum class TField { Literal, Day, DayName, Month, Year, Era, Hour12, Hour24, Minute, Second, Marker };

// One step of a picture: "d 'de' MMM" becomes Day, the literal " de " and Month with Count 3.
struct TPictureToken {
  TField Field = TField::Literal;
  int Count = 0;     // letters in the picture ("MMM" -> 3)
  std::string Text;  // a literal's text
};

namespace {

TField FieldOf(char Letter, int Count) {
  switch (Letter) {
    case 'd': return Count >= 3 ? TField::DayName : TField::Day;
    case 'M': return TField::Month;
    case 'y': return TField::Year;
    case 'g': return TField::Era;
    case 'h': return TField::Hour12;
    case 'H': return TField::Hour24;
    case 'm': return TField::Minute;
    case 's': return TField::Second;
    case 't': return TField::Marker;
    default: return TField::Literal;
  }
}

// Must list the same letters as the cases of FieldOf: one found only here would become a literal
// without text, which matches anywhere.
bool IsFieldLetter(char C) { return std::string_view("dMyghHmst").find(C) != std::string_view::npos; }

// Length of the quoted literal at Picture[Pos] == '\'' (quotes included), and its text.
size_t QuotedLiteral(std::string_view Picture, size_t Pos, std::string& Text) {
  size_t I = Pos + 1;
  while (I < Picture.size()) {
    if (Picture[I] == '\'') {
      // A doubled quote inside the literal stands for one quote: 'o''clock' takes 10 characters
      // and gives the 7 of o'clock.
      if (I + 1 < Picture.size() && Picture[I + 1] == '\'') {
        Text += '\'';
        I += 2;
        continue;
      }
      return I + 1 - Pos;
    }
    Text += Picture[I++];
  }
  return I - Pos;  // an unclosed quote runs to the end
}

std::vector<TPictureToken> Tokenize(std::string_view Picture) {
  std::vector<TPictureToken> Tokens;
  auto AddLiteral = [&](const std::string& Text) {
    // Neighbouring literal pieces, quoted or not, join into one token, so Match compares them in
    // one go.
    if (Tokens.empty() || Tokens.back().Field != TField::Literal) Tokens.push_back({});
    Tokens.back().Text += Text;
  };
  size_t I = 0;
  while (I < Picture.size()) {
    const char C = Picture[I];
    if (C == '\'') {
      std::string Text;
      I += QuotedLiteral(Picture, I, Text);
      AddLiteral(Text);
    } else if (IsFieldLetter(C)) {
      size_t End = I;
      while (End < Picture.size() && Picture[End] == C) ++End;
      const int Count = static_cast<int>(End - I);
      Tokens.push_back({FieldOf(C, Count), Count, {}});
      I = End;
    } else {
      AddLiteral(std::string(1, C));
      ++I;
    }
  }
  return Tokens;
}

char LowerAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

bool StartsWithNoCase(std::string_view Text, size_t Pos, std::string_view Prefix) {
  // An empty name must not match, or a region without month names or markers would match at every
  // position. Pos may not exceed the text's size, as the subtraction is unsigned; Match keeps to
  // this by advancing only over characters it has read.
  if (Prefix.empty() || Text.size() - Pos < Prefix.size()) return false;
  for (size_t I = 0; I < Prefix.size(); ++I)
    if (LowerAscii(Text[Pos + I]) != LowerAscii(Prefix[I])) return false;
  return true;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
// ASCII letters, and every byte beyond ASCII, which in the ANSI code pages are mostly letters.
bool IsLetter(char C) {
  return (LowerAscii(C) >= 'a' && LowerAscii(C) <= 'z') || static_cast<unsigned char>(C) >= 0x80;
}

// The -1 marks what the picture did not supply: without an hour there is no time. Minutes and
// seconds start at 0 instead, so "h:mm tt" needs no seconds.
struct TFields {
  int Year = -1, Month = -1, Day = -1;
  int Hour = -1, Minute = 0, Second = 0;
  bool Hour12 = false;
  int Marker = 0;  // 0 none, 1 AM, 2 PM
};

// Reads 1 to MaxDigits digits at Pos.
bool ReadNumber(std::string_view Text, size_t& Pos, int MaxDigits, int& Value, int& Digits) {
  // Stops at MaxDigits even if more digits follow, which are left for the next token to reject.
  // With at most 4 digits asked for, Value cannot overflow.
  Value = 0;
  Digits = 0;
  while (Pos < Text.size() && Digits < MaxDigits && IsDigit(Text[Pos])) {
    Value = Value * 10 + (Text[Pos++] - '0');
    ++Digits;
  }
  return Digits > 0;
}

// The longest of the names that the text holds at Pos; its number 1-12, or 0.
int ReadMonthName(std::string_view Text, size_t& Pos, const TRegionalFormats& Formats) {
  int Month = 0;
  size_t Length = 0;
  // Full and abbreviated names are both tried, whichever the picture asks for. Taking the longest
  // keeps "June" from being read as "Jun" with an "e" left over.
  for (const auto* Names : {&Formats.MonthNames, &Formats.AbbreviatedMonthNames})
    for (int I = 0; I < 12; ++I)
      if ((*Names)[I].size() > Length && StartsWithNoCase(Text, Pos, (*Names)[I])) {
        Month = I + 1;
        Length = (*Names)[I].size();
      }
  Pos += Length;
  return Month;
}

bool ReadMarker(std::string_view Text, size_t& Pos, int Count, const TRegionalFormats& Formats, int& Marker) {
  for (int Which = 1; Which <= 2; ++Which) {
    std::string_view Name = Which == 1 ? Formats.AM : Formats.PM;
    // A single t stands for the first character of the marker only.
    if (Count == 1) Name = Name.substr(0, 1);
    if (StartsWithNoCase(Text, Pos, Name)) {
      Pos += Name.size();
      Marker = Which;
      return true;
    }
  }
  // A region without markers writes none.
  return Formats.AM.empty() && Formats.PM.empty();
}

// Matches the tokens from Pos on; the position after the match, or nothing.
std::optional<size_t> Match(std::string_view Text, size_t Pos, const std::vector<TPictureToken>& Tokens,
                            const TRegionalFormats& Formats, TFields& Fields) {
  // Each token takes what it can and is never retried. On failure Fields may be partly filled, so
  // a new attempt needs a fresh one.
  for (const TPictureToken& Token : Tokens) {
    int Value = 0, Digits = 0;
    switch (Token.Field) {
      case TField::Literal:
        if (Text.substr(Pos, Token.Text.size()) != Token.Text) return std::nullopt;
        Pos += Token.Text.size();
        break;
      case TField::Day:
        if (!ReadNumber(Text, Pos, 2, Fields.Day, Digits)) return std::nullopt;
        break;
      case TField::DayName:
      case TField::Era: {
        // Only a name, of no use for the order: skip its letters.
        const size_t Start = Pos;
        while (Pos < Text.size() && IsLetter(Text[Pos])) ++Pos;
        if (Pos == Start) return std::nullopt;
        break;
      }
      case TField::Month:
        if (Token.Count >= 3) {
          Fields.Month = ReadMonthName(Text, Pos, Formats);
          if (Fields.Month == 0) return std::nullopt;
        } else if (!ReadNumber(Text, Pos, 2, Fields.Month, Digits)) {
          return std::nullopt;
        }
        break;
      case TField::Year:
        if (!ReadNumber(Text, Pos, 4, Value, Digits)) return std::nullopt;
        // The digits in the text decide, not the picture's count: "29" gives 2029, "30" gives
        // 1930, and "1929" stays as it is.
        Fields.Year = Digits > 2 ? Value : Value + (Value <= 29 ? 2000 : 1900);
        break;
      case TField::Hour12:
      case TField::Hour24:
        if (!ReadNumber(Text, Pos, 2, Fields.Hour, Digits)) return std::nullopt;
        Fields.Hour12 = Token.Field == TField::Hour12;
        break;
      case TField::Minute:
        if (!ReadNumber(Text, Pos, 2, Fields.Minute, Digits)) return std::nullopt;
        break;
      case TField::Second:
        if (!ReadNumber(Text, Pos, 2, Fields.Second, Digits)) return std::nullopt;
        break;
      case TField::Marker:
        if (!ReadMarker(Text, Pos, Token.Count, Formats, Fields.Marker)) return std::nullopt;
        break;
    }
  }
  return Pos;
}

std::optional<int64_t> DaySeconds(const TFields& F) {
  if (!IsValidCalendarDate(F.Year, F.Month, F.Day)) return std::nullopt;
  return DayNumber(F.Year, F.Month, F.Day) * 86'400;
}

std::optional<int64_t> TimeSeconds(TFields F) {
  if (F.Hour < 0) return std::nullopt;
  // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. Without a marker read, the hour is held
  // only to the 0-23 check below.
  if (F.Hour12 && F.Marker != 0) {
    if (F.Hour < 1 || F.Hour > 12) return std::nullopt;
    F.Hour = F.Hour % 12 + (F.Marker == 2 ? 12 : 0);
  }
  if (F.Hour > 23 || F.Minute > 59 || F.Second > 59) return std::nullopt;
  return F.Hour * 3'600 + F.Minute * 60 + F.Second;
}

}  // namespace

std::string WithoutSeconds(std::string_view TimeFormat) {
  std::string Result;
  size_t FieldEnd = 0;  // in Result: just after the last field kept
  size_t I = 0;
  while (I < TimeFormat.size()) {
    const char C = TimeFormat[I];
    size_t Length = 1;
    // Copied whole with its quotes, so that an s inside the literal is not taken for a seconds
    // field.
    if (C == '\'') {
      std::string Ignored;
      Length = QuotedLiteral(TimeFormat, I, Ignored);
    } else if (IsFieldLetter(C)) {
      while (I + Length < TimeFormat.size() && TimeFormat[I + Length] == C) ++Length;
    }
    if (C == 's') {
      // For "h:mm:ss tt", FieldEnd is 4 after "h:mm"; the cut drops the second colon, and " tt" is
      // then appended.
      Result.erase(FieldEnd);
    } else {
      Result.append(TimeFormat.substr(I, Length));
      if (IsFieldLetter(C)) FieldEnd = Result.size();
    }
    I += Length;
  }
  return Result;
}

std::optional<double> ParsePlainNumber(std::string_view Text, char DecimalSeparator) {
  std::string Normal;
  size_t I = 0;
  auto Digits = [&] {
    const size_t Start = I;
    while (I < Text.size() && IsDigit(Text[I])) Normal += Text[I++];
    return I - Start;
  };
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    // A plus is dropped because from_chars accepts none before the mantissa; the one in an
    // exponent may stay.
    if (Text[I] == '-') Normal += '-';
    ++I;
  }
  size_t Mantissa = Digits();
  if (I < Text.size() && Text[I] == DecimalSeparator) {
    Normal += '.';
    ++I;
    Mantissa += Digits();
  }
  // Digits on either side of the separator will do: ".5" and "5." pass, a lone separator does not.
  if (Mantissa == 0) return std::nullopt;
  if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E')) {
    Normal += 'e';
    ++I;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Normal += Text[I++];
    if (Digits() == 0) return std::nullopt;
  }
  if (I != Text.size()) return std::nullopt;
  double Value = 0;
  const auto [End, Error] = std::from_chars(Normal.data(), Normal.data() + Normal.size(), Value);
  // A value out of double's range, such as 1e999, also ends here as no number.
  if (Error != std::errc() || End != Normal.data() + Normal.size()) return std::nullopt;
  return Value;
}

// The parameter has been moved from, so this->Formats is read. The member is declared before Date
// and is therefore ready when Date is built from it.
TSmartCellReader::TSmartCellReader(TRegionalFormats Formats)
    : Formats(std::move(Formats)), Date(Tokenize(this->Formats.ShortDate)) {
  for (const std::string& Picture : this->Formats.TimeFormats) Times.push_back(Tokenize(Picture));
}

// Defined here because the header only declares TPictureToken, and destroying the vectors needs
// the whole type.
TSmartCellReader::~TSmartCellReader() = default;

std::optional<int64_t> TSmartCellReader::ReadTime(std::string_view Text, size_t Pos) const {
  for (const auto& Picture : Times) {
    TFields Fields;
    const auto End = Match(Text, Pos, Picture, Formats, Fields);
    // A picture that fits only the beginning is passed over: "H:mm" leaves ":15" of "9:30:15", and
    // the next picture gets its turn.
    if (End && *End == Text.size())
      if (auto Seconds = TimeSeconds(Fields)) return Seconds;
  }
  return std::nullopt;
}

std::optional<int64_t> TSmartCellReader::ReadDateTime(std::string_view Text) const {
  TFields Fields;
  if (const auto End = Match(Text, 0, Date, Formats, Fields)) {
    const auto Day = DaySeconds(Fields);
    if (Day && *End == Text.size()) return Day;
    size_t Pos = *End;
    while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
    // At least one blank must part date and time. With the default formats "1/1/1900 6:00 AM" is
    // day 2, so 2 * 86,400 + 21,600 = 194,400.
    if (Day && Pos > *End)
      if (const auto Time = ReadTime(Text, Pos)) return *Day + *Time;
  }
  // Reached also when the date picture fitted but led to no result: the whole text may still be a
  // time.
  return ReadTime(Text, 0);
}

TSmartCell TSmartCellReader::Read(std::string_view Text) const {
  // Neither a moment nor a number is written without a digit; most names have none.
  // (Looked for one character at a time: find_first_of asks memchr about each, a call of
  // its own under Wine.)
  if (std::none_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; })) return {};
  return {ReadDateTime(Text), ParsePlainNumber(Text, Formats.DecimalSeparator)};
}

// The kind is chosen for each pair, so a cell may meet one neighbour as a moment and another as a
// number. With "H.mm" and a point as separator, "9.30" is both 34,200 seconds and 9.3. Different
// texts can be equal, as "1" and "1.0" are.
std::optional<int> CompareSmartCells(const TSmartCell& A, const TSmartCell& B) {
  if (A.Moment && B.Moment) return *A.Moment < *B.Moment ? -1 : *A.Moment > *B.Moment ? 1 : 0;
  if (A.Number && B.Number) return *A.Number < *B.Number ? -1 : *A.Number > *B.Number ? 1 : 0;
  return std::nullopt;
}
