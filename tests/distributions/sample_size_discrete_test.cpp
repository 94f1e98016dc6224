#include "distributions/sample_size_discrete.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distributions/sample_size.h"
#include "output/report.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

// Reference values from R 4.2.2. The walks and searches were written in R exactly as the
// window runs them, with pbinom/ppois/dpois for the probabilities (the R functions are
// quoted beside each table); an R `while` over counts stands for the critical counts.

void ExpectRel(double expected, double actual, double tol, const std::string& what) {
  EXPECT_NEAR(actual, expected, tol * std::max(1e-300, std::fabs(expected))) << what;
}

TDiscreteLevels Levels(double alphaPrime, double beta, int tails = 2) {
  return {alphaPrime, beta, tails};
}

// lowc: largest c with pbinom(c, n, pi) <= a walking down from round(n pi), -1 when
// dbinom(0, n, pi) > a; upc: smallest c with pbinom(c - 1, n, pi, lower.tail = FALSE) <= a.
TEST(SampleSizeDiscrete, BinomialCriticalCounts) {
  struct TCase {
    double Pi, N, AlphaPrime, Lower, Upper;
  };
  // clang-format off
  const TCase cases[] = {
      {0.5, 20, 0.025, 5, 15},
      {0.1, 10, 0.05, -1, 4},       // P(X = 0) = 0.349 > 0.05: no lower count
      {0.3, 1000, 0.001, 255, 346},
      {0.99, 5, 0.025, 3, -1},      // P(X = 5) = 0.951: no upper count
      {0.5, 1, 0.025, -1, -1},      // one trial is never significant
  };
  // clang-format on
  for (const TCase& c : cases) {
    EXPECT_EQ(BinomialLowerCritical(c.Pi, c.N, c.AlphaPrime), c.Lower) << c.Pi << " " << c.N;
    EXPECT_EQ(BinomialUpperCritical(c.Pi, c.N, c.AlphaPrime), c.Upper) << c.Pi << " " << c.N;
  }
}

// ((qnorm(1 - a) sqrt(p0 (1 - p0)) + qnorm(1 - b) sqrt(p1 (1 - p1)))/|p0 - p1|)^2, the two-
// sample form with sqrt(2 p1 (1 - p1)) and sqrt(p1 (1 - p1) + p2 (1 - p2)); the powers as
// 1 - pnorm(..., lower.tail = FALSE).
TEST(SampleSizeDiscrete, NormalApproximations) {
  const TDiscreteLevels lv = Levels(0.025, 0.1);
  ExpectRel(11.6357304773532, ProportionNormalN(0.5, 0.1, lv), 1e-10, "one sample n");
  // The null variance comes from the first proportion, so the order matters.
  ExpectRel(79.8213954297342, TwoProportionNormalN(0.5, 0.75, lv), 1e-10, "0.5 / 0.75");
  ExpectRel(67.1019568650655, TwoProportionNormalN(0.75, 0.5, lv), 1e-10, "0.75 / 0.5");
  ExpectRel(0.996493657684712, ProportionNormalPower(20, 0.5, 0.1, lv), 1e-10, "power 20");
  ExpectRel(0.508286982736381, ProportionNormalPower(5, 0.99, 0.9, lv), 1e-10, "power 5");
  ExpectRel(0.718139287653921, TwoProportionNormalPower(50, 0.5, 0.75, lv), 1e-10, "two, 50");
  // A certain alternative: the power is 1, not 0/0.
  EXPECT_EQ(ProportionNormalPower(20, 0.5, 1, lv), 1);
}

struct TExactCase {
  double Pi0, Pi1, AlphaPrime, Beta;
  double N, R, ExactBeta, Alpha;
};

