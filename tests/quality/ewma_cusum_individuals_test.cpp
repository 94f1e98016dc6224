// Individuals are read straight from their column, every other layout through the variables
// chart's point table: on the same data, options and rules both roads must give the same
// result to the bit (points, sets, rows, targets, sigmas, statistics, limits, signals,
// codes) or the same refusal.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "quality/ewma_cusum_charts.h"

using namespace sorvel;

namespace {

// Doubles are compared as raw bit patterns so that equality is exact: -0.0 and 0.0 differ, and a
// NaN equals a NaN with the same bits, which a plain double comparison would never allow.
std::vector<std::uint64_t> Bits(const std::vector<double>& v) {
  std::vector<std::uint64_t> out;
  for (double x : v) out.push_back(std::bit_cast<std::uint64_t>(x));
  return out;
}
// Copies the chart values into a plain vector so they go through the same bit comparison as any
// double vector.
std::vector<std::uint64_t> Bits(const TChartValues& v) {
  return Bits(std::vector<double>(v.begin(), v.end()));
}
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// 120 rows (exact EWMA limits settle within them). Columns: X values; P numeric sets that
// come back (1, 2, 1, two empty cells, 3); T text sets
// that come back; F the Process If column; C constant; Big X times 1e300; M X with empty
// cells and -99 (the missing-value rule's); Mixed X with a text cell; S X - 10 (negative,
// so LN fails); One a single value; Two two values.
std::string Fixture() {
  // Forty base values make up three blocks of 40 rows; later rows use `i % 40` to pick from them.
  const double x[] = {9.45,  7.99,  9.29,  11.66, 12.16, 10.18, 8.04,  11.46, 9.20,  10.34,
                      9.03,  11.47, 10.51, 9.40,  10.08, 9.37,  10.62, 10.31, 8.52,  10.84,
                      10.90, 9.33,  12.29, 11.50, 10.60, 11.08, 10.38, 11.62, 11.31, 10.52,
                      13.10, 12.70, 13.40, 12.95, 9.10,  8.80,  10.00, 10.00, 9.99,  14.20};
  // Tab-separated header with eleven columns; every row below must give all eleven cells in this
  // order.
  std::string text = "X\tP\tT\tF\tC\tBig\tM\tMixed\tS\tOne\tTwo\n";
  for (int i = 0; i < 120; ++i) {
    const int row = i + 1;
    // Each block is lifted by 0.01, so the series never repeats exactly: row 1 is 9.45, row 41 is
    // 9.46 and row 81 is 9.47.
    const double xi = x[i % 40] + 0.01 * (i / 40);
    // Rows 1–10 get set 1, rows 11–18 set 2, rows 19–24 set 1 again, rows 25–26 are empty and rows
    // 27–120 get set 3. Set 1 therefore comes back after set 2.
    const char* p = row <= 10 ? "1" : row <= 18 ? "2" : row <= 24 ? "1" : row <= 26 ? "" : "3";
    // Rows 1–20 and 31–35 are Early and all others Late, so Early comes back after Late rows
    // 21–30.
    const char* t = row <= 20 || (row >= 31 && row <= 35) ? "Early" : "Late";
    char big[40], value[40];
    // `%.17g` writes enough digits for the Big value to read back as the same double.
    std::snprintf(big, sizeof big, "%.17g", xi * 1e300);
    std::snprintf(value, sizeof value, "%.2f", xi);
    // Rows 3 and 17 are empty cells and rows 8 and 22 hold -99; every other row copies X's
    // two-decimal text.
    const std::string m = row == 3 || row == 17 ? "" : row == 8 || row == 22 ? "-99" : value;
    const std::string mixed = row == 5 ? "abc" : value;
    char s[40];
    // S is X minus 10, so some rows go below zero; for example row 2 gives 7.99 - 10 = -2.01.
    std::snprintf(s, sizeof s, "%.2f", xi - 10);
    // F is "0" on every third row and "1" otherwise. One has a cell only in row 1, with 7, and Two
    // only in rows 1 and 2, with 7 and 8.
    text += std::string(value) + "\t" + p + "\t" + t + "\t" + (row % 3 == 0 ? "0" : "1") + "\t5\t" +
            big + "\t" + m + "\t" + mixed + "\t" + s + "\t" + (row == 1 ? "7" : "") + "\t" +
            (row <= 2 ? std::to_string(6 + row) : "") + "\n";
  }
  return text;
}

enum class TRules { None, Missing, ProcessIf, Linear, Log, ProcessIfAndMissing };

// clang-format off
struct TRoadCase {
  const char* Name;
  TOptions Options;
  TRules Rules;
  const char* Error;  // the refusal both give; "" none
};
const TRoadCase Cases[] = {
    {"ewma", {}, TRules::None, ""},
    {"ewma steady-state, lambda 1", {{"steady-state-limits", "1"}, {"lambda", "1"}}, TRules::None, ""},
    {"cusum", {{"chart-type", "cusum"}}, TRules::None, ""},
    {"cusum many signals", {{"chart-type", "cusum"}, {"k", "0.1"}, {"h", "0.5"}}, TRules::None, ""},
    {"cusum reset and FIR", {{"chart-type", "cusum"}, {"reset-after-signal", "1"},
                             {"fast-initial-response", "1"}, {"h", "1"}}, TRules::None, ""},
    {"median MR", {{"sigma-method", "median-mr"}}, TRules::None, ""},
    {"typed target and sigma", {{"target", "10"}, {"sigma", "1"}}, TRules::None, ""},
    {"numeric sets", {{"sets", "P"}}, TRules::None, ""},
    {"numeric sets per set", {{"sets", "P"}, {"per-set", "1"}, {"chart-type", "cusum"}},
     TRules::None, ""},
    {"numeric sets per set median", {{"sets", "P"}, {"per-set", "1"},
                                     {"sigma-method", "median-mr"}}, TRules::None, ""},
    {"limits set by number", {{"sets", "P"}, {"limits-set", "3"}}, TRules::None, ""},
    {"limits set missing", {{"sets", "P"}, {"limits-set", "9"}}, TRules::None,
     LimitsSetMissingMessage},
    {"text sets per set", {{"sets", "T"}, {"per-set", "1"}}, TRules::None, ""},
    {"text sets limits set by name", {{"sets", "T"}, {"limits-set", "Late"},
                                      {"chart-type", "cusum"}}, TRules::None, ""},
    {"missing values and empty cells", {{"chart-variables", "M"}}, TRules::Missing, ""},
    // A text cell makes the column a text column of level codes: refused, not charted.
    {"a text cell in the column", {{"chart-variables", "Mixed"}}, TRules::None,
     "Column Mixed holds text, not numbers!"},
    {"process if", {{"sets", "P"}}, TRules::ProcessIf, ""},
    {"process if and missing values", {{"chart-variables", "M"}, {"sigma-method", "median-mr"}},
     TRules::ProcessIfAndMissing, ""},
    {"transformation", {{"chart-type", "cusum"}}, TRules::Linear, ""},
    {"transformation error", {{"chart-variables", "S,X"}}, TRules::Log, ""},
    {"two chart variables", {{"chart-variables", "X,Big"}, {"chart-type", "cusum"}},
     TRules::None, ""},
    {"near 1e300", {{"chart-variables", "Big"}}, TRules::None, ""},
    {"near 1e300 median per set", {{"chart-variables", "Big"}, {"sets", "P"}, {"per-set", "1"},
                                   {"sigma-method", "median-mr"}}, TRules::None, ""},
    {"constant column", {{"chart-variables", "C"}}, TRules::None, SigmaMissingMessage},
    {"constant column, typed sigma", {{"chart-variables", "C"}, {"sigma", "2"}}, TRules::None, ""},
    {"one point", {{"chart-variables", "One"}}, TRules::None, TooFewPointsMessage},
    {"two points", {{"chart-variables", "Two"}, {"chart-type", "cusum"}}, TRules::None, ""},
};
// clang-format on

class EwmaCusumIndividualsTest : public ::testing::Test {
 protected:
  // Every test starts from a cleared data state with the fixture read and updated. A failed read
  // stops the test before it uses `data`.
  void SetUp() override {
    ResetDataState();
    ASSERT_TRUE(ReadDataBytes(Fixture(), data).Ok);
    data.UpdateData();
  }
  // Rules are reset before the state, so nothing set by one test reaches the next.
  void TearDown() override {
    ResetDataRules();
    ResetDataState();
  }

