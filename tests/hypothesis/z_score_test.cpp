/*
 * Checks the z-score analysis. Parameterised report cases compare the full plain text and require
 * a non-empty picture. A picture test scans the picture's text items for axis labels, the value
 * and the red tail area. Refusal cases check the message, whether it is written into the report,
 * and that no picture exists. Accuracy tests fill TZScoreInputs directly and compare
 * ComputeZScore's tail areas and inverse with reference values.
 */
#include "hypothesis/z_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hypothesis/typed_run.h"

namespace sorvel {
namespace {

// Each call runs only the z-score analysis on the given option texts, and unset options fall to
// the analysis's defaults.
TTypedRun Z(TOptions o) { return RunTyped(ZScoreAnalysis(), o); }

// Name also becomes the generated test name through the lambda in the instantiation, so it has to
// be a valid test identifier.
struct TReportCase {
  const char* Name;
  TOptions In;
  const char* Report;
};

// The fixture takes no setup of its own; its rows come from the instantiation below.
class ZScoreReport : public ::testing::TestWithParam<TReportCase> {};

TEST_P(ZScoreReport, WritesTheWindowsLines) {
  const TReportCase& c = GetParam();
  const TTypedRun run = Z(c.In);
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  EXPECT_EQ(run.Report, c.Report);
  // Every successful report case must also draw something, not just produce text.
  ASSERT_TRUE(run.Outcome.Picture.has_value());
  EXPECT_FALSE(run.Outcome.Picture->Empty());
}

// The picture says what it shows: z numbered along the axis with X under it, the value
// at its arrow, and the tail beyond it in red with its area as the report gives it.
TEST(ZScorePicture, LabelsTheAxisTheValueAndTheTail) {
  // texts lists labels that must all appear, in any order. tail is matched against the last red
  // text found. xAxis says whether a lone "X" label is drawn. As a worked example, mean 100 and
  // std-dev 15 put the axis ends at 100 ± 3 × 15 = 55 and 145, numbered -3 and 3.
  struct Case {
    const char* name;
    TOptions in;
    std::vector<std::string> texts;  // present, in any order
    const char* tail;                // the red text
    bool xAxis;
  } cases[] = {
      {"above the mean",
       {{"mean", "100"}, {"std-dev", "15"}, {"x-value", "130"}},
       {"-3", "0", "3", "55", "100", "145", "z = 2.0000", "X = 130"},
       "2.2750%",
       true},
      {"below the mean, fractions",
       {{"mean", "10.0015"}, {"std-dev", "0.0138"}, {"x-value", "9.95"}, {"display", "ppm"}},
       {"9.9601", "10.0015", "10.0429", "X = 9.95"},
       "95.0265 ppm",
       true},
      {"value given the upper tail",
       {{"mean", "100"},
        {"std-dev", "15"},
        {"x-value", "5"},
        {"want", "value-given-upper-tail-area"}},
       {"z = 1.6449", "X = 124.6728"},
       "5%",
       true},
      {"z only",
       {{"x-value", "-1"}, {"z-only", "1"}},
       {"z = -1.0000", "-3", "3"},
       "15.8655%",
       false},
  };
  for (const auto& c : cases) {
    const TTypedRun run = Z(c.in);
    ASSERT_TRUE(run.Outcome.Picture.has_value()) << c.name;
    std::vector<std::string> texts;
    std::string red;
    // Only Text primitives count; lines and fills are skipped, and each red text overwrites the
    // previous one.
    for (const auto& item : run.Outcome.Picture->Items) {
      if (item.Kind != TPicturePrimitive::TKind::Text) continue;
      texts.push_back(item.Text);
      if (item.TextColor == PictureRed) red = item.Text;
    }
    for (const std::string& t : c.texts)
      EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << c.name << ": " << t;
    EXPECT_EQ(red, c.tail) << c.name;
    // This looks for the axis caption "X" as a whole text, so "X = 130" does not count; the z-only
    // case draws no X axis.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "X") != texts.end(), c.xAxis) << c.name;
  }
}

// Areas: 1 - pnorm(2) = 0.02275013, pnorm(3, lower = FALSE) * 1e6 = 1349.898;
// qnorm(0.05, lower = FALSE) = 1.644854, 100 + 15 * 1.644854 = 124.6728.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZScoreReport,
    ::testing::Values(
        TReportCase{"AreaPercent",
                    {{"mean", "100"}, {"std-dev", "15"}, {"x-value", "130"}},
                    "\tMean = 100\n\tStd Dev = 15\n\tX = 130\n\n\tz-score = 2.0000\n\n"
                    "\t% above X = 2.2750%\n\t% below X = 97.7250%\n"},
        TReportCase{"ZOnlyPpm",
                    {{"x-value", "3"}, {"z-only", "1"}, {"display", "ppm"}},
                    "\n\tz-score = 3.0000\n\n\tppm above X = 1,349.8980 ppm\n"
                    "\tppm below X = 998,650.1020 ppm\n"},
        TReportCase{"ValuePercent",
                    {{"mean", "100"},
                     {"std-dev", "15"},
                     {"x-value", "5"},
                     {"want", "value-given-upper-tail-area"},
                     {"decimals", "2"}},
                    "\tMean = 100\n\tStd Dev = 15\n\tArea Above = 5%\n\n\tz-score = 1.645\n\n"
                    "\tX = 124.67\n"},
        TReportCase{"ValueZOnlyProportion",
                    {{"x-value", "0.05"},
                     {"z-only", "1"},
                     {"display", "proportion"},
                     {"want", "value-given-upper-tail-area"}},
                    "\tArea Above = 0.05\n\n\tz-score = 1.6449\n"},
        // The mean's thousands are grouped as the box shows them.
        TReportCase{"GroupedTexts",
                    {{"mean", "1000"},
                     {"std-dev", "10"},
                     {"x-value", "1000"},
                     {"display", "proportion"},
                     {"decimals", "1"}},
                    "\tMean = 1,000\n\tStd Dev = 10\n\tX = 1,000\n\n\tz-score = 0.000\n\n"
                    "\tProportion above X = 0.5\n\tProportion below X = 0.5\n"}),
    [](const auto& i) { return std::string(i.param.Name); });

// InReport tells whether the refusal message also becomes the report's only line. When it is
// false, the report stays empty and the message is carried only in Error.
struct TRefusalCase {
  const char* Name;
  TOptions In;
  const char* Message;
  bool InReport;
};

class ZScoreRefusal : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(ZScoreRefusal, RefusesWithTheWindowsText) {
  const TRefusalCase& c = GetParam();
  const TTypedRun run = Z(c.In);
  EXPECT_EQ(run.Outcome.Status, TOutcome::TStatus::Refused);
  EXPECT_EQ(run.Outcome.Error, c.Message);
  EXPECT_EQ(run.Outcome.ErrorInReport, c.InReport);
  // When the message is in the report, the report is exactly the message plus one newline.
  EXPECT_EQ(run.Report, c.InReport ? std::string(c.Message) + "\n" : std::string());
  // A refused run must never leave a picture behind.
  EXPECT_FALSE(run.Outcome.Picture.has_value());
}

// Under percent display, areas 0, 100 and -5 are all refused, so the area must lie strictly inside
// the range. Under proportion display 1 is refused. A zero or negative std-dev gets the same zero
// message, and neither std-dev case is written into the report.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZScoreRefusal,
    ::testing::Values(
        TRefusalCase{
            "AreaZero", {{"want", "value-given-upper-tail-area"}}, "Error: Area not valid", true},
        TRefusalCase{"AreaWhole",
                     {{"want", "value-given-upper-tail-area"}, {"x-value", "100"}},
                     "Error: Area not valid",
                     true},
        // A negative area is no area: it must not give the z of its magnitude.
        TRefusalCase{"AreaNegative",
                     {{"want", "value-given-upper-tail-area"}, {"x-value", "-5"}},
                     "Error: Area not valid",
                     true},
        TRefusalCase{
            "AreaPastProportion",
            {{"want", "value-given-upper-tail-area"}, {"x-value", "1"}, {"display", "proportion"}},
            "Error: Area not valid",
            true},
        TRefusalCase{"StdZero",
                     {{"std-dev", "0"}, {"x-value", "1"}},
                     "z-score is undefined, Standard deviation is zero!",
                     false},
        TRefusalCase{"StdNegative",
                     {{"std-dev", "-2"}, {"x-value", "5"}, {"want", "value-given-upper-tail-area"}},
                     "z-score is undefined, Standard deviation is zero!",
                     false}),
    [](const auto& i) { return std::string(i.param.Name); });