// The walk of steps 100, 10 and 1 from round(normal n) - 1 with, at each n, the critical
// count as above and beta = pbinom(r, n, pi1, lower.tail = FALSE) (lower test) or
// pbinom(r - 1, n, pi1) (upper test); Alpha = pbinom(r, n, pi0) or pbinom(r - 1, n, pi0,
// lower.tail = FALSE).
TEST(SampleSizeDiscrete, ExactProportionWalk) {
  // clang-format off
  const TExactCase cases[] = {
      {0.5, 0.1, 0.025, 0.1, 15, 3, 0.055555630007536, 0.017578125},     // the defaults
      // Beta at n = 111 is 3.07e-17, 0 as 1 minus the other tail: the walk never ended.
      {0.5, 0.9, 0.025, 0.1, 15, 12, 0.055555630007536, 0.017578125},
      {0.5, 1e-12, 0.025, 0.1, 6, 0, 5.999999999985e-12, 0.015625},
      {0.91, 0.25, 0.01, 0.2, 5, 2, 0.103515625, 0.00634127939999999},   // normal n is 2
      {0.5, 0.52, 0.025, 0.1, 6572, 3366, 0.099864115481362, 0.0249167545911919},
      {0.2, 0.3, 0.05, 0.2, 120, 32, 0.185715220547695, 0.0470253478915161},
      // Counts in the hundreds of millions and billions: 107 and 832 steps of the walk (R
      // starts the count search at qbinom, which ends on the same count).
      {0.3, 0.2999, 0.025, 0.1, 220649384, 66181473, 0.0999896989687002, 0.024997826659345},
      {0.5, 0.50001, 0.025, 0.1, 26268639497, 13134478581, 0.0999999999924626, 0.0249997048599128},
  };
  // clang-format on
  for (const TExactCase& c : cases) {
    const TExactProportion e = ExactProportionN(c.Pi0, c.Pi1, Levels(c.AlphaPrime, c.Beta));
    const std::string what = std::to_string(c.Pi0) + " vs " + std::to_string(c.Pi1);
    EXPECT_EQ(e.N, c.N) << what;
    EXPECT_EQ(e.R, c.R) << what;
    ExpectRel(c.ExactBeta, e.Beta, 1e-9, what + " beta");
    ExpectRel(c.Alpha, e.Alpha, 1e-9, what + " alpha");
  }
}

// Proportions a billionth apart need about 2.6e18 trials by the normal form, past 2^53,
// where whole numbers in doubles cannot be stepped one by one: the walk refused at once
// instead of stepping for ever.
TEST(SampleSizeDiscrete, WalksPastTwoToThe53AreTooLarge) {
  const TDiscreteLevels lv = Levels(0.025, 0.1);
  EXPECT_EQ(ExactProportionN(0.5, 0.500000001, lv).End, TWalkEnd::TooLarge);
  EXPECT_EQ(ExactProportionN(0.5, 0.500000001, lv).R, -1);
  TWalkEnd end = TWalkEnd::Found;
  EXPECT_EQ(EstimateProportionN(0.5, 0.500000001, 0.025, {}, &end), -1);
  EXPECT_EQ(end, TWalkEnd::TooLarge);
  // Below it the walks still end where they did.
  EXPECT_EQ(ExactProportionN(0.5, 0.52, lv).End, TWalkEnd::Found);
  EXPECT_EQ(EstimateProportionN(0.5, 0.6, 0.025, {}, &end), 97);
  EXPECT_EQ(end, TWalkEnd::Found);
}

// The walks hear their progress at each step and stop when it says so.
TEST(SampleSizeDiscrete, WalksStopWhenAsked) {
  int calls = 0;
  const TProgress stopAtThird = [&](double fraction) {
    EXPECT_GE(fraction, 0);
    EXPECT_LT(fraction, 1);
    return ++calls < 3;
  };
  const TExactProportion e = ExactProportionN(0.5, 0.50001, Levels(0.025, 0.1), stopAtThird);
  EXPECT_EQ(e.End, TWalkEnd::Stopped);
  EXPECT_EQ(e.R, -1);
  EXPECT_EQ(calls, 3);
  calls = 0;
  TWalkEnd end = TWalkEnd::Found;
  EXPECT_EQ(EstimateProportionN(0.3, 0.25, 0.025, stopAtThird, &end), -1);
  EXPECT_EQ(end, TWalkEnd::Stopped);
}

