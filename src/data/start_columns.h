// The columns a window picks before the user does: different columns where the data set
// has them, and of the kind the window wants (a measurement by a grouping column, two
// category columns for a table), so that a first Action compares something.
#pragma once

#include <vector>

namespace sorvel {

class TDataList;

// Columns 1..MaxCol, those that hold categories first: text columns, then numeric columns
// of whole numbers, then the rest, each kind in column order. Empty without data.
std::vector<int> CategoryColumnsFirst(const TDataList& data);

// The first numeric column holding a fraction, else the first numeric column, else
// column 1; 0 without data.
int MeasureColumnFirst(const TDataList& data);

// Columns 1..MaxCol, measurements first: numeric columns holding fractions, then the other
// numeric columns (counts, case numbers), then text columns, each kind in column order.
// Empty without data.
std::vector<int> MeasureColumnsFirst(const TDataList& data);

// The first column of MeasureColumnsFirst other than `first` (a second measurement for a
// scatter plot); `first` itself when the data set has no other column.
int SecondMeasureColumn(const TDataList& data, int first);

// The first column of CategoryColumnsFirst other than `measure`; `measure` itself when the
// data set has no other column.
int GroupsColumnFor(const TDataList& data, int measure);

}  // namespace sorvel
