// The EWMA/CUSUM command from options and a data set: layouts, target and sigma with
// their sources, sets, the design solve and the refusals with their messages.
#include "quality/ewma_cusum_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "numerics/format.h"
#include "output/chart_layout.h"
#include "output/control_chart.h"
#include "output/report_text.h"
#include "output/report_writer.h"
#include "quality/variables_chart.h"

using namespace sorvel;

namespace {

// X: the 30 values of the EWMA/CUSUM tests; S: subgroups of three; P: two phases of 15.
std::string Fixture() {
  const double x[] = {9.45,  7.99,  9.29,  11.66, 12.16, 10.18, 8.04,  11.46, 9.20,  10.34,
                      9.03,  11.47, 10.51, 9.40,  10.08, 9.37,  10.62, 10.31, 8.52,  10.84,
                      10.90, 9.33,  12.29, 11.50, 10.60, 11.08, 10.38, 11.62, 11.31, 10.52};
  std::string text = "X\tS\tP\n";
  for (int i = 0; i < 30; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.2f\t%d\t%d\n", x[i], i / 3 + 1, i < 15 ? 1 : 2);
    text += line;
  }
  return text;
}

// Text as wide as 0.6 of its font size per character (the chart's layout, without Qt).
class TFakeChartMetrics : public TChartMetrics {
 public:
  double TextWidth(const std::string& text, TChartFont, double points) override {
    return 0.6 * points * static_cast<double>(text.size());
  }
  double LineHeight(TChartFont, double points) override { return 1.5 * points; }
};

class EwmaCusumChartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataState();
    ASSERT_TRUE(ReadDataBytes(Fixture(), data).Ok);
    data.UpdateData();
  }
  void TearDown() override { ResetDataState(); }

  // The result, or the refusal's message in `error`.
  TEwmaCusumResult Run(TOptions given, std::string* error = nullptr) {
    const TAnalysis a = EwmaCusumChartsAnalysis();
    if (!given.count("chart-variables")) given["chart-variables"] = "X";
    TValidation v = ValidateOptions(a, given, &data);
    EXPECT_TRUE(v.Ok) << v.Message;
    TEwmaCusumResult r;
    const std::string e =
        ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), data, CurrentDataRules(), r);
    if (error) {
      *error = e;
    } else {
      EXPECT_EQ(e, "");
    }
    return r;
  }

  // Each set of options gives its message ("" for a chart).
  void ExpectMessages(const std::vector<std::pair<TOptions, std::string>>& cases) {
    for (const auto& [given, message] : cases) {
      SCOPED_TRACE(message);
      std::string error;
      Run(given, &error);
      EXPECT_EQ(error, message);
    }
  }

  TDataList data;
};

