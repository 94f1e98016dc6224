#include "distributions/sample_size.h"
#include "distributions/sample_size_searches.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/road.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/parse.h"
#include "numerics/specfunc.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// Halves to even, as every rounding of the window's computations.
double RoundEven(double x) { return std::nearbyint(x); }

// Results shown through FormatReal print 999 when not finite; a power outside 0..1 from
// rounding is shown as its bound.
double ClampPower(double p) { return std::isfinite(p) ? std::fmin(1.0, std::fmax(0.0, p)) : 0; }

constexpr const char* MeansNMessage = "n must be greater than 1!";
constexpr const char* MeansZeroMessage = "\xCE\x94 and \xCF\x83 Cannot be Zero!";
constexpr const char* MeansNegativeMessage = "\xCE\x94 and \xCF\x83 must be greater than Zero!";
constexpr const char* VariancesAlphaMessage = "\xCE\xB1 must be betwwen Zero and One!";
constexpr const char* RatioMessage = "Ratio Cannot be One or Zero!";
constexpr const char* RatioNegativeMessage = "Ratio must be greater than Zero!";
constexpr const char* AnovaDeltaMessage = "\xCE\x94 must be greater than Zero!";
constexpr const char* AnovaSigmaMessage = "\xCF\x83 must be greater than Zero!";
constexpr const char* LevelsMessage = "Levels Cannot be One or Zero";
constexpr const char* RhoEqualMessage = "\xCF\x81's cannot be equal!";
constexpr const char* RhoRangeMessage = "\xCF\x81 must be between -1 and 1!";
constexpr const char* CorrelationNMessage = "n must be greater than 3!";
constexpr const char* TooLargeMessage = SampleTooLargeMessage;

// Degrees of freedom (or observations) beyond which no search goes: the F and chi-square
// tails hold to 1e12 df, and no study is larger.
constexpr double MaxSearchDf = 1099511627776.0;  // 2^40

}  // namespace

// ---------------------------------------------------------------------------
// Means

double MeansPowerT(double d, double n, bool oneSample, int tails, double alphaPrime) {
  const double df = oneSample ? n - 1 : 2 * (n - 1);
  const double ncp = d * std::sqrt(oneSample ? n : n / 2);
  const double tc = TQuantile(alphaPrime, df, TTails::Upper);
  double power = NoncentralTTail(tc, df, ncp, TTails::Upper);
  if (tails == 2) power += NoncentralTTail(-tc, df, ncp, TTails::Lower);
  return power;
}

std::string WriteMeansPage(const TSampleSizeInputs& in) {
  const TSampleSizeFlow f = SampleSizeFlowOf(in);
  if (auto m = CheckSampleAlpha(in); !m.empty()) return m;
  if (auto m = CheckSampleBeta(in, f); !m.empty()) return m;
  if (f.PowerMode && in.N <= 1) return MeansNMessage;
  if (in.Delta == 0 || in.Sigma == 0) return MeansZeroMessage;
  if (in.Delta < 0 || in.Sigma < 0) return MeansNegativeMessage;
  const double d = in.Delta / in.Sigma;
  const double za = NormalQuantileExact(f.AlphaPrime, 1);
  const double zb = NormalQuantileExact(f.Beta, 1);
  const double k = f.OneSample ? 1 : 2;
  double n0 = (za + zb) / d;
  n0 = n0 * n0 * k;
  // Delta far below sigma: the answer leaves the doubles (or any study). A power for a
  // given n needs no such bound.
  if (!f.PowerMode && !(n0 <= MaxSearchDf)) return TooLargeMessage;

  std::string head = "    \xCE\xB1 = " + in.AlphaText;
  if (f.PowerMode)
    head += "\tn = " + in.NText;
  else if (!f.Estimation)
    head += "\t\xCE\xB2 = " + in.BetaText;
  WriteLine(head);
  WriteLine("    \xCF\x83 = " + in.SigmaText + "\t" + "\xCE\x94 = " + in.DeltaText);
  if (!f.Estimation) WriteLine(f.TailsText + "\t" + f.SampleText);
  WriteBlankLine();

  WriteLine(f.Estimation ? "Estimate \xCE\xBC \xC2\xB1 \xCE\x94 (\xCF\x83 Known):"
                         : "z-Test for Means  (\xCF\x83 Known)");
  if (f.PowerMode) {
    const double m = f.OneSample ? in.N : in.N / 2;
    const double power = 1 - NormalTail(d * std::sqrt(m) - za, 1);
    WriteLine("   n = " + FormatReal(in.N, 0) + "\tPower = " + FormatReal(ClampPower(power), 4));
  } else {
    WriteLine("   n = " + FormatReal(n0, 1));
  }
  if (f.Estimation) return "";

  WriteBlankLine();
  WriteLine("t-Test for Means  (\xCF\x83 Unknown)");
  auto powerT = [&](double n) { return MeansPowerT(d, n, f.OneSample, f.Tails, f.AlphaPrime); };
  if (f.PowerMode) {
    WriteLine("   n = " + FormatReal(in.N, 0) +
              "\tPower = " + FormatReal(ClampPower(powerT(in.N)), 4));
    return "";
  }
  // The smallest n from 2 up whose power reaches 1 - beta (the power rises with n): doubling
  // from the known-sigma n, then bisection.
  const double target = 1 - f.Beta;
  double lo = 1, hi = std::max(2.0, std::ceil(n0));
  while (powerT(hi) < target) {
    if (hi > MaxSearchDf) return TooLargeMessage;
    lo = hi;
    hi *= 2;
  }
  while (hi - lo > 1) {
    const double mid = std::floor((lo + hi) / 2);
    (powerT(mid) < target ? lo : hi) = mid;
  }
  WriteLine("   n = " + FormatReal(hi, 0) + "\tPower = " + FormatReal(ClampPower(powerT(hi)), 4));
  return "";
}