// Power mode: the exact test at the typed n, as in the table above.
TEST(SampleSizeDiscrete, ExactProportionAtN) {
  // clang-format off
  const TExactCase cases[] = {
      // Beta 9.1e-34 is a power of 1 with a critical count, not "no critical value".
      {0.5, 0.9, 0.025, 0, 200, 115, 9.09656397669537e-34, 0.0200185958066998},
      {0.99, 0.9, 0.025, 0, 5, 3, 0.91854, 0.0009801496},
      {0.3, 0.6, 0.025, 0, 10, 7, 0.6177193984, 0.0105920784},
      {0.5, 0.1, 0.025, 0, 3, -1, -1, 0},   // P(X = 0) = 0.125: none
  };
  // clang-format on
  for (const TExactCase& c : cases) {
    const TExactProportion e = ExactProportionAt(c.Pi0, c.Pi1, c.N, c.AlphaPrime);
    EXPECT_EQ(e.R, c.R) << c.Pi0 << " " << c.N;
    ExpectRel(c.ExactBeta, e.Beta, 1e-9, "beta");
    ExpectRel(c.Alpha, e.Alpha, 1e-9, "alpha");
  }
}

// The unit walk with k = trunc(n P) and h = pbinom(k, n, pi) (pi > P) or pbinom(k, n, pi,
// lower.tail = FALSE), started at max(round(...) - 1, 0).
TEST(SampleSizeDiscrete, EstimateProportionN) {
  struct TCase {
    double Pi, P, AlphaPrime, N;
  };
  // clang-format off
  const TCase cases[] = {
      {0.01, 0.99, 0.025, 1},   // an empty sample was tried and "n = 0" printed
      {0.5, 0.6, 0.025, 97},
      {0.3, 0.25, 0.025, 333},
      {0.1, 0.2, 0.05, 25},
  };
  // clang-format on
  for (const TCase& c : cases) EXPECT_EQ(EstimateProportionN(c.Pi, c.P, c.AlphaPrime), c.N) << c.Pi;
}

// lowP: ppois summed up from 0, (-1, exp(-mu)) when exp(-mu) > a; upP: the smallest c with
// ppois(c - 1, mu, lower.tail = FALSE) <= a, and that tail.
TEST(SampleSizeDiscrete, PoissonCriticalCounts) {
  struct TCase {
    double Mu, AlphaPrime, LowCount, LowAlpha, UpCount, UpAlpha;
  };
  // clang-format off
  const TCase cases[] = {
      {10, 0.025, 3, 0.0103360506759257, 18, 0.0142776135970496},
      {1, 0.025, -1, 0.367879441171442, 4, 0.0189881568761538},
      // 1 minus a running sum cannot fall below 2e-15; the upper tail itself can.
      {10, 5e-17, -1, 4.53999297624849e-05, 47, 2.21434828245738e-17},
      {0.01, 0.025, -1, 0.990049833749168, 1, 0.00995016625083195},
      {1000, 0.001, 903, 0.000976118686621865, 1100, 0.000962630405866557},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TCriticalCount lo = PoissonLowerCritical(c.Mu, c.AlphaPrime);
    const TCriticalCount up = PoissonUpperCritical(c.Mu, c.AlphaPrime);
    EXPECT_EQ(lo.Count, c.LowCount) << c.Mu;
    EXPECT_EQ(up.Count, c.UpCount) << c.Mu;
    ExpectRel(c.LowAlpha, lo.Alpha, 1e-9, "lower alpha");
    ExpectRel(c.UpAlpha, up.Alpha, 1e-9, "upper alpha");
  }
}

