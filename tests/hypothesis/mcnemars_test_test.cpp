#include "hypothesis/mcnemars_test.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hypothesis/typed_run.h"

namespace sorvel {
namespace {

TTypedRun McNemar(TOptions o) { return RunTyped(McNemarAnalysis(), o); }

TEST(McNemarReport, ExactWithKappa) {
  // binom.test(10, 12)$p.value = 0.0386; kappa 0.7 as vcd::Kappa(matrix(c(40, 5, 10, 45), 2)).
  const TTypedRun run =
      McNemar({{"a", "40000"}, {"b", "10000"}, {"c", "5000"}, {"d", "45000"}, {"kappa", "1"}});
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  EXPECT_EQ(run.Report,
            "McNemar's Test of Change\n"
            "\n"
            "   P1P2 = 40,000            P1F2 = 10000\n"
            "   F1P2 = 5000              F1F2 = 45000\n"
            "\n"
            "Exact Test for: P1F2 = F1P2\n"
            "   Exact Binomial p-value(two-tailed) = 0.000*\n"
            "\n"
            "Agreement\n"
            "  Proportion Agreement        = 0.850\n"
            "  Proportion Chance Agreement = 0.500\n"
            "     Kappa (Max) = 0.900\n"
            "           Kappa = 0.700\n");
}

TEST(McNemarReport, Approximate) {
  // m = 2/12: z = (0.1667 + 0.5/12 - 0.5)/sqrt(0.25/12) = -2.02, 2 * pnorm(-2.02) = 0.043.
  const TTypedRun run = McNemar({{"b", "10"}, {"c", "2"}, {"no-exact-test", "1"}});
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  EXPECT_EQ(run.Report,
            "McNemar's Test of Change\n"
            "\n"
            "   P1F2 = 10                F1P2 = 2\n"
            "\n"
            "Approximate Test for: P1F2 = F1P2\n"
            "   z-value = -2.02  p-value(two-tailed) = 0.043*\n");
}

// The p-values against R 4.2.2: binom.test(c, b + c, 0.5, alternative) for the exact test
// (index 1 "P1F2 >= F1P2" is R's "greater" for c, index 2 its "less"); the normal tail of
// the corrected z for the approximate one, on the same side as the exact test.
TEST(McNemarAccuracy, TestsAsBinomTest) {
  struct {
    int B, C, Hyp;
    bool Exact;
    double P;
  } const cases[] = {
      {10, 2, 0, true, 0.03857421875},   // binom.test(2, 12)
      {10, 2, 1, true, 0.996826171875},  // binom.test(2, 12, alternative = "greater")
      {10, 2, 2, true, 0.019287109375},  // binom.test(2, 12, alternative = "less")
      {0, 3, 2, true, 1},                // binom.test(3, 3, alternative = "less")
      {0, 0, 2, true, 1},                // nothing changed
      {5, 5, 0, true, 1},
      {10, 2, 0, false, 0.043308142810792},  // 2 * pnorm((2/12 + 0.5/12 - 0.5)/sqrt(0.25/12))
      // pnorm((2/12 - 0.5/12 - 0.5)/sqrt(0.25/12), lower.tail = FALSE): the data agree with
      // "P1F2 >= F1P2", so the p-value is large, as the exact test's 0.9968.
      {10, 2, 1, false, 0.995312615770283},
      {10, 2, 2, false, 0.0216540714053960},  // pnorm((2/12 + 0.5/12 - 0.5)/sqrt(0.25/12))
      {4, 4, 1, false, 0.5},                  // z = 0
  };
  for (const auto& c : cases) {
    TMcNemarInputs in;
    in.B = c.B;
    in.C = c.C;
    in.Hyp = c.Hyp;
    in.Exact = c.Exact;
    EXPECT_NEAR(ComputeMcNemar(in).P, c.P, 1e-9) << c.B << " " << c.C << " " << c.Hyp;
  }
}

// Kappa as vcd::Kappa (unweighted) and its maximum from the margins; undefined where the
// chance agreement is 1 or the table is empty (vcd::Kappa gives NaN there too).
TEST(McNemarAccuracy, KappaAndItsMaximum) {
  TMcNemarInputs in;
  in.A = 40;
  in.B = 10;
  in.C = 5;
  in.D = 45;
  TMcNemarResult r = ComputeMcNemar(in);
  EXPECT_NEAR(r.Kappa, 0.7, 1e-14);
  EXPECT_NEAR(r.KappaMax, 0.9, 1e-14);
  // vcd::Kappa(matrix(c(12, 3, 7, 8), 2))$Unweighted = 1/3
  in = {};
  in.A = 12;
  in.B = 7;
  in.C = 3;
  in.D = 8;
  EXPECT_NEAR(ComputeMcNemar(in).Kappa, 0.333333333333333, 1e-12);

  in = {};
  in.A = 20;
  in.Kappa = true;
  r = ComputeMcNemar(in);
  EXPECT_TRUE(std::isnan(r.Kappa));
  EXPECT_TRUE(std::isnan(r.KappaMax));
  EXPECT_DOUBLE_EQ(r.Po, 1);

  const TTypedRun empty = McNemar({{"kappa", "1"}});
  ASSERT_EQ(empty.Outcome.Status, TOutcome::TStatus::Ok);
  EXPECT_NE(empty.Report.find("  Proportion Agreement        = Undefined\n"
                              "  Proportion Chance Agreement = Undefined\n"
                              "     Kappa (Max) = Undefined\n"
                              "           Kappa = Undefined\n"),
            std::string::npos)
      << empty.Report;
  const TTypedRun one = McNemar({{"a", "20"}, {"kappa", "1"}});
  EXPECT_NE(one.Report.find("Agreement        = 1.000\n"
                            "  Proportion Chance Agreement = 1.000\n"
                            "     Kappa (Max) = Undefined\n"
                            "           Kappa = Undefined\n"),
            std::string::npos)
      << one.Report;
}

}  // namespace
}  // namespace sorvel
