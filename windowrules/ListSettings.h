#pragma once
// The text forms in which the report list keeps its column widths and sort order:
// "Sizes" (widths joined by ","), "SizesChosen" (whether the user set them, "1" or "0"),
// "Ascending" ("1" or "0") and "SortCol" (a decimal index).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string EncodeColumnSizes(const std::vector<int>& Widths);
// Nothing unless every item is a decimal width (0 to 32767); an empty text holds no width.
std::optional<std::vector<int>> DecodeColumnSizes(std::string_view Text);

std::string EncodeFlag(bool Flag);
// Nothing for a text other than "1" or "0".
std::optional<bool> DecodeFlag(std::string_view Text);

std::string EncodeSortColumn(int Column);
// Nothing unless the text is a decimal integer, optionally negative.
std::optional<int> DecodeSortColumn(std::string_view Text);
// Into 0 .. ColumnCount - 1 (0 when there are no columns).
int ClampSortColumn(int Column, int ColumnCount);