// beta = ppois(cL, t l1, lower.tail = FALSE) (l0 > l1; 1 without cL) or ppois(cU - 1, t l1).
TEST(SampleSizeDiscrete, ExactRateBeta) {
  struct TCase {
    double L0, L1, T, AlphaPrime, Beta, Low, Up;
  };
  // clang-format off
  const TCase cases[] = {
      {10, 20, 1, 0.025, 0.297028397924674, 3, 18},
      {10, 20, 1, 0.05, 0.156513134639743, 4, 16},
      {10, 5, 2, 0.025, 0.303223853696893, 11, 30},
      {10, 5, 0.1, 0.025, 1, -1, 4},   // lower test without a critical count
      {10, 20, 1, 5e-17, 0.999999809566925, -1, 47},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TExactRate r = ExactRateBeta(c.L0, c.L1, c.T, c.AlphaPrime);
    ExpectRel(c.Beta, r.Beta, 1e-9, "beta");
    EXPECT_EQ(r.Lower.Count, c.Low);
    EXPECT_EQ(r.Upper.Count, c.Up);
  }
}

// The doubling/halving and bisection of the exposure on that beta, in R with the same
// stopping rule (|beta - target| < 1e-6 or width < 1e-5).
TEST(SampleSizeDiscrete, ExactRateN) {
  struct TCase {
    double L0, L1, AlphaPrime, T, Beta;
  };
  // clang-format off
  const TCase cases[] = {
      {10, 20, 0.025, 1.57917809419245, 0.0999999585061657},
      {10, 20, 0.05, 1.35225432112038, 0.10000047913561},
      // The bracket narrows onto a jump of beta: the width rule ends it.
      {10, 5, 0.025, 3.33082532999104, 0.119963393461211},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TExactRateSize s = ExactRateN(c.L0, c.L1, Levels(c.AlphaPrime, 0.1));
    ExpectRel(c.T, s.T, 1e-9, "exposure");
    ExpectRel(c.Beta, s.At.Beta, 1e-7, "beta");
  }
}

// The double sum of outer(dpois(i, mu1), dpois(j, mu2)) over the spans (counts from
// round(mu) outwards while dpois > 1e-20) of the pairs with (i - j)^2/(i + j) >=
// qchisq(2a, 1, lower.tail = FALSE) that the alternative admits.
TEST(SampleSizeDiscrete, TwoRatePower) {
  struct TCase {
    double Mu1, Mu2;
    int Alt;
    double AlphaPrime, Power, Critical;
  };
  // clang-format off
  const TCase cases[] = {
      {10, 20, 0, 0.025, 0.458071654167712, 3.84145882069413},
      {10, 20, 1, 0.05, 0.577318191216994, 2.70554345409542},
      {20, 10, 2, 0.05, 0.577318191216994, 2.70554345409542},
      {20, 10, 1, 0.05, 0.000252239062846507, 2.70554345409542},  // the wrong side
      {0.5, 0.2, 0, 0.025, 0.00146874744220632, 3.84145882069413},
      {300, 330, 0, 0.025, 0.223087673059017, 3.84145882069413},
      {5, 5, 0, 0.3, 0.625079597199974, 0.274995897728456},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TTwoRatePower p = TwoRatePower(c.Mu1, c.Mu2, c.Alt, c.AlphaPrime);
    ASSERT_TRUE(p.Computed);
    EXPECT_NEAR(p.Power, c.Power, 1e-12) << c.Mu1 << " " << c.Mu2 << " alt " << c.Alt;
    ExpectRel(c.Critical, p.CriticalChiSq, 1e-10, "critical");
  }
}

