/*
 * Picks default columns by kind, judging each numeric column from its first cases only: text
 * columns, numeric columns of whole numbers and numeric columns holding a fraction. The ordered
 * lists drive the single picks, which fall back to the given column when no other exists.
 */
#include "data/start_columns.h"

#include <algorithm>
#include <cmath>

#include "data/data_list.h"

namespace sorvel {

namespace {

// Enough cases to tell a column's kind without reading a large data set through.
constexpr int SampledRows = 1000;

// Looks at no more than the first 1000 cases, so a fraction first appearing later leaves the
// column counted as whole; infinities and NaN are skipped, and 2.5 counts while 3.0 does not.
bool HoldsFraction(const TDataList& data, int c) {
  const int rows = std::min<int>(data.Ncount, SampledRows);
  for (int r = 1; r <= rows; ++r)
    if (data.HasValue(c, r)) {
      const double x = data.Value(c, r);
      if (std::isfinite(x) && x != std::trunc(x)) return true;
    }
  return false;
}

}  // namespace

// Example: column 1 text, 2 with fractions and 3 whole gives 1, 3, 2.
std::vector<int> CategoryColumnsFirst(const TDataList& data) {
  std::vector<int> text, whole, other;
  if (!data.HaveData()) return {};
  for (int c = 1; c <= data.MaxCol(); ++c) {
    if (data.StringVar[c])
      text.push_back(c);
    else if (!HoldsFraction(data, c))
      whole.push_back(c);
    else
      other.push_back(c);
  }
  text.insert(text.end(), whole.begin(), whole.end());
  text.insert(text.end(), other.begin(), other.end());
  return text;
}

int MeasureColumnFirst(const TDataList& data) {
  if (!data.HaveData()) return 0;
  int numeric = 0;
  for (int c = 1; c <= data.MaxCol(); ++c) {
    if (data.StringVar[c]) continue;
    if (HoldsFraction(data, c)) return c;
    if (numeric == 0) numeric = c;
  }
  // Column 1 when every column is text.
  return numeric != 0 ? numeric : 1;
}

std::vector<int> MeasureColumnsFirst(const TDataList& data) {
  std::vector<int> fraction, whole, text;
  if (!data.HaveData()) return {};
  for (int c = 1; c <= data.MaxCol(); ++c) {
    if (data.StringVar[c])
      text.push_back(c);
    else if (HoldsFraction(data, c))
      fraction.push_back(c);
    else
      whole.push_back(c);
  }
  fraction.insert(fraction.end(), whole.begin(), whole.end());
  fraction.insert(fraction.end(), text.begin(), text.end());
  return fraction;
}

int SecondMeasureColumn(const TDataList& data, int first) {
  for (int c : MeasureColumnsFirst(data))
    if (c != first) return c;
  return first;
}

int GroupsColumnFor(const TDataList& data, int measure) {
  for (int c : CategoryColumnsFirst(data))
    if (c != measure) return c;
  return measure;
}

}  // namespace sorvel