// ---------------------------------------------------------------------------
// Variances

namespace {

// Doubling search for a decreasing g and target t, then bisection and a step back to the
// largest f with g(f) >= t; nullopt when g stays above t beyond MaxSearchDf.
template <class G>
std::optional<double> DoublingSearch(G g, double t) {
  double f = 2;
  while (g(f) > t) {
    if (f >= MaxSearchDf) return std::nullopt;
    f *= 2;
  }
  double lo = f / 2, hi = f;
  while (hi - lo > 1) {
    f = RoundEven((hi + lo) / 2);
    if (g(f) > t)
      lo = f;
    else
      hi = f;
  }
  // Within one or two steps of the edge after the bisection.
  for (int i = 0; i < 4 && f > 1 && g(f) < t; ++i) f -= 1;
  return f;
}

}  // namespace

// Each side is computed directly, so ratios near 1 keep their accuracy at any df.
double VarianceBeta(double c, double f, double alphaPrime, bool chiSquare) {
  if (chiSquare) {
    if (c > 1) return ChiSqTail(ChiSqQuantile(alphaPrime, f, TTails::Lower) * c, f, TTails::Upper);
    return ChiSqTail(ChiSqQuantile(alphaPrime, f, TTails::Upper) * c, f, TTails::Lower);
  }
  if (c > 1) return FTail(FQuantile(alphaPrime, f, f, TTails::Lower) * c, f, f, TTails::Upper);
  return FTail(FQuantile(alphaPrime, f, f, TTails::Upper) * c, f, f, TTails::Lower);
}

