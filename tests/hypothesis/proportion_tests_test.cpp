#include "hypothesis/proportion_tests.h"

#include <gtest/gtest.h>

#include "hypothesis/typed_run.h"

namespace sorvel {
namespace {

TTypedRun Proportion(TOptions o) { return RunTyped(ProportionAnalysis(), o); }

TEST(ProportionReport, OneSampleExact) {
  // binom.test(6, 20, 0.5): p 0.1153, interval 0.1189 to 0.5428.
  const TTypedRun run =
      Proportion({{"sample", "one-sample"}, {"p1", "0.3"}, {"n1", "20"}, {"p2", "0.5"}});
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  EXPECT_EQ(run.Report,
            "One-Sample Proportion Test\n"
            "\n"
            "   p = 0.3000            Po = 0.5000\n"
            "  np = 6.0              nPo = 10.0000\n"
            "   n = 20\n"
            "\n"
            "  95.00% Exact CI for \xCF\x80: 0.1189 to 0.5428\n"
            "\n"
            "Exact Test for: \xCF\x80 = 0.5000\n"
            "   Exact Binomial p-value(two-tailed) = 0.115\n");
}

TEST(ProportionReport, TwoSampleCountsApproximate) {
  // 10 of 50 and 20 of 50: pooled 0.3, z = (-0.2 + 0.02)/sqrt(0.3 * 0.7 * 0.04) = -1.964,
  // 2 * pnorm(-1.964) = 0.0495; binom.test(10, 50), binom.test(20, 50) intervals.
  const TTypedRun run = Proportion({{"p1", "10"},
                                    {"n1", "50"},
                                    {"p2", "20"},
                                    {"n2", "50"},
                                    {"enter-count", "1"},
                                    {"no-exact-test", "1"}});
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  EXPECT_EQ(run.Report,
            "Two-Sample Proportion Test\n"
            "\n"
            "   p1 = 0.2000            p2 = 0.4000\n"
            "  np1 = 10.0             np2 = 20.0\n"
            "   n1 = 50                n2 = 50\n"
            "\n"
            "  95.00% Exact CI for \xCF\x80"
            "1: 0.1003 to 0.3372\n"
            "                      \xCF\x80"
            "2: 0.2641 to 0.5482\n"
            "\n"
            "   p1 - p2 = -0.2000\n"
            // prop.test(c(10, 20), c(50, 50))$conf.int: -0.39530451 -0.00469549
            "  95.00% CI for \xCF\x80"
            "1 - \xCF\x80"
            "2: -0.3953 to -0.0047  (normal, continuity-corrected)\n"
            "\n"
            "Approximate Test for: \xCF\x80"
            "1 = \xCF\x80"
            "2\n"
            "   z-value = -1.96  p-value(two-tailed) = 0.050*\n");
}

// The interval of p1 - p2 as R 4.2's prop.test(c(x1, x2), c(n1, n2), conf.level)$conf.int:
// the continuity correction shrinks to |p1 - p2| when that is smaller, and the ends stop
// at -1 and 1.
TEST(ProportionAccuracy, DifferenceIntervalAsPropTest) {
  struct {
    double X1, N1, X2, N2, Conf, Lower, Upper;
  } const cases[] = {
      {15, 50, 25, 50, 0.95, -0.40799314123229585, 0.00799314123229583},
      {3, 120, 40, 110, 0.90, -0.426349529591178, -0.250923197681549},
      {30, 100, 31, 100, 0.95, -0.147608557475282, 0.127608557475282},
      {0, 10, 1, 200, 0.95, -0.01977528967165507, 0.00977528967165507},  // correction cut
      {2, 2, 0, 2, 0.95, 0.5, 1},                                        // the upper end stops at 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X1);
    const TProportionDifference d =
        ProportionDifferenceInterval(c.X1, c.N1, c.X2, c.N2, 1 - c.Conf);
    EXPECT_NEAR(d.Estimate, c.X1 / c.N1 - c.X2 / c.N2, 1e-15);
    EXPECT_NEAR(d.Lower, c.Lower, 1e-12);
    EXPECT_NEAR(d.Upper, c.Upper, 1e-12);
  }
}

// The p-values of the tests, one-sided included, against R 4.2.2.
TEST(ProportionAccuracy, TestsAsR) {
  struct {
    const char* Name;
    TProportionInputs In;
    double P, Tolerance;
  } const cases[] = {
      // binom.test(6, 20, 0.5, alternative = "less" / "greater")$p.value
      {"binomLess", {false, 1, 0.3, 0.5, 20, 0, false, true}, 0.0576591491699219, 1e-9},
      {"binomGreater", {false, 2, 0.3, 0.5, 20, 0, false, true}, 0.979305267333984, 1e-9},
      // fisher.test(matrix(c(10, 20, 40, 30), 2)) and alternative = "less"
      {"fisherTwo", {true, 0, 10, 20, 50, 50, true, true}, 0.0485816316129411, 1e-9},
      {"fisherLess", {true, 1, 10, 20, 50, 50, true, true}, 0.0242908158064706, 1e-9},
      // fisher.test(matrix(5, 2, 2)): 1, not the sum of both sides' 1.344
      {"fisherEqual", {true, 0, 5, 5, 10, 10, true, true}, 1, 1e-12},
      // every unit a success in both samples: no other table, fisher.test gives 1
      {"fisherAllSuccesses", {true, 2, 1, 1, 8, 9, false, true}, 1, 0},
      // Po = 1 leaves no spread: any other share is impossible under it, p 0 as the exact test
      {"zNoSpread", {false, 0, 0.5, 1, 20, 0, false, false}, 0, 0},
      {"exactNoSpread", {false, 0, 0.5, 1, 20, 0, false, true}, 0, 0},
      // 0.3 of 20 against 0.5 approximate, index 1: pnorm((0.3 - 0.5 + 0.025)/sqrt(0.0125))
      {"zLower", {false, 1, 0.3, 0.5, 20, 0, false, false}, 0.0587624340483196, 1e-12},
      // A difference within the continuity correction is none: prop.test caps the correction.
      // prop.test(c(0, 10), c(5, 1e5))$p.value: 1 (it was z 22.34, p 0.000)
      {"zWithinCorrectionTwo", {true, 0, 0, 10, 5, 100000, true, false}, 0.999999999999983, 1e-9},
      // prop.test(c(0, 10), c(5, 1e5), alternative = "less")$p.value: 0.5
      {"zWithinCorrectionLess", {true, 1, 0, 10, 5, 100000, true, false}, 0.5, 1e-9},
      // prop.test(0, 2, p = 1e-4)$p.value: 1 (it was z 35.34)
      {"zWithinCorrectionOne", {false, 0, 0, 0.0001, 2, 0, false, false}, 1, 1e-12},
      // prop.test(1, 20, p = 0.06)$p.value 1; alternative = "less" 0.5
      {"zWithinCorrectionOneTwo", {false, 0, 0.05, 0.06, 20, 0, false, false}, 1, 1e-12},
      {"zWithinCorrectionOneLess", {false, 1, 0.05, 0.06, 20, 0, false, false}, 0.5, 1e-12},
      // Past the correction the formula stands: prop.test(c(10, 20), c(50, 50))$p.value
      {"zBeyondCorrection", {true, 0, 10, 20, 50, 50, true, false}, 0.0495346134356268, 1e-12},
  };
  for (const auto& c : cases) {
    const TProportionResult r = ComputeProportion(c.In);
    ASSERT_TRUE(r.Error.empty()) << c.Name << ": " << r.Error;
    EXPECT_NEAR(r.P, c.P, c.Tolerance) << c.Name;
  }
}

// binom.test(x, n)$conf.int, R 4.2.2.
TEST(ProportionAccuracy, IntervalsAsBinomTest) {
  struct {
    double X, N, Lower, Upper;
  } const cases[] = {
      {6, 20, 0.118931590405728, 0.542789182276289},
      {0, 20, 0, 0.168433470983085},
      {20, 20, 0.831566529016915, 1},
      {20, 50, 0.264078395094537, 0.548205971520820},
  };
  for (const auto& c : cases) {
    double lo = 0, hi = 0;
    ProportionInterval(c.X / c.N, c.N, 0.05, lo, hi);
    EXPECT_NEAR(lo, c.Lower, 1e-9) << c.X;
    EXPECT_NEAR(hi, c.Upper, 1e-9) << c.X;
  }
}

TEST(ProportionRefusal, MessagesAndTheSizeWarning) {
  struct {
    TOptions In;
    const char* Message;
  } const cases[] = {
      {{{"p1", "11"}, {"n1", "10"}, {"n2", "10"}, {"enter-count", "1"}},
       "np1 and np2 must be Less then their sample sizes"},
      {{{"p2", "0.5"}, {"n1", "10"}, {"n2", "1"}}, "n1 and n2 must be greater than 1"},
      {{}, "n1 and n2 must be greater than 1"},
      // One sample without a trial: the proportion and both tests are undefined.
      {{{"sample", "one-sample"}, {"p2", "0.5"}}, "n1 must be greater than 0"},
      {{{"sample", "one-sample"}, {"p2", "1.5"}, {"n1", "10"}},
       "np1 and np2 must be Less then their sample sizes"},
      {{{"decimals", "0"}}, "Decimals must be from 1 to 9!"},
  };
  for (const auto& c : cases) {
    const TTypedRun run = Proportion(c.In);
    EXPECT_EQ(run.Outcome.Status, TOutcome::TStatus::Refused);
    EXPECT_EQ(run.Outcome.Error, c.Message);
  }
  const TTypedRun big =
      Proportion({{"p1", "0.5"}, {"p2", "0.5001"}, {"n1", "6000000"}, {"n2", "6000000"}});
  ASSERT_EQ(big.Outcome.Status, TOutcome::TStatus::Ok);
  EXPECT_EQ(big.Warning, "Total Samplesize > 10,000,000, Using Approximate Test.");
  EXPECT_NE(big.Report.find("Approximate Test for"), std::string::npos) << big.Report;
}

TEST(ProportionReport, NoTestWithoutPo) {
  const TTypedRun run = Proportion({{"sample", "one-sample"}, {"p1", "0.3"}, {"n1", "20"}});
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok);
  EXPECT_EQ(run.Report.find("Test for"), std::string::npos) << run.Report;
  EXPECT_NE(run.Report.find("   p = 0.3000\n"), std::string::npos) << run.Report;
}

}  // namespace
}  // namespace sorvel
