// Results that do not exist, said so: fits below their model's support, text columns where
// numbers are needed, correlations of a column without spread, rounding noise taken for a
// difference, a gauge study without a tolerance, capability from typed limits, limits past
// each other, and results beyond the doubles' range printed as the not-available 999. Each
// row runs the command line on a small fixture; R 4.2.2's value stands beside the rows
// where R gives one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

struct TCase {
  const char* Name;
  const char* File;               // the fixture's text (tab-separated), or nullptr for typed values
  std::vector<std::string> Args;  // "@" stands for the fixture's path
  int Status;
  std::vector<std::string> Present;  // in stdout + stderr
  std::vector<std::string> Absent;   // in stdout + stderr
};

// -1, 2, 3, 4, 5 with LSL 0.5: 20 % lie below, the threshold fits put 12.65 % there.
const char* const BelowZero = "X\nLSL:\t0.5\n-1\n2\n3\n4\n5\n";
const char* const TextColumn = "X\tT\n1\ta\n2\tb\n3\ta\n4\tc\n5\tb\n6\ta\n";
// R: cor(X, C) is NA ("the standard deviation is zero").
const char* const ConstantColumn = "X\tC\n1\t5\n2\t5\n3\t5\n4\t5\n5\t5\n6\t5\n";
// X3 = X1 + X2: R's det(cor(cbind(X1, X2, X3))) is 1.55e-17, zero but for rounding.
const char* const SumColumn =
    "X1\tX2\tX3\n1\t2\t3\n2\t1\t3\n3\t4\t7\n4\t3\t7\n5\t6\t11\n6\t8\t14\n";
// The second trial is the first plus 0.05 throughout: the differences' sD is rounding.
const char* const ShiftedTrials =
    "A1\tA2\tB1\tB2\n10.01\t10.06\t10.02\t10.04\n10.22\t10.27\t10.25\t10.21\n"
    "9.87\t9.92\t9.9\t9.86\n10.13\t10.18\t10.1\t10.16\n9.95\t10\t9.99\t9.93\n";
const char* const Subgroups =
    "X\tS\nUSL:\t12\nLSL:\t8\n10\t1\n10.4\t1\n9.8\t2\n10.1\t2\n10.3\t3\n9.9\t3\n10.2\t4\n9.7\t4\n";
const char* const Reversed = "X\nUSL:\t7\nLSL:\t13\n9\n10\n11\n";

const std::string Fit = "Distribution Fit Failed: the value -1 is below the threshold 0!";
const std::string Text = "Column T holds text, not numbers";
const std::string Undefined = "Correlation Cannot be Calculated!";
const std::string Coexist = "r12, r23 and r13 cannot occur together!";
const std::string Capability = "capability-performance-distribution-analysis";
const std::string Gauge = "measurement-systems-analysis";

