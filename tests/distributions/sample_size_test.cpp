#include "distributions/sample_size.h"

#include "distributions/sample_size_searches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numerics/parse.h"
#include "output/report.h"

namespace sorvel {
namespace {

struct TRun {
  std::string Message;
  std::vector<std::string> Lines;
};

// One Action: the inputs as the window's edits hold them (texts; the numbers are read from
// them as the window reads them).
struct TCase {
  TSampleSizePage Page;
  TSampleKind Sample;
  TSampleTails Tails;
  bool Power;
  std::vector<std::pair<std::string, std::string>> Texts;  // option name -> text
};

TSampleSizeInputs InputsOf(const TCase& c) {
  TSampleSizeInputs in;
  in.Page = c.Page;
  in.Sample = c.Sample;
  in.Tails = c.Tails;
  in.Power = c.Power;
  if (c.Page == TSampleSizePage::Anova) in.NText = "10", in.N = 10;
  for (const auto& [name, text] : c.Texts) {
    const double v = StrToReal(text).Value;
    // clang-format off
    if (name == "alpha") in.AlphaText = text, in.Alpha = v;
    else if (name == "beta") in.BetaText = text, in.Beta = v;
    else if (name == "n") in.NText = text, in.N = v;
    else if (name == "sigma") in.SigmaText = text, in.Sigma = v;
    else if (name == "delta") in.DeltaText = text, in.Delta = v;
    else if (name == "ratio") in.RatioText = text, in.Ratio = v;
    else if (name == "levels") in.LevelsText = text, in.Levels = StrToInt(text).Value;
    else if (name == "rho0") in.Rho0Text = text, in.Rho0 = v;
    else if (name == "rho1") in.Rho1Text = text, in.Rho1 = v;
    else ADD_FAILURE() << "unknown input " << name;
    // clang-format on
  }
  return in;
}

TRun Action(const TCase& c) {
  TReport report;
  TRun run;
  run.Message = WriteSampleSizeReport(InputsOf(c), report);
  for (const TReportLine& line : report.Lines) run.Lines.push_back(line.Text());
  return run;
}

using P = TSampleSizePage;
using S = TSampleKind;
using T = TSampleTails;
constexpr T One = T::OneTail;
constexpr T Two = T::TwoTail;

// A case and the report's last line, the value in it from the reference named beside it.
struct TResultCase {
  TCase Case;
  std::string LastLine;
};

void ExpectLastLines(const std::vector<TResultCase>& cases) {
  for (const TResultCase& r : cases) {
    const TRun run = Action(r.Case);
    EXPECT_EQ(run.Message, "");
    ASSERT_FALSE(run.Lines.empty());
    EXPECT_EQ(run.Lines.back(), r.LastLine) << run.Lines.front();
  }
}

// The t test's power is the noncentral t's, as pwr 1.3-0's pwr.t.test (n in each sample).
TEST(SampleSizeMeans, AgreesWithR) {
  // clang-format off
  ExpectLastLines({
      // pwr.t.test(d = 1, power = 0.9, type = "one.sample")$n = 12.58546; at n 13 power 0.9107085
      {{P::Means, S::OneSample, Two, false, {}}, "   n = 13\tPower = 0.9107"},
      // pwr.t.test(d = 1, power = 0.9)$n = 22.02109; pwr.t.test(n = 23, d = 1)$power = 0.9124984
      {{P::Means, S::TwoSample, Two, false, {}}, "   n = 23\tPower = 0.9125"},
      // qnorm(0.975)^2 = 3.841459: estimation prints the known-sigma result only
      {{P::Means, S::Estimation, Two, false, {}}, "   n = 3.8"},
      // pwr.t.test(n = 20, d = 1, type = "one.sample")$power = 0.9885913
      {{P::Means, S::OneSample, Two, true, {{"n", "20"}}}, "   n = 20\tPower = 0.9886"},
      // two samples: 2n - 2 df, ncp d*sqrt(n/2): pwr.t.test(n = 4, d = 1.8671, sig.level = 0.01,
      // alternative = "greater")$power = 0.3953419 (it was 0.1052 on n - 1 df)
      {{P::Means, S::TwoSample, One, true, {{"n", "4"}, {"delta", "1.8671"}, {"alpha", "0.01"}}},
       "   n = 4\tPower = 0.3953"},
      // The two-sample search may end at n 2: pwr.t.test(n = 2, d = 13)$power = 0.999749
      {{P::Means, S::TwoSample, Two, false, {{"delta", "13"}}}, "   n = 2\tPower = 0.9997"},
      // pwr.t.test(d = 0.5, power = 0.9, type = "one.sample")$n = 43.99548: n 44 (it was 45),
      // power 0.9000306
      {{P::Means, S::OneSample, Two, false, {{"delta", "0.5"}}}, "   n = 44\tPower = 0.9000"},
      // pwr.t.test(n = 45, d = 0.5, type = "one.sample")$power = 0.9065953 (it was 0.9062)
      {{P::Means, S::OneSample, Two, true, {{"delta", "0.5"}, {"n", "45"}}},
       "   n = 45\tPower = 0.9066"},
      // pwr.t.test(n = 40, d = 0.5)$power = 0.5981469 (it was 0.5947)
      {{P::Means, S::TwoSample, Two, true, {{"delta", "0.5"}, {"n", "40"}}},
       "   n = 40\tPower = 0.5981"},
  });
  // clang-format on
  // The known-sigma line of the first case: ((qnorm(0.975) + qnorm(0.9)))^2 = 10.50742.
  const TRun run = Action({P::Means, S::OneSample, Two, false, {}});
  EXPECT_EQ(run.Lines[7], "   n = 10.5");
  // z power: pnorm(sqrt(20) - qnorm(0.975)) = 0.9940005
  EXPECT_EQ(Action({P::Means, S::OneSample, Two, true, {{"n", "20"}}}).Lines[7],
            "   n = 20\tPower = 0.9940");
}

// The normal points are the exact quantiles: ((qnorm(0.975) + qnorm(0.8))/0.05)^2 =
// 3139.55189374 (the quick quantile gave 3,139.5) and ((...)/atanh(0.05))^2 + 3 =
// 3137.31799744 (R 4.2.2).
TEST(SampleSizeMeans, NormalPointsAreExact) {
  const TRun means =
      Action({P::Means, S::OneSample, Two, false, {{"delta", "0.05"}, {"beta", "0.2"}}});
  ASSERT_GE(means.Lines.size(), 8u);
  EXPECT_EQ(means.Lines[6], "z-Test for Means  (\xCF\x83 Known)");
  EXPECT_EQ(means.Lines[7], "   n = 3,139.6");
  ExpectLastLines(
      {{{P::Correlations, S::OneSample, Two, false, {{"rho1", "0.05"}, {"beta", "0.2"}}},
        "   n = 3,137.3"}});
}

// The power around the answer of a search, to more digits than the report shows: the search
// stops at the first n whose power reaches 0.9, whatever the digits printed.
TEST(SampleSizeMeans, TPowerAgainstPwr) {
  const struct {
    double D, N;
    bool OneSample;
    int Tails;
    double Power;
  } cases[] = {
      {0.5, 43, true, 2, 0.893050486},   // pwr.t.test(n = 43, d = 0.5, type = "one.sample")
      {0.5, 44, true, 2, 0.9000305933},  // ... n = 44
      {1, 17, false, 1, 0.8864966363},   // pwr.t.test(n = 17, d = 1, alternative = "greater")
      {1, 18, false, 1, 0.9022724887},   // ... n = 18
      {1, 2, true, 2, 0.09280915506},    // pwr.t.test(n = 2, d = 1, type = "one.sample")
  };
  for (const auto& c : cases)
    EXPECT_NEAR(MeansPowerT(c.D, c.N, c.OneSample, c.Tails, 0.05 / c.Tails), c.Power, 1e-9)
        << c.D << " " << c.N;
}

// 1 - pw(n, k, d, s, a) in R 4.2.2 (pw as in SampleSizeAnova.AgreesWithR), within 1e-6.
TEST(SampleSizeAnova, TypeTwoErrorAgreesWithR) {
  const struct {
    double N, K, Delta, Alpha, Beta;
  } cases[] = {{2, 4, 1, 0.05, 0.922145154702},
               {29, 4, 1, 0.05, 0.103853308642},
               {30, 4, 1, 0.05, 0.0928846011834},
               {1000, 4, 1, 0.05, 0},
               {50000, 4, 0.02, 0.05, 0.238945969378},
               // R's qf takes the chi-square limit past 4e5 error df, so here the F point
               // is uniroot(pf(f, 99, 999900, lower.tail = FALSE) - 0.05) = 1.244715529255
               // and beta = pf(1.244715529255, 99, 999900, ncp = 12.5).
               {10000, 100, 0.05, 0.05, 0.778280562810494},
               // Error df past 1e8, where R's pf takes the chi-square limit too: a power of
               // 1.0000 was printed for the first.
               {1621181916, 1e6, 0.001, 0.05, 0.858037724848},
               {5e7, 4, 0.001, 0.05, 0.00671932132654},
               {2e9, 4, 1e-4, 0.05, 0.238936936263}};
  for (const auto& c : cases)
    EXPECT_NEAR(AnovaBeta(c.N, c.K, c.Delta * c.Delta / 2, c.Alpha), c.Beta, 1e-6) << c.N;
}

// Power never falls as n grows, across the change to the chi-square limit as well (within
// the 1e-8 that the F routines hold at a million degrees of freedom).
TEST(SampleSizeAnova, PowerRisesWithN) {
  const struct { double K, Delta; } designs[] = {{4, 0.001}, {4, 1e-4}, {1e6, 0.001}, {100, 0.01}};
  for (const auto& d : designs) {
    double last = 1;
    for (double n = 2; n < 1e12; n *= 1.7) {
      const double beta = AnovaBeta(std::floor(n), d.K, d.Delta * d.Delta / 2, 0.05);
      EXPECT_LE(beta, last + 1e-7) << "k " << d.K << " n " << std::floor(n);
      last = beta;
    }
  }
}

// Reference: the doubling search run on SciPy 1.10 (f.ppf/f.isf/f.cdf/f.sf, chi2 likewise),
// each side taken directly as here.
TEST(SampleSizeVariances, AgreesWithSciPy) {
  // clang-format off
  ExpectLastLines({
      {{P::Variances, S::OneSample, Two, false, {}}, "   n = 33\tPower = 0.9076"},
      {{P::Variances, S::TwoSample, Two, false, {}}, "   n = 66\tPower = 0.9004"},
      {{P::Variances, S::OneSample, Two, false, {{"ratio", "0.9"}}}, "   n = 483\tPower = 0.9006"},
      {{P::Variances, S::TwoSample, Two, false, {{"ratio", "1.001"}}},
       "   n = 10,517,934\tPower = 0.9000"},
      {{P::Variances, S::OneSample, Two, false, {{"ratio", "1.0001"}}},
       "   n = 525,416,362\tPower = 0.9000"},
  });
  // clang-format on
}

TEST(SampleSizeVariances, RatioNearOneHoldsAtHugeDf) {
  // Equal-df F: ln F is symmetric with variance 4/f to O(1/f^2), so beta = 0.1 at
  // sqrt(f) = (qnorm(0.975) + qnorm(0.9))/ln(1.0001): f = 1,050,847,381.25 and n = f + 2
  // within rounding. (SciPy's f.cdf loses about 2e-7 there and gives 1,050,847,507.)
  const TRun run = Action({P::Variances, S::TwoSample, Two, false, {{"ratio", "1.0001"}}});
  ASSERT_EQ(run.Message, "");
  std::string digits;
  for (char ch : run.Lines.back().substr(7))
    if (ch == '\t')
      break;
    else if (ch != ',')
      digits += ch;
  EXPECT_NEAR(std::stod(digits), 1050847383.25, 3);
}

TEST(SampleSizeVariances, PowerModeAndEdges) {
  // Power mode: the printed n is the entry and the power is taken at f = n - 1 df:
  // 1 - pchisq(qchisq(0.975, 9)/1.5^2, 9) (R) = 0.4890637
  const TRun power = Action({P::Variances, S::OneSample, Two, true, {{"n", "10"}}});
  EXPECT_EQ(power.Lines.back(), "   n = 10\tPower = 0.4891");
  // A huge ratio ends the search at its smallest answer, n = 3.
  EXPECT_EQ(Action({P::Variances, S::TwoSample, Two, false, {{"ratio", "1e300"}}}).Lines.back(),
            "   n = 3\tPower = 1.0000");
  // A ratio within 1e-10 of 1 needs more than 2^40: refused instead of doubling for ever.
  EXPECT_EQ(Action({P::Variances, S::TwoSample, Two, false, {{"ratio", "1.0000000001"}}}).Message,
            "Sample size too large to compute!");
}

TEST(SampleSizeAnova, AgreesWithR) {
  // pw(n, k, d, s, a) = pf(qf(1 - a, k - 1, (n - 1)*k), k - 1, (n - 1)*k,
  //                        ncp = n*d^2/(2*s^2), lower.tail = FALSE)   (R 4.2.2)
  // clang-format off
  ExpectLastLines({
      // pwr.anova.test(k = 4, f = 1/sqrt(8), power = 0.9)$n = 29.34; pw(30, 4, 1, 1, 0.05) = 0.9071154
      {{P::Anova, S::OneSample, Two, false, {}}, "   n = 30\tPower = 0.9071"},
      // pw(10, 4, 1, 1, 0.05) = 0.3991677
      {{P::Anova, S::OneSample, Two, true, {}}, "   n = 10\tPower = 0.3992"},
      // pw(2, 2, 10, 1, 0.01) = 0.6339738 (not 1: the critical F has 2 df within)
      {{P::Anova, S::OneSample, Two, true, {{"alpha", "0.01"}, {"delta", "10"}, {"levels", "2"}, {"n", "2"}}},
       "   n = 2\tPower = 0.6340"},
      // pw(3, 2, 10, 1, 0.01) = 0.9999313; n 2 falls short of 0.9
      {{P::Anova, S::OneSample, Two, false, {{"alpha", "0.01"}, {"delta", "10"}, {"levels", "2"}}},
       "   n = 3\tPower = 0.9999"},
      // pwr.anova.test(k = 4, f = 0.005/sqrt(8), power = 0.9)$n = 1133719.26;
      // pw(1133719, ...) = 0.89999993 < 0.9 <= pw(1133720, ...) = 0.90000021
      {{P::Anova, S::OneSample, Two, false, {{"delta", "0.005"}}}, "   n = 1,133,720\tPower = 0.9000"},
      // A million levels: pw(1621181916, 1e6, 0.001, 1, 0.05) = 0.1419622752 (R's pf takes
      // the chi-square limit past 1e8 error df); a power of 1.0000 was printed.
      {{P::Anova, S::OneSample, Two, true, {{"delta", "0.001"}, {"levels", "1000000"}, {"n", "1621181916"}}},
       "   n = 1,621,181,916\tPower = 0.1420"},
      // n 2.5 rounds to 2 (halves to even)
      {{P::Anova, S::OneSample, Two, true, {{"n", "2.5"}, {"delta", "10"}, {"alpha", "0.01"}, {"levels", "2"}}},
       "   n = 2\tPower = 0.6340"},
  });
  // clang-format on
}

// A million levels: R's pw first reaches 0.9 at uniroot(pw(n) - 0.9) = 8293531591.09
// (pwr.anova.test's interval ends at 1e9 and finds no root). Its power moves 3e-11 per
// observation there, so the n may differ by a few; it was 1,621,181,916 with power 1.0000.
TEST(SampleSizeAnova, MillionLevelsNearR) {
  const TRun run =
      Action({P::Anova, S::OneSample, Two, false, {{"delta", "0.001"}, {"levels", "1000000"}}});
  ASSERT_EQ(run.Message, "");
  const std::string& line = run.Lines.back();
  ASSERT_EQ(line.rfind("   n = ", 0), 0u) << line;
  std::string digits;
  for (char ch : line.substr(7, line.find('\t') - 7))
    if (ch != ',') digits += ch;
  EXPECT_NEAR(std::stod(digits), 8293531592, 4) << line;
  EXPECT_EQ(line.substr(line.find('\t')), "\tPower = 0.9000");
}

TEST(SampleSizeCorrelations, AgreesWithR) {
  // clang-format off
  ExpectLastLines({
      // ((qnorm(0.975) + qnorm(0.9))/atanh(0.5))^2 + 3 = 37.82309
      {{P::Correlations, S::OneSample, Two, false, {}}, "   n = 37.8"},
      // 2*((...)/atanh(0.5))^2 + 3 = 72.64618
      {{P::Correlations, S::TwoSample, Two, false, {}}, "   n = 72.6"},
      // (qnorm(0.975)/atanh(0.5))^2 + 3 = 15.73114
      {{P::Correlations, S::Estimation, Two, false, {}}, "   n = 15.7"},
      // pnorm(atanh(0.5)*sqrt(27) - qnorm(0.975)) = 0.8144232
      {{P::Correlations, S::OneSample, Two, true, {{"n", "30"}}}, "   n = 30   Power = 0.8144"},
      // pnorm(atanh(0.5)/sqrt(2/27) - qnorm(0.975)) = 0.5232514
      {{P::Correlations, S::TwoSample, Two, true, {{"n", "30"}}}, "   n = 30   Power = 0.5233"},
      // pnorm(abs(atanh(0.3) - atanh(0.6))*sqrt(7) - qnorm(0.95)) = 0.2643897, either order
      {{P::Correlations, S::OneSample, One, true, {{"n", "10"}, {"rho0", "0.3"}, {"rho1", "0.6"}}},
       "   n = 10   Power = 0.2644"},
      {{P::Correlations, S::OneSample, One, true, {{"n", "10"}, {"rho0", "0.6"}, {"rho1", "0.3"}}},
       "   n = 10   Power = 0.2644"},
  });
  // clang-format on
}

// Each refusal leaves the title alone in the report.
TEST(SampleSize, RefusalsInEachPagesWording) {
  struct TRefusal {
    TCase Case;
    const char* Message;
  };
  // clang-format off
  const TRefusal cases[] = {
      {{P::Means, S::OneSample, Two, false, {{"alpha", "1"}}}, "\xCE\xB1 must be between Zero and One!"},
      {{P::Means, S::OneSample, Two, false, {{"alpha", "0"}}}, "\xCE\xB1 must be between Zero and One!"},
      {{P::Means, S::OneSample, Two, false, {{"alpha", "-0.1"}}}, "\xCE\xB1 must be between Zero and One!"},
      {{P::Means, S::OneSample, Two, false, {{"beta", "1"}}}, "\xCE\xB2 must be between Zero and One!"},
      {{P::Means, S::OneSample, Two, true, {{"n", "1"}}}, "n must be greater than 1!"},
      {{P::Means, S::OneSample, Two, false, {{"delta", "0"}}}, "\xCE\x94 and \xCF\x83 Cannot be Zero!"},
      {{P::Means, S::OneSample, Two, false, {{"sigma", "abc"}}}, "\xCE\x94 and \xCF\x83 Cannot be Zero!"},
      {{P::Means, S::OneSample, Two, false, {{"delta", "-1"}}}, "\xCE\x94 and \xCF\x83 must be greater than Zero!"},
      {{P::Means, S::OneSample, Two, false, {{"delta", "1e-160"}}}, "Sample size too large to compute!"},
      {{P::Variances, S::OneSample, Two, false, {{"alpha", "1"}}}, "\xCE\xB1 must be betwwen Zero and One!"},
      {{P::Variances, S::OneSample, Two, false, {{"beta", "0"}}}, "\xCE\xB2 must be between Zero and One!"},
      {{P::Variances, S::OneSample, Two, true, {{"n", "1"}}}, "n must be greater than One!"},
      {{P::Variances, S::OneSample, Two, false, {{"ratio", "1"}}}, "Ratio Cannot be One or Zero!"},
      {{P::Variances, S::TwoSample, Two, false, {{"ratio", "0"}}}, "Ratio Cannot be One or Zero!"},
      {{P::Variances, S::OneSample, Two, false, {{"ratio", "-1.5"}}},
       "Ratio must be greater than Zero!"},
      {{P::Anova, S::OneSample, Two, false, {{"alpha", "2"}}}, "\xCE\xB1 must be between Zero and One!"},
      {{P::Anova, S::OneSample, Two, false, {{"delta", "0"}}}, "\xCE\x94 must be greater than Zero!"},
      {{P::Anova, S::OneSample, Two, false, {{"sigma", "0"}}}, "\xCF\x83 must be greater than Zero!"},
      {{P::Anova, S::OneSample, Two, false, {{"beta", "1"}}}, "\xCE\xB2 must be between Zero and One!"},
      {{P::Anova, S::OneSample, Two, true, {{"n", "1"}}}, "n must be greater than One!"},
      // 1.4 passes n > 1 but rounds to 1: no df within the levels
      {{P::Anova, S::OneSample, Two, true, {{"n", "1.4"}}}, "n must be greater than One!"},
      {{P::Anova, S::OneSample, Two, false, {{"levels", "1"}}}, "Levels Cannot be One or Zero"},
      {{P::Anova, S::OneSample, Two, false, {{"levels", "4.5"}}}, "Levels Cannot be One or Zero"},
      {{P::Correlations, S::OneSample, Two, false, {{"rho0", "0.5"}}}, "\xCF\x81's cannot be equal!"},
      {{P::Correlations, S::OneSample, Two, false, {{"beta", "0"}}}, "\xCE\xB2 must be between Zero and One!"},
      {{P::Correlations, S::OneSample, Two, true, {{"n", "3"}}}, "n must be greater than 3!"},
      {{P::Correlations, S::OneSample, Two, false, {{"rho1", "1"}}}, "\xCF\x81 must be between -1 and 1!"},
      {{P::Correlations, S::TwoSample, Two, false, {{"rho0", "-2"}}}, "\xCF\x81 must be between -1 and 1!"},
  };
  // clang-format on
  for (const TRefusal& r : cases) {
    const TRun run = Action(r.Case);
    EXPECT_EQ(run.Message, r.Message) << r.Case.Texts.front().first;
    ASSERT_EQ(run.Lines.size(), 1u);
    EXPECT_NE(run.Lines[0].find(" - "), std::string::npos);
  }
}

// Beta is not read in estimation nor in power mode, so a bad beta does not stop them.
TEST(SampleSize, BetaReadOnlyForSampleSizes) {
  EXPECT_EQ(Action({P::Means, S::Estimation, Two, false, {{"beta", "7"}}}).Message, "");
  EXPECT_EQ(Action({P::Anova, S::OneSample, Two, true, {{"beta", "0"}}}).Message, "");
  EXPECT_EQ(Action({P::Correlations, S::Estimation, Two, true, {{"beta", "0"}}}).Message, "");
}

TEST(SampleSize, TitlesAndFlow) {
  TSampleSizeInputs in;
  in.Page = P::Anova;
  in.Power = true;
  EXPECT_EQ(SampleSizeTitle(in), "Power Calculations - ANOVA");
  const TSampleSizeFlow anova = SampleSizeFlowOf(in);
  EXPECT_DOUBLE_EQ(anova.AlphaPrime, 0.05);  // no tails on the ANOVA page
  EXPECT_EQ(anova.TailsText, "");
  in.Page = P::Means;
  in.Sample = S::Estimation;  // power is ignored in estimation
  EXPECT_EQ(SampleSizeTitle(in), "Sample Size Calculations - Means");
  const TSampleSizeFlow est = SampleSizeFlowOf(in);
  EXPECT_DOUBLE_EQ(est.AlphaPrime, 0.025);
  EXPECT_DOUBLE_EQ(est.Beta, 0.5);
  in.Sample = S::TwoSample;
  in.Tails = One;
  const TSampleSizeFlow one = SampleSizeFlowOf(in);
  EXPECT_EQ(one.TailsText, "Tails = 1");
  EXPECT_EQ(one.SampleText, "Two-Sample");
  EXPECT_DOUBLE_EQ(one.AlphaPrime, 0.05);
}

}  // namespace
}  // namespace sorvel
