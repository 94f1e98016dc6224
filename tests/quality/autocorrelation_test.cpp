// Autocorrelation by lag against R's cor(x[-(1:j)], x[1:(n-j)]) (R 4.2.2), the NIST StRD
// NumAcc sets among them; the lag limit m; parts without variation; the text bars.
#include "quality/autocorrelation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "output/report_text.h"
#include "output/report_writer.h"
#include "support/load_text.h"

namespace sorvel {
namespace {

// The values of a NIST univariate file (after its 60 lines of description), read as the
// data editor reads a column.
std::vector<double> NistSeries(const std::string& name) {
  std::ifstream f(std::string(SORVEL_TESTDATA_DIR) + "/nist/univariate/" + name);
  EXPECT_TRUE(f.good()) << name;
  std::string line, text = "Y\r\n";
  for (int n = 1; std::getline(f, line); ++n)
    if (n > 60) text += line + "\r\n";
  TDataList& d = test::LoadText(text);
  return LoadAutocorrelationSeries(d, CurrentDataRules(), 1).Values;
}

std::vector<double> GoldenColumn(int column) {
  std::ifstream f(std::string(SORVEL_SOURCE_DIR) + "/tests/golden/autocorrelation/series.sorvel");
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  TDataList& d = test::LoadText(text);
  return LoadAutocorrelationSeries(d, CurrentDataRules(), column).Values;
}

// 20,000 values over several blocks of the lag sums, built alike in R:
// i <- 1:20000; x <- ((i * i) %% 1009) + (i %% 7) / 8 + i / 1000
std::vector<double> LongSeries() {
  std::vector<double> x;
  for (int i = 1; i <= 20000; ++i)
    x.push_back(static_cast<double>((static_cast<long long>(i) * i) % 1009) + (i % 7) / 8.0 +
                i / 1000.0);
  return x;
}

// c(1:20, 1000 + 0.001 * tail): the last part lies far from the series' mean with little
// spread of its own.
std::vector<double> FarTail(const std::vector<double>& tail) {
  std::vector<double> x;
  for (int i = 1; i <= 20; ++i) x.push_back(i);
  for (double t : tail) x.push_back(1000 + 0.001 * t);
  return x;
}

class AutocorrelationTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetDataState(); }
};

