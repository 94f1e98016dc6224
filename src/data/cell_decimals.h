// How many decimals a number column shows: the editor pads a number typed with fewer
// decimals than the column's others, so a typed 10.5 reads 10.500 among three-decimal values.
#pragma once

#include <string>
#include <string_view>

namespace sorvel {

class TTextGrid;

// Rows read for a number column's decimals, as many as a screen shows and more.
inline constexpr int DecimalSampleRows = 200;

// Digits after the point of a plain number ("-12.50" has 2, "7" has 0); -1 for any other
// text (exponents, words, an empty cell).
int PlainDecimals(std::string_view t);

// The most decimals of the plain numbers in rows 1..DecimalSampleRows of column c, at most 9.
int ColumnDecimals(const TTextGrid& grid, int c);

// t shown with `decimals` decimals when it is a plain number with fewer ("10.5" -> "10.500",
// "7" -> "7.000"); any other text, or one with as many or more, as it is.
std::string ShownWithDecimals(std::string_view t, int decimals);

}  // namespace sorvel