TEST(ZScoreRefusal, ZOnlyIgnoresAZeroStandardDeviation) {
  // With z-only the x-value is taken as z itself, so the mean and std-dev are not checked and a
  // zero std-dev is accepted.
  EXPECT_EQ(Z({{"std-dev", "0"}, {"z-only", "1"}, {"x-value", "1"}}).Outcome.Status,
            TOutcome::TStatus::Ok);
}

// qnorm(a, lower.tail = FALSE), R 4.2.2.
TEST(ZScoreAccuracy, ZOfAnUpperAreaAsQnorm) {
  struct {
    double Area, Z;
  } const cases[] = {
      {0.05, 1.64485362695147},
      {1e-13, 7.34879610280068},
      {1e-16, 8.22208221613043},
      {1e-17, 8.4937932241096},
      {1e-100, 21.2734535609653},
      {1e-300, 37.0470962993612},
      {0.5, 0},
      {0.975, -1.95996398454005},
  };
  for (const auto& c : cases) {
    TZScoreInputs in;
    // ZOnly with WantValue in proportion display reads Value as the upper-tail area and returns
    // the z that cuts it off.
    in.ZOnly = true;
    in.WantValue = true;
    in.Display = TZDisplay::Proportion;
    in.Value = c.Area;
    const double z = ComputeZScore(in).Zscore;
    // The tolerance is relative with a floor of 1, so the row with z = 0 is checked to an absolute
    // 1e-12. Area 0.975 is above one half and gives a negative z.
    EXPECT_NEAR(z, c.Z, 1e-12 * std::max(1.0, std::fabs(c.Z))) << c.Area;
  }
}

