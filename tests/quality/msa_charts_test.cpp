/*
 * Checks GaugeChart's chart kinds on a two-appraiser, two-trial, three-part study that has one
 * missing reading. Inputs points at kTrials and supplies two component bars. Find picks a series
 * by kind, title and panel, and the tests compare its values with cell means, ranges and limits
 * worked out by hand.
 */
#include "quality/msa_charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numerics/common.h"

using namespace sorvel;

namespace {

// Two appraisers, two trials, three parts: cell means and ranges by hand.
const std::vector<std::vector<std::vector<double>>> kTrials = {
    {{1.0, 2.0, 3.0}, {1.2, 2.2, 3.4}},           // A: means 1.1, 2.1, 3.2; ranges 0.2, 0.2, 0.4
    {{1.1, 2.3, 3.1}, {0.9, 2.1, MissingValue}},  // B: 1.0, 2.2, 3.1; 0.2, 0.2, 0
};

TGaugeChartInputs Inputs() {
  TGaugeChartInputs in;
  // Only the address is stored, so kTrials must outlive every chart built from these inputs.
  in.Trials = &kTrials;
  in.Appraisers = {"A", "B"};
  // The third field of each bar is what shows up as % Study Var (20 and 98). The NaN last field
  // means no % Tolerance series is drawn.
  in.Bars = {{"Gauge R&R", 4, 20, std::nan("")}, {"Part-to-Part", 96, 98, std::nan("")}};
  in.Method = "ANOVA";
  return in;
}

// Returns the first match, or nullptr. The panel defaults to the first one.
const TChartSeries* Find(const TChart& c, TSeriesKind kind, const std::string& title,
                         int panel = 0) {
  for (const TChartSeries& s : c.Series)
    if (s.Kind == kind && s.Title == title && s.Panel == panel) return &s;
  return nullptr;
}

TEST(GaugeCharts, ComponentsLeaveOutAMissingTolerance) {
  const TChart c = GaugeChart(TGaugeChart::Components, Inputs());
  EXPECT_EQ(Find(c, TSeriesKind::Bars, "% Tolerance"), nullptr);
  const TChartSeries* sv = Find(c, TSeriesKind::Bars, "% Study Var");
  ASSERT_NE(sv, nullptr);
  ASSERT_EQ(sv->Count(), 2u);
  EXPECT_EQ(sv->Y[0], 20);
  EXPECT_EQ(sv->Y[1], 98);
  EXPECT_EQ(c.Bottom.Labels.size(), 2u);
}

TEST(GaugeCharts, InteractionAndReadingsUseTheCellMeans) {
  const TChart c = GaugeChart(TGaugeChart::Interaction, Inputs());
  const TChartSeries* b = Find(c, TSeriesKind::Line, "B");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Count(), 3u);
  // B's part-1 mean is (1.1 + 0.9) / 2 = 1.0.
  EXPECT_NEAR(b->Y[0], 1.0, 1e-12);
  EXPECT_NEAR(b->Y[2], 3.1, 1e-12);  // one trial missing: the other alone
  const TChart byPart = GaugeChart(TGaugeChart::ByPart, Inputs());
  const TChartSeries* readings = Find(byPart, TSeriesKind::Points, "Reading");
  ASSERT_NE(readings, nullptr);
  EXPECT_EQ(readings->Count(), 11u);  // 12 cells, one missing
  const TChartSeries* means = Find(byPart, TSeriesKind::Line, "Mean");
  ASSERT_NE(means, nullptr);
  // Part 3's mean pools every available reading across appraisers and trials, so it divides by
  // three, not four.
  EXPECT_NEAR(means->Y[2], (3.0 + 3.4 + 3.1) / 3, 1e-12);
}

TEST(GaugeCharts, XbarRLimitsFromTheAverageRange) {
  const TChart c = GaugeChart(TGaugeChart::XbarR, Inputs());
  ASSERT_EQ(c.Panels.size(), 2u);
  // Six cells: grand mean 12.7 / 6, R-bar 1.2 / 6; n = 2: A2 = 1.880, D4 = 3.267.
  const double grand = 12.7 / 6, rbar = 1.2 / 6;
  double ucl = 0, rucl = 0;
  // Each UCL is located by a tag text starting with "UCL": panel 0 holds the means and panel 1 the
  // ranges.
  for (const TChartTag& t : c.Tags) {
    if (t.Panel == 0 && t.Text.rfind("UCL", 0) == 0) ucl = t.Y;
    if (t.Panel == 1 && t.Text.rfind("UCL", 0) == 0) rucl = t.Y;
  }
  // The 1e-3 tolerance allows for the constants being rounded to three decimals.
  EXPECT_NEAR(ucl, grand + 1.880 * rbar, 1e-3);
  EXPECT_NEAR(rucl, 3.267 * rbar, 1e-3);
}

}  // namespace