  // Rules are reset before each choice is applied. Without this, a case in the loop would also
  // carry the previous case's missing, Process If or transform rules.
  void SetRules(TRules rules) {
    ResetDataRules();
    std::string error;
    switch (rules) {
      case TRules::None: break;
      case TRules::Missing: ApplyMissingChoice({RelLessEqual, RelNone, "-99", "0"}); break;
      case TRules::ProcessIf:
        // The Process If choice is applied against `data`, which must already hold the fixture
        // read in SetUp.
        ApplyProcessIfChoice({4, 0, RelEqual, RelAll, "1", "0", ProcessIfAnd}, data);
        break;
      case TRules::ProcessIfAndMissing:
        ApplyMissingChoice({RelLessEqual, RelNone, "-99", "0"});
        ApplyProcessIfChoice({4, 0, RelEqual, RelAll, "1", "0", ProcessIfAnd}, data);
        break;
      case TRules::Linear:
        ASSERT_TRUE(SetTransform(TransformRec, TransformLinear, "2", "1", "1", false, error));
        break;
      case TRules::Log:
        // Log transform. With S in the chart variables, its negative values make the transform
        // report an error, which the main test expects only for this case.
        ASSERT_TRUE(SetTransform(TransformRec, TransformLog, "1", "0", "1", false, error));
        break;
    }
  }

