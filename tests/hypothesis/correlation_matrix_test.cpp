// Correlation matrix: every cell type against R, the pairs that lose cases, the tables too
// large to build, the cell texts and the selection lists.
// Reference values: R 4.2.2 on tests/golden/correlation-matrix/study.csv
// (d <- read.csv("study.csv")); each call is named beside its value.
#include "hypothesis/correlation_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_rules.h"
#include "hypothesis/crosstabs.h"
#include "numerics/common.h"
#include "support/load_text.h"

namespace sorvel {
namespace {

// Columns 1..7: Hours, Score (row 3 empty), Rating, Passed, Shift, Method (text), Retest
// (two values).
const char* Study =
    "Hours,Score,Rating,Passed,Shift,Method,Retest\n"
    "2,51,2,0,1,A,49\n4,55,1,0,2,B,57\n5,,3,0,1,A,\n6,62,2,1,3,C,\n7,58,4,0,2,B,\n"
    "8,70,3,1,1,A,\n9,66,5,1,3,C,\n10,74,4,1,2,B,\n11,69,3,0,1,C,\n12,80,5,1,3,A,\n"
    "13,77,4,1,2,B,\n14,85,5,1,3,C,\n";

TCorrMatrixResult Matrix(TDataList& d, TCorrMatrixType type, std::vector<int> rows,
                         std::vector<int> cols, const TCorrMatrixConfirm& confirm = {},
                         std::vector<std::string>* warnings = nullptr) {
  TCorrMatrixInputs in;
  in.Type = type;
  in.Rows = std::move(rows);
  in.Cols = std::move(cols);
  for (int c : in.Rows) in.RowNames.push_back(d.ColumnTitleOrName(c));
  for (int c : in.Cols) in.ColNames.push_back(d.ColumnTitleOrName(c));
  return ComputeCorrelationMatrix(d, CurrentDataRules(), in, confirm, [&](const std::string& w) {
    if (warnings) warnings->push_back(w);
  });
}

struct TRefCase {
  TCorrMatrixType Type;
  int A, B;  // column variable, row variable
  double Value, P;
  std::int64_t N;
  const char* Call;
};

TEST(CorrelationMatrix, CellsAgreeWithR) {
  using T = TCorrMatrixType;
  // clang-format off
  const TRefCase cases[] = {
      {T::Pearson, 1, 2, 0.95024022384816365, 7.4496192337449735e-06, 11, "cor.test(d$Hours, d$Score)"},
      {T::Pearson, 1, 3, 0.77431087983370073, 0.0031121313154790285, 12, "cor.test(d$Hours, d$Rating)"},
      {T::Pearson, 3, 2, 0.73809618239375008, 0.0095002808912203179, 11, "cor.test(d$Score, d$Rating)"},
      {T::PointBiserial, 4, 2, 0.71320772734988613, 0.01373834844301754, 11, "cor.test(d$Score, d$Passed)"},
      {T::PointBiserial, 3, 4, 0.54972960914599289, 0.064083772635054007, 12, "cor.test(d$Rating, d$Passed)"},
      // Ranked once per column (no case lost) and ranked per pair (Score lacks row 3).
      {T::Spearman, 1, 3, 0.77659643714026227, 0.0029700394331829637, 12, "cor.test(d$Hours, d$Rating, method = \"spearman\", exact = FALSE)"},
      {T::Spearman, 2, 3, 0.7164728420068226, 0.013116730379472688, 11, "cor.test(d$Score, d$Rating, method = \"spearman\", exact = FALSE)"},
      {T::Spearman, 2, 1, 0.9363636363636364, 2.2082076449177626e-05, 11, "cor.test(d$Hours, d$Score, method = \"spearman\", exact = FALSE)"},
      {T::Spearman, 4, 3, 0.55129361213584682, 0.063175715900622695, 12, "cor.test(d$Rating, d$Passed, method = \"spearman\", exact = FALSE)"},
      // Chi-square with the table's grand total.
      {T::ChiSquare, 6, 5, 15.000000000000002, 0.0047012171462565821, 12, "chisq.test(table(d$Shift, d$Method), correct = FALSE)"},
      {T::ChiSquare, 5, 4, 4.7999999999999998, 0.090717953289412512, 12, "chisq.test(table(d$Passed, d$Shift), correct = FALSE)"},
      {T::ChiSquare, 5, 3, 21, 0.0071474296343437462, 12, "chisq.test(table(d$Rating, d$Shift), correct = FALSE)"},
      {T::PhiV, 6, 5, 0.79056941504209488, 0.0047012171462565821, 12, "vcd::assocstats(table(d$Shift, d$Method))$cramer"},
      {T::PhiV, 6, 4, 0.23904572186687872, 0.70973959568912548, 12, "sqrt(0.68571428571428572 / 12)"},
      // Lambda predicts the column variable: lambda(table(row, column)) in the crosstabs'
      // README; it has no p-value.
      {T::Lambda, 5, 4, 0.375, 999, 12, "lambda(table(d$Passed, d$Shift))"},
      {T::Lambda, 4, 5, 0.4, 999, 12, "lambda(table(d$Shift, d$Passed))"},
      {T::Lambda, 4, 6, 0, 999, 12, "lambda(table(d$Method, d$Passed))"},
      {T::Lambda, 6, 4, 0.125, 999, 12, "lambda(table(d$Passed, d$Method))"},
  };
  // clang-format on
  for (const TRefCase& c : cases) {
    TDataList& d = test::LoadText(Study);
    const TCorrMatrixResult r = Matrix(d, c.Type, {c.B}, {c.A});
    const TCorrMatrixCell& cell = r.Cells[0][0];
    SCOPED_TRACE(c.Call);
    ASSERT_FALSE(cell.Empty);
    EXPECT_NEAR(cell.Value, c.Value, 1e-12 * std::max(1.0, std::fabs(c.Value)));
    EXPECT_NEAR(cell.P, c.P, 1e-9 * c.P + 1e-15);
    EXPECT_EQ(cell.N, c.N);
  }
}

// The whole grid at once agrees with its cells one by one, whichever way a pair runs,
// and a column with itself is empty.
TEST(CorrelationMatrix, GridIsItsCells) {
  using T = TCorrMatrixType;
  for (T type : {T::Pearson, T::Spearman, T::ChiSquare, T::Lambda}) {
    TDataList& d = test::LoadText(Study);
    const std::vector<int> cols = {1, 2, 3, 4, 5, 7};
    const TCorrMatrixResult all = Matrix(d, type, cols, cols);
    for (std::size_t j = 0; j < cols.size(); ++j)
      for (std::size_t i = 0; i < cols.size(); ++i) {
        const TCorrMatrixCell& cell = all.Cells[j][i];
        if (i == j) {
          EXPECT_TRUE(cell.Empty);
          continue;
        }
        const TCorrMatrixCell one = Matrix(d, type, {cols[j]}, {cols[i]}).Cells[0][0];
        EXPECT_EQ(cell.Empty, one.Empty);
        EXPECT_NEAR(cell.Value, one.Value, 1e-14) << static_cast<int>(type) << " " << i << j;
        EXPECT_EQ(cell.N, one.N);
      }
  }
}

TEST(CorrelationMatrix, PearsonKeepsDigitsThePairNeeds) {
  struct TCase {
    const char* Text;
    double R, P;
    std::int64_t N;
    const char* Call;
  };
  // clang-format off
  const TCase cases[] = {
      // The value the pair lacks dwarfs the others: its column's mean is far from the pair's.
      {"x,y\n1,2\n2,4\n3,5\n4,4\n5,5\n1e12,\n", 0.7745966692414834, 0.12402706265755457, 5,
       "cor.test(c(1:5, 1e12), c(2, 4, 5, 4, 5, NA))"},
      // Far from zero and near the top of the doubles: the same r.
      {"x,y\n1e300,2e300\n2e300,4e300\n3e300,5e300\n4e300,4e300\n5e300,5e300\n", 0.7745966692414834,
       0.12402706265755457, 5, "the same times 1e300"},
      {"x,y\n1000000001,2\n1000000002,4\n1000000003,5\n1000000004,4\n1000000005,5\n", 0.7745966692414834,
       0.12402706265755457, 5, "the same plus 1e9"},
      // Constant, or constant where the other column has values: not computable (R: NA), the
      // missing-value marker and "--" rather than an r of 0.
      {"x,y\n0.1,1\n0.1,2\n0.1,3\n", MissingValue, 999, 3, "sd(x) = 0"},
      {"x,y\n0.1,1\n0.1,2\n0.1,3\n7,\n", MissingValue, 999, 3, "x constant on the pair's cases"},
      {"x,y\n1,1\n,2\n", MissingValue, 999, 1, "one pair"},
  };
  // clang-format on
  for (const TCase& c : cases) {
    TDataList& d = test::LoadText(c.Text);
    const TCorrMatrixCell cell = Matrix(d, TCorrMatrixType::Pearson, {2}, {1}).Cells[0][0];
    SCOPED_TRACE(c.Call);
    EXPECT_NEAR(cell.Value, c.R, 1e-12);
    EXPECT_NEAR(cell.P, c.P, 1e-9 * c.P);
    EXPECT_EQ(cell.N, c.N);
    const bool undefined = c.R == MissingValue;
    EXPECT_EQ(cell.Undefined, undefined);
    for (TCorrMatrixKind kind :
         {TCorrMatrixKind::Measure, TCorrMatrixKind::Square, TCorrMatrixKind::PValue})
      EXPECT_EQ(CorrMatrixCellText(cell, kind, 3, 0.05) == "-- ", undefined);
  }
}

// Too few pairs for Spearman give r(s) 0 and p 1, as the rank test does.
TEST(CorrelationMatrix, SpearmanWithTooFewPairs) {
  TDataList& d = test::LoadText(Study);
  const TCorrMatrixCell cell = Matrix(d, TCorrMatrixType::Spearman, {7}, {1}).Cells[0][0];
  EXPECT_EQ(cell.N, 2);
  EXPECT_EQ(cell.Value, 0);
  EXPECT_EQ(cell.P, 1);
}

std::string DistinctColumns(int rows) {
  std::string t = "a,b,c\n";
  for (int r = 0; r < rows; ++r)
    t += std::to_string(r) + "," + std::to_string(rows - r) + "," + std::to_string(r % 3) + "\n";
  return t;
}

// Two columns of 10,001 distinct values ask for a table beyond CTMaxCells: the cell stays
// empty, the pair is named, nothing is asked and the other cells are computed.
TEST(CorrelationMatrix, TableTooLargeLeavesItsCellEmpty) {
  TDataList& d = test::LoadText(DistinctColumns(10001));
  std::vector<std::string> warnings;
  long long asked = 0;
  const TCorrMatrixResult r = Matrix(
      d, TCorrMatrixType::ChiSquare, {2, 3}, {1},
      [&](long long cells) {
        asked = cells;
        return true;
      },
      &warnings);
  EXPECT_TRUE(r.Cells[0][0].Empty);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("b by a"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("100020001"), std::string::npos) << warnings[0];
  // a by c: 30,003 cells, asked once and built.
  EXPECT_EQ(asked, 30003);
  EXPECT_FALSE(r.Cells[1][0].Empty);
  EXPECT_EQ(r.Cells[1][0].N, 10001);
  EXPECT_EQ(CorrMatrixCellText(r.Cells[0][0], TCorrMatrixKind::Measure, 3, 0.05), "");
}

// A table above CTAskCells is asked about once per pair; No leaves both its cells empty.
TEST(CorrelationMatrix, DeclinedTableLeavesBothCellsEmpty) {
  TDataList& d = test::LoadText(DistinctColumns(20));
  int questions = 0;
  const TCorrMatrixResult r = Matrix(d, TCorrMatrixType::Lambda, {1, 2}, {1, 2}, [&](long long) {
    ++questions;
    return false;
  });
  EXPECT_EQ(questions, 1);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(r.Cells[j][i].Empty);
}

TEST(CorrelationMatrix, CellTexts) {
  using K = TCorrMatrixKind;
  struct TCase {
    TCorrMatrixCell Cell;
    K Kind;
    double Alpha;
    const char* Text;
  };
  const double undefined = -2147483647.0;
  // clang-format off
  const TCase cases[] = {
      {{false, -0.5, 12, 0.04}, K::Measure, 0.05, "-0.500*"},
      {{false, -0.5, 12, 0.04}, K::Square, 0.05, "0.250*"},
      {{false, -0.5, 12, 0.04}, K::N, 0.05, "12*"},
      {{false, -0.5, 12, 0.04}, K::PValue, 0.05, "0.040*"},
      {{false, -0.5, 12, 0.064}, K::PValue, 0.05, "0.064 "},
      {{false, -0.5, 12, 0.064}, K::PValue, 1 - 0.90, "0.064*"},  // a mark at 90 only
      {{false, 0.1, 12, 0.05}, K::Measure, 1 - 0.95, "0.100*"},  // alpha >= p at the edge
      {{false, undefined, 0, 999}, K::Measure, 0.05, " "},         // undefined: no value
      {{false, undefined, 0, 999}, K::Square, 0.05, " "},
      {{false, 0.375, 12, 999}, K::Measure, 0.05, "0.375 "},       // lambda: never marked
      {{true, 0, 0, 999}, K::Measure, 0.05, ""},                   // a column with itself
  };
  // clang-format on
  for (const TCase& c : cases)
    EXPECT_EQ(CorrMatrixCellText(c.Cell, c.Kind, 3, c.Alpha), c.Text) << c.Text;
}

TEST(CorrelationMatrix, SelectionListsAndHeadings) {
  using T = TCorrMatrixType;
  using K = TCorrMatrixKind;
  struct TCase {
    T Type;
    std::vector<std::string> Items;
    K LastKind;
    const char* FirstHeading;
    const char* LastHeading;
  };
  // clang-format off
  const TCase cases[] = {
      {T::Pearson, {"r", "r²", "n", "p-value"}, K::PValue, "Correlation - Pearson - r", "Correlation - Pearson - p-value"},
      {T::Spearman, {"r(s)", "r(s)²", "n", "p-value"}, K::PValue, "Correlation - Spearman - r(s)", "Correlation - Spearman - p-value"},
      {T::ChiSquare, {"X²", "n", "p-value"}, K::PValue, "Correlation - Chi-Square - X²", "Correlation - Chi-Square - p-value"},
      {T::PhiV, {"Phi/V", "n", "p-value"}, K::PValue, "Correlation - Phi/Cramer's V - Phi/V", "Correlation - Phi/Cramer's V - p-value"},
      {T::Lambda, {"Lambda", "n"}, K::N, "Correlation - Lambda", "Correlation - Lambda - n"},
      {T::PointBiserial, {"r(pb)", "r(pb)²", "n", "p-value"}, K::PValue, "Correlation - Point Biserial - r(pb)", "Correlation - Point Biserial - p-value"},
  };
  // clang-format on
  for (const TCase& c : cases) {
    EXPECT_EQ(CorrMatrixSelectionItems(c.Type), c.Items);
    const int last = static_cast<int>(c.Items.size()) - 1;
    EXPECT_EQ(CorrMatrixKindOfItem(c.Type, last), static_cast<int>(c.LastKind));
    EXPECT_EQ(CorrMatrixKindOfItem(c.Type, last + 1), -1);
    EXPECT_EQ(CorrMatrixHeading(c.Type, K::Measure), c.FirstHeading);
    EXPECT_EQ(CorrMatrixHeading(c.Type, c.LastKind), c.LastHeading);
  }
  // The nominal lists have no square; lambda has no p-value either.
  EXPECT_EQ(CorrMatrixKindOfItem(T::ChiSquare, 1), static_cast<int>(K::N));
  EXPECT_EQ(CorrMatrixItemOfKind(T::PhiV, K::Square), -1);
  EXPECT_EQ(CorrMatrixItemOfKind(T::Lambda, K::PValue), -1);
}

}  // namespace
}  // namespace sorvel
