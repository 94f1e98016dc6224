// Scale invariance: a small fixture, and the same fixture times 1e300 and 1e-300, through
// the descriptive engine, the one-way analysis of variance, the one-sample t test, the
// correlations, the capability fits, the chart information and the gauge study.
// Location and scale statistics scale with the data; p-values, F, t, W and the other
// statistics free of the unit are equal. The unscaled values are R 4.2.2's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "cli/cli_run.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

// x <- c(4.1, 5.3, 2.2, 6.8, 5.0, 3.9, 7.4, 4.6); g <- factor(c(1, 1, 1, 2, 2, 2, 3, 3))
const char* const X[] = {"4.1", "5.3", "2.2", "6.8", "5.0", "3.9", "7.4", "4.6"};
const char* const G[] = {"1", "1", "1", "2", "2", "2", "3", "3"};

struct TScale {
  const char* Suffix;  // appended to every value's text
  double Factor;
};
const TScale Scales[] = {{"", 1}, {"e300", 1e300}, {"e-300", 1e-300}};

class ScaleInvariance : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sorvel-scale-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    setenv("SORVEL_SETTINGS", (dir_ / "settings.ini").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A table of numbers: the header, then rows whose every number gets the scale's suffix
  // (a row starting with a label such as "USL:" keeps its label).
  std::string Table(const std::string& name, const std::vector<std::vector<std::string>>& rows,
                    const TScale& s) {
    const fs::path path = dir_ / (name + s.Suffix + ".dat");
    std::ofstream out(path);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const std::string& cell = rows[r][c];
        const bool number = r > 0 && !cell.empty() && cell.back() != ':';
        out << (c ? "\t" : "") << cell << (number ? s.Suffix : "");
      }
      out << '\n';
    }
    return path.string();
  }

  std::string Fixture(const TScale& s) {
    const fs::path path = dir_ / (std::string("x") + s.Suffix + ".dat");
    std::ofstream out(path);
    out << "X\tG\n";
    for (int i = 0; i < 8; ++i) out << X[i] << s.Suffix << '\t' << G[i] << '\n';
    return path.string();
  }
  fs::path dir_;
};

// describe's Field<TAB>value lines (17 significant digits).
std::map<std::string, double> Fields(const std::string& text) {
  std::map<std::string, double> f;
  for (const std::string& line : OutputLines(text)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    f[line.substr(0, tab)] = std::strtod(line.c_str() + tab + 1, nullptr);
  }
  return f;
}

// The whitespace-separated fields of the first line that starts with `label`.
std::vector<std::string> LineFields(const std::string& text, const std::string& label) {
  for (const std::string& line : OutputLines(text)) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (!f.empty() && f[0] == label) return f;
  }
  return {};
}

TEST_F(ScaleInvariance, DescriptiveEngineScalesLocationAndKeepsTests) {
  // power 1: scales with the data; 0: free of the unit. R 4.2.2 for the unscaled values:
  // mean(x), sd(x), shapiro.test(x), t.test(x)$conf.int, sqrt(7 * var(x) / qchisq(c(.975,
  // .025), 7)); the others (skewness, A-D, L-M) are the unscaled run's own.
  struct TField {
    const char* Code;
    const char* Name;
    int Power;
    double R;  // R's value, or NAN: the unscaled run's value is the reference
    double Tolerance;
  };
  const TField fields[] = {
      {"T", "Mean", 1, 4.9125, 1e-13},
      {"T", "StdDev", 1, 1.64962116863236, 1e-13},
      {"T", "Median", 1, 4.8, 1e-13},
      {"T", "Skewness", 0, NAN, 1e-9},
      {"T", "Kurtosis", 0, NAN, 1e-9},
      {"T", "SWW", 0, 0.969006652438964, 1e-9},
      {"T", "SWp", 0, 0.890100875617708, 1e-6},  // AS R94's p-value polynomials
      {"T", "ADStat", 0, NAN, 1e-9},
      {"T", "ADp", 0, NAN, 1e-9},
      {"T", "LMr", 0, NAN, 1e-9},
      {"T", "LMp", 0, NAN, 1e-9},
      {"I", "MeanLower", 1, 3.53338219026009, 1e-12},
      {"I", "MeanUpper", 1, 6.29161780973991, 1e-12},
      {"I", "StdDevLower", 1, 1.09068687206466, 1e-12},
      {"I", "StdDevUpper", 1, 3.35742792487761, 1e-12},
  };
  std::map<std::string, std::map<std::string, double>> unscaled;
  for (const TScale& s : Scales) {
    const std::string file = Fixture(s);
    for (const char* code : {"T", "I"}) {
      const TCliRun run = Cli({"describe", file, "--selected-variables", "X", "--code", code});
      ASSERT_EQ(run.Status, 0) << run.Err;
      const auto got = Fields(run.Out);
      if (s.Factor == 1) unscaled[code] = got;
      for (const TField& f : fields) {
        if (std::string(f.Code) != code) continue;
        SCOPED_TRACE(std::string(f.Name) + " times " + std::to_string(s.Factor));
        ASSERT_TRUE(got.count(f.Name));
        const double reference = std::isnan(f.R) ? unscaled[code].at(f.Name) : f.R;
        const double want = f.Power == 1 ? reference * s.Factor : reference;
        EXPECT_NEAR(got.at(f.Name), want, f.Tolerance * std::max(std::fabs(want), 1e-300));
      }
    }
  }
}