  // The fixture data shared by every step of a test; rules and options change between cases, but
  // the data does not.
  TDataList data;
};

// Every field is compared, and each double is compared by its bits. A failing ASSERT here leaves
// only this helper, not the calling test.
void ExpectSameChart(const TEwmaCusumChartResult& a, const TEwmaCusumChartResult& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(Bits(a.X), Bits(b.X));
  EXPECT_EQ(Bits(a.Size), Bits(b.Size));
  EXPECT_EQ(Bits(a.SetCode), Bits(b.SetCode));
  EXPECT_EQ(a.Row, b.Row);
  EXPECT_EQ(a.SetLabel, b.SetLabel);
  // The segment counts must match before the loop indexes `b.Segments` by `a`'s size.
  ASSERT_EQ(a.Segments.size(), b.Segments.size());
  for (std::size_t i = 0; i < a.Segments.size(); ++i) {
    const TEwmaCusumSegment &s = a.Segments[i], &t = b.Segments[i];
    SCOPED_TRACE("segment " + std::to_string(i));
    EXPECT_EQ(s.First, t.First);
    EXPECT_EQ(s.Last, t.Last);
    EXPECT_EQ(Bits(s.Set), Bits(t.Set));
    EXPECT_EQ(s.SetLabel, t.SetLabel);
    EXPECT_EQ(Bits(s.Target), Bits(t.Target));
    EXPECT_EQ(Bits(s.Sigma), Bits(t.Sigma));
    EXPECT_EQ(Bits(s.MeanSize), Bits(t.MeanSize));
    EXPECT_EQ(Bits(s.H), Bits(t.H));
    EXPECT_EQ(s.TargetSource, t.TargetSource);
    EXPECT_EQ(s.SigmaSource, t.SigmaSource);
  }
  EXPECT_EQ(Bits(a.Ewma.Z), Bits(b.Ewma.Z));
  // Limits are compared as runs, by their values and where each run ends, so the compressed form
  // must match as well as the values it expands to.
  EXPECT_EQ(Bits(a.Ewma.LCL.RunValues()), Bits(b.Ewma.LCL.RunValues()));
  EXPECT_EQ(a.Ewma.LCL.RunEnds(), b.Ewma.LCL.RunEnds());
  EXPECT_EQ(Bits(a.Ewma.UCL.RunValues()), Bits(b.Ewma.UCL.RunValues()));
  EXPECT_EQ(a.Ewma.UCL.RunEnds(), b.Ewma.UCL.RunEnds());
  EXPECT_EQ(a.Ewma.Outside, b.Ewma.Outside);
  EXPECT_EQ(Bits(a.Cusum.Upper), Bits(b.Cusum.Upper));
  EXPECT_EQ(Bits(a.Cusum.Lower), Bits(b.Cusum.Lower));
  // The signal counts are checked first, for the same reason as the segment counts.
  ASSERT_EQ(a.Cusum.Signals.size(), b.Cusum.Signals.size());
  for (std::size_t i = 0; i < a.Cusum.Signals.size(); ++i) {
    const TCusumSignal &s = a.Cusum.Signals[i], &t = b.Cusum.Signals[i];
    EXPECT_EQ(s.Point, t.Point);
    EXPECT_EQ(s.Side, t.Side);
    EXPECT_EQ(Bits(s.Sum), Bits(t.Sum));
    EXPECT_EQ(s.RunLength, t.RunLength);
    EXPECT_EQ(Bits(s.NewMean), Bits(t.NewMean));
  }
  EXPECT_EQ(a.Coded, b.Coded);
}

TEST_F(EwmaCusumIndividualsTest, BothRoadsGiveTheSameResult) {
  const TAnalysis analysis = EwmaCusumChartsAnalysis();
  for (const TRoadCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The rules are set before validation, because validation is given `data`, and before
    // `CurrentDataRules` takes its copy.
    SetRules(c.Rules);
    const TDataRules rules = CurrentDataRules();
    TOptions given = c.Options;
    // Chart X unless the case names other columns.
    if (!given.count("chart-variables")) given["chart-variables"] = "X";
    const TValidation v = ValidateOptions(analysis, given, &data);
    // Every case, refusals included, must pass validation; each refusal comes from the
    // computation, so both roads get the same validated inputs.
    ASSERT_TRUE(v.Ok) << v.Message;
    TEwmaCusumResult own, table;
    const std::string ownError = ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), data, rules, own);
    const std::string tableError =
        ComputeEwmaCusumByPointTable(EwmaCusumInputsFrom(v.Values), data, rules, table);
    EXPECT_EQ(ownError, c.Error);
    EXPECT_EQ(tableError, c.Error);
    EXPECT_EQ(own.TransformError, table.TransformError);
    // Only the Log case may leave a transform error. It still expects no refusal, so its charts
    // are compared like any other case.
    EXPECT_EQ(own.TransformError.empty(), c.Rules != TRules::Log);
    // After a refusal only the messages are compared; the result contents are not checked.
    if (*c.Error) continue;
    EXPECT_EQ(own.SetTitle, table.SetTitle);
    EXPECT_EQ(Bits(own.Arl), Bits(table.Arl));
    ASSERT_EQ(own.Charts.size(), table.Charts.size());
    ASSERT_FALSE(own.Charts.empty());
    for (std::size_t k = 0; k < own.Charts.size(); ++k) {
      SCOPED_TRACE(own.Charts[k].Name);
      // Each chart must keep at least two points; the "two points" case sits exactly at that
      // bound.
      ASSERT_GE(own.Charts[k].X.size(), 2u);
      ExpectSameChart(own.Charts[k], table.Charts[k]);
    }
  }
}