std::string WriteVariancesPage(const TSampleSizeInputs& in) {
  TSampleSizeFlow f = SampleSizeFlowOf(in);
  if (!CheckSampleAlpha(in).empty()) return VariancesAlphaMessage;
  if (auto m = CheckSampleBeta(in, f); !m.empty()) return m;
  if (f.PowerMode && in.N <= 1) return SampleNOneMessage;
  if (in.Ratio == 0 || in.Ratio == 1) return RatioMessage;
  if (in.Ratio < 0) return RatioNegativeMessage;
  if (f.PowerMode) f.Beta = 0.5;
  const double r = in.Ratio;

  // Compute before writing, so that a refusal leaves only the title.
  std::string heading, result;
  if (f.Estimation) {
    const double c = r * r;
    const auto g = [&](double df) { return ChiSqTail(c * df, df, TTails::Two); };
    const auto df = DoublingSearch(g, 2 * f.AlphaPrime);
    if (!df) return TooLargeMessage;
    heading = "Estimate Variance or Std Dev:";
    result = "   n = " + FormatReal(*df + 2, 0);
  } else {
    const double c = 1 / (r * r);
    const bool chi = f.OneSample;
    const auto g = [&](double df) { return VarianceBeta(c, df, f.AlphaPrime, chi); };
    double df = in.N - 2;
    if (!f.PowerMode) {
      const auto found = DoublingSearch(g, f.Beta);
      if (!found) return TooLargeMessage;
      df = *found;
    }
    heading = chi ? "Chi-Square Test for Variance:" : "F-Test for Variances:";
    result =
        "   n = " + FormatReal(df + 2, 0) + "\tPower = " + FormatReal(ClampPower(1 - g(df + 1)), 4);
  }

  if (f.PowerMode)
    WriteLine("    \xCE\xB1 = " + in.AlphaText + "\tn = " + in.NText);
  else if (f.Estimation)
    WriteLine("\xCE\xB1 = " + in.AlphaText);
  else
    WriteLine("    \xCE\xB1 = " + in.AlphaText + "\t\xCE\xB2 = " + in.BetaText);
  if (f.Estimation)
    WriteLine("(True \xCF\x83)/(Observed s) = " + in.RatioText);
  else if (f.OneSample)
    WriteLine(
        "\xCF\x83"
        "0/\xCF\x83"
        "1 = " +
        in.RatioText + "\t" + f.TailsText);
  else
    WriteLine(
        "\xCF\x83"
        "1/\xCF\x83"
        "2 = " +
        in.RatioText + "\t" + f.TailsText);
  if (!f.Estimation) WriteLine(f.SampleText);
  WriteBlankLine();
  WriteLine(heading);
  WriteLine(result);
  return "";
}

// ---------------------------------------------------------------------------
// ANOVA

namespace {

// Error degrees of freedom past which the F test is taken at its df2 -> infinity limit,
// df1 F ~ chi-square(df1) (noncentral under the alternative). The two differ by O(1/df2),
// far below the printed digits, while the F routines' incomplete beta at such df2 loses
// its digits (a power of 1.0000 where 0.142 is right).
constexpr double AnovaLimitDf2 = 1e8;

// P(chi'^2(df, ncp) <= x) as the Poisson(ncp/2) mixture of central chi-squares with df + 2j
// degrees of freedom (Johnson, Kotz & Balakrishnan, Continuous Univariate Distributions 2,
// eq. 29.2). Weights more than 12 standard deviations from their peak are below e^-72 of
// it; x more than 40 standard deviations below the mean df + ncp leaves nothing below it.
double NoncentralChiSqLower(double x, double df, double ncp) {
  const double half = ncp / 2;
  if (!(half > 0)) return ChiSqTail(x, df, TTails::Lower);
  if (df + ncp - x > 40 * std::sqrt(2 * (df + 2 * ncp))) return 0;
  const double spread = 12 * std::sqrt(half + 1);
  const double first = std::max(0.0, std::floor(half - spread)), last = std::ceil(half + spread);
  double sum = 0;
  for (double j = first; j <= last; ++j) {
    const double weight = std::exp(-half + j * std::log(half) - FactorialLn(j));
    if (weight > 0) sum += weight * ChiSqTail(x, df + 2 * j, TTails::Lower);
  }
  return std::fmin(1.0, sum);
}

}  // namespace

double AnovaBeta(double n, double k, double lambda1, double alpha) {
  const double df1 = k - 1, df2 = (n - 1) * k;
  if (df2 > AnovaLimitDf2)
    return NoncentralChiSqLower(ChiSqQuantile(alpha, df1, TTails::Upper), df1, n * lambda1);
  const double fc = FQuantile(alpha, df1, df2, TTails::Upper);
  return 1 - NoncentralFTail(fc, df1, df2, n * lambda1);
}

