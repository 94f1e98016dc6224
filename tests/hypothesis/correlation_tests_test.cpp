#include "hypothesis/correlation_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/rules.h"
#include "support/load_text.h"

namespace sorvel {
namespace {

TCorrInputs Typed(TCorrTest test, double r12, double r34, double r13, double rho, double n1,
                  double n2, int hyp = 0) {
  TCorrInputs in;
  in.Test = test;
  in.R12 = r12;
  in.R34 = r34;
  in.R13 = r13;
  in.Rho = rho;
  in.N1 = n1;
  in.N2 = n2;
  in.Hypothesis = hyp;
  return in;
}

void ExpectNear(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(CorrelationTests, StatisticsAgainstR) {
  struct TCase {
    const char* what;
    TCorrInputs in;
    bool isT;
    double statistic, df, p;
  };
  // clang-format off
  const TCase cases[] = {
      // R: t <- 0.5 * sqrt(26 / 0.75); 2 * pt(-t, 26)
      {"t of r = 0.5, n 28", Typed(TCorrTest::OneSample, 0.5, 0, 0, 0, 28, 0), true,
       2.9439202887759488, 26, 0.0067408961377353254},
      // R: z <- (atanh(0.6) - atanh(0.3)) * sqrt(37); pnorm(z, lower.tail = FALSE)
      {"Fisher z against 0.3, upper", Typed(TCorrTest::OneSample, 0.6, 0, 0, 0.3, 40, 0, 2), false,
       2.3335154470524659, 0, 0.0098105542773853794},
      // R: the same z, pnorm(z) for the lower-tail alternative
      {"Fisher z against 0.3, lower", Typed(TCorrTest::OneSample, 0.6, 0, 0, 0.3, 40, 0, 1), false,
       2.3335154470524659, 0, 1 - 0.0098105542773853794},
      // R: z <- (atanh(0.5) - atanh(0.3)) / sqrt(1 / 47 + 1 / 57); 2 * pnorm(-abs(z))
      {"two independent", Typed(TCorrTest::TwoIndependent, 0.5, 0.3, 0, 0, 50, 60), false,
       1.2170109575154866, 0, 0.22360004683034149},
      // R: det <- 1 - .25 - .04 - .09 + 2 * .5 * .2 * .3; t <- .3 * sqrt(47 * 1.3 / (2 * det));
      //    pt(t, 47)   (n2 from another test does not count)
      {"Hotelling, lower", Typed(TCorrTest::TwoDependent, 0.5, 0.3, 0.2, 0, 50, 7, 1), true,
       2.0108163399329078, 47, 0.97494944358625135},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TCorrResult res = ComputeCorrelationTests(c.in);
    ASSERT_TRUE(res.Error.empty()) << c.what;
    EXPECT_EQ(res.IsT, c.isT) << c.what;
    EXPECT_FALSE(res.Undefined) << c.what;
    ExpectNear(res.Statistic, c.statistic, c.what);
    if (c.isT) {
      EXPECT_EQ(res.Df, c.df) << c.what;
    }
    ExpectNear(res.P, c.p, c.what);
  }
  // R: tanh(atanh(0.5) + c(-1, 1) * qnorm(.975) / sqrt(25))
  const TCorrResult one = ComputeCorrelationTests(Typed(TCorrTest::OneSample, 0.5, 0, 0, 0, 28, 0));
  ExpectNear(one.Ci12.Lower, 0.15602836252908606, "interval");
  ExpectNear(one.Ci12.Upper, 0.73581847944393741, "interval");
  // A zero r12 prints no interval of its own.
  EXPECT_FALSE(ComputeCorrelationTests(Typed(TCorrTest::OneSample, 0, 0, 0, 0, 28, 0)).Ci12.Shown);
}

TEST(CorrelationTests, MessagesAndPerfectCorrelations) {
  struct TCase {
    const char* what;
    TCorrInputs in;
    std::string error;
    bool undefined;
    double p;
  };
  // clang-format off
  const TCase cases[] = {
      {"|r| above 1", Typed(TCorrTest::OneSample, 1.01, 0, 0, 0, 28, 0), CorrAbsMessage, false, 0},
      {"|rho| above 1", Typed(TCorrTest::OneSample, 0.5, 0, 0, -2, 28, 0), CorrAbsMessage, false, 0},
      {"r34 above 1", Typed(TCorrTest::TwoIndependent, 0.5, 1.5, 0, 0, 28, 28), CorrAbsMessage,
       false, 0},
      {"a hidden box does not count", Typed(TCorrTest::OneSample, 0.5, 7, 7, 0, 28, 0), "", false,
       0.0067408961377353254},
      {"n 3", Typed(TCorrTest::OneSample, 0.5, 0, 0, 0, 3, 0), CorrNMessage, false, 0},
      {"n2 3 in test 2", Typed(TCorrTest::TwoIndependent, 0.5, 0.3, 0, 0, 30, 3), CorrNMessage,
       false, 0},
      // 1 - 3 * 0.81 + 2 * 0.9 * 0.9 * -0.9 = -2.888: no sample has these three.
      {"cannot coexist", Typed(TCorrTest::TwoDependent, 0.9, 0.9, -0.9, 0, 30, 0),
       CorrCoexistMessage, false, 0},
      // det 0: r12 = 1 forces r13 = r23.
      {"singular", Typed(TCorrTest::TwoDependent, 1, 0.4, 0.4, 0, 30, 0), CorrCoexistMessage, false,
       0},
      {"r = 1 two-sided", Typed(TCorrTest::OneSample, 1, 0, 0, 0, 10, 0), "", true, 0},
      {"r = -1 against rho >= 0", Typed(TCorrTest::OneSample, -1, 0, 0, 0, 10, 0, 1), "", true, 0},
      {"r = -1 against rho <= 0", Typed(TCorrTest::OneSample, -1, 0, 0, 0, 10, 0, 2), "", true, 1},
      {"r = rho = 1", Typed(TCorrTest::OneSample, 1, 0, 0, 1, 10, 0), "", true, 1},
      {"r 0.5 against rho 1", Typed(TCorrTest::OneSample, 0.5, 0, 0, 1, 10, 0), "", true, 0},
      {"r12 = r34 = -1", Typed(TCorrTest::TwoIndependent, -1, -1, 0, 0, 10, 12), "", true, 1},
      {"r12 = 1, r34 0", Typed(TCorrTest::TwoIndependent, 1, 0, 0, 0, 10, 12, 1), "", true, 1},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TCorrResult res = ComputeCorrelationTests(c.in);
    EXPECT_EQ(res.Error, c.error) << c.what;
    if (!c.error.empty()) continue;
    EXPECT_EQ(res.Undefined, c.undefined) << c.what;
    ExpectNear(res.P, c.p, c.what);
  }
  const TCorrResult perfect =
      ComputeCorrelationTests(Typed(TCorrTest::OneSample, -1, 0, 0, 0, 9, 0));
  EXPECT_EQ(perfect.Ci12.Lower, -1);
  EXPECT_EQ(perfect.Ci12.Upper, -1);
}

TEST(CorrelationTests, CoefficientsFromTheData) {
  // Row 7 has no Z; groups A and B alternate.
  TDataList& data = test::LoadText(
      "Group,X,Y,Z\nA,1.2,2.3,5.1\nB,2.4,2.9,4.2\nA,3.1,4.4,4.8\nB,4.0,3.8,3.1\nA,5.2,6.1,3.9\n"
      "B,6.3,5.2,2.2\nA,7.1,7.9,\nB,8.4,6.8,1.7\nA,9.0,9.7,2.6\nB,10.2,8.1,0.9\n"
      "A,11.3,12.2,1.8\nB,12.1,9.4,0.3\nA,13.4,13.9,1.1\nB,14.2,10.8,-0.4\n");
  const TDataRules rules;
  TCorrFileChoice c;
  c.Variable1 = 2;
  c.Variable2 = 3;
  c.Variable3 = 4;
  // R: cor(d$X, d$Y); ok <- complete.cases(d$X, d$Z); cor(d$X[ok], d$Z[ok]); the same for Y, Z
  TCorrFileData dep = ComputeCorrFileData(data, rules, TCorrTest::TwoDependent, c);
  ExpectNear(dep.R12, 0.93250820668346679, "r12");
  ExpectNear(dep.R13, -0.93656497093845936, "r13");
  ExpectNear(dep.R34, -0.76271462996877804, "r23");
  EXPECT_EQ(dep.N1, 14);
  // R: A <- d$Group == "A"; cor(d$X[A], d$Y[A]); the same for "B"
  c.Reference = 1;
  c.Level1 = 1;  // the text column codes its texts in order of appearance
  c.Level2 = 2;
  TCorrFileData ind = ComputeCorrFileData(data, rules, TCorrTest::TwoIndependent, c);
  ExpectNear(ind.R12, 0.99937885255902315, "group A");
  ExpectNear(ind.R34, 0.9993039488267933, "group B");
  EXPECT_EQ(ind.N1, 7);
  EXPECT_EQ(ind.N2, 7);

  TCorrInputs in;
  in.Test = TCorrTest::TwoIndependent;
  ApplyCorrFileData(in, ind);
  EXPECT_EQ(in.R12Text, "0.9994");
  EXPECT_EQ(in.R12, 0.9994);  // the box's rounded value is what "&Action" reads
  EXPECT_EQ(in.N2Text, "7");
}

}  // namespace
}  // namespace sorvel