// pnorm(z, lower.tail = FALSE) and pnorm(z), R 4.2.2.
TEST(ZScoreAccuracy, AreasAsPnorm) {
  struct {
    double Z, Above, Below;
  } const cases[] = {
      {2, 0.0227501319481792, 0.977249868051821},
      {-3, 0.99865010196837, 0.00134989803163009},
      {8.5, 9.47953482220332e-18, 1},
      {10, 7.61985302416053e-24, 1},
      {37, 5.72557122252458e-300, 1},
  };
  for (const auto& c : cases) {
    // Without WantValue, z-only reads Value as z itself and fills both tail areas.
    TZScoreInputs in;
    in.ZOnly = true;
    in.Display = TZDisplay::Proportion;
    in.Value = c.Z;
    const TZScoreResult r = ComputeZScore(in);
    // For z = 37 the upper area is about 5.7e-300. That cannot come from 1 minus Below, which
    // rounds to 1 in double, so the relative tolerance forces the tail to be computed directly.
    EXPECT_NEAR(r.Above, c.Above, 1e-14 * c.Above) << c.Z;
    EXPECT_NEAR(r.Below, c.Below, 1e-14 * c.Below) << c.Z;
  }
}

// A value far out: the areas are 0 and the whole, and nothing prints as infinite.
TEST(ZScoreAccuracy, ExtremeValuesStayFinite) {
  // The difference 1e308 - (-1e308) = 2e308 exceeds the largest double, so z overflows. The report
  // must still print 0.0000% above X with no "inf" or "nan".
  const TTypedRun run = Z({{"mean", "-1e308"}, {"std-dev", "1e-300"}, {"x-value", "1e308"}});
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok);
  EXPECT_EQ(run.Report.find("inf"), std::string::npos) << run.Report;
  EXPECT_EQ(run.Report.find("nan"), std::string::npos) << run.Report;
  EXPECT_NE(run.Report.find("% above X = 0.0000%"), std::string::npos) << run.Report;
}

}  // namespace
}  // namespace sorvel