TEST_F(EwmaCusumChartsTest, IndividualsWithTypedTargetAndSigma) {
  TEwmaCusumResult r = Run({{"lambda", "0.1"}, {"l", "2.7"}, {"target", "10"}, {"sigma", "1"}});
  ASSERT_EQ(r.Charts.size(), 1u);
  const TEwmaCusumChartResult& c = r.Charts[0];
  ASSERT_EQ(c.Ewma.Z.size(), 30u);
  EXPECT_NEAR(c.Ewma.Z[29], 10.6341411091187, 1e-12);
  EXPECT_NEAR(c.Ewma.UCL[29], 10.6188656769026, 1e-12);
  EXPECT_EQ(c.Segments[0].TargetSource, "typed");

  r = Run({{"chart-type", "cusum"}, {"target", "10"}, {"sigma", "1"}});
  const TEwmaCusumChartResult& u = r.Charts[0];
  EXPECT_NEAR(u.Cusum.Upper[29], 5.3, 1e-12);
  EXPECT_EQ(u.Cusum.Lower[29], 0);
  ASSERT_EQ(u.Cusum.Signals.size(), 2u);
  EXPECT_NEAR(u.Cusum.Signals[1].NewMean, 10.5 + 5.3 / 8, 1e-12);
  // The ARL table starts in control: two-sided CUSUM k 0.5, h 5 (spc: 2 x 930.887012064 / 4).
  EXPECT_EQ(r.ArlShifts, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  EXPECT_NEAR(r.Arl[0], 930.887012064 / 2, 1e-6 * 465);
}

TEST_F(EwmaCusumChartsTest, EstimatedTargetAndSigma) {
  // Individuals: the mean and the average moving range / d2 with the variables chart's d2
  // table (R: mean(x); mean(abs(diff(x))) / 1.12838).
  TEwmaCusumResult r = Run({});
  const TEwmaCusumSegment& s = r.Charts[0].Segments[0];
  EXPECT_NEAR(s.Target, 10.315, 1e-12);
  EXPECT_NEAR(s.Sigma, 1.35344827586207 / 1.12838, 1e-12);
  EXPECT_EQ(s.SigmaSource, "average moving range / d2");
  // Subgroups of three by the sample variable (R: g <- rep(1:10, each = 3);
  // sqrt(mean(tapply(x, g, var))); mean(tapply(x, g, function(v) diff(range(v)))) / 1.69257).
  r = Run({{"sample-variable", "S"}, {"sigma-method", "pooled-s"}});
  ASSERT_EQ(r.Charts[0].X.size(), 10u);
  EXPECT_EQ(r.Charts[0].Segments[0].MeanSize, 3);
  EXPECT_EQ(r.Charts[0].Segments[0].SigmaSource, "pooled s");
  EXPECT_NEAR(r.Charts[0].Segments[0].Sigma, 1.07679926944007, 1e-12);
  r = Run({{"constant-sample-size", "3"}});
  EXPECT_EQ(r.Charts[0].Segments[0].SigmaSource, "average range / d2");
  EXPECT_NEAR(r.Charts[0].Segments[0].Sigma, 1.11073692668545, 1e-12);
  // The column's target wins over the mean.
  data.DescGrid.SetCell(1, 3, "10");  // row 3: "Target:"
  r = Run({});
  EXPECT_EQ(r.Charts[0].Segments[0].Target, 10);
  EXPECT_EQ(r.Charts[0].Segments[0].TargetSource, "the column's target");
}

TEST_F(EwmaCusumChartsTest, SetsAndPerSet) {
  // Limits from the first set serve both; the statistic runs on across the change.
  TEwmaCusumResult r = Run({{"sets", "P"}, {"target", "10"}});
  ASSERT_EQ(r.Charts[0].Segments.size(), 1u);
  EXPECT_EQ(r.Charts[0].Segments[0].SigmaSource, "average moving range / d2 of set 1");
  // Per Set: each set its own target and sigma, z restarted at the set's target.
  r = Run({{"sets", "P"}, {"per-set", "1"}});
  ASSERT_EQ(r.Charts[0].Segments.size(), 2u);
  const TEwmaCusumSegment& second = r.Charts[0].Segments[1];
  EXPECT_EQ(second.First, 15);
  EXPECT_EQ(second.TargetSource, "the mean of set 2");
  EXPECT_NEAR(r.Charts[0].Ewma.Z[15], second.Target + 0.2 * (9.37 - second.Target), 1e-12);
  // A chosen limits set.
  r = Run({{"sets", "P"}, {"limits-set", "2"}});
  EXPECT_EQ(r.Charts[0].Segments[0].TargetSource, "the mean of set 2");
  std::string error;
  Run({{"sets", "P"}, {"limits-set", "7"}}, &error);
  EXPECT_EQ(error, LimitsSetMissingMessage);
}

TEST_F(EwmaCusumChartsTest, DesignSolvesTheParameter) {
  // L for the limits drawn: exact by default, steady-state when ticked.
  // spc::xewma.crit(0.1, 370, sided = "two", limits = "vacl", r = 200) = 2.71420790883
  TEwmaCusumResult r = Run({{"lambda", "0.1"}, {"design-arl0", "370"}});
  EXPECT_NEAR(r.Inputs.L, 2.71420790883, 1e-7 * 2.7);
  EXPECT_NEAR(r.Arl[0], 370, 1e-6 * 370);
  // spc::xewma.crit(0.1, 370, sided = "two") = 2.7010461515
  r = Run({{"lambda", "0.1"}, {"design-arl0", "370"}, {"steady-state-limits", "1"}});
  EXPECT_NEAR(r.Inputs.L, 2.7010461515, 1e-6 * 2.7);
  EXPECT_NEAR(r.Arl[0], 370, 1e-6 * 370);
  // spc::xcusum.crit(0.5, 370, 0, sided = "two") = 4.77383370688
  r = Run({{"chart-type", "cusum"}, {"design-arl0", "370"}});
  EXPECT_NEAR(r.Inputs.H, 4.77383370688, 1e-6 * 4.8);
}

// The run lengths are those of the limits the chart draws, with its head start.
TEST_F(EwmaCusumChartsTest, RunLengthsOfTheLimitsDrawn) {
  // clang-format off
  struct { TOptions options; std::vector<double> arl; } cases[] = {
      // spc::xewma.arl(0.1, 2.7, mu, sided = "two", limits = "vacl", r = 200)
      {{{"lambda", "0.1"}, {"l", "2.7"}},
       {356.095096885, 25.3275518285, 7.54127643522, 3.88284060824, 2.49543002106}},
      // spc::xewma.arl(0.1, 2.7, mu, sided = "two"): 368.993733981 at 0, 28.1905396205 at 0.5
      {{{"lambda", "0.1"}, {"l", "2.7"}, {"steady-state-limits", "1"}, {"arl-shifts", "0.5"}},
       {368.993733981, 28.1905396205}},
      // spc::xewma.arl(0.2, 3, mu, hs = 0.5, sided = "two", limits = "vacl", r = 200)
      {{{"head-start", "0.5"}},
       {548.919339886, 39.9116441886, 8.51572312627, 3.80815007168, 2.2906912175}},
  };
  // clang-format on
  for (const auto& c : cases) {
    TEwmaCusumResult r = Run(c.options);
    ASSERT_EQ(r.Arl.size(), c.arl.size());
    for (std::size_t i = 0; i < c.arl.size(); ++i)
      EXPECT_NEAR(r.Arl[i], c.arl[i], 1e-7 * c.arl[i]) << i;
  }
  // The head start moves the chart's start too: z_1 = lambda x_1 + (1 - lambda) z_0 with
  // z_0 = target + 0.5 sigma sqrt(0.2 / 1.8).
  TEwmaCusumResult r = Run({{"head-start", "0.5"}, {"target", "10"}, {"sigma", "2"}});
  EXPECT_NEAR(r.Charts[0].Ewma.Z[0], 0.2 * 9.45 + 0.8 * (10 + 0.5 * 2 * std::sqrt(0.2 / 1.8)),
              1e-12);
  // Beyond the method's reach: the chart, and the reason instead of run lengths.
  r = Run({{"lambda", "0.001"}});
  EXPECT_EQ(r.Charts.size(), 1u);
  EXPECT_TRUE(r.Arl.empty());
  EXPECT_EQ(r.ArlRefusal, "Run length not computed for \xCE\xBB below 0.0048");
  std::string error;
  Run({{"lambda", "0.001"}, {"design-arl0", "370"}}, &error);
  EXPECT_EQ(error, "Run length not computed for \xCE\xBB below 0.0075");
  r = Run({{"chart-type", "cusum"}, {"h", "1e300"}});
  EXPECT_EQ(r.ArlRefusal, "Run length not computed for h above 1000");
}

TEST_F(EwmaCusumChartsTest, Refusals) {
  // clang-format off
  const std::vector<std::pair<TOptions, std::string>> cases = {
      {{{"lambda", "0"}}, LambdaNotValidMessage},
      {{{"lambda", "1.5"}}, LambdaNotValidMessage},
      {{{"l", "-1"}}, LNotValidMessage},
      {{{"k", "0"}}, KNotValidMessage},
      {{{"h", "0"}}, HNotValidMessage},
      {{{"sigma", "0"}}, SigmaNotValidMessage},
      {{{"target", "ten"}}, TargetNotValidMessage},
      {{{"arl-shifts", "1,,2"}}, ShiftsNotValidMessage},
      {{{"design-arl0", "1"}}, DesignArlNotValidMessage},
      {{{"head-start", "3"}}, HeadStartNotValidMessage},
      {{{"head-start", "-3.5"}}, HeadStartNotValidMessage},
      {{{"sigma-method", "average-range"}}, SigmaMethodLayoutMessage},
      {{{"sample-variable", "S"}, {"sigma-method", "median-mr"}}, SigmaMethodLayoutMessage},
      {{{"constant-sample-size", "30"}}, TooFewPointsMessage},
  };
  // clang-format on
  ExpectMessages(cases);
  // A column without a value: no point, refused (the point table is never made).
  ResetDataState();
  ASSERT_TRUE(ReadDataBytes("X\tY\n\t1\n\t2\n", data).Ok);
  data.UpdateData();
  std::string none;
  Run({}, &none);
  EXPECT_EQ(none, TooFewPointsMessage);
  // A constant series has no spread: sigma 0 is refused, not charted.
  ResetDataState();
  ASSERT_TRUE(ReadDataBytes("X\n5\n5\n5\n5\n", data).Ok);
  data.UpdateData();
  std::string error;
  Run({}, &error);
  EXPECT_EQ(error, SigmaMissingMessage);
}

// Near the largest double: limits that fit are computed (L sigma sqrt(v) without the
// overflow of L sigma first), limits or a target or sigma that do not fit are refused with
// what is wrong, not as a missing point or printed as a number.
TEST_F(EwmaCusumChartsTest, HugeTargetSigmaAndValues) {
  // Lambda 0.2, L 3: v_i = lambda / (2 - lambda) (1 - 0.8^(2i)), the half width 3e308 sqrt(v_i).
  TEwmaCusumResult r = Run({{"target", "0"}, {"sigma", "1e308"}, {"lambda", "0.2"}, {"l", "3"}});
  const TStepSeries& ucl = r.Charts[0].Ewma.UCL;
  ASSERT_EQ(ucl.size(), 30u);
  EXPECT_NEAR(ucl.back(), 1e308 * std::sqrt(1 - std::pow(0.8, 60)), 1e-12 * 1e308);
  EXPECT_NEAR(ucl[0], 3 * 0.2 * 1e308, 1e-12 * 1e308);  // v_1 = lambda^2
  // clang-format off
  const std::vector<std::pair<TOptions, std::string>> cases = {
      {{{"target", "1.7e308"}, {"sigma", "1e308"}}, EwmaLimitsNotFiniteMessage},
      {{{"target", "0"}, {"sigma", "1e308"}, {"chart-type", "cusum"}}, CusumLimitsNotFiniteMessage},
      {{{"target", "0"}, {"sigma", "1e307"}, {"chart-type", "cusum"}}, ""},
  };
  // clang-format on
  ExpectMessages(cases);
  // Four values of +-1.7e308: four points, but their mean is computed beyond the doubles
  // (said so) and their moving ranges give no estimate (type one); typed ones chart.
  ResetDataState();
  ASSERT_TRUE(ReadDataBytes("X\n1.7e308\n-1.7e308\n1.7e308\n-1.7e308\n", data).Ok);
  data.UpdateData();
  std::string error;
  Run({}, &error);
  EXPECT_EQ(error, std::string("The target (the mean)") + NotFiniteMessageEnd);
  Run({{"target", "0"}}, &error);
  EXPECT_EQ(error, SigmaMissingMessage);  // the moving ranges' estimate gives none
  Run({{"target", "0"}, {"sigma", "1"}}, &error);
  EXPECT_EQ(error, "");
}

TEST_F(EwmaCusumChartsTest, ChartModel) {
  TEwmaCusumResult r = Run({{"lambda", "0.1"},
                            {"l", "2.7"},
                            {"target", "10"},
                            {"sigma", "1"},
                            {"sets", "P"},
                            {"show-data", "1"}});
  const TChart c = EwmaCusumChart(r, 0);
  ASSERT_EQ(c.Panels.size(), 2u);
  // Two flagged points (29 and 30) and one set separator between points 15 and 16.
  std::size_t flagged = 0;
  for (const auto& s : c.Series) {
    if (s.Kind == TSeriesKind::Points && s.Role == TSeriesRole::Statistic && s.Panel == 0) {
      for (std::size_t i = 0; i < s.Count(); ++i) flagged += s.ColorIndex[i];
    }
    if (s.Kind == TSeriesKind::Lines && s.Panel == 0) {
      EXPECT_EQ(s.X, std::vector<double>{15.5});
    }
  }
  EXPECT_EQ(flagged, 2u);
  EXPECT_EQ(c.Bottom.TopLabels.size(), 2u);
}

// Points beyond the limits carry the variables chart's code "O": in the result, coloured
// with its violation colour and, when asked, written along the top; nothing else is coded.
TEST_F(EwmaCusumChartsTest, PointsBeyondTheLimitsAreCodedAsTheVariablesChartCodesThem) {
  const TOptions typed{{"lambda", "0.1"}, {"l", "2.7"}, {"target", "10"}, {"sigma", "1"}};
  TOptions cusum = typed;
  cusum["chart-type"] = "cusum";
  struct {
    TOptions Options;
    const char* Statistic;
  } charts[] = {{typed, "z"}, {cusum, "C+"}};
  for (const auto& chart : charts) {
    SCOPED_TRACE(chart.Statistic);
    const TEwmaCusumResult r = Run(chart.Options);
    std::vector<std::string> codes(30);
    codes[28] = codes[29] = "O";  // R: which(z > ucl | z < lcl), which(cp > 5): 29, 30
    std::vector<std::string> got;
    for (std::size_t i = 0; i < 30; ++i) got.push_back(r.Charts[0].Code(i));
    EXPECT_EQ(got, codes);
    // clang-format off
    struct { bool Violations, Codes; std::size_t Coloured; bool TopText; } views[] = {
        {true, false, 2, false}, {true, true, 2, true}, {false, false, 0, false}};
    // clang-format on
    for (const auto& v : views) {
      TChartViewOptions view;
      view.DisplayViolations = v.Violations;
      view.DisplayCodes = v.Codes;
      const TChart c = EwmaCusumChart(r, 0, view);
      std::size_t coloured = 0, lowerColoured = 0;
      // The statistic's points (z, C+), then the lower sum's (-C-).
      const TChartSeries* stat = FindRole(c, TSeriesRole::Statistic, TSeriesKind::Points);
      const TChartSeries* lower = FindRole(c, TSeriesRole::Statistic, TSeriesKind::Points, -1, 1);
      ASSERT_NE(stat, nullptr);
      EXPECT_EQ(stat->Title, chart.Statistic);
      for (std::size_t i = 0; i < stat->Count(); ++i)
        if (stat->PointColor(i) == ControlFlagColor) {
          EXPECT_TRUE(i == 28 || i == 29) << i;
          ++coloured;
        }
      for (std::size_t i = 0; lower && i < lower->Count(); ++i)
        lowerColoured += lower->PointColor(i) == ControlFlagColor;
      const TChartSeries* top = FindRole(c, TSeriesRole::Flagged, TSeriesKind::TopText);
      EXPECT_EQ(coloured, v.Coloured);
      EXPECT_EQ(lowerColoured, 0u);  // the lower sum never passed -H
      ASSERT_EQ(top != nullptr, v.TopText);
      if (top) {
        ASSERT_EQ(top->Labels.size(), 30u);
        EXPECT_EQ(top->Labels[29], "O");
        EXPECT_EQ(top->Labels[0], " ");
      }
    }
  }
}

// With Per Set the statistic starts afresh at each set, so its lines break there; one
// target and sigma for both sets keep one unbroken series.
TEST_F(EwmaCusumChartsTest, LinesBreakWhereTheStatisticStartsAfresh) {
  for (bool perSet : {false, true}) {
    SCOPED_TRACE(perSet);
    TOptions o{{"sets", "P"}};
    if (perSet) o["per-set"] = "1";
    const TChart c = EwmaCusumChart(Run(o), 0);
    for (TSeriesRole role : {TSeriesRole::Statistic, TSeriesRole::UpperLimit, TSeriesRole::Centre})
      for (const auto& s : c.Series)
        if (s.Kind == TSeriesKind::Line && s.Role == role) {
          SCOPED_TRACE(s.Title);
          std::size_t gaps = 0;
          for (std::size_t i = 0; i < s.Count(); ++i)
            if (ChartValueMissing(s.Y[i])) {
              ++gaps;
              EXPECT_EQ(s.X[i], 15.5);
            }
          EXPECT_EQ(gaps, perSet ? 1u : 0u);
        }
  }
}

// Each chart variable has its chart; --select names the one the picture shows.
TEST_F(EwmaCusumChartsTest, EveryChartVariableHasItsChart) {
  const TEwmaCusumResult r = Run({{"chart-variables", "X,P"}, {"sigma", "1"}});
  EXPECT_EQ(EwmaCusumChartNames(r), (std::vector<std::string>{"X", "P"}));
  TAnalysis a = EwmaCusumChartsAnalysis();
  a.Options.push_back(DecimalsOption());  // as the registry adds it
  // clang-format off
  struct { const char* Select; const char* Title; const char* Error; } cases[] = {
      {"", "EWMA Chart of X", ""},
      {"2", "EWMA Chart of P", ""},
      {"p", "EWMA Chart of P", ""},
      {"3", "", "--select '3' is not a chart of the selection list"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Select);
    TOptions o{{"chart-variables", "X,P"}, {"sigma", "1"}};
    if (*c.Select) o["select"] = c.Select;
    const TValidation v = ValidateOptions(a, o, &data);
    ASSERT_TRUE(v.Ok) << v.Message;
    const TAnalysisContext context{&data, v.Values, {}, {}, {}, nullptr, CurrentDataRules(), {}};
    const TOutcome out = a.Run(context);
    if (*c.Error) {
      EXPECT_EQ(out.Error.rfind(c.Error, 0), 0u) << out.Error;
      continue;
    }
    ASSERT_TRUE(out.Chart.has_value());
    ASSERT_FALSE(out.Chart->Title.empty());
    EXPECT_EQ(out.Chart->Title.back(), c.Title);
  }
}

// A text set column names its sets by their levels, in the chart, the report and the
// limits set, as the variables chart does.
TEST_F(EwmaCusumChartsTest, TextSetsAreNamedByTheirLevels) {
  ResetDataState();
  std::string text = "X\tShift\n";
  for (int i = 0; i < 12; ++i)
    text += std::to_string(10 + (i % 3)) + (i < 6 ? "\tLate\n" : "\tEarly\n");
  ASSERT_TRUE(ReadDataBytes(text, data).Ok);
  data.UpdateData();
  const TEwmaCusumResult r = Run({{"sets", "Shift"}, {"limits-set", "Early"}});
  const TEwmaCusumChartResult& c = r.Charts[0];
  EXPECT_EQ(c.SetLabel.front(), "Late");
  EXPECT_EQ(c.SetLabel.back(), "Early");
  EXPECT_EQ(c.Segments[0].TargetSource, "the mean of set Early");
  const TChart chart = EwmaCusumChart(r, 0);
  ASSERT_EQ(chart.Bottom.TopLabels.size(), 2u);
  EXPECT_EQ(chart.Bottom.TopLabels[0].Text, " Shift=Late ");
  EXPECT_EQ(chart.Bottom.TopLabels[1].Text, " Shift=Early ");
  std::string error;
  Run({{"sets", "Shift"}, {"limits-set", "Night"}}, &error);
  EXPECT_EQ(error, LimitsSetMissingMessage);
}

// Cells left out do not renumber the cases: the report's point table, the CUSUM's signals
// and the chart's readout give each point's row; subgroups name their first case. Rows 3
// and 7 of Y are empty; its values are X's, so point 27 is row 29.
TEST_F(EwmaCusumChartsTest, PointsAreTracedToTheirCases) {
  ResetDataState();
  std::string text = "X\tY\tS\n";
  const double x[] = {9.45,  7.99,  9.29,  11.66, 12.16, 10.18, 8.04,  11.46, 9.20,  10.34,
                      9.03,  11.47, 10.51, 9.40,  10.08, 9.37,  10.62, 10.31, 8.52,  10.84,
                      10.90, 9.33,  12.29, 11.50, 10.60, 11.08, 10.38, 11.62, 11.31, 10.52};
  for (int i = 0, k = 0; i < 32; ++i) {
    const std::string y = i == 2 || i == 6 ? "" : FormatGeneral(x[k++]);
    text += FormatGeneral(x[i % 30]) + "\t" + y + "\t" + std::to_string(i / 4 + 1) + "\n";
  }
  ASSERT_TRUE(ReadDataBytes(text, data).Ok);
  data.UpdateData();
  auto report = [](const TEwmaCusumResult& r) {
    TReport out;
    {
      TReportScope scope(out);
      WriteEwmaCusumReport(r, 2);
    }
    return ReportPlainText(out);
  };
  auto has = [](const std::string& in, const std::string& line) {
    return in.find(line) != std::string::npos;
  };
  const TOptions typed{{"chart-variables", "Y"}, {"target", "10"}, {"sigma", "1"}};
  TOptions cusum = typed;
  cusum["chart-type"] = "cusum";
  const TEwmaCusumResult r = Run(cusum);
  const TEwmaCusumChartResult& c = r.Charts[0];
  ASSERT_EQ(c.X.size(), 30u);
  EXPECT_EQ(c.CaseAt(1), 2);
  EXPECT_EQ(c.CaseAt(2), 4);
  EXPECT_EQ(c.CaseAt(29), 32);
  const std::string cusumReport = report(r);
  EXPECT_TRUE(has(cusumReport, " Point  Case  n   Mean    C+    C-  Codes\n"));
  // R: the tabular sums from 0 with K 0.5, H 5 (cp[3], cm[3]); the signal at point 29
  // with C+ 5.28 after 7 points, new mean 10.5 + 5.28 / 7 = 11.254.
  EXPECT_TRUE(has(cusumReport, "\n     3     4  1   9.29  0.00  1.77\n")) << cusumReport;
  EXPECT_TRUE(has(cusumReport, "     29    31  upper  5.28  7     11.25\n")) << cusumReport;
  // X has every row: its cases are counted, not stored.
  TOptions all = typed;
  all["chart-variables"] = "X";
  EXPECT_TRUE(Run(all).Charts[0].Row.empty());
  EXPECT_EQ(Run(all).Charts[0].CaseAt(31), 32);

  // The chart's readout names the case of the point under the mouse.
  TFakeChartMetrics m;
  const TChart chart = EwmaCusumChart(r, 0);
  EXPECT_EQ(chart.Bottom.ReadoutName, "Case");
  const TChartLayout l = LayoutChart(chart, m, 900, 600);
  const TChartHit hit = HitTest(chart, l, l.MapX(3), l.MapY(0, c.Cusum.Upper[2]));
  ASSERT_GE(hit.Series, 0);
  EXPECT_EQ(ReadoutText(chart, hit, "0.00").substr(0, 4), "X=3 ");
  EXPECT_NE(ReadoutText(chart, hit, "0.00").find("  Case=4"), std::string::npos);

  // Subgroups of four by S: each named by its first case.
  TOptions groups = typed;
  groups["sample-variable"] = "S";
  const TEwmaCusumResult g = Run(groups);
  EXPECT_FALSE(g.CasePerPoint);
  EXPECT_EQ(g.Charts[0].CaseAt(1), 5);
  // Subgroup 2 is rows 5, 6 and 8: (11.66 + 12.16 + 10.18) / 3.
  EXPECT_TRUE(has(report(g), " Point  First Case  n   Mean      z   LCL    UCL  Codes\n"));
  EXPECT_TRUE(has(report(g), "\n     2           5  3  11.33  10.09"));
  EXPECT_EQ(EwmaCusumChart(g, 0).Bottom.ReadoutName, "First Case");
}

// Without the point table the report keeps everything else: the run lengths, target and
// sigma, the count of points beyond the limits with those points, the CUSUM's signals.
TEST_F(EwmaCusumChartsTest, ThePointTableCanBeLeftOut) {
  const TOptions typed{{"lambda", "0.1"}, {"l", "2.7"}, {"target", "10"}, {"sigma", "1"}};
  for (const char* type : {"ewma", "cusum"}) {
    SCOPED_TRACE(type);
    TOptions o = typed;
    o["chart-type"] = type;
    TReport with, without;
    {
      TReportScope scope(with);
      WriteEwmaCusumReport(Run(o), 4);
    }
    o["no-point-table"] = "1";
    const TEwmaCusumResult r = Run(o);
    EXPECT_FALSE(r.Inputs.PointTable);
    {
      TReportScope scope(without);
      WriteEwmaCusumReport(r, 4);
    }
    const std::string full = ReportPlainText(with), lean = ReportPlainText(without);
    EXPECT_EQ(lean.find("\n    15    15  1"), std::string::npos);  // a row of the point table
    EXPECT_NE(full.find("\n    15    15  1"), std::string::npos);
    EXPECT_NE(lean.find("Point table left out: 30 points."), std::string::npos);
    // Everything before the point table and after it is kept.
    const std::string head = full.substr(0, full.find(" Point  Case"));
    EXPECT_EQ(lean.substr(0, head.size()), head);
    const bool ewma = *type == 'e';
    const std::string tail = full.substr(full.find(ewma ? "   2 Found" : "Signals: 2"));
    if (!ewma) {
      EXPECT_EQ(lean.substr(lean.size() - tail.size()), tail);
    } else {
      // The count, then the two points beyond the UCL (R: z[29], 20 - u[29], u[29] of
      // stats::filter(0.1 * x, 0.9, method = "recursive", init = 10) and the exact limits).
      EXPECT_NE(lean.find(tail.substr(0, tail.find('\n') + 1) + "  Point  Case        z"),
                std::string::npos)
          << lean;
      EXPECT_NE(lean.find("     29    29  10.6468  9.3813  10.6187\n"), std::string::npos);
      EXPECT_NE(lean.find("     30    30  10.6341  9.3811  10.6189\n"), std::string::npos);
    }
  }
}

// The chart says what its report says: its tags and foot carry the report's decimals; the
// CUSUM's sums differ in colour, in the chart and in the legend under the plot, and its
// zero line is tagged.
TEST_F(EwmaCusumChartsTest, TheChartTagsWithTheReportsDigits) {
  const TEwmaCusumResult e =
      Run({{"lambda", "0.1"}, {"l", "2.7"}, {"target", "10"}, {"sigma", "1"}});
  auto tags = [](const TChart& c) {
    std::vector<std::string> out;
    for (const TChartTag& t : c.Tags) out.push_back(t.Text);
    return out;
  };
  EXPECT_EQ(tags(EwmaCusumChart(e, 0, {}, 4)),
            (std::vector<std::string>{"UCL = 10.6189", "Target = 10.0000", "LCL = 9.3811"}));
  EXPECT_EQ(tags(EwmaCusumChart(e, 0, {}, 2)),
            (std::vector<std::string>{"UCL = 10.62", "Target = 10.00", "LCL = 9.38"}));
  EXPECT_NE(EwmaCusumChart(e, 0, {}, 2).Foot[0].find("Target = 10.00,  Sigma = 1.00"),
            std::string::npos);

  const TEwmaCusumResult u = Run({{"chart-type", "cusum"}, {"target", "10"}, {"sigma", "1"}});
  const TChart c = EwmaCusumChart(u, 0, {}, 3);
  EXPECT_EQ(tags(c), (std::vector<std::string>{"H = 5.000", "CL = 0.000", "-H = -5.000"}));
  ASSERT_EQ(c.Legend.Entries.size(), 2u);
  EXPECT_TRUE(c.Legend.Below);
  EXPECT_NE(c.Legend.Entries[0].Color, c.Legend.Entries[1].Color);
  EXPECT_NE(c.Legend.Entries[0].Color.Mono, c.Legend.Entries[1].Color.Mono);
  // Each sum's line and points (C+ first, then -C-) in its legend entry's colour.
  for (TSeriesKind kind : {TSeriesKind::Line, TSeriesKind::Points})
    for (int sum : {0, 1}) {
      const TChartSeries* s = FindRole(c, TSeriesRole::Statistic, kind, -1, sum);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->Palette.front(), c.Legend.Entries[static_cast<std::size_t>(sum)].Color);
    }
}

}  // namespace
