#include "windowrules/ListSettings.h"

#include <algorithm>
#include <charconv>

namespace {

// A whole decimal number with nothing around it; from_chars alone would accept a prefix.
template <typename T>
std::optional<T> ParseDecimal(std::string_view Text) {
  T Value{};
  const char* End = Text.data() + Text.size();
  auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
  // "12a" stops before the end and a number too large for T sets Error; both give nothing.
  if (Text.empty() || Error != std::errc() || Stop != End) return std::nullopt;
  return Value;
}

}  // namespace

std::string EncodeColumnSizes(const std::vector<int>& Widths) {
  std::string Text;
  for (size_t I = 0; I < Widths.size(); ++I) {
    if (I > 0) Text += ',';
    Text += std::to_string(Widths[I]);
  }
  return Text;
}

std::optional<std::vector<int>> DecodeColumnSizes(std::string_view Text) {
  std::vector<int> Widths;
  if (Text.empty()) return Widths;
  for (;;) {
    size_t Comma = Text.find(',');
    std::string_view Item = Text.substr(0, Comma);
    // The sign is refused before parsing, since "-0" would otherwise pass as 0.
    auto Width = Item.starts_with('-') ? std::nullopt : ParseDecimal<int>(Item);
    if (!Width || *Width > 32767) return std::nullopt;
    Widths.push_back(*Width);
    if (Comma == std::string_view::npos) return Widths;
    // After a trailing comma an empty item remains, which fails on the next round: "10," gives
    // nothing, not one width.
    Text.remove_prefix(Comma + 1);
  }
}

std::string EncodeFlag(bool Flag) { return Flag ? "1" : "0"; }

std::optional<bool> DecodeFlag(std::string_view Text) {
  if (Text == "1") return true;
  if (Text == "0") return false;
  return std::nullopt;
}

std::string EncodeSortColumn(int Column) { return std::to_string(Column); }

std::optional<int> DecodeSortColumn(std::string_view Text) { return ParseDecimal<int>(Text); }

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
int ClampSortColumn(int Column, int ColumnCount) { return std::clamp(Column, 0, std::max(ColumnCount - 1, 0)); }