// The fixture reaches what it is meant to: sets that come back, sizes and set codes kept
// only where they say something, rows only where cells were left out, sums of both signs.
TEST_F(EwmaCusumIndividualsTest, TheResultKeepsOnlyWhatItsReadersNeed) {
  const TAnalysis analysis = EwmaCusumChartsAnalysis();
  // The lambda sets the chart variable to X whatever options it is given. It uses EXPECT rather
  // than ASSERT because gtest's ASSERT needs a function returning void, and this lambda returns a
  // value.
  auto run = [&](TOptions given) {
    given["chart-variables"] = "X";
    const TValidation v = ValidateOptions(analysis, given, &data);
    EXPECT_TRUE(v.Ok) << v.Message;
    TEwmaCusumResult r;
    EXPECT_EQ(ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), data, CurrentDataRules(), r), "");
    return r;
  };
  const TEwmaCusumResult plain = run({});
  const TEwmaCusumChartResult& c = plain.Charts.at(0);
  // Without sets or dropped cells these arrays stay empty, and the accessors fall back to size 1
  // and set 0, as point 119 shows.
  EXPECT_TRUE(c.Size.empty());
  EXPECT_TRUE(c.SetCode.empty());
  EXPECT_TRUE(c.Row.empty());
  EXPECT_EQ(c.SizeAt(119), 1);
  EXPECT_EQ(c.SetAt(119), 0);
  // Exact limits settle into one run for the rest of the points.
  EXPECT_EQ(c.Ewma.UCL.size(), 120u);
  EXPECT_LT(c.Ewma.UCL.RunValues().size(), 120u);
  EXPECT_EQ(c.Ewma.UCL.Expanded().back(), c.Ewma.UCL[119]);
  EXPECT_EQ(c.Ewma.UCL.Expanded()[5], c.Ewma.UCL[5]);
  // The exact limits widen from the first point toward steady state; in the series test the first
  // UCL is 10.27 and the thirtieth is about 10.619.
  EXPECT_LT(c.Ewma.UCL[0], c.Ewma.UCL[119]);

  const TEwmaCusumResult numeric = run({{"sets", "P"}, {"per-set", "1"}});
  const TEwmaCusumChartResult& n = numeric.Charts.at(0);
  // Numeric sets keep a set code for each of the 120 points. The empty P cells at rows 25–26 are
  // still points, so no row mapping is needed.
  EXPECT_EQ(n.SetCode.size(), 120u);
  EXPECT_TRUE(n.Row.empty());
  // 1, 2, 1, (empty), 3: five segments, set 1 twice.
  ASSERT_EQ(n.Segments.size(), 5u);
  EXPECT_EQ(n.Segments[3].SetLabel, "(empty)");

  const TEwmaCusumResult text = run({{"sets", "T"}});
  const TEwmaCusumChartResult& t = text.Charts.at(0);
  EXPECT_TRUE(t.Row.empty());
  // With no rows dropped, index 30 is case 31, the first row where Early comes back.
  EXPECT_EQ(t.CaseAt(30), 31);
  EXPECT_EQ(t.SetLabel[30], "Early");
  // M has empty cells at rows 3 and 17: every later point keeps its row.
  TOptions m{{"chart-variables", "M"}};
  const TValidation v = ValidateOptions(analysis, m, &data);
  ASSERT_TRUE(v.Ok) << v.Message;
  TEwmaCusumResult missing;
  ASSERT_EQ(ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), data, CurrentDataRules(), missing), "");
  const TEwmaCusumChartResult& g = missing.Charts.at(0);
  // Rows 3 and 17 are dropped, leaving 120 - 2 = 118 points. No missing-value rule is applied
  // here, so the -99 cells at rows 8 and 22 stay in as points.
  ASSERT_EQ(g.Row.size(), 118u);
  EXPECT_EQ(g.CaseAt(1), 2);
  // Index 1 is row 2, but index 2 skips the empty row 3 and maps to row 4. The last index, 117,
  // maps to row 120.
  EXPECT_EQ(g.CaseAt(2), 4);
  EXPECT_EQ(g.CaseAt(117), 120);
}

}  // namespace