std::string WriteAnovaPage(const TSampleSizeInputs& in) {
  const TSampleSizeFlow f = SampleSizeFlowOf(in);
  if (auto m = CheckSampleAlpha(in); !m.empty()) return m;
  if (in.Delta <= 0) return AnovaDeltaMessage;
  // sigma 0 would make the noncentrality infinite.
  if (in.Sigma <= 0) return AnovaSigmaMessage;
  if (auto m = CheckSampleBeta(in, f); !m.empty()) return m;
  if (f.PowerMode && in.N <= 1) return SampleNOneMessage;
  const double k = in.Levels;
  if (k < 2) return LevelsMessage;
  const double ratio = in.Delta / in.Sigma;
  const double lambda1 = ratio * ratio / 2;
  // A ratio so small that it vanishes squared has no sample size.
  if (!(lambda1 > 0) || !std::isfinite(lambda1)) return TooLargeMessage;
  const auto beta = [&](double n) { return AnovaBeta(n, k, lambda1, in.Alpha); };

  double n = 0;
  if (f.PowerMode) {
    n = RoundEven(in.N);
    // 1.4 rounds to 1, which leaves no degrees of freedom within the levels.
    if (n < 2) return SampleNOneMessage;
    if (n > MaxSearchDf) return TooLargeMessage;
  } else {
    // The power rises with n: doubling then bisection finds the first n with beta below
    // the target, as stepping through 2, 3, 4, ... would.
    n = 2;
    double lo = 1;
    while (beta(n) >= in.Beta) {
      if (n >= MaxSearchDf) return TooLargeMessage;
      lo = n;
      n *= 2;
    }
    double hi = n;
    while (hi - lo > 1) {
      const double mid = std::floor((hi + lo) / 2);
      if (beta(mid) >= in.Beta)
        lo = mid;
      else
        hi = mid;
    }
    n = hi;
  }
  const double power = 1 - beta(n);

  WriteLine("Sample Size: ANOVA - Fixed Effects");
  WriteBlankLine();
  WriteLine("     \xCE\xB1 = " + in.AlphaText + "\t" +
            (f.PowerMode ? "n = " + in.NText : "\xCE\xB2 = " + in.BetaText));
  WriteLine("     \xCE\x94 = " + in.DeltaText);
  WriteLine("     \xCF\x83 = " + in.SigmaText);
  WriteLine("Levels = " + in.LevelsText);
  WriteBlankLine();
  WriteLine("   n = " + FormatReal(n, 0) + "\tPower = " + FormatReal(ClampPower(power), 4));
  return "";
}

// ---------------------------------------------------------------------------
// Correlations

std::string WriteCorrelationsPage(const TSampleSizeInputs& in) {
  const TSampleSizeFlow f = SampleSizeFlowOf(in);
  if (auto m = CheckSampleAlpha(in); !m.empty()) return m;
  // The window's edits refuse such values as they are left; a typed command line must too,
  // or atanh gives no number.
  if (!(std::fabs(in.Rho0) < 1) || !(std::fabs(in.Rho1) < 1)) return RhoRangeMessage;
  if (in.Rho0 == in.Rho1) return RhoEqualMessage;
  if (auto m = CheckSampleBeta(in, f); !m.empty()) return m;
  if (f.PowerMode && in.N <= 3) return CorrelationNMessage;
  const double za = NormalQuantileExact(f.AlphaPrime, 1);
  const double zb = NormalQuantileExact(f.Beta, 1);
  const double D = std::atanh(in.Rho0) - std::atanh(in.Rho1);

  if (f.Estimation)
    WriteLine("         \xCE\xB1 = " + in.AlphaText);
  else if (f.PowerMode)
    WriteLine("    \xCE\xB1 = " + in.AlphaText + "\t  n = " + in.NText);
  else
    WriteLine("    \xCE\xB1 = " + in.AlphaText + "\t  \xCE\xB2 = " + in.BetaText);
  if (f.Estimation) {
    WriteLine("  True Rho = " + in.Rho0Text);
    WriteLine("Observed r = " + in.Rho1Text);
  } else if (f.OneSample) {
    WriteLine("  \xCF\x81(0)= " + in.Rho0Text + "\t\xCF\x81(1)= " + in.Rho1Text);
  } else {
    WriteLine("  \xCF\x81(1)= " + in.Rho0Text + "\t\xCF\x81(2)= " + in.Rho1Text);
  }
  if (!f.Estimation) WriteLine(f.TailsText + "\t" + f.SampleText);
  WriteBlankLine();

  const std::string heading = f.OneSample ? "Test for Correlation = " + in.Rho0Text
                                          : "Test for \xCF\x81"
                                            "12 = \xCF\x81"
                                            "34";
  if (f.Estimation) {
    WriteLine("Estimate Correlation:");
    WriteLine("   n = " + FormatReal(std::pow(za / D, 2) + 3, 1));
  } else if (f.PowerMode) {
    const double scale = std::sqrt((f.OneSample ? 1.0 : 2.0) / (in.N - 3));
    const double power = 1 - NormalTail(std::fabs(D) / scale - za, 1);
    WriteLine(heading);
    WriteLine("   n = " + in.NText + "   Power = " + FormatReal(ClampPower(power), 4));
  } else {
    const double m = (f.OneSample ? 1.0 : 2.0) * std::pow((za + zb) / D, 2) + 3;
    WriteLine(heading);
    WriteLine("   n = " + FormatReal(m, 1));
  }
  return "";
}

