// "Correlation Matrix": one measure of association for every pair of a set of row
// variables and a set of column variables, shown as a grid of cells: Pearson's r,
// Spearman's r(s), the point-biserial r, or for two nominal variables chi-square,
// Phi/Cramer's V or lambda; each cell shows the measure, its square, n or the p-value,
// marked "*" when significant.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/text_grid.h"

namespace sorvel {

class TDataList;
struct TDataRules;

inline constexpr const char* CorrelationMatrixCommand = "correlation-matrix";

// The window's correlation types, numbered as its radio buttons' type.
enum class TCorrMatrixType {
  Pearson = 0,
  Spearman = 1,
  ChiSquare = 2,
  PhiV = 3,
  Lambda = 4,
  PointBiserial = 5
};
// What a cell shows.
enum class TCorrMatrixKind { Measure = 0, Square = 1, N = 2, PValue = 3 };

// " - Pearson", " - Spearman", ...
std::string CorrMatrixTitleSuffix(TCorrMatrixType type);
// The selection list of a type ("r", "r²", "n", "p-value"; fewer for the nominal ones).
std::vector<std::string> CorrMatrixSelectionItems(TCorrMatrixType type);
// The kind an item of that list shows; -1 when the list has no such item.
int CorrMatrixKindOfItem(TCorrMatrixType type, int item);
// The item of the list that shows `kind`; -1 when the type has none.
int CorrMatrixItemOfKind(TCorrMatrixType type, TCorrMatrixKind kind);
// "Correlation - Pearson - r"; lambda's measure alone is "Correlation - Lambda".
std::string CorrMatrixHeading(TCorrMatrixType type, TCorrMatrixKind kind);

struct TCorrMatrixInputs {
  std::vector<int> Rows, Cols;  // data columns, in list order
  std::vector<std::string> RowNames, ColNames;
  TCorrMatrixType Type = TCorrMatrixType::Pearson;
  TCorrMatrixKind Kind = TCorrMatrixKind::Measure;
  double Conf = 0.95;
  int Decimals = 3;
  std::string Title;  // over the report (the Explore window's report title); empty: none
};

struct TCorrMatrixCell {
  bool Empty = true;             // a column with itself, or a table not built
  double Value = -2147483647.0;  // the measure; the missing-value marker when undefined
  std::int64_t N = 0;
  double P = 999;
  bool Undefined = false;  // Pearson's r is 0/0 (a column without spread): shown as "--"
};

struct TCorrMatrixResult {
  std::vector<std::vector<TCorrMatrixCell>> Cells;  // [row][column]
  std::string TransformError;  // the values stand untransformed (TransformErrorText)
  bool Stopped = false;        // the progress callback asked to stop
};

// The table of a nominal pair has more than CTAskCells cells: true goes on. The pair is
// named by the row variable and the column variable.
using TCorrMatrixConfirm = std::function<bool(long long cells)>;

// Every cell: each column loaded once (Process If, the missing-value rule, and the
// transformation except for Spearman, which ranks the values as stored), each unordered
// pair of distinct columns computed once. A nominal pair whose table would exceed
// CTMaxCells cells is left empty with a warning naming it; one above CTAskCells cells is
// asked about first (`confirm` empty: yes), and left empty when declined.
TCorrMatrixResult ComputeCorrelationMatrix(
    TDataList& data, const TDataRules& rules, const TCorrMatrixInputs& in,
    const TCorrMatrixConfirm& confirm = {},
    const std::function<void(const std::string&)>& warn = {},
    const std::function<bool(double fraction)>& keepGoing = {});

// A cell's text: the measure or its square with the decimals (empty for an undefined
// value), n as a whole number, or the p-value; then "*" when alpha >= p, else a blank.
// An empty cell has no text.
std::string CorrMatrixCellText(const TCorrMatrixCell& cell, TCorrMatrixKind kind, int decimals,
                               double alpha);
// The grid: row 0 the column variables' names, column 0 the row variables'.
TTextGrid CorrMatrixGrid(const TCorrMatrixInputs& in, const TCorrMatrixResult& result);

// The inputs from validated options; `refusal` holds the message when they cannot run.
TCorrMatrixInputs CorrMatrixInputsFrom(const TOptionValues& options, const TDataList& data,
                                       std::string& refusal);

// The grid as Print lays it out on one page of unlimited width: the report title when
// there is one, the heading, an empty line, the table.
void WriteCorrelationMatrixReport(const TCorrMatrixInputs& in, const TCorrMatrixResult& result,
                                  const std::string& title);

TAnalysis CorrelationMatrixAnalysis();

}  // namespace sorvel
