// "Crosstabs": a two-way frequency table from two columns of the data set or typed by the
// user, shown as counts, proportions or percentages with expected values, with rows and
// columns removed or merged, and its statistics: chi-square, Phi or Cramer's V, lambda,
// Fisher's exact test, McNemar's or the symmetry test, and Cohen's kappa.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/text_grid.h"
#include "numerics/keyfilters.h"
#include "output/chart.h"
#include "stats/agreement.h"

namespace sorvel {

class TDataList;

inline constexpr const char* CrosstabsCommand = "crosstabs";

// Display radio buttons.
enum class TCTDisplay { Count = 0, Proportion = 1, Percent = 2 };

// The statistics check list, in its order.
enum TCTStat : unsigned {
  CTChiSquare = 1,
  CTPhiV = 2,
  CTLambda = 4,
  CTFisher = 8,
  CTSymmetry = 16,
  CTKappa = 32,
};
// clang-format off
inline constexpr const char* CTStatCaptions[] = {
    "Chi-Square", "Phi/Cramer's V", "Lambda (Column Dependent)", "Fisher's Exact Test (2x2)",
    "McNemar's Test/Symmetry Test", "Kappa"};
inline constexpr const char* CTStatNames[] = {
    "chi-square", "phi-cramers-v", "lambda-column-dependent", "fishers-exact-test-2x2",
    "mcnemars-test-symmetry-test", "kappa"};
// clang-format on

inline constexpr double CTUndefined = -2147483647.0;
// More cells than this are refused: the table alone would take gigabytes.
inline constexpr long long CTMaxCells = 100'000'000;
// Above this many cells the user is asked first.
inline constexpr long long CTAskCells = 100;

std::string TableSizeQuestion(long long cells);  // "Table Size = n.  Continue?"
// A column against itself is only its own diagonal.
inline constexpr const char* CTSameColumnMessage =
    "Rows and Cols name the same column: choose two different columns!";

struct TCTChiSqr {
  double Chsq = CTUndefined, PhiV = CTUndefined, P = 999;
  int Df = 0;
};
struct TCTLambda {
  double Lambda = CTUndefined, P = 999;
};
using TCTKappa = TCohenKappa;
using TCTSymmetry = TSymmetryTest;

// The table. Columns are the categories of the column variable and rows those of the row
// variable, laid out as TCountTable. Counts are 64-bit: a million pasted rows of 7-digit
// counts, or four cells of 1.5e9, must not wrap.
class TCrossTab : public TCountTable {
 public:
  std::vector<std::string> ColGroupNames{""};  // 1-based
  std::vector<std::string> RowGroupNames{""};
  int StatError = 0;
  // GenerateFreqArray's load could not transform (TransformErrorText): the table counts
  // the values untransformed. The caller shows it.
  std::string TransformError;

  bool Is2x2() const { return I() == 2 && J() == 2; }

  // From the data set: the distinct values of each column (Process If, the missing-value
  // rule and the transformation applied) become the categories, and every case that
  // passes Process If with both values valid is counted, in one pass. `confirm` is asked
  // the table-size question above CTAskCells cells. StatError: 1 no value in the column
  // variable, 2 none in the row variable (or no column chosen), 99 declined, 98 too large.
  // Without data: a 1 x 1 table of zeros.
  int GenerateFreqArray(TDataList& data, const TDataRules& rules, int first, int second,
                        const std::function<bool(long long cells)>& confirm);

  // Manual entry: I columns and J rows; existing counts kept, new categories numbered on.
  void Resize(int columns, int rows);
  // counts[j][i]: row j, column i (0-based), as typed or pasted; categories 1..I, 1..J.
  void SetCounts(const std::vector<std::vector<std::int64_t>>& rows);
  void SetCount(int i, int j, std::int64_t count);  // then the totals are recomputed
  void Clear();                                     // every count 0
  void Recount();

  // Positions are 1-based; out of range ones are ignored.
  void RemoveColumns(std::vector<int> columns);
  void RemoveRows(std::vector<int> rows);
  void MergeColumns(std::vector<int> columns);
  void MergeRows(std::vector<int> rows);