// ---------------------------------------------------------------------------

std::string SampleSizePageCaption(TSampleSizePage page) {
  switch (page) {
    case TSampleSizePage::Means: return "Means";
    case TSampleSizePage::Variances: return "Variances";
    case TSampleSizePage::Proportions: return "Proportions";
    case TSampleSizePage::Rates: return "Rates";
    case TSampleSizePage::Anova: return "ANOVA";
    case TSampleSizePage::Correlations: return "Correlations";
  }
  return "";
}

std::string SampleSizeTitle(const TSampleSizeInputs& in) {
  const TSampleSizeFlow f = SampleSizeFlowOf(in);
  return std::string(f.PowerMode ? "Power Calculations - " : "Sample Size Calculations - ") +
         SampleSizePageCaption(in.Page);
}

TSampleSizeResult ComputeSampleSize(const TSampleSizeInputs& inputs, const TProgress& progress) {
  TSampleSizeInputs in = inputs;
  TSampleSizeResult res;
  if (progress)
    in.Progress = [&](double fraction) {
      if (!progress(fraction)) res.Stopped = true;
      return !res.Stopped;
    };
  std::string message;
  {
    TReportScope pageScope(res.Page);
    BodyStyle(8);
    WriteBlankLine();
    switch (in.Page) {
      case TSampleSizePage::Means: message = WriteMeansPage(in); break;
      case TSampleSizePage::Variances: message = WriteVariancesPage(in); break;
      case TSampleSizePage::Anova: message = WriteAnovaPage(in); break;
      case TSampleSizePage::Correlations: message = WriteCorrelationsPage(in); break;
      case TSampleSizePage::Proportions: message = WriteProportionsPage(in); break;
      case TSampleSizePage::Rates: message = WriteRatesPage(in); break;
    }
  }
  // A refusal leaves the title alone.
  if (!message.empty()) res.Page = {};
  res.RefusalAfterReport = message;
  return res;
}

void WriteSampleSizeRun(const TSampleSizeInputs& in, const TSampleSizeResult& res) {
  TitleStyle(10);
  WriteLine(SampleSizeTitle(in));
  BodyStyle(8);
  TReport* report = CurrentReport();
  if (report)
    for (const TReportLine& line : res.Page.Lines) report->Lines.push_back(line);
}

std::string WriteSampleSizeReport(const TSampleSizeInputs& in, TReport& report) {
  const TSampleSizeResult res = ComputeSampleSize(in, in.Progress);
  TReportScope scope(report);
  WriteSampleSizeRun(in, res);
  return res.RefusalAfterReport;
}

// ---------------------------------------------------------------------------

namespace {

// The window reads its edits as the design's text conversions do: separators ignored, and
// a text that is not a number counts as 0 (refused by the page's own check).
double ReadReal(const std::string& text) { return StrToReal(text).Value; }

}  // namespace

