/*
 * Checks the critical mean difference (CMD) for the Tukey, Bonferroni, Scheffé and t-test methods
 * against scipy and R values, and Tukey's studentized-range points on their own. It also checks
 * that Tukey with two groups reduces to the t-test. Options go in as text pairs through RunTyped,
 * so the tests also cover the order of refusal messages and the report layout. LeadingNumber,
 * which reads a number from the front of a text, is checked last.
 */
#include "hypothesis/critical_mean_difference.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hypothesis/typed_run.h"

namespace sorvel {
namespace {

// Goes through option parsing and checks, returning the outcome status, the first error and the
// report text.
TTypedRun Cmd(TOptions o) { return RunTyped(CriticalMeanDifferenceAnalysis(), o); }

// Fills the inputs directly, so the computation is reached without the option checks that Cmd
// applies.
TCmdInputs Inputs(TCmdMethod method, double alpha, int groups, double mse, int df, int n1, int n2) {
  TCmdInputs in;
  in.Method = method;
  in.Alpha = alpha;
  in.Groups = groups;
  in.Mse = mse;
  in.Df = df;
  in.N1 = n1;
  in.N2 = n2;
  return in;
}

// Groups counts groups for Tukey and Scheffé and tests for Bonferroni; the t-test ignores it,
// hence 0 there. For 3 tests, each test's alpha is 1 - 0.95^(1/3) ≈ 0.01695, split over two tails.
struct TCmdCase {
  TCmdMethod Method;
  double Alpha;
  int Groups, Df;
  double Expected;  // CMD for MSE 2.5, n1 5, n2 7
  const char* Source;
};

// clang-format off
const TCmdCase CmdCases[] = {
  {TCmdMethod::Tukey, 0.05, 4, 20, 2.591311409412646,
   "scipy studentized_range.isf(0.05, 4, 20) * sqrt(2.5 * (1/5 + 1/7) / 2)"},
  {TCmdMethod::Bonferroni, 0.05, 3, 20, 2.41151500065,
   "qt(1 - (1 - 0.95^(1/3))/2, 20) * sqrt(2.5 * (1/5 + 1/7))"},
  {TCmdMethod::Bonferroni, 0.05, 1000000000, 30, 9.21282073579,
   "qt(-expm1(log1p(-0.05)/1e9)/2, 30, lower.tail = FALSE) * sqrt(2.5 * (1/5 + 1/7))"},
  {TCmdMethod::Bonferroni, 0.05, 1, 20, 1.93122688687,
   "qt(0.975, 20) * sqrt(2.5 * (1/5 + 1/7)): one test is the t-test"},
  {TCmdMethod::Scheffe, 0.05, 4, 20, 2.82263913534,
   "sqrt(3 * qf(0.95, 3, 20) * 2.5 * (1/5 + 1/7))"},
  {TCmdMethod::Scheffe, 0.05, 2, 20, 1.93122688687,
   "sqrt(qf(0.95, 1, 20) * 2.5 * (1/5 + 1/7))"},
  {TCmdMethod::TTest, 0.05, 0, 20, 1.93122688687,
   "qt(0.975, 20) * sqrt(2.5 * (1/5 + 1/7))"},
};
// clang-format on

TEST(CriticalMeanDifference, MethodsAgainstReferences) {
  // The tolerance is relative, 1e-8 of the expected CMD, so large and small values are held to the
  // same digits.
  for (const TCmdCase& c : CmdCases) {
    const TCmdResult res =
        ComputeCriticalMeanDifference(Inputs(c.Method, c.Alpha, c.Groups, 2.5, c.Df, 5, 7));
    ASSERT_TRUE(res.Error.empty()) << c.Source;
    EXPECT_NEAR(res.Cmd, c.Expected, 1e-8 * c.Expected) << c.Source;
  }
}

// With two groups, q equals sqrt(2) times the two-sided t quantile, which gives the last three
// rows their R references.
TEST(CriticalMeanDifference, TukeyRangePoints) {
  // The studentized range's upper alpha points (fault: AS 190 was up to 0.4 % off here).
  struct TRow {
    double Alpha;
    int Groups, Df;
    double Q;
    const char* Source;
  };
  // clang-format off
  const TRow rows[] = {
    {0.001, 5, 2, 78.43383916948414, "scipy studentized_range.isf(0.001, 5, 2)"},
    {0.05, 4, 121, 3.6841591497939605, "scipy studentized_range.isf(0.05, 4, 121)"},
    {0.05, 3, 10, 3.876776750013158, "scipy studentized_range.isf(0.05, 3, 10)"},
    {0.01, 10, 30, 5.756254907238702, "scipy studentized_range.isf(0.01, 10, 30)"},
    {1e-6, 20, 50, 9.924022606276877, "scipy studentized_range.isf(1e-6, 20, 50)"},
    {0.1, 100, 1000, 5.830549738554839, "scipy studentized_range.isf(0.1, 100, 1000)"},
    {0.05, 6, 1, 40.40755863344516, "scipy studentized_range.isf(0.05, 6, 1)"},
    {0.01, 2, 2, 14.0358478592, "sqrt(2) * qt(0.995, 2)"},
    {0.001, 2, 2, 44.6878115402, "sqrt(2) * qt(0.9995, 2)"},
    {1e-6, 2, 1, 900316.31623, "sqrt(2) * qt(1 - 1e-6/2, 1)"},
  };
  // clang-format on
  for (const TRow& r : rows) {
    // MSE 1 and n1 = n2 = 1 make the factor sqrt(1 · (1/1 + 1/1) / 2) = 1, so the CMD must equal
    // the quantile itself.
    const TCmdResult res =
        ComputeCriticalMeanDifference(Inputs(TCmdMethod::Tukey, r.Alpha, r.Groups, 1, r.Df, 1, 1));
    ASSERT_TRUE(res.Error.empty()) << r.Source;
    EXPECT_NEAR(res.Quantile, r.Q, 1e-6 * r.Q) << r.Source;
    EXPECT_NEAR(res.Cmd, res.Quantile, 1e-12 * r.Q) << r.Source;  // MSE h / 2 = 1
  }
}

// Tukey's CMD is q · sqrt(MSE · h / 2) = sqrt(2) · t · sqrt(MSE · h) / sqrt(2), which is the
// t-test's t · sqrt(MSE · h). The loop holds this from df 1 to 5000 and alpha down to 1e-4.
TEST(CriticalMeanDifference, TukeyOfTwoGroupsIsTheTTest) {
  for (double alpha : {0.2, 0.05, 0.01, 1e-4})
    for (int df : {1, 2, 7, 60, 5000}) {
      const TCmdResult tukey =
          ComputeCriticalMeanDifference(Inputs(TCmdMethod::Tukey, alpha, 2, 3, df, 4, 9));
      const TCmdResult t =
          ComputeCriticalMeanDifference(Inputs(TCmdMethod::TTest, alpha, 0, 3, df, 4, 9));
      EXPECT_NEAR(tukey.Cmd, t.Cmd, 1e-9 * t.Cmd) << alpha << " " << df;
    }
}

// Options left out take their defaults. With no groups, Bonferroni is refused as having no test,
// and Scheffé as having too few groups.
TEST(CriticalMeanDifference, MessagesInOrder) {
  // Each row fails its own check and every later one; the first is the one shown.
  struct TRow {
    TOptions Options;
    const char* Message;
  };
  const TRow rows[] = {
      {{{"alpha", "1"}, {"method", "bonferroni"}}, AlphaBelowOneMessage},
      {{{"alpha", "0"}, {"method", "bonferroni"}}, AlphaAboveZeroMessage},
      {{{"alpha", "x"}, {"method", "tukey"}}, AlphaAboveZeroMessage},
      {{{"method", "bonferroni"}}, OneTestMessage},
      {{{"method", "tukey"}, {"groups", "1"}}, MoreGroupsMessage},
      {{{"method", "scheffe"}}, MoreGroupsMessage},
      {{{"method", "t-test"}}, MsePositiveMessage},
      {{{"method", "tukey"}, {"groups", "3"}, {"mse", "-2"}}, MsePositiveMessage},
      {{{"method", "tukey"}, {"groups", "3"}, {"mse", "2"}, {"n1", "4"}}, NPositiveMessage},
      {{{"method", "t-test"}, {"mse", "2"}, {"n1", "4"}, {"n2", "4"}}, DfMsePositiveMessage},
      {{{"method", "t-test"}, {"mse", "2"}, {"n1", "4"}, {"n2", "4"}, {"df-mse", "-3"}},
       DfMsePositiveMessage},
  };
  for (const TRow& r : rows) {
    const TTypedRun run = Cmd(r.Options);
    // A refusal yields no result, only the status and the first failing message.
    EXPECT_EQ(run.Outcome.Status, TOutcome::TStatus::Refused) << r.Message;
    EXPECT_EQ(run.Outcome.Error, r.Message);
  }
}

TEST(CriticalMeanDifference, ReportQuotesTheTexts) {
  // Alpha is echoed exactly as typed (".05abc") but computed as 0.05. MSE prints with a thousands
  // separator, and CMD prints with the three decimals asked for.
  const TTypedRun run = Cmd({{"method", "bonferroni"},
                             {"alpha", ".05abc"},
                             {"groups", "3"},
                             {"mse", "12500.5"},
                             {"df-mse", "20"},
                             {"n1", "5"},
                             {"n2", "7"},
                             {"decimals", "3"}});
  ASSERT_EQ(run.Outcome.Status, TOutcome::TStatus::Ok) << run.Outcome.Error;
  // qt(1 - (1 - 0.95^(1/3))/2, 20) * sqrt(12500.5 * (1/5 + 1/7)) = 170.523
  EXPECT_EQ(run.Report,
            "Critical Mean Difference - Bonferroni\n"
            "\n"
            "    \xCE\xB1 = .05abc         Tests = 3\n"
            "  MSE = 12,500.5     df(MSE) = 20\n"
            "   n1 = 5                 n2 = 7\n"
            "\n"
            "            CMD = 170.523\n");
}

// Only the leading numeric part counts. In "1e" the exponent has no digits, so it reads 1.
// "1e-999" underflows to 0, and text with no number gives 0.
TEST(CriticalMeanDifference, LeadingNumberOfAlpha) {
  EXPECT_DOUBLE_EQ(LeadingNumber("0.05"), 0.05);
  EXPECT_DOUBLE_EQ(LeadingNumber(".05abc"), 0.05);
  EXPECT_DOUBLE_EQ(LeadingNumber("5e-2x"), 0.05);
  EXPECT_DOUBLE_EQ(LeadingNumber("1e"), 1);
  EXPECT_DOUBLE_EQ(LeadingNumber("-0.1"), -0.1);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
  EXPECT_EQ(LeadingNumber("1e-999"), 0);
  EXPECT_GT(LeadingNumber("1e999"), 1);
}

}  // namespace
}  // namespace sorvel