// The same search on that double sum (R: 0.89 s for 10 vs 11 with outer()).
TEST(SampleSizeDiscrete, TwoRateN) {
  struct TCase {
    double L1, L2, AlphaPrime;
    int Tails;
    double M;
  };
  // clang-format off
  const TCase cases[] = {
      {10, 11, 0.025, 2, 220.549179077148},
      {10, 20, 0.025, 2, 3.06227111816406},
      {10, 20, 0.05, 1, 2.49313354492188},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TTwoRateSize s = TwoRateN(c.L1, c.L2, Levels(c.AlphaPrime, 0.1, c.Tails));
    ASSERT_TRUE(s.Computed);
    ExpectRel(c.M, s.M, 1e-9, "units");
  }
  // Means past the double range are not summed (the sweep over them never ended).
  EXPECT_FALSE(TwoRateN(1e300, 1, Levels(0.025, 0.1)).Computed);
  EXPECT_FALSE(TwoRatePower(HUGE_VAL, 1, 0, 0.025).Computed);
}

// The search on the interpolated tail q(t); where q never reaches alpha' (its peak is
// u/(lambda e) = 0.018 for 10 and 0.5) the exposure with P(X = 0) = alpha', -log(a)/lambda.
TEST(SampleSizeDiscrete, EstimateRateN) {
  struct TCase {
    double Lambda, U, AlphaPrime, T;
  };
  // clang-format off
  const TCase cases[] = {
      {10, 12, 0.025, 10.5589414720579},
      {10, 8, 0.025, 8.60116674349371},
      {10, 1, 0.025, 0.215323379346595},
      {2, 3, 0.05, 6.91462530843122},
      {10, 0.5, 0.025, 0.368887945411394},   // halved for ever
      {100, 1, 0.025, 0.0368887945411394},
  };
  // clang-format on
  for (const TCase& c : cases)
    ExpectRel(c.T, EstimateRateN(c.Lambda, c.U, c.AlphaPrime), 1e-9,
              std::to_string(c.Lambda) + " " + std::to_string(c.U));
}

// ---------------------------------------------------------------------------
// The pages' reports

struct TPageRun {
  std::string Message;
  std::vector<std::string> Lines;
};

template <class TWrite>
TPageRun RunPage(TWrite write, const TSampleSizeInputs& in) {
  TReport report;
  TPageRun run;
  {
    TReportScope scope(report);
    run.Message = write(in);
  }
  for (const TReportLine& line : report.Lines) run.Lines.push_back(line.Text());
  return run;
}

TSampleSizeInputs Proportions(const std::string& pi0, const std::string& pi1) {
  TSampleSizeInputs in;
  in.Page = TSampleSizePage::Proportions;
  in.Pi0Text = pi0;
  in.Pi1Text = pi1;
  in.Pi0 = std::stod(pi0);
  in.Pi1 = std::stod(pi1);
  return in;
}

TSampleSizeInputs Rates(const std::string& l0, const std::string& l1) {
  TSampleSizeInputs in;
  in.Page = TSampleSizePage::Rates;
  in.Lambda0Text = l0;
  in.Lambda1Text = l1;
  in.Lambda0 = std::stod(l0);
  in.Lambda1 = std::stod(l1);
  return in;
}

void SetN(TSampleSizeInputs& in, const std::string& n) {
  in.Power = true;
  in.NText = n;
  in.N = std::stod(n);
}

using TLines = std::vector<std::string>;

TEST(ProportionsPage, DefaultsPrintBothTests) {
  const TPageRun run = RunPage(WriteProportionsPage, Proportions("0.5", "0.1"));
  EXPECT_EQ(run.Message, "");
  EXPECT_EQ(run.Lines,
            (TLines{"    α = 0.05\t   β = 0.10", " π(0) = 0.5\tπ(1) = 0.1", "Tails = 2\tOne-Sample",
                    "", "Approximate Test for Proportions:", "\tn = 11.6", "",
                    "Exact Binomial Test for Proportions:", "   n = 15\tPower = 0.9444",
                    "   r = 3\tα/2 = 0.0176"}));
}