TSampleSizeInputs SampleSizeInputsFrom(const TOptionValues& o) {
  TSampleSizeInputs in;
  in.Page = o.Choice<TSampleSizePage>("page");
  in.Sample = o.Choice<TSampleKind>("sample");
  in.Tails = o.Choice<TSampleTails>("tails");
  in.Power = o.Flag("power");
  auto read = [&](const char* name, std::string& text, double& value) {
    text = o.Text(name);
    value = ReadReal(text);
  };
  read("alpha", in.AlphaText, in.Alpha);
  read("beta", in.BetaText, in.Beta);
  read("sigma", in.SigmaText, in.Sigma);
  read("delta", in.DeltaText, in.Delta);
  read("ratio", in.RatioText, in.Ratio);
  read("pi0", in.Pi0Text, in.Pi0);
  read("pi1", in.Pi1Text, in.Pi1);
  read("lambda0", in.Lambda0Text, in.Lambda0);
  read("lambda1", in.Lambda1Text, in.Lambda1);
  read("rho0", in.Rho0Text, in.Rho0);
  read("rho1", in.Rho1Text, in.Rho1);
  in.LevelsText = o.Text("levels");
  in.Levels = StrToInt(in.LevelsText).Value;
  // The n edit starts at 10 on the ANOVA page and at 0 on the others.
  in.NText = o.Text("n");
  if (in.NText.empty()) in.NText = in.Page == TSampleSizePage::Anova ? "10" : "0";
  in.N = ReadReal(in.NText);
  return in;
}

TAnalysis SampleSizeAnalysis() {
  TAnalysis a;
  a.Name = SampleSizeCommand;
  a.Summary =
      "The sample size a test needs to reach a power (or, with --power, the power of a given "
      "n), or the n that estimates a quantity, for means, variances, proportions, rates, ANOVA and "
      "correlations.";
  a.HasDecimals = false;
  auto number = [](const char* name, const char* label, const char* initial, const char* help) {
    return TextOption(name, label, initial, help).WithHint("NUMBER");
  };
  a.Options = {
      ChoiceOption("page", "Page", "means", "the kind of study",
                   {ChoiceOf(TSampleSizePage::Means, "means", "Means"),
                    ChoiceOf(TSampleSizePage::Variances, "variances", "Variances"),
                    ChoiceOf(TSampleSizePage::Proportions, "proportions", "Proportions"),
                    ChoiceOf(TSampleSizePage::Rates, "rates", "Rates"),
                    ChoiceOf(TSampleSizePage::Anova, "anova", "ANOVA"),
                    ChoiceOf(TSampleSizePage::Correlations, "correlations", "Correlations")}),
      ChoiceOption("sample", "Sample", "one-sample",
                   "estimate a quantity, or test one sample or two (not on the ANOVA page)",
                   {ChoiceOf(TSampleKind::Estimation, "estimation", "Estimation"),
                    ChoiceOf(TSampleKind::OneSample, "one-sample", "One-Sample"),
                    ChoiceOf(TSampleKind::TwoSample, "two-sample", "Two-Sample")}),
      ChoiceOption("tails", "Tails", "two-tail", "the test's tails (not on the ANOVA page)",
                   {ChoiceOf(TSampleTails::OneTail, "one-tail", "One-Tail"),
                    ChoiceOf(TSampleTails::TwoTail, "two-tail", "Two-Tail")}),
      FlagOption("power", "Power", "Power Calculation for a given n"),
      number("alpha", "alpha", "0.05", "significance level"),
      number("beta", "beta", "0.10", "type II error (1 - power) to reach"),
      number("n", "n", "",
             "with --power: the sample size (per group); 10 on the ANOVA page, else 0"),
      number("sigma", "sigma", "1", "standard deviation (Means, ANOVA)"),
      number("delta", "Delta", "1", "difference to detect (Means, ANOVA)"),
      number("ratio", "ratio", "1.5", "ratio of standard deviations (Variances)"),
      number("pi0", "pi(0)", "0.5", "first proportion (Proportions)"),
      number("pi1", "pi(1)", "0.1", "second proportion (Proportions)"),
      number("lambda0", "lambda0", "10", "first rate per unit (Rates)"),
      number("lambda1", "lambda1", "20", "second rate per unit (Rates)"),
      number("levels", "Effect df+1", "4", "number of levels (ANOVA)"),
      number("rho0", "rho(0)", "0", "first correlation (Correlations)"),
      number("rho1", "rho(1)", "0.5", "second correlation (Correlations)"),
  };
  a.Run = Road(SampleSizeInputsFrom, ComputeSampleSize, WriteSampleSizeRun);
  return a;
}

}  // namespace sorvel