TEST_F(ScaleInvariance, OnewayFAndPAreEqual) {
  // R: anova(lm(x ~ g)): F 1.13710857942973, p 0.391705217009057; Sum Sq 5.95541666666666,
  // 13.0933333333333.
  for (const TScale& s : Scales) {
    SCOPED_TRACE(s.Factor);
    const TCliRun run = Cli(
        {"oneway-anova", Fixture(s), "--measure", "X", "--groups", "G", "--pairwise-comparisons"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> between = LineFields(run.Out, "Between");
    ASSERT_EQ(between.size(), 6u) << run.Out;
    EXPECT_EQ(between[4], "1.137");
    EXPECT_EQ(between[5], "0.392");
    // The sums of squares scale by the factor squared, within the doubles at 1e300 only as
    // far as 1e600 is: beyond them, the not-available value.
    const double ss = std::strtod(between[2].c_str(), nullptr);
    if (s.Factor == 1) {
      EXPECT_NEAR(ss, 5.95541666666666, 5e-5);
    } else if (s.Factor > 1) {
      EXPECT_EQ(ss, 999);
    }
  }
}

TEST_F(ScaleInvariance, OneSampleTIsEqual) {
  // R: t.test(x, mu = 4): t 1.56456512586502, df 7, p 0.161662890264595.
  for (const TScale& s : Scales) {
    SCOPED_TRACE(s.Factor);
    const TCliRun run = Cli({"mean-dispersion-tests", Fixture(s), "--test", "one-sample-mean-test",
                             "--group1", "X", "--x2", std::string("4") + s.Suffix});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("t = 1.565   df = 7   p = 0.162"), std::string::npos) << run.Out;
  }
}

// y <- c(2.0, 2.9, 1.5, 3.1, 2.2, 2.4, 3.8, 2.1) beside x.
const std::vector<std::vector<std::string>> Pairs = {
    {"X", "Y", "C"},     {"4.1", "2.0", "5"}, {"5.3", "2.9", "5"},
    {"2.2", "1.5", "5"}, {"6.8", "3.1", "5"}, {"5.0", "2.2", "5"},
    {"3.9", "2.4", "5"}, {"7.4", "3.8", "5"}, {"4.6", "2.1", "5"},
};

TEST_F(ScaleInvariance, CorrelationsAreEqual) {
  // R: cor(x, y) 0.931346639147582; the box holds 0.9313, whose t is 6.262705494641316
  // (r * sqrt(6 / (1 - r^2))), p 0.000769414116210907.
  for (const TScale& s : Scales) {
    SCOPED_TRACE(s.Factor);
    const std::string file = Table("pairs", Pairs, s);
    const TCliRun test = Cli({"correlation-tests", file, "--variable1", "X", "--variable2", "Y"});
    ASSERT_EQ(test.Status, 0) << test.Err;
    EXPECT_NE(test.Out.find("r = 0.9313"), std::string::npos) << test.Out;
    EXPECT_NE(test.Out.find("t = 6.263   df = 6   p = 0.001*"), std::string::npos) << test.Out;
    const TCliRun matrix =
        Cli({"correlation-matrix", file, "--rows", "X", "--cols", "Y", "--decimals", "6"});
    ASSERT_EQ(matrix.Status, 0) << matrix.Err;
    EXPECT_NE(matrix.Out.find("0.931347"), std::string::npos) << matrix.Out;
    // A constant column has no r at any scale.
    const TCliRun constant =
        Cli({"correlation-tests", file, "--variable1", "X", "--variable2", "C"});
    EXPECT_EQ(constant.Status, 1);
    EXPECT_NE(constant.Err.find("Correlation Cannot be Calculated!"), std::string::npos);
  }
}

// The capability window's "Label<TAB>value" rows.
std::map<std::string, std::string> GridRows(const std::string& text) {
  std::map<std::string, std::string> rows;
  for (const std::string& line : OutputLines(text)) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) rows[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return rows;
}

TEST_F(ScaleInvariance, CapabilityFitsGiveEqualShares) {
  // The models with a threshold (their estimates once overflowed as s² did) and Johnson's,
  // whose type criterion m·n/p² overflowed beyond 1e154: the shares outside LSL to USL
  // and the indices are free of the unit, the process limits scale.
  std::vector<std::vector<std::string>> rows = {{"X"}, {"USL:", "7"}, {"LSL:", "3"}};
  for (const char* x : X) rows.push_back({x});
  for (const char* model : {"gamma-0", "gamma-low", "rayleigh-0", "weibull-2-param", "johnson"}) {
    std::map<std::string, std::string> unscaled;
    for (const TScale& s : Scales) {
      SCOPED_TRACE(std::string(model) + " times " + std::to_string(s.Factor));
      const TCliRun run =
          Cli({"capability-performance-distribution-analysis", Table("capability", rows, s),
               "--measures", "X", "--distribution", model});
      ASSERT_EQ(run.Status, 0) << run.Err;
      EXPECT_EQ(run.Out.find("Failed"), std::string::npos) << run.Out;
      const auto got = GridRows(run.Out);
      for (const char* label : {"Est %Below Spec", "Est %Above Spec", "Cp", "Fit"}) {
        ASSERT_TRUE(got.count(label)) << label << "\n" << run.Out;
        if (s.Factor == 1)
          unscaled[label] = got.at(label);
        else
          EXPECT_EQ(got.at(label), unscaled[label]) << label;
      }
      if (std::string(model) == "johnson") {
        ASSERT_TRUE(got.count("Johnson")) << run.Out;
        if (s.Factor == 1)
          unscaled["Johnson"] = got.at("Johnson");
        else
          EXPECT_EQ(got.at("Johnson"), unscaled["Johnson"]);  // the same type
      }
    }
  }
}

TEST_F(ScaleInvariance, ChartInformationCorrelationIsEqual) {
  // The means and ranges of the subgroups g: R cor(tapply(x, g, mean), tapply(x, g,
  // function(v) diff(range(v)))) = -0.999575144219355, cor.test p 0.018558.
  for (const TScale& s : Scales) {
    SCOPED_TRACE(s.Factor);
    const TCliRun run = Cli({"variables-control-chart-analysis", Fixture(s), "--chart-variables",
                             "X", "--sample-variable", "G", "--location-chart-type", "mean",
                             "--dispersion-chart-type", "range"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("r = -1.000   p = 0.019"), std::string::npos) << run.Out;
  }
}

TEST_F(ScaleInvariance, GaugeStudySharesAreEqual) {
  // Two appraisers, two trials, five items; the tolerance scales with them.
  const std::vector<std::vector<std::string>> rows = {
      {"A1", "A2", "B1", "B2"},
      {"10.01", "10.03", "10.05", "10.02"},
      {"10.22", "10.27", "10.25", "10.21"},
      {"9.87", "9.84", "9.90", "9.86"},
      {"10.13", "10.18", "10.10", "10.16"},
      {"9.95", "10.00", "9.99", "9.93"},
  };
  std::string unscaled;
  for (const TScale& s : Scales) {
    SCOPED_TRACE(s.Factor);
    const TCliRun run =
        Cli({"measurement-systems-analysis", Table("gauge", rows, s), "--appraisers", "A1,A2;B1,B2",
             "--usl", std::string("10.5") + s.Suffix, "--lsl", std::string("9.5") + s.Suffix});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Every share of the tolerance (EV per appraiser and overall, AV, %R&R); NT and the
    // spreads scale. Read as "12.3%" wherever it stands (wide values run into it).
    std::string shares;
    const std::regex share("[0-9]+\\.[0-9]%");
    for (std::sregex_iterator m(run.Out.begin(), run.Out.end(), share), end; m != end; ++m)
      shares += m->str() + " ";
    ASSERT_GE(shares.size(), 5u) << run.Out;
    if (s.Factor == 1)
      unscaled = shares;
    else
      EXPECT_EQ(shares, unscaled);
    EXPECT_EQ(run.Out.find("No tolerance"), std::string::npos);
  }
}

}  // namespace
}  // namespace sorvel