TEST(ProportionsPage, PowerModeReports) {
  struct TCase {
    const char *Pi0, *Pi1, *N;
    TSampleTails Tails;
    TLines Tail;  // the lines after "Exact Binomial Test for Proportions:"
  };
  // clang-format off
  const TCase cases[] = {
      // A beta of 9e-34 used to read as "no critical value".
      {"0.5", "0.9", "200", TSampleTails::TwoTail, {"   n = 200\tPower = 1.0000", "   r = 115\tα/2 = 0.0200"}},
      {"0.99", "0.9", "5", TSampleTails::TwoTail, {"   n = 5\tPower = 0.0815", "   r = 3\tα/2 = 0.0010"}},
      {"0.3", "0.6", "10", TSampleTails::OneTail, {"   n = 10\tPower = 0.6331", "   r = 6\tα = 0.0473"}},
      {"0.5", "0.1", "3", TSampleTails::TwoTail, {"   ** No critical value exits", "   ** Power not calculated"}},
  };
  // clang-format on
  for (const TCase& c : cases) {
    TSampleSizeInputs in = Proportions(c.Pi0, c.Pi1);
    in.Tails = c.Tails;
    SetN(in, c.N);
    const TPageRun run = RunPage(WriteProportionsPage, in);
    ASSERT_EQ(run.Message, "");
    ASSERT_GE(run.Lines.size(), 8u);
    EXPECT_EQ(run.Lines[0], std::string("    α = 0.05\t   n = ") + c.N);
    EXPECT_EQ(run.Lines[4], "Approximate Test for Proportions:");
    EXPECT_EQ(run.Lines[5].rfind("\tPower = ", 0), 0u) << run.Lines[5];
    EXPECT_EQ(run.Lines[7], "Exact Binomial Test for Proportions:");
    EXPECT_EQ(TLines(run.Lines.begin() + 8, run.Lines.end()), c.Tail) << c.Pi0 << " " << c.N;
  }
}

TEST(ProportionsPage, EstimationAndTwoSamples) {
  TSampleSizeInputs est = Proportions("0.01", "0.99");
  est.Sample = TSampleKind::Estimation;
  EXPECT_EQ(RunPage(WriteProportionsPage, est).Lines,
            (TLines{"         α = 0.05", "    True π = 0.01\t", "Observed P = 0.99", "",
                    "Estimate Proportion (Exact Binomial):", "     n = 1", "",
                    "    nπ = 0.01000000", "    nP = 0.99000000"}));

  TSampleSizeInputs two = Proportions("0.5", "0.75");
  two.Sample = TSampleKind::TwoSample;
  EXPECT_EQ(
      RunPage(WriteProportionsPage, two).Lines,
      (TLines{"    α = 0.05\t   β = 0.10", " π(1) = 0.5\tπ(2) = 0.75", "Tails = 2\tTwo-Sample", "",
              "Approximate Test for Proportions:", "\tn = 79.8"}));
  SetN(two, "50");
  EXPECT_EQ(RunPage(WriteProportionsPage, two).Lines.back(), "\tPower = 0.7181");
}

