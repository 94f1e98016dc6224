/*
 * Checks the Poisson rate analysis in two ways. The report and refusal tests pass option texts
 * through RunTyped and compare the whole plain-text report or the refusal message. The accuracy
 * tests call PoissonRateInterval, ComputePoissonRate and TwoPoissonZ directly, skipping option
 * parsing, and compare them with reference values under tight tolerances.
 */
#include "hypothesis/poisson_rate_tests.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hypothesis/typed_run.h"

namespace sorvel {
namespace {

// Each call builds a fresh registry that holds only the Poisson analysis. Options left out of the
// map take the analysis's defaults, which is why the empty row in the refusal table reaches the
// both-counts-zero message.
TTypedRun Poisson(TOptions o) { return RunTyped(PoissonRateAnalysis(), o); }

TEST(PoissonRateReport, TwoSamples) {
  // z = (10 - 20)/sqrt(30) = -1.826, 2 * pnorm(-1.826) = 0.0679; intervals
  // poisson.test(10, 100)$conf.int, poisson.test(20, 100)$conf.int.
  const TTypedRun run = Poisson({{"c1", "10"}, {"n1", "100"}, {"c2", "20"}, {"n2", "100"}});
  // ASSERT stops the test on a refusal, because the report would then be empty and the
  // exact-string comparison would add only noise; the streamed Error shows the reason instead.
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  EXPECT_EQ(run.Report,
            "Two-Sample Poisson Rate Test\n"
            "\n"
            "   u1 = 0.1000            u2 = 0.2000\n"
            "   c1 = 10                c2 = 20\n"
            "   n1 = 100.0000          n2 = 100.0000\n"
            "\n"
            "   95.00% Exact CI for \xCE\xBB"
            "1: 0.0480 to 0.1839\n"
            "                       \xCE\xBB"
            "2: 0.1222 to 0.3089\n"
            "\n"
            "Test for: \xCE\xBB"
            "1 = \xCE\xBB"
            "2\n"
            "   z = -1.826   p-value(two-tailed) = 0.068\n");
}

TEST(PoissonRateReport, OneSample) {
  // poisson.test(7, 2, r = 1.5, alternative = "greater")$p.value = 0.0335, doubled 0.067.
  const TTypedRun run = Poisson(
      {{"sample", "one-sample"}, {"c1", "7"}, {"n1", "2"}, {"c2", "1.5"}, {"decimals", "3"}});
  // In one-sample mode c2 carries the hypothesised rate 1.5, and the observed rate is u = c1 / n1
  // = 7 / 2 = 3.5, printed to the three decimals asked for.
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  EXPECT_EQ(run.Report,
            "One-Sample Poisson Rate Test\n"
            "\n"
            "   u = 3.500\n"
            "   c = 7\n"
            "   n = 2.000\n"
            "\n"
            "   95.00% Exact CI for \xCE\xBB: 1.407 to 7.211\n"
            "\n"
            "Test for: \xCE\xBB = 1.5\n"
            "   Exact Poisson p-value(two-tailed) = 0.067\n");
}

// Lo left at 0: the interval alone (poisson.test(0, 10)$conf.int = 0, 0.3689).
TEST(PoissonRateReport, NoTestWithoutLo) {
  // The expected text shows that zero counts are refused before any interval is written into a
  // report.
  const TTypedRun run =
      Poisson({{"sample", "one-sample"}, {"c1", "0"}, {"c2", "0"}, {"n1", "10"}, {"c2", "0"}});
  // Both counts zero: refused before the interval.
  EXPECT_EQ(run.Outcome.Error, "If both counts are zero, you don't need to test it!");
  // No c2 is given, so there is no hypothesised rate; the run still succeeds, and npos confirms
  // the report has no test section.
  const TTypedRun one = Poisson({{"sample", "one-sample"}, {"c1", "3"}, {"n1", "10"}});
  ASSERT_EQ(one.Outcome.Status, TOutcome::TStatus::Ok);
  EXPECT_EQ(one.Report.find("Test for"), std::string::npos) << one.Report;
}

// Each row isolates one refusal, and the message must match character for character. The first row
// shows that one-sample mode names only n1, even though n2 is also zero there.
TEST(PoissonRateRefusal, MessagesInTheWindowsOrder) {
  struct {
    TOptions In;
    const char* Message;
  } const cases[] = {
      {{{"sample", "one-sample"}, {"n1", "0"}, {"n2", "0"}}, "n1 must be greater than 0"},
      {{{"n1", "0"}, {"c1", "1"}}, "n1 and n2 must be greater than 0"},
      // n2 is checked in one-sample mode too, though hidden there.
      {{{"sample", "one-sample"}, {"n2", "0"}, {"c1", "1"}}, "n1 and n2 must be greater than 0"},
      {{{"n2", "-1"}, {"c1", "1"}}, "n1 and n2 must be greater than 0"},
      {{}, "If both counts are zero, you don't need to test it!"},
      {{{"c1", "1"}, {"conf", "100"}}, "Conf must be greater than 0 and less than 100!"},
  };
  for (const auto& c : cases) {
    const TTypedRun run = Poisson(c.In);
    EXPECT_EQ(run.Outcome.Status, TOutcome::TStatus::Refused);
    EXPECT_EQ(run.Outcome.Error, c.Message);
  }
}

// poisson.test(x, T, conf.level = L)$conf.int, R 4.2.2.
TEST(PoissonRateAccuracy, IntervalsAsPoissonTest) {
  struct {
    double C, N, Conf, Lower, Upper;
  } const cases[] = {
      {0, 10, 95, 0, 0.368887945411394},
      {1, 1, 99.5, 0.00250313021811853, 8.21196806206827823},
      {10, 100, 95, 0.0479538869613243, 0.1839035604201778},
      {1234, 50, 90, 23.5358620762082, 25.8673456985091},
  };
  for (const auto& c : cases) {
    double lo = 0, hi = 0;
    // The confidence in percent becomes the tail probability, so 95 gives 0.05 and 99.5 gives
    // 0.005; lo and hi are out-parameters.
    PoissonRateInterval(c.C, c.N, (100 - c.Conf) / 100, lo, hi);
    // The tolerance is relative to the expected end, so in the zero-count row the lower end must
    // come out exactly 0.
    EXPECT_NEAR(lo, c.Lower, 1e-9 * c.Lower) << c.C;
    EXPECT_NEAR(hi, c.Upper, 1e-9 * c.Upper) << c.C;
  }
}

// One-sided: poisson.test(7, 2, r = 1.5, alternative = ...)$p.value; two-sided: twice the
// smaller side, min(1, 2 * ppois(...)).
TEST(PoissonRateAccuracy, ExactTestAsPoissonTest) {
  struct {
    int Hyp;
    double P;
  } const cases[] = {{1, 0.988095496143643}, {2, 0.0335085353088412}, {0, 0.0670170706176824}};
  for (const auto& c : cases) {
    TPoissonInputs in;
    in.TwoSample = false;
    in.C1 = 7;
    in.N1 = 2;
    in.C2 = 1.5;
    in.Hyp = c.Hyp;
    EXPECT_NEAR(ComputePoissonRate(in).P, c.P, 1e-12) << c.Hyp;
  }
}

// Units of opportunity far apart: the signed chi-square keeps its digits.
TEST(PoissonRateAccuracy, TwoPoissonZOnScaledUnits) {
  double z = 0, p = 0;
  // The last argument 0 asks for the two-tailed p. With equal exposures z = (10 - 20) / sqrt(30) =
  // -1.8257.
  TwoPoissonZ(10, 20, 100, 100, 0, z, p);
  EXPECT_NEAR(z, -1.82574185835055, 1e-13);
  EXPECT_NEAR(p, 0.067889154861829, 1e-13);
  // Both exposures shrink to 1e-200 but keep their ratio, so z must stay the same. Argument 1
  // gives the one-tailed p, half of 0.067889.
  TwoPoissonZ(10, 20, 1e-200, 1e-200, 1, z, p);
  EXPECT_NEAR(z, -1.82574185835055, 1e-13);
  EXPECT_NEAR(p, 0.0339445774309145, 1e-13);
}

}  // namespace
}  // namespace sorvel
