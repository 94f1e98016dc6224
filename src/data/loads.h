// The one load: the values of the sets an analysis asks for, with the data rules applied
// once in their order (Process If, the missing-value rule, the transformation). It reads
// the rules from the snapshot it is given, never from the editor's live records, and
// writes no shared state: DataToA_Array, GetAR and the other loads that fill A_Array are
// wrappers over the same code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/data_list.h"
#include "data/rules.h"

namespace sorvel {

struct TLoadRequest {
  // The load mode and its columns (ColRefRun, ColIndex / ColFirst..ColLast, measure,
  // index, Afirst..Alast, RefArray for the run modes, whose runs SetRunData has set).
  TRunInfo Run;
  TColArrayOfBoolean Columns{};             // the included columns (Run.Columns is not read)
  std::int32_t PairCol1 = 0, PairCol2 = 0;  // the incomplete-pairs filter; 0: off
};

struct TLoadedSet {
  std::int32_t v = 0;         // the set number (TRunInfo::v)
  std::int32_t ColIndex = 0;  // the column of the column-by-group modes
  std::string Name, Title;    // TRunInfo::CurrentName / CurrentTitle
  std::vector<double> Values;
};

struct TLoad {
  std::vector<TLoadedSet> Sets;  // in load order; sets without a value are left out
  // The transformation failed (TransformErrorText); every set then holds its values
  // untransformed, all on one scale.
  std::string TransformError;
};

// Every set of the request, as GetAR walks them. The data set must be parsed (UpdateData).
TLoad LoadSets(const TDataList& list, const TDataRules& rules, const TLoadRequest& request);

// The request for column `column` alone (LoadColumn).
TLoadRequest ColumnRequest(int column);
// The cases Process If (and the incomplete-pairs filter of pair1, pair2) passes.
std::int32_t CasesPassing(const TDataList& list, const TDataRules& rules, int pair1 = 0,
                          int pair2 = 0);

// Case by case loads, for analyses that keep the values of one case together (pairs, a
// measure with its group).
struct TCaseColumn {
  int Column = 0;
  bool MissingRule = true;  // false: any number counts (a grouping column)
  bool Transform = true;    // the transformation applies to its values
};
struct TCaseLoad {
  std::vector<std::int32_t> Rows;  // the cases kept, ascending
  // Values[k][i]: column k of case Rows[i]; NaN where the case has no number there or the
  // missing-value rule drops it.
  std::vector<std::vector<double>> Values;
  std::string TransformError;  // set: every value untransformed
};
// The cases that pass Process If (and, with `complete`, hold a valid value in every
// column, and then `keep`, when given), their values transformed case by case, left to
// right, as a random transformation draws. Columns outside the data set hold no values.
TCaseLoad LoadCases(const TDataList& list, const TDataRules& rules,
                    const std::vector<TCaseColumn>& columns, bool complete,
                    const std::function<bool(int row)>& keep = {});

// Columns of every case indexed by row (Values[k][r], r = 1..Ncount; [0] unused): NaN
// where the case fails Process If or `keep`, has no number or the missing-value rule drops
// it, else the value transformed (row by row, left to right, as a random transformation
// draws). One pass, for analyses that walk the cases in their own order.
struct TRowColumns {
  std::vector<std::vector<double>> Values;
  std::string TransformError;  // set: every value untransformed
};
TRowColumns LoadRowColumns(const TDataList& list, const TDataRules& rules,
                           const std::vector<int>& columns,
                           const std::function<bool(int row)>& keep = {});

// One column's members, compacted: the values of the cases that pass Process If and the
// missing-value rule, transformed, in case order (what LoadRowColumns gives for the column
// without its NaN rows); Rows[i] is the row of Values[i], filled only when `rows` is asked.
struct TColumnCases {
  std::vector<double> Values;
  std::vector<std::int32_t> Rows;
  std::string TransformError;  // set: every value untransformed
};
TColumnCases LoadColumnCases(const TDataList& list, const TDataRules& rules, int column, bool rows);

// A number put through the rules' transformation (a location compared with transformed
// values); false with `error` set when it fails.
bool TransformNumber(const TDataRules& rules, double& x, std::string& error);

// What the editor does when a load under its own rules fails to transform: shows
// `message` (DataMessage) and switches its transformation off, as the A_Array loads do.
void EditorTransformFailed(const std::string& message);

}  // namespace sorvel