TEST(RatesPage, Reports) {
  struct TCase {
    const char *L0, *L1;
    TSampleKind Sample;
    TSampleTails Tails;
    const char* N;  // power mode when set
    TLines Lines;   // after the header's first line and the blank line closing it
  };
  using K = TSampleKind;
  using T = TSampleTails;
  // clang-format off
  const TCase cases[] = {
      {"10", "12", K::Estimation, T::TwoTail, nullptr,
       {"    True λ = 10", "Observed u = 12", "", "Estimate Rate (Exact Poisson):",
        "   n (units) = 10.5589", "", "        E(X) = 105.5894", "           c = 126.7073"}},
      // q(t) peaks at 0.018 below alpha/2: the search halved for ever.
      {"10", "0.5", K::Estimation, T::TwoTail, nullptr,
       {"    True λ = 10", "Observed u = 0.5", "", "Estimate Rate (Exact Poisson):",
        "   n (units) = 0.3689", "", "        E(X) = 3.6889", "           c = 0.1844"}},
      {"10", "20", K::OneSample, T::TwoTail, nullptr,
       {" λ(0) = 10\tλ(1) = 20", "Tails = 2\tOne-Sample", "", "Exact Poisson Test for Rates:",
        "   n (units) = 1.5792", "   Critical X = 8, 25   α = 0.044"}},
      {"10", "20", K::OneSample, T::OneTail, nullptr,
       {" λ(0) = 10\tλ(1) = 20", "Tails = 1\tOne-Sample", "", "Exact Poisson Test for Rates:",
        "   n (units) = 1.3523", "   Critical X = 21       α = 0.036"}},
      {"10", "20", K::OneSample, T::TwoTail, "1",
       {" λ(0) = 10\tλ(1) = 20", "Tails = 2\tOne-Sample", "", "Exact Poisson Test for Rate:",
        "   Critical X = 3, 18       α = 0.025", "   n = 1   Power = 0.7030"}},
      // No lower count at a mean of 1: the level is the upper side's alone (not 0.387).
      {"1", "2", K::OneSample, T::TwoTail, "1",
       {" λ(0) = 1\tλ(1) = 2", "Tails = 2\tOne-Sample", "", "Exact Poisson Test for Rate:",
        "   Critical X = none, 4       α = 0.019", "   n = 1   Power = 0.1429"}},
      {"10", "5", K::OneSample, T::OneTail, "2",
       {" λ(0) = 10\tλ(1) = 5", "Tails = 1\tOne-Sample", "", "Exact Poisson Test for Rate:",
        "   Critical X = 12       α = 0.039", "   n = 2   Power = 0.7916"}},
      {"10", "20", K::TwoSample, T::TwoTail, nullptr,
       {" λ(1) = 10\tλ(2) = 20", "Tails = 2\tTwo-Sample", "", "Chi Square Test for Rates:",
        "   Critical χ² = 3.841", "   n(units) = 3.0623"}},
      {"10", "20", K::TwoSample, T::OneTail, nullptr,
       {" λ(1) = 10\tλ(2) = 20", "Tails = 1\tTwo-Sample", "", "Chi Square Test for Rates:",
        "   Critical χ² = 2.706", "   n(units) = 2.4931"}},
      {"10", "20", K::TwoSample, T::TwoTail, "1",
       {" λ(1) = 10\tλ(2) = 20", "Tails = 2\tTwo-Sample", "", "χ² Test for Rates:",
        "   n = 1   Power = 0.4581"}},
      // Means of 1e13 are too many counts to sum: said so, not printed as a power.
      {"10", "20", K::TwoSample, T::TwoTail, "1000000000000",
       {" λ(1) = 10\tλ(2) = 20", "Tails = 2\tTwo-Sample", "", "χ² Test for Rates:",
        "   ** Power not calculated"}},
  };
  // clang-format on
  for (const TCase& c : cases) {
    TSampleSizeInputs in = Rates(c.L0, c.L1);
    in.Sample = c.Sample;
    in.Tails = c.Tails;
    if (c.N) SetN(in, c.N);
    const TPageRun run = RunPage(WriteRatesPage, in);
    ASSERT_EQ(run.Message, "");
    ASSERT_GE(run.Lines.size(), 2u);
    EXPECT_EQ(TLines(run.Lines.begin() + 1, run.Lines.end()), c.Lines) << c.L0 << " " << c.L1;
  }
}