  TCTChiSqr GenerateChi_Sqr() const;
  TCTLambda GenerateLambda() const;
  TCTKappa GenerateKappa() const;
  TCTSymmetry SymmetryTest() const;
  double FisherP() const;   // 999 unless 2 x 2
  double McNemarP() const;  // 2 x 2: the exact sign test of the off-diagonal cells
};

// Why an edit of the table cannot be made, or "" when it can: a position outside the table
// ("--remove-columns: column 5 is outside the table (3 columns)!", named by the option) or
// a removal of every column or row, which leaves no table. `option` is one of
// "remove-columns", "remove-rows", "merge-columns", "merge-rows".
std::string TableEditRefusal(const TCrossTab& tab, const std::string& option,
                             const std::vector<int>& positions);

// "[" + names + "]" for merged categories (names in the table's order).
std::string MergedName(const std::vector<std::string>& names);

// The table as the grid shows it: row 0 headings (name + "=" + category, "Total"),
// column 0 row labels, body cells in the display unit with " (" + expected + ")" appended.
TTextGrid CrossTabGrid(const TCrossTab& tab, const std::string& colVar, const std::string& rowVar,
                       TCTDisplay display, bool expected, int decimals);

struct TCTReportInputs {
  std::string ColVar = "C", RowVar = "R";  // the variables' titles, or the name edits
  bool FileData = false;
  std::string FileName, ModificationLine;
  unsigned Stats = 0;  // TCTStat bits
  double Conf = 0.95;
};

// What the command and the window show: the table (built, then edited), how its cells are
// shown and the report's inputs; or the refusal shown instead.
struct TCrosstabsInputs {
  TCrossTab Table;
  TCTReportInputs Report;
  TCTDisplay Display = TCTDisplay::Count;
  bool Expected = false;
  int Decimals = 2;
  std::string Refusal;    // the message shown instead of the table; empty when none
  bool Declined = false;  // the table-size question was answered No: nothing is shown
};

// The report's inputs from validated options: the variables' names (the columns' titles
// or names for data, the name options for a typed table), the data file's lines, the
// statistics of --stats and the level. (--stats is checked by its option.)
TCrosstabsInputs CrosstabsReportInputsFrom(const TOptionValues& options, const TDataList* data);
// Everything from validated options and the data set (nullptr without one), loaded under
// `rules`: the typed
// table of --table, else the table of the --cols by --rows columns (`confirm` is asked the
// table-size question above CTAskCells cells; empty: yes), then the removals and merges
// in the order remove-columns, remove-rows, merge-columns, merge-rows.
TCrosstabsInputs CrosstabsInputsFrom(const TOptionValues& options, TDataList* data,
                                     const TDataRules& rules,
                                     const std::function<bool(long long cells)>& confirm = {});

// The statistics the report shows, computed once from the table; those not asked for keep
// their defaults. Written is false (and nothing is computed) unless a statistic is chosen,
// N > 1 and the table was built.
struct TCrosstabsResult {
  bool Written = false;
  std::int64_t N = 0;
  bool Is2x2 = false;
  int Columns = 0, Rows = 0;  // I and J
  TCTChiSqr Chi;              // chi-square, Phi or Cramer's V
  TCTLambda Lambda;           // column dependent
  double FisherP = 999;       // 2 x 2 only
  double McNemarP = 999;      // 2 x 2 only
  TCTSymmetry Symmetry;       // larger tables
  TCTKappa Kappa;
  double KappaLow = 0, KappaHigh = 0;  // kappa's interval at the level, the top at most 1
};
TCrosstabsResult ComputeCrosstabsStatistics(const TCrossTab& tab, const TCTReportInputs& in);

// The report of the result: nothing unless Written.
void WriteCrosstabsReport(const TCTReportInputs& in, const TCrosstabsResult& result);

// The 3-D bar chart: one series of bars per row category, each row drawn further back
// along a receding axis at `angle` degrees (45 at start; Rotate turns it), and a legend of
// the rows; `zoom` is the "Zoom In:" position (SetCrosstabsZoom).
TChart CrosstabsChart(const TCrossTab& tab, const std::string& colVar, const std::string& rowVar,
                      double angle = 45, int zoom = 0);
// "Zoom In:" at `position` (0..40): the chart's left and right margins become position + 3
// percent of its width, top and bottom position + 4 percent of its height.
void SetCrosstabsZoom(TChart& chart, int position);

// "10,20;30,40": rows separated by ";", counts by ","; false on anything else (the text
// in `error`).
bool ParseManualTable(const std::string& text, std::vector<std::vector<std::int64_t>>& rows,
                      std::string& error);

// Cells pasted into the table: lines of tab-separated whole numbers (an empty cell is 0).
// False, naming the first cell that is not a whole number of 0 or more, on anything else;
// at most 99 rows and columns, as the size boxes allow.
bool ParsePastedTable(const std::string& text, std::vector<std::vector<std::int64_t>>& rows,
                      std::string& error);

// Keys typed into a count cell: digits (not once the text, less its selection, has 7
// characters), Backspace, Tab, Enter and Ctrl+C/V/X.
TKeyResult CrosstabCellKeyFilter(const TKeyEdit& edit, char key);

// The table, then the statistics' report, as the command prints them.
void WriteCrosstabsOutput(const TCrosstabsInputs& in, const TCrosstabsResult& result);

// A typed table as --table takes it: "10,20;30,40".
std::string ManualTableText(const TCrossTab& tab);

TAnalysis CrosstabsAnalysis();

}  // namespace sorvel