TEST_F(AutocorrelationTest, LagCoefficientsMatchR) {
  struct {
    const char* Name;
    std::vector<double> Series;
    std::size_t N;
    int Lag;
    double R;  // R: cor(x[-(1:j)], x[1:(n-j)])
  } cases[] = {
      // NumAcc2..4: 1001 values alternating about 1.2, 1000000.2 and 10000000.2; the
      // series' own digits past the decimal point carry the whole coefficient.
      {"NumAcc2 lag 1", NistSeries("NumAcc2.dat"), 1001, 1, -0.99950037518802404},
      {"NumAcc2 lag 100", NistSeries("NumAcc2.dat"), 1001, 100, 0.99944552255232455},
      {"NumAcc3 lag 1", NistSeries("NumAcc3.dat"), 1001, 1, -0.99950037518744228},
      {"NumAcc3 lag 2", NistSeries("NumAcc3.dat"), 1001, 2, 0.99949987493687864},
      {"NumAcc3 lag 100", NistSeries("NumAcc3.dat"), 1001, 100, 0.99944552255167907},
      {"NumAcc4 lag 1", NistSeries("NumAcc4.dat"), 1001, 1, -0.99950037517871537},
      {"NumAcc4 lag 2", NistSeries("NumAcc4.dat"), 1001, 2, 0.99949987492814307},
      {"NumAcc4 lag 3", NistSeries("NumAcc4.dat"), 1001, 3, -0.99949937468033456},
      {"NumAcc4 lag 100", NistSeries("NumAcc4.dat"), 1001, 100, 0.99944552254199359},
      // The golden reports' series (d <- read.delim(..., skip = 2, header = FALSE)).
      {"Drift lag 1", GoldenColumn(1), 60, 1, 0.80623804465110382},
      {"Drift lag 20", GoldenColumn(1), 60, 20, -0.12810195866824392},
      {"Drift lag 50", GoldenColumn(1), 60, 50, -0.1107097816711404},
      {"Cycle lag 2", GoldenColumn(2), 60, 2, -0.027481724752348589},
      {"Cycle lag 12", GoldenColumn(2), 60, 12, -0.83361819932560699},
      {"long lag 1", LongSeries(), 20000, 1, 0.057470319157343103},
      {"long lag 7", LongSeries(), 20000, 7, 0.053680899864982957},
      {"long lag 64", LongSeries(), 20000, 64, -0.073043093850239854},
      {"long lag 100", LongSeries(), 20000, 100, -0.045960755462420344},
      // y <- c(1:20, 1000 + 0.001 * (1:10)) and with 3, 1, 4, 1, 5, 9, 2, 6, 5, 3
      {"far part lag 1", FarTail({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 30, 1, 0.92616781599479714},
      {"far part lag 10", FarTail({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 30, 10, 0.86855727868854105},
      {"far part lag 20", FarTail({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 30, 20, 1},
      {"far noisy part lag 15", FarTail({3, 1, 4, 1, 5, 9, 2, 6, 5, 3}), 30, 15,
       0.81864989035884139},
      {"far noisy part lag 20", FarTail({3, 1, 4, 1, 5, 9, 2, 6, 5, 3}), 30, 20,
       0.33432539901689018},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.Series.size(), c.N) << c.Name;
    // Alone, and inside a range of lags (the sums of a range are shared).
    const std::vector<double> one = LagCorrelations(c.Series, c.Lag, c.Lag);
    ASSERT_EQ(one.size(), 1u) << c.Name;
    EXPECT_NEAR(one[0], c.R, 1e-12) << c.Name;
    const std::vector<double> range = LagCorrelations(c.Series, 1, c.Lag);
    ASSERT_EQ(range.size(), static_cast<std::size_t>(c.Lag)) << c.Name;
    EXPECT_NEAR(range.back(), c.R, 1e-12) << c.Name << " in 1.." << c.Lag;
  }
}

TEST_F(AutocorrelationTest, CoefficientsDoNotDependOnScaleOrOffset) {
  const std::vector<double> base = GoldenColumn(2);
  const std::vector<double> expected = LagCorrelations(base, 1, 50);
  for (double scale : {1e300, 7e306, -1e300, 1e-300, 3e-310}) {
    std::vector<double> x = base;
    for (double& v : x) v *= scale;
    const std::vector<double> r = LagCorrelations(x, 1, 50);
    ASSERT_EQ(r.size(), expected.size());
    for (std::size_t k = 0; k < r.size(); ++k) {
      // Subnormal values keep fewer digits.
      const double tolerance = std::fabs(scale) < 1e-300 ? 1e-9 : 1e-12;
      EXPECT_NEAR(r[k], expected[k], tolerance) << "scale " << scale << " lag " << k + 1;
    }
  }
  // Far from zero: 1e17 + 1024 k is exact in doubles; r is that of k.
  std::vector<double> ks = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7};
  std::vector<double> far = ks;
  for (double& v : far) v = 1e17 + 1024 * v;
  const std::vector<double> rk = LagCorrelations(ks, 1, 4), rf = LagCorrelations(far, 1, 4);
  for (std::size_t k = 0; k < rk.size(); ++k) EXPECT_NEAR(rf[k], rk[k], 1e-13) << k + 1;
}

TEST_F(AutocorrelationTest, PartsWithoutVariationGiveZero) {
  struct {
    const char* Name;
    std::vector<double> Series;
    int Low, High;
    std::vector<double> R;  // exact
  } cases[] = {
      {"constant series", std::vector<double>(15, 0.1), 1, 5, {0, 0, 0, 0, 0}},
      {"all zero", std::vector<double>(12, 0.0), 1, 2, {0, 0}},
      // 1e17 and 1e17 + 16 are different doubles: a series, not a constant. In units of
      // 16 the parts are e5 and e6 of ten: r = -25.6 / 230.4.
      {"one value differs",
       {1e17, 1e17, 1e17, 1e17, 1e17, 1e17 + 16, 1e17, 1e17, 1e17, 1e17, 1e17},
       1,
       1,
       {-1.0 / 9}},
  };
  for (const auto& c : cases) {
    const std::vector<double> r = LagCorrelations(c.Series, c.Low, c.High);
    ASSERT_EQ(r.size(), c.R.size()) << c.Name;
    for (std::size_t k = 0; k < r.size(); ++k) EXPECT_NEAR(r[k], c.R[k], 1e-15) << c.Name;
  }
  // The last ten values equal: lag 20 pairs them with the first ten (R: NA, "the standard
  // deviation is zero"), lag 19 does not.
  const std::vector<double> tail = FarTail(std::vector<double>(10, 5));
  const std::vector<double> r = LagCorrelations(tail, 19, 20);
  EXPECT_NE(r[0], 0);
  EXPECT_EQ(r[1], 0);
  // Lags beyond n - 2 have no two pairs.
  EXPECT_EQ(LagCorrelations(std::vector<double>{1, 2, 4}, 1, 2), (std::vector<double>{1, 0}));
}

TEST_F(AutocorrelationTest, LagLimitLeavesTenValues) {
  struct {
    long long N;
    int M;
  } cases[] = {{0, -10}, {10, 0}, {11, 1}, {50, 40}, {110, 100}, {200, 100}, {3000000000LL, 100}};
  for (const auto& c : cases) EXPECT_EQ(AutocorrelationLagLimit(c.N), c.M) << c.N;
}

// One scale for every table (-1 .. 1, 20 columns a unit, zero in column 21), so that
// r = -0.23 draws a short bar however small the others are; the bounds marked ":" where
// a bar does not reach them.
TEST_F(AutocorrelationTest, BarsOnAFixedScaleWithTheirBounds) {
  struct {
    const char* Name;
    double R, Bound;
    const char* Bar;
  } cases[] = {
      {"one", 1, 0.2, "                :   |--------------------"},
      {"minus one", -1, 0.2, "--------------------|   :"},
      {"small negative", -0.23, 0.2, "               -----|   :"},
      {"inside the bounds", 0.1, 0.2, "                :   |-- :"},
      {"past the bound", 0.5, 0.2, "                :   |----------"},
      {"zero", 0, 0.2, "                :   |   :"},
      {"no bound", 0.25, 0, "                    |-----"},
      {"bound beyond the scale", 0.25, 1.5, "                    |-----"},
      {"not a number", std::nan(""), 0.2, "                :   |   :"},
  };
  for (const auto& c : cases) EXPECT_EQ(AutocorrelationBar(c.R, c.Bound), c.Bar) << c.Name;
  // R: qnorm(0.975) / sqrt(100)
  EXPECT_NEAR(AutocorrelationBound(100), 0.1959963984540054, 1e-15);
  EXPECT_EQ(AutocorrelationBound(0), 0);
}

TEST_F(AutocorrelationTest, ReportListsEveryLagWithItsBar) {
  TAutocorrInputs in;
  in.MeasureLabel = "Cycle";
  in.LagLow = 3;
  in.LagHigh = 5;
  in.Decimals = 3;
  TAutocorrResult res;
  res.R = {-0.5, 0.25, 0.5};
  res.RMin = -0.5;
  res.RMax = 0.5;
  res.n = 400;
  TReport report;
  {
    TReportScope scope(report);
    WriteAutocorrelationReport(in, res);
  }
  EXPECT_EQ(ReportPlainText(report),
            "Autocorrelation\n"
            "\n"
            "Measure: Cycle    Min Correlation: -0.500    Max Correlation: 0.500\n"
            "Bounds (:): -0.098 and 0.098 (1.96/sqrt(n), n = 400);  bars from -1 to 1\n"
            "\n"
            "     Lag Correlation\n"
            "     --- -----------\n"
            "       3      -0.500              ----------| :\n"
            "       4       0.250                      : |-----\n"
            "       5       0.500                      : |----------\n");
}

}  // namespace
}  // namespace sorvel