// The one-sample rate tests depend on exposure times rate alone: rates 1e5 times larger
// need 1e5 times less exposure, with the same critical counts, and the exposure keeps its
// digits (it printed "0.0000" with Critical X = 12, 32).
TEST(RatesPage, ExposureScalesWithTheRates) {
  struct TCase {
    const char *L0, *L1;
    TSampleKind Sample;
    TLines Tail;  // the lines after the page's heading
  };
  using K = TSampleKind;
  // clang-format off
  const TCase cases[] = {
      {"10", "20", K::OneSample, {"   n (units) = 1.5792", "   Critical X = 8, 25   α = 0.044"}},
      {"1000000", "2000000", K::OneSample,
       {"   n (units) = 0.000015792", "   Critical X = 8, 25   α = 0.044"}},
      {"1000000", "1200000", K::Estimation,
       {"   n (units) = 0.00010559", "", "        E(X) = 105.5894", "           c = 126.7073"}},
      {"1000000", "2000000", K::TwoSample, {"   Critical χ² = 3.841", "   n(units) = 0.000030623"}},
  };
  // clang-format on
  for (const TCase& c : cases) {
    TSampleSizeInputs in = Rates(c.L0, c.L1);
    in.Sample = c.Sample;
    const TPageRun run = RunPage(WriteRatesPage, in);
    ASSERT_EQ(run.Message, "");
    ASSERT_GE(run.Lines.size(), c.Tail.size());
    EXPECT_EQ(TLines(run.Lines.end() - static_cast<std::ptrdiff_t>(c.Tail.size()), run.Lines.end()),
              c.Tail)
        << c.L0 << " " << c.L1;
  }
  // Estimation of a proportion a billionth from its bound: refused, not walked for ever.
  TSampleSizeInputs est = Proportions("0.5", "0.500000001");
  est.Sample = TSampleKind::Estimation;
  EXPECT_EQ(RunPage(WriteProportionsPage, est).Message, "Sample size too large to compute!");
}

TEST(SampleSizeDiscretePages, RefusalsWriteNothing) {
  struct TCase {
    bool Rates;
    const char *A, *B, *N;
    const char* Message;
  };
  const TCase cases[] = {
      {false, "0", "0.1", nullptr, "Proportions Cannot be Zero!"},
      {false, "0.5", "0", nullptr, "Proportions Cannot be Zero!"},
      {false, "0.3", "0.3", nullptr, "Proportions Cannot be Equal!"},
      {false, "0.5", "0.1", "1", "n must be greater than One!"},
      {false, "1.5", "0.1", nullptr, "Proportions must be between Zero and One!"},
      {false, "-0.5", "0.1", nullptr, "Proportions must be between Zero and One!"},
      {true, "0", "20", nullptr, "λ's Cannot be Zero!"},
      {true, "10", "10", nullptr, "λ's Cannot be Equal!"},
      {true, "10", "20", "0", "n must be greater than Zero!"},
      {true, "-10", "20", nullptr, "λ's must be greater than Zero!"},
      {true, "10", "20", "1e13", "n must be at most 1E12!"},
      {false, "0.5", "0.500000001", nullptr, "Sample size too large to compute!"},
  };
  for (const TCase& c : cases) {
    TSampleSizeInputs in = c.Rates ? Rates(c.A, c.B) : Proportions(c.A, c.B);
    if (c.N) SetN(in, c.N);
    const TPageRun run = RunPage(c.Rates ? WriteRatesPage : WriteProportionsPage, in);
    EXPECT_EQ(run.Message, c.Message) << c.A << " " << c.B;
    EXPECT_TRUE(run.Lines.empty()) << c.Message;
  }
  // The shared checks come first, in the pages' order.
  TSampleSizeInputs in = Proportions("0", "0");
  in.Alpha = 1;
  EXPECT_EQ(RunPage(WriteProportionsPage, in).Message, "α must be between Zero and One!");
  in.Alpha = 0.05;
  in.Beta = 0;
  EXPECT_EQ(RunPage(WriteProportionsPage, in).Message, "β must be between Zero and One!");
  // Beta is not read in estimation.
  in = Rates("10", "12");
  in.Sample = TSampleKind::Estimation;
  in.Beta = 0;
  EXPECT_EQ(RunPage(WriteRatesPage, in).Message, "");
}

}  // namespace
}  // namespace sorvel