const TCase Cases[] = {
    // Threshold models below their support (a failed fit exits 1); the Low models start at
    // the sample's low.
    {"gamma-0",
     BelowZero,
     {Capability, "@", "--measures", "X", "--distribution", "gamma-0"},
     1,
     {"Gamma (0) " + Fit},
     {"Est %Below Spec"}},
    {"exponential-0",
     BelowZero,
     {Capability, "@", "--measures", "X", "--distribution", "exponential-0"},
     1,
     {"Exponential (0) " + Fit},
     {"Est %Below Spec"}},
    {"weibull",
     BelowZero,
     {Capability, "@", "--measures", "X", "--distribution", "weibull-2-param"},
     1,
     {"Weibull (2 Param) " + Fit},
     {"Est %Below Spec"}},
    {"rayleigh-0",
     BelowZero,
     {Capability, "@", "--measures", "X", "--distribution", "rayleigh-0"},
     1,
     {"Rayleigh(0) " + Fit},
     {"Est %Below Spec"}},
    {"gamma-low",
     BelowZero,
     {Capability, "@", "--measures", "X", "--distribution", "gamma-low"},
     0,
     {"Est %Below Spec"},
     {"Fit Failed"}},

    // Text columns where numbers are needed; the nominal measures take them.
    {"pearson-text",
     TextColumn,
     {"correlation-matrix", "@", "--rows", "X", "--cols", "T"},
     1,
     {Text + "!"},
     {}},
    {"spearman-text",
     TextColumn,
     {"correlation-matrix", "@", "--rows", "T", "--cols", "X", "--correlation", "spearman-r-s"},
     1,
     {Text + "!"},
     {}},
    {"chi-square-text",
     TextColumn,
     {"correlation-matrix", "@", "--rows", "X", "--cols", "T", "--correlation", "chi-square"},
     0,
     {"Correlation - Chi-Square"},
     {"holds text"}},
    {"scatter-text",
     TextColumn,
     {"scatter-plot", "@", "--x", "X", "--y", "T", "--curve-fit", "linear"},
     0,
     {Text + ".\nCannot perform Linear Curve Fit."},
     {"r\xC2\xB2"}},
    {"ewma-text",
     TextColumn,
     {"ewma-cusum-charts", "@", "--chart-variables", "T"},
     1,
     {Text + "!"},
     {}},

    // Correlations of a column without spread, and Hotelling's t on a singular matrix.
    {"test-constant",
     ConstantColumn,
     {"correlation-tests", "@", "--variable1", "X", "--variable2", "C"},
     1,
     {Undefined},
     {}},
    {"matrix-constant",
     ConstantColumn,
     {"correlation-matrix", "@", "--rows", "X", "--cols", "C"},
     0,
     {"X |    --\n", "--: " + Undefined},
     {"0.000", "999"}},
    {"matrix-constant-n",
     ConstantColumn,
     {"correlation-matrix", "@", "--rows", "X", "--cols", "C", "--selection", "n"},
     0,
     {"X |    6\n"},
     {Undefined}},
    {"hotelling-sum-column",
     SumColumn,
     {"correlation-tests", "@", "--test", "two-dep", "--variable1", "X1", "--variable2", "X2",
      "--variable3", "X3"},
     1,
     {Coexist},
     {}},
    // 0.28, 0.96 and 0.5376 lie on the boundary (det = 0 exactly; 5.6e-17 in doubles).
    {"hotelling-typed-boundary",
     nullptr,
     {"correlation-tests", "--test", "two-dep", "--r12", "0.28", "--r34", "0.5376", "--r13", "0.96",
      "--n1", "20"},
     1,
     {Coexist},
     {}},

    // The gauge study: the trials' constant difference is no sD to test; no tolerance.
    {"gauge-shifted-trials",
     ShiftedTrials,
     {Gauge, "@", "--appraisers", "A1,A2;B1,B2", "--usl", "10.5", "--lsl", "9.5"},
     0,
     {"m1 vs m2       5   1.000  0.000*      --      --     -0.05       --         --",
      "A1 vs B1        5      --      --      --         --"},
     {"0.000*     0.880"}},
    {"gauge-no-tolerance",
     ShiftedTrials,
     {Gauge, "@", "--appraisers", "A1,A2;B1,B2"},
     0,
     {"No tolerance: USL and LSL needed"},
     {"0.0%"}},
    {"gauge-reversed-limits",
     ShiftedTrials,
     {Gauge, "@", "--appraisers", "A1,A2;B1,B2", "--usl", "9", "--lsl", "10"},
     0,
     {"Range =    --", "No tolerance: USL and LSL needed"},
     {"-1.0", "0.0%"}},
    {"gauge-range-text",
     ShiftedTrials,
     {Gauge, "@", "--appraisers", "A1,A2;B1,B2", "--range", "abc"},
     1,
     {"Range must be a number!"},
     {"Range = abc"}},

    // Capability from typed location limits without a dispersion chart.
    {"typed-limits",
     Subgroups,
     {"variables-control-chart-analysis", "@", "--chart-variables", "X", "--sample-variable", "S",
      "--location-chart-type", "mean", "--dispersion-chart-type", "none",
      "--location-limit-calculations", "user-defined", "--ucl", "11", "--cl", "10", "--lcl", "9"},
     0,
     {"(Capability not calculated with user defined limits)"},
     {"Cp  = "}},
    // Limits past each other: no counts (each value was both below and above).
    {"capability-reversed",
     Reversed,
     {Capability, "@", "--measures", "X"},
     0,
     {"USL <= LSL"},
     {"Out Spec", "200.0"}},

    // Infinite or overflowing results.
    {"proportion-po-1",
     nullptr,
     {"proportion-tests", "--sample", "one-sample", "--p1", "0.5", "--n1", "10", "--p2", "1",
      "--no-exact-test"},
     0,
     {"z-value = Undefined"},
     {"999"}},
    // R: (5 * sqrt(1e300) / sqrt(1e-300) - 5 * sqrt(1e-300) / sqrt(1e300)) / sqrt(10)
    // = 1.58113883008419e+300.
    {"poisson-rate-far-units",
     nullptr,
     {"poisson-rate-tests", "--c1", "5", "--c2", "5", "--n1", "1e-300", "--n2", "1e300"},
     0,
     {"z = 1.58113883008E+300"},
     {"999"}},
    // R: qtukey(0.95, 3, 10) * sqrt(1e308) * sqrt((1/5 + 1/5)/2) = 1.7337472689566e+154
    // (the studentized range quantile agrees with qtukey's to 2e-10).
    {"cmd-mse-1e308",
     nullptr,
     {"critical-mean-difference", "--groups", "3", "--mse", "1e308", "--df-mse", "10", "--n1", "5",
      "--n2", "5"},
     0,
     {"CMD = 1.733747269"},
     {"999"}},
};

class UndefinedResults : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sorvel-undefined-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    setenv("SORVEL_SETTINGS", (dir_ / "settings.ini").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(UndefinedResults, SaysSo) {
  const TCase& c = GetParam();
  std::vector<std::string> args = c.Args;
  if (c.File) {
    const fs::path path = dir_ / (std::string(c.Name) + ".dat");
    std::ofstream(path) << c.File;
    for (std::string& a : args)
      if (a == "@") a = path.string();
  }
  const TCliRun run = Cli(args);
  const std::string all = run.Out + run.Err;
  EXPECT_EQ(run.Status, c.Status) << all;
  for (const std::string& text : c.Present)
    EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
  for (const std::string& text : c.Absent)
    EXPECT_EQ(all.find(text), std::string::npos) << text << "\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Table, UndefinedResults, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& param) {
                           std::string name = param.param.Name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace sorvel
