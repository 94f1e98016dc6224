/*
 * Counts a plain number's decimals, finds the most decimals a column's first rows show, and pads a
 * shorter number to that count.
 */
#include "data/cell_decimals.h"

#include <algorithm>

#include "data/text_grid.h"

namespace sorvel {

int PlainDecimals(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  bool digits = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
  int decimals = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++decimals, digits = true;
  }
  return digits && i == t.size() ? decimals : -1;
}

int ColumnDecimals(const TTextGrid& grid, int c) {
  // Row 0 is skipped; cells that are not plain numbers give -1, which the max against a start of 0
  // ignores, so an all-text column gives 0.
  const int rows = std::min(grid.RowCount() - 1, DecimalSampleRows);
  int d = 0;
  for (int r = 1; r <= rows; ++r) d = std::max(d, PlainDecimals(grid.View(c, r)));
  return std::min(d, 9);
}

std::string ShownWithDecimals(std::string_view t, int decimals) {
  const int has = PlainDecimals(t);
  std::string shown(t);
  // "7" padded to 3: has is 0, so "." is added and then three zeros, giving "7.000".
  if (has < 0 || decimals <= has) return shown;
  if (has == 0) shown += '.';
  shown.append(static_cast<std::size_t>(decimals - has), '0');
  return shown;
}

}  // namespace sorvel
