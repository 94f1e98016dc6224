// Scale invariance: a small fixture, and the same fixture times 1e300 and 1e-300, through
// the descriptive engine, the one-way analysis of variance and the one-sample t test.
// Location and scale statistics scale with the data; p-values, F, t, W and the other
// statistics free of the unit are equal. The unscaled values are R 4.2.2's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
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

}  // namespace
}  // namespace sorvel
