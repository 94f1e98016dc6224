#include "quality/msa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "numerics/common.h"
#include "output/report_text.h"
#include "output/report_writer.h"
#include "quality/chart_constants.h"
#include "quality/msa_nominal.h"
#include "quality/msa_setup.h"
#include "support/load_text.h"

using namespace sorvel;

namespace {

constexpr double M = MissingValue;

// A matrix [column][item] of two columns, items 1..n.
TMatrix TwoColumns(const std::vector<double>& x, const std::vector<double>& y) {
  TMatrix m(2, std::vector<double>(x.size() + 2, M));
  for (std::size_t i = 0; i < x.size(); ++i) {
    m[0][i + 1] = x[i];
    m[1][i + 1] = y[i];
  }
  return m;
}

TEST(MSAPairedComparisonTest, AgainstCorTestTTestAndPitmanMorgan) {
  struct TCase {
    const char* name;
    std::vector<double> x, y;
    bool hasR;
    double r, pr;  // cor.test(x, y)
    bool var;
    double tVar, pVar;  // cor.test(x + y, x - y), on n - 2
    bool means;
    double tMeans, pMeans;  // t.test(x, y, paired = TRUE)
  };
  // clang-format off
  const std::vector<TCase> cases = {
      // p(Var) on n - 2 (it was taken on n - 1: 0.14812).
      {"close trials", {10.12, 10.43, 9.81, 10.05, 10.62, 9.93}, {10.15, 10.47, 9.82, 10.10, 10.66, 9.95},
       true, 0.999358764753, 6.16642130365e-07, true, -1.709135852073, 0.162605229726,
       true, -5.269651864140, 0.00327271782298},
      // A negative r is tested too (it was shown with p(r) 1 and t(Var) 0).
      {"negative r", {0.1, 0.2, 0.1, 0.3, 0.2, 0.1, 0.2, 0.3, 0.1, 0.2},
       {0.9, 0.1, 0.8, 0.2, 0.7, 0.05, 0.9, 0.1, 1.0, 0.3},
       true, -0.523287045574, 0.120617954718, true, -7.817392312513, 5.15447755148e-05,
       true, -2.367334816649, 0.0420924061653},
      // Two items: r is 1 by construction, nothing to test on 0 df; the paired t has 1.
      {"two items", {10.1, 10.6}, {10.3, 10.9}, true, 1, 999, false, 0, 999, true, -5, 0.125665916378},
      // Equal trials: r = 1 (p 0), no variance test, differences all 0: no t.
      {"identical", {1, 2, 4}, {1, 2, 4}, true, 1, 0, false, 0, 999, false, 0, 999},
      // A constant column has no correlation.
      {"constant", {10.1, 10.1, 10.1, 10.1}, {6.1, 7.1, 8.1, 10.1}, false, 0, 999, false, 0, 999, true, 2.6349301970, 0.07799432643},
      {"one item", {1}, {2}, false, 0, 999, false, 0, 999, false, 0, 999},
      // Items missing in either column are left out.
      {"missing", {1, M, 3, 4, 7}, {1.5, 2, M, 4.5, 6}, true, 0.9819805061, 0.1210377183, true,
       1.4433756730, 0.3857222662, true, 0, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMatrix m = TwoColumns(c.x, c.y);
    const TPairedComparison pc = PairedComparison(m, 0, 1, static_cast<int>(c.x.size()));
    EXPECT_EQ(pc.HasR, c.hasR);
    if (c.hasR) {
      EXPECT_NEAR(pc.R, c.r, 1e-9);
    }
    if (c.pr != 999) {
      EXPECT_NEAR(pc.PR, c.pr, 1e-7 + 1e-6 * c.pr);
    }
    EXPECT_EQ(pc.HasRTest || (pc.RIsOne && pc.N >= 3), c.pr != 999);
    EXPECT_EQ(pc.HasVarTest, c.var);
    if (c.var) {
      EXPECT_NEAR(pc.TVar, c.tVar, 1e-7);
      EXPECT_NEAR(pc.PVar, c.pVar, 1e-7 + 1e-5 * c.pVar);
    }
    EXPECT_EQ(pc.HasMeansTest, c.means);
    if (c.means) {
      EXPECT_NEAR(pc.TMeans, c.tMeans, 1e-7);
      EXPECT_NEAR(pc.PMeans, c.pMeans, 1e-5);
    }
  }
}

TEST(MSAPairedComparisonTest, MissingItemsAndMeans) {
  const TMatrix m = TwoColumns({1, M, 3, 4, 7}, {1.5, 2, M, 4.5, 6});
  const TPairedComparison pc = PairedComparison(m, 0, 1, 5);
  EXPECT_EQ(pc.N, 3);
  EXPECT_DOUBLE_EQ(pc.M1, 4);
  EXPECT_DOUBLE_EQ(pc.M2, 4);
}

TEST(MSAConstD2StarTest, TableFormulaAndSwitch) {
  // R: sqrt(d2^2 + d3^2 / g) with the tabled d2, d3; Duncan's formula stays within 0.3 %
  // of it, the two-decimal table within its rounding (1.21 for 1.2062).
  const std::map<int, std::vector<double>> reference = {
      {1, {1.414213, 1.911556, 2.238861, 2.481254, 2.672515}},
      {2, {1.279304, 1.805387, 2.150692, 2.404846, 2.604378}},
      {3, {1.231054, 1.768581, 2.120488, 2.378832, 2.581266}},
      {4, {1.206205, 1.749888, 2.105223, 2.365717, 2.569632}},
      {5, {1.191047, 1.738575, 2.096011, 2.357813, 2.562627}},
      {10, {1.160137, 1.715727, 2.077464, 2.341926, 2.548557}},
      {14, {1.151153, 1.709143, 2.072134, 2.337367, 2.544523}},
  };
  for (const auto& [g, row] : reference)
    for (int m = 2; m <= 6; ++m) {
      SCOPED_TRACE(testing::Message() << "g " << g << " m " << m);
      EXPECT_NEAR(ConstD2Star(g, m, 0) / row[m - 2], 1, g <= 4 && m <= 4 ? 0.005 : 0.003);
    }
  EXPECT_DOUBLE_EQ(ConstD2Star(3, 2, 0), 1.23);
  EXPECT_DOUBLE_EQ(ConstD2Star(1, 4, 99), 2.24);  // the table whatever the reference
  EXPECT_DOUBLE_EQ(ConstD2Star(15, 2, 0), ConstD2(2));
  EXPECT_DOUBLE_EQ(ConstD2Star(10, 5, 16), ConstD2(5));  // a comparison of 16 items
  EXPECT_GT(ConstD2Star(10, 5, 15), ConstD2(5));
  EXPECT_EQ(ConstD2Star(5, 1, 0), 0);
}

// A study of appraisers given as their trials (items in order), without a data set.
TMSAInputs Study(const std::vector<std::vector<std::vector<double>>>& trials,
                 const std::vector<double>& standard = {}) {
  TMSAInputs in;
  TMSAStudy& s = in.Study;
  const std::size_t n = trials.front().front().size();
  for (std::size_t i = 0; i < n; ++i) s.Cases.push_back(static_cast<int>(i + 1));
  int column = 1;
  for (std::size_t a = 0; a < trials.size(); ++a) {
    TMSARow row;
    row.Label = std::string(1, static_cast<char>('A' + a));
    for (std::size_t k = 0; k < trials[a].size(); ++k) {
      row.Columns.push_back(column);
      row.Names.push_back("C" + std::to_string(column++));
    }
    s.Rows.push_back(row);
    s.Labels.push_back(row.Label);
    s.Trials.push_back(trials[a]);
  }
  if (!standard.empty()) {
    s.Rows.push_back({"Standard", {column}, {"C" + std::to_string(column)}});
    s.StandardRow = static_cast<int>(s.Rows.size()) - 1;
    s.Standard = standard;
  }
  return in;
}

TMSAResult RunStudy(const TMSAInputs& in, TMSAMatrix* keep = nullptr) {
  const TMSAMatrix mx = BuildMSAMatrix(in.Study, in.Level, in.Calculation);
  if (keep) *keep = mx;
  return ComputeMSA(in, mx);
}

std::string ReportOf(const TMSAInputs& in) {
  const TMSAMatrix mx = BuildMSAMatrix(in.Study, in.Level, in.Calculation);
  TReport report;
  {
    TReportScope scope(report);
    WriteMSAReport(in, mx, ComputeMSA(in, mx));
  }
  return ReportPlainText(report);
}

const std::vector<double> T1 = {10.1, 10.4, 9.8, 10.0, 10.6, 9.9, 10.2, 10.3, 9.7, 10.5};
const std::vector<double> T2 = {10.2, 10.3, 9.8, 10.1, 10.6, 9.8, 10.3, 10.3, 9.8, 10.4};
const std::vector<double> T3 = {10.15, 10.45, 9.85, 10.05, 10.65, 9.95, 10.25, 10.35, 9.75, 10.55};
const std::vector<double> Blank(10, M);

TEST(MSAStudyTest, MissingCellsAreSkipped) {
  // Item 1 blank in trial 1: its range is that of the two values present.
  std::vector<double> t1 = T1;
  t1[0] = M;
  TMSAInputs in = Study({{t1, T2, T3}});
  in.Specs.Usl = "12";
  in.Specs.Lsl = "8";
  TMSAMatrix mx;
  const TMSAResult r = RunStudy(in, &mx);
  const int spread = mx.Appraisers[0].FirstSummary + 1;
  EXPECT_NEAR(mx.M[spread][1], 0.05, 1e-12);
  EXPECT_NEAR(mx.M[mx.Appraisers[0].FirstSummary][1], 10.175, 1e-12);
  ASSERT_EQ(r.EVRows.size(), 2u);
  EXPECT_NEAR(r.EVRows[0].Avg, 0.095, 1e-12);
  EXPECT_NEAR(r.EVRows[0].SigmaE, 0.05538, 5e-6);
  EXPECT_NEAR(r.EVRows[0].EVPercent, 8.306, 5e-4);
}

TEST(MSAStudyTest, AppraiserWithoutSpreadsOrOneTrial) {
  // B's second trial is empty: B has no Avg, the overall row is A's alone.
  TMSAInputs in = Study({{T1, T2}, {T3, Blank}});
  TMSAResult r = RunStudy(in);
  ASSERT_EQ(r.EVRows.size(), 3u);
  EXPECT_FALSE(r.EVRows[1].HasAvg);
  EXPECT_NEAR(r.EVRows[2].SigmaE, 0.07 / ConstD2Star(10, 2, 10), 1e-12);
  EXPECT_NEAR(r.SigmaE, 0.06036, 5e-6);
  EXPECT_NE(ReportOf(in).find("\t\tB                     2       10        --          --"),
            std::string::npos)
      << ReportOf(in);

  // B with one trial: T and g over A alone (it was T = 1.5 rounded to 2 over g = 20, and
  // d2 of one value when B's trials outnumbered).
  in = Study({{T1, T2}, {T3}});
  r = RunStudy(in);
  ASSERT_EQ(r.EVRows.size(), 2u);
  EXPECT_DOUBLE_EQ(r.EVRows[1].Trials, 2);
  EXPECT_EQ(r.EVRows[1].G, 10);
  EXPECT_NEAR(r.SigmaE, 0.06036, 5e-6);
  in.Calculation = TMSACalculation::StdDev;
  r = RunStudy(in);
  EXPECT_NEAR(r.EVRows[1].Avg, 0.04950, 5e-6);
  EXPECT_NEAR(r.SigmaE, 0.06204, 5e-6);
}

TEST(MSAStudyTest, StandardMissingLeavesStdDiffEmpty) {
  std::vector<double> standard(10, 10.0);
  standard[9] = M;
  TMSAInputs in = Study({{T1, T2}}, standard);
  TMSAMatrix mx;
  RunStudy(in, &mx);
  const int stdDiff = mx.Appraisers[0].FirstSummary + 1;
  EXPECT_EQ(mx.Headings[stdDiff], "Std Diff(A)");
  EXPECT_EQ(mx.M[stdDiff][10], M);
  EXPECT_NEAR(mx.M[stdDiff][11], 1.1 / 9, 1e-12);
  const TTextGrid g = MSAItemGrid(in, mx);
  EXPECT_EQ(g.Cell(stdDiff + 1, 10), "");
  EXPECT_EQ(g.Cell(0, 11), "Mean");
  EXPECT_EQ(g.Cell(mx.StandardColumn + 1, 0), "Standard");
  EXPECT_EQ(g.Cell(mx.AllMean + 2, 0), "Diff(All)");
}

TEST(MSAStudyTest, SmallStudies) {
  // One appraiser, three trials: three trial pairs, no reproducibility; no tolerance, so
  // "--" where the shares of it would stand (0.0% read as a perfect gauge).
  TMSAInputs one = Study({{T1, T2, T3}});
  TMSAResult r = RunStudy(one);
  ASSERT_EQ(r.TrialPairs.size(), 1u);
  EXPECT_EQ(r.TrialPairs[0].size(), 3u);
  EXPECT_EQ(r.TrialPairs[0][2].Label, "m2 vs m3");
  EXPECT_TRUE(r.MeanPairs.empty());
  const std::string text = ReportOf(one);
  EXPECT_EQ(text.find("Reproducibility (Between Appraisers)"), std::string::npos);
  EXPECT_EQ(text.find("Appraisers "), std::string::npos);
  EXPECT_NE(text.find("\t\tOverall        --         --"), std::string::npos) << text;
  EXPECT_NE(text.find("\tNo tolerance: USL and LSL needed\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("0.0%"), std::string::npos) << text;

  // Two appraisers, two trials, ten items: d2* by the formula (g 10, then 20 overall).
  TMSAInputs two = Study({{T1, T2}, {T3, T2}});
  r = RunStudy(two);
  const double d2s10 =
      ConstD2(2) * (1 + (std::sqrt(1 + 2 * std::pow(ConstD3(2) / ConstD2(2), 2) / 10) - 1) / 2);
  EXPECT_NEAR(r.EVRows[0].SigmaE, r.EVRows[0].Avg / d2s10, 1e-12);
  EXPECT_NEAR(r.SigmaE, r.EVRows[2].Avg / ConstD2(2), 1e-12);  // g = 20 >= 15
  EXPECT_EQ(r.EVRows[2].G, 20);

  // Three items, two trials: d2* = 1.23 from the table.
  TMSAInputs three = Study({{{1.0, 2.0, 3.0}, {1.2, 2.1, 2.9}}});
  r = RunStudy(three);
  EXPECT_NEAR(r.EVRows[0].SigmaE, r.EVRows[0].Avg / 1.23, 1e-12);

  // 5.15 sigmas scale NT and the percentages by 5.15 / 6.
  two.Specs.Range = "2";
  const TMSAResult six = RunStudy(two);
  two.Sigmas = 5.15;
  const TMSAResult five = RunStudy(two);
  EXPECT_NEAR(five.NTE / six.NTE, 5.15 / 6, 1e-12);
  EXPECT_NEAR(five.RR / six.RR, 5.15 / 6, 1e-12);
  EXPECT_GT(six.RR, 0);

  // Range 0, USL alone, or limits at or past each other: no tolerance, every percentage 0
  // and shown as "--" with the note.
  EXPECT_TRUE(six.HasTolerance);
  two.Specs.Range = "0";
  r = RunStudy(two);
  EXPECT_EQ(r.RR, 0);
  EXPECT_FALSE(r.HasTolerance);
  two.Specs = {"", "12", "", ""};
  r = RunStudy(two);
  EXPECT_EQ(r.EVPercent, 0);
  EXPECT_FALSE(r.HasTolerance);
  const std::string usl = ReportOf(two);
  EXPECT_NE(usl.find("\t  USL = 12.00\n"), std::string::npos) << usl;
  EXPECT_EQ(usl.find("Range = "), std::string::npos);
  EXPECT_NE(usl.find("No tolerance: USL and LSL needed"), std::string::npos);
  two.Specs = {"", "12", "8", ""};
  EXPECT_NE(ReportOf(two).find("\t  USL = 12.00\n\t  LSL =  8.00\n\tRange =  4.00\n"),
            std::string::npos)
      << ReportOf(two);
  EXPECT_EQ(ReportOf(two).find("No tolerance"), std::string::npos);
  for (const TMSASpecs& specs : {TMSASpecs{"", "8", "12", ""}, TMSASpecs{"", "0", "0", ""}}) {
    two.Specs = specs;
    EXPECT_FALSE(RunStudy(two).HasTolerance) << specs.Usl;
    const std::string report = ReportOf(two);
    const auto range = report.find("\tRange =");
    ASSERT_NE(range, std::string::npos) << report;
    EXPECT_EQ(report.substr(report.find('\n', range) - 3, 3), " --") << report;
    EXPECT_EQ(report.find("0.0%"), std::string::npos) << report;
    EXPECT_NE(report.find("No tolerance: USL and LSL needed"), std::string::npos);
  }
}

// Trials a constant 1 apart with little noise: t(Means) of about -2,800 is wider than its
// column and ran into the difference before it ("-1.00-2,795.500"). Each cell keeps a
// blank before it.
TEST(MSAStudyTest, WideCellsKeepABlankBefore) {
  const std::vector<double> a1 = {10, 11, 12, 13, 14};
  const std::vector<double> a2 = {11, 12.001, 12.999, 14.0005, 14.9995};
  const std::string text = ReportOf(Study({{a1, a2}}));
  const auto row = text.find("m1 vs m2");
  ASSERT_NE(row, std::string::npos) << text;
  const std::string line = text.substr(row, text.find('\n', row) - row);
  EXPECT_NE(line.find("-1.00 -2,"), std::string::npos) << line;
  // No number runs into the one before it.
  EXPECT_FALSE(std::regex_search(line, std::regex("[0-9*]-"))) << line;
}

TEST(MSAStudyTest, PairLabelWidth) {
  TMSAMatrix mx;
  mx.Appraisers = {{"A"}, {"B"}};
  EXPECT_EQ(PairLabelWidth(mx, false), 11);
  mx.Appraisers = {{"Longname"}, {"B"}};
  EXPECT_EQ(PairLabelWidth(mx, false), 20);
  EXPECT_EQ(PairLabelWidth(mx, true), 20);
  mx.Appraisers = {{"Twelve chars"}};
  EXPECT_EQ(PairLabelWidth(mx, true), 28);
}

// MPC61 (NIST/SEMATECH e-Handbook): column 8 of one run as 5 wafers (items) x 5 probes
// (appraisers) x 6 days (trials), the days in file order.
TMSAInputs Mpc61(int run) {
  std::ifstream file(std::string(SORVEL_SOURCE_DIR) + "/tests/testdata/MPC61.DAT");
  EXPECT_TRUE(file.good());
  std::string line;
  for (int k = 0; k < 50 && std::getline(file, line); ++k) {
  }
  std::map<int, std::map<int, std::vector<double>>> byProbe;  // probe -> wafer -> days
  while (std::getline(file, line)) {
    std::istringstream in(line);
    double v[9];
    bool ok = true;
    for (double& x : v) ok = ok && static_cast<bool>(in >> x);
    if (!ok || static_cast<int>(v[0]) != run) continue;
    byProbe[static_cast<int>(v[2])][static_cast<int>(v[1])].push_back(v[7]);
  }
  std::vector<std::vector<std::vector<double>>> trials;
  for (int probe : {1, 281, 283, 2062, 2362}) {
    std::vector<std::vector<double>> days(6);
    for (const auto& [wafer, values] : byProbe[probe])
      for (int d = 0; d < 6; ++d) days[d].push_back(values[d]);
    trials.push_back(days);
  }
  return Study(trials);
}

TEST(MSAStudyTest, Mpc61) {
  // R: mean(R) / 2.53441 (the d2(6) of the chart constants; AIAG's table rounds it to
  // 2.534, which gives 0.043029 and 0.048748) and diff(range(colMeans)) / d2*(1, 5), with
  // d2*(1, 5) = 2.4766695 from d2 2.32593 and d3 0.8641.
  struct TCase {
    int run;
    double sigmaE, sigmaAV, nte;
  };
  for (const TCase c : {TCase{1, 0.109036 / 2.53441, 0.0485866667 / 2.4766695, 0},
                        TCase{2, 0.123528 / 2.53441, 0.0824933333 / 2.4766695, 0}}) {
    SCOPED_TRACE(c.run);
    const TMSAResult r = RunStudy(Mpc61(c.run));
    EXPECT_NEAR(r.SigmaE, c.sigmaE, 1e-6);
    EXPECT_NEAR(r.SigmaAV, c.sigmaAV, 1e-6);
    EXPECT_NEAR(r.NTE, 6 * std::hypot(c.sigmaE, c.sigmaAV), 1e-6);
  }
  const TMSAResult r1 = RunStudy(Mpc61(1));
  EXPECT_NEAR(r1.SigmaAV, 0.019617, 1e-6);  // AIAG's AV: diff(range(colMeans)) / 2.476704
  EXPECT_NEAR(r1.NTE, 0.283703273, 1e-6);
}

TEST(MSAInputsTest, AppraiserGroupsAndRefusals) {
  TDataList& data = test::LoadText("A,B,C,D,S\n1,2,3,4,5\n2,3,4,5,6\n3,4,5,6,8\n");
  std::vector<std::vector<int>> groups;
  std::string error;
  ASSERT_TRUE(ParseAppraiserGroups(data, "B,A; c,D", groups, error)) << error;
  EXPECT_EQ(groups, (std::vector<std::vector<int>>{{2, 1}, {3, 4}}));
  EXPECT_FALSE(ParseAppraiserGroups(data, "A;Q", groups, error));
  EXPECT_EQ(error, "'Q' is not a column of the data set!");
  ASSERT_TRUE(ParseAppraiserGroups(data, "A;;B", groups, error));
  EXPECT_EQ(groups.size(), 3u);

  const TMSAStudy s = LoadMSAStudy(data, TDataRules{}, {{2, 1}, {3, 4}}, 5, 0);
  ASSERT_EQ(s.Rows.size(), 3u);
  EXPECT_EQ(s.StandardRow, 0);
  EXPECT_EQ(s.Rows[1].Label, "A");  // its first column, once sorted
  EXPECT_EQ(s.Rows[1].Names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.Trials[1][1], (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(s.Standard, (std::vector<double>{5, 6, 8}));
}

}  // namespace

namespace {

TEST(MSASetupTest, RowsLabelsAndOptions) {
  TDataList& data = test::LoadText("X,Y,Z,W\n1,2,3,4\n2,3,4,5\n");
  TMSASetup s;
  EXPECT_EQ(s.Label(0, data), "A1");
  s.Include(0, {2, 1}, data);
  EXPECT_EQ(s.Rows[0].Columns, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.GridColumns(), 4);
  // Removing the first measure relabels the row after the new first one.
  EXPECT_EQ(s.Exclude(0, 1), 1);
  EXPECT_EQ(s.Label(0, data), "Y");
  EXPECT_EQ(s.Exclude(0, 0), 2);
  EXPECT_FALSE(s.ExcludeEnabled(0));
  EXPECT_EQ(s.GridColumns(), 2);  // label and "Measure 1", as at the start
  s.SetRowCount(2);
  s.Include(0, {1}, data);
  s.Include(1, {3, 4}, data);
  s.ToggleStandard(1);  // a standard keeps one measure
  EXPECT_EQ(s.Rows[1].Columns, (std::vector<int>{3}));
  EXPECT_FALSE(s.IncludeEnabled(1, 3));
  EXPECT_EQ(s.Unassigned(4), (std::vector<int>{2, 4}));
  s.ToggleStandard(1);
  s.Include(1, {4}, data);
  s.ToggleStandard(0);
  TOptions o;
  s.ToOptions(data, o);
  EXPECT_EQ(o["appraisers"], "Z,W");
  EXPECT_EQ(o["standard"], "X");
  EXPECT_EQ(o["standard-row"], "1");
  s.SetRowCount(1);
  EXPECT_EQ(s.Standard, 0);
  s.ToggleStandard(0);
  s.SetRowCount(3);
  s.ToggleStandard(2);
  s.SetRowCount(2);  // the standard row goes with its mark
  EXPECT_EQ(s.Standard, -1);
}

}  // namespace

namespace {

TEST(MSAStudyTest, NominalMatrixModesAndValues) {
  // Codes of two appraisers: the mode (the first trial when all differ), 0/1 against the
  // standard, the number of distinct codes; no column means.
  TMSAInputs in = Study({{{1, 2, 3}, {1, 3, 3}, {2, 3, 3}}, {{2, 2, M}, {2, 1, M}}}, {1, 3, 2});
  in.Level = TMSADataLevel::Nominal;
  TMSAMatrix mx;
  mx = BuildMSAMatrix(in.Study, in.Level, in.Calculation);
  const int modeA = mx.Appraisers[0].FirstSummary;
  EXPECT_EQ(mx.Headings[modeA], "Mode(A)");
  EXPECT_EQ(mx.Headings[modeA + 2], "Values(A)");
  EXPECT_EQ(mx.M[modeA][1], 1);      // 1, 1, 2
  EXPECT_EQ(mx.M[modeA + 1][1], 0);  // equals the standard 1
  EXPECT_EQ(mx.M[modeA + 2][1], 2);
  EXPECT_EQ(mx.M[modeA][2], 3);  // 2, 3, 3
  const int modeB = mx.Appraisers[1].FirstSummary;
  EXPECT_EQ(mx.M[modeB][3], M);  // no code at all
  EXPECT_EQ(mx.M[modeB + 1][3], M);
  EXPECT_EQ(mx.M[mx.AllMean][2], 2);  // 2, 3, 3, 2, 1: a tie of runs goes to the smaller code
  EXPECT_EQ(mx.M[modeA][4], M);       // no column summary for codes
  const TTextGrid g = MSAItemGrid(in, mx);
  EXPECT_EQ(g.Cell(1, 4), "");
}

}  // namespace

namespace {

// The study's inputs as the command reads them from a file of the given text.
TMSAInputs InputsOfFile(const std::string& text, TOptions options) {
  TDataList& data = test::LoadText(text);
  const TValidation v = ValidateOptions(MeasurementSystemsAnalysis(), options, &data);
  EXPECT_TRUE(v.Ok) << v.Message;
  return MSAInputsFrom(v.Values, &data, TDataRules{});
}

const TKappaRow* RowLabelled(const TMsaNominalResult& r, const std::string& label) {
  for (const TKappaBlock& b : r.Blocks)
    for (const TKappaRow& row : b.Rows)
      if (row.Label == label) return &row;
  return nullptr;
}

// A text is one category for every rater, whichever column meets it first: "Pass" comes
// first in R1 and S, "Fail" in R2.
TEST(MSAInputsTest, TextRatingsAreCodedJointly) {
  const std::string file =
      "R1,R2,S\nPass,Fail,Pass\nFail,Fail,Fail\nPass,Pass,Fail\nPass,Pass,Pass\n"
      "Fail,Fail,Fail\nPass,Pass,Pass\n";
  const TMSAInputs in = InputsOfFile(
      file,
      {{"appraisers", "R1;R2"}, {"standard", "S"}, {"data-level", "nominal"}, {"ok", "Pass"}});
  ASSERT_EQ(in.Refusal, "");
  EXPECT_EQ(in.Study.CodeTexts, (std::vector<std::string>{"Pass", "Fail"}));
  EXPECT_EQ(in.Study.Trials[1][0], (std::vector<double>{2, 2, 1, 1, 2, 1}));
  EXPECT_EQ(in.Study.Standard, (std::vector<double>{1, 2, 2, 1, 2, 1}));
  const TMsaNominalInputs n = MSANominalInputs(in);
  ASSERT_TRUE(n.OkCode.has_value());
  EXPECT_EQ(*n.OkCode, 1);  // "Pass"
  const TMsaNominalResult r = ComputeMsaNominal(n);
  struct TExpect {
    const char* label;
    double po, kappa, se;
  } expected[] = {
      // vcd::Kappa(table(R1, R2)): 0.6666667, ASE 0.2868877; mean(R1 == R2) 0.8333333.
      {"R1 vs R2", 5.0 / 6, 2.0 / 3, 0.286887655274623},
      // vcd::Kappa(table(R1, S)): 0.6666667, ASE 0.2868877.
      {"R1 vs Standard", 5.0 / 6, 2.0 / 3, 0.286887655274623},
      // vcd::Kappa(table(R2, S)): 0.3333333, ASE 0.3849002.
      {"R2 vs Standard", 4.0 / 6, 1.0 / 3, 0.384900179459751},
  };
  for (const TExpect& e : expected) {
    SCOPED_TRACE(e.label);
    const TKappaRow* row = RowLabelled(r, e.label);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->Po, e.po, 1e-12);
    EXPECT_NEAR(row->Kappa, e.kappa, 1e-12);
    EXPECT_NEAR(row->SEk, e.se, 1e-12);
  }
  // McNemar's counts per appraiser: R1 accepts one standard "Fail" (item 3); R2 also
  // rejects one standard "Pass" (item 1).
  std::vector<std::pair<std::int64_t, std::int64_t>> mcnemar;
  for (const TKappaBlock& b : r.Blocks)
    if (b.Kind == TKappaBlockKind::McNemar) mcnemar.push_back({b.OkRejected, b.NotOkAccepted});
  EXPECT_EQ(mcnemar, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1}, {1, 1}}));
}

// A text cell among measurements is refused, as the other analyses of numbers refuse it.
TEST(MSAInputsTest, TextInAMeasurementColumnIsRefused) {
  const std::string file =
      "A1,A2,B1,B2\n10.1,10.2,10.0,10.1\n9.9,abc,9.8,9.9\n10.3,10.2,10.4,10.3\n";
  EXPECT_EQ(InputsOfFile(file, {{"appraisers", "A1,A2;B1,B2"}}).Refusal,
            "Column A2 holds text, not numbers!");
  EXPECT_EQ(InputsOfFile(file, {{"appraisers", "A1;B1,B2"}, {"standard", "A2"}}).Refusal,
            "Column A2 holds text, not numbers!");
  EXPECT_EQ(InputsOfFile(file, {{"appraisers", "A1;B1,B2"}}).Refusal, "");
}

}  // namespace
