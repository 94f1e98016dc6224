/*
 * Computes one- and two-sample tests and confidence intervals for means and dispersions, then
 * writes them as a report. MeanDispersionInputsFrom reads the typed summaries. When a column
 * selection and data are present, it replaces them through ComputeMDFileData and ApplyFileData.
 * ComputeMeanDispersion normalises the inputs with Effective and rescales them by a power of two.
 * It then lets ComputeScaled validate them and fill each interval and statistic, marking it Shown,
 * and scales the intervals back. WriteMeanDispersionReport applies Effective again and prints only
 * the items marked Shown, so inputs and results must come from the same options.
 */
#include "hypothesis/mean_dispersion_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "data/column_selection.h"
#include "data/data_state.h"
#include "data/grid_edit.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "numerics/text.h"
#include "output/report_writer.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

const std::string Mu = "\xCE\xBC";
const std::string Sigma = "\xCF\x83";
const std::string Squared = "\xC2\xB2";
const std::string Rho = "\xCF\x81";
const std::string Chi = "\xCE\xA7";
// Indexed by the integer value of a TMDHyp, in the order equal, at least, at most.
const char* const HypTexts[] = {" = ", " \xE2\x89\xA5 ", " \xE2\x89\xA4 "};

// Characters, not bytes: the report's symbols are two-byte UTF-8.
std::string Right(const std::string& s, int width) { return PadLeft(s, width); }
std::string Left(const std::string& s, int width) { return PadRight(s, width); }

// Tests 3 and 4 carry a second group; tests 1 and 2 compare one sample with a hypothesised value.
bool IsTwoSample(TMDTest t) {
  return t == TMDTest::TwoSampleIndependent || t == TMDTest::TwoSampleDependent;
}

// The p-value of a chi-square or F statistic for a hypothesis: "=" both tails, "≥" the
// lower tail, "≤" the upper tail.
TTails SideOf(TMDHyp h) {
  switch (h) {
    case TMDHyp::Equal: return TTails::Two;
    case TMDHyp::AtLeast: return TTails::Lower;
    case TMDHyp::AtMost: return TTails::Upper;
  }
  // Reached only by a value outside the three enumerators; it falls back to both tails.
  return TTails::Two;
}

// The p-values of t and z for a hypothesis index (the alternative code: two-sided, lower,
// upper), each side computed directly.
double TP(double t, double df, TMDHyp h) { return TTail(t, df, SideOf(h)); }
double ZP(double z, TMDHyp h) { return NormalTailExact(z, SideOf(h)); }

// A pooled t of two groups' deviation summaries (Levene; ADM(n-1)).
TMDStat PooledDeviationT(const TDeviationSummary& g1, const TDeviationSummary& g2, double n1,
                         double n2, TMDHyp h) {
  // Each group's deviation variance is weighted by its Df. Example: Df 4 with variance 2 and Df 6
  // with variance 3 pool to (8 + 18) / 10 = 2.6. With n1 = 5 and n2 = 7 the standard error is
  // sqrt(0.52 + 0.371) = 0.944, so a mean difference of 1 gives t = 1.059.
  TMDStat s;
  s.Shown = true;
  const double df = g1.Df + g2.Df;
  const double pooled = df > 0 ? (g1.Df * g1.Variance + g2.Df * g2.Variance) / df : 0;
  // A zero pooled variance gives t = 0 instead of a division by zero. This covers zero df and
  // groups with identical deviations.
  s.Value = pooled > 0 ? (g1.Mean - g2.Mean) / std::sqrt(pooled / n1 + pooled / n2) : 0;
  s.Df = df;
  s.P = TP(s.Value, df, h);
  return s;
}

std::string HypItem(TMDTest test, TMDHyp h, bool variance) {
  const std::string op = HypTexts[static_cast<int>(h)];
  // The one-sample mean test compares Mu with Mo; the two-sample tests compare Mu1 with Mu2.
  if (!variance) return test == TMDTest::OneSampleMean ? Mu + op + "Mo" : Mu + "1" + op + Mu + "2";
  if (test == TMDTest::OneSampleVariance) return Sigma + Squared + op + "Vo";
  return Sigma + Squared + "1" + op + Sigma + Squared + "2";
}

}  // namespace

// Works on a copy, so the caller's inputs keep the values the other tests need. Both
// ComputeMeanDispersion and WriteMeanDispersionReport call it, so the numbers and the printed
// inputs agree.
TMDInputs Effective(const TMDInputs& in) {
  TMDInputs e = in;
  // Tests 2 and 4 hide "df Calculations" and test 4 the second n: what they still hold
  // from another test must not change the report.
  if (e.Test == TMDTest::OneSampleVariance || e.Test == TMDTest::TwoSampleDependent)
    e.Df = TMDDf::Standard;
  if (e.Test == TMDTest::TwoSampleDependent) {
    // Paired samples have one count, so the second n and its text mirror the first.
    e.N2 = e.N1;
    e.N2Text = e.N1Text;
  }
  return e;
}

namespace {

// Declared here because ComputeMeanDispersion, defined before it, calls it.
TMDResult ComputeScaled(const TMDInputs& in);

// ilogb of the largest mean or standard deviation (0 when all are 0 or one is not finite).
int MeansScaleExponent(const TMDInputs& in) {
  // Dispersions are included with the means, because both scale with the unit.
  double big = std::max({std::fabs(in.X1), std::fabs(in.X2), std::fabs(in.S1), std::fabs(in.S2)});
  if (in.File)
    for (const TDeviationSummary* g : {in.File->Levene, in.File->Adm})
      big = std::max({big, std::fabs(g[0].Mean), std::fabs(g[1].Mean)});
  // Example: a largest value of 12 gives k = 3, and 1e308 gives 1023. When the largest value is
  // infinite or not a number, k is 0 and nothing is scaled.
  return big > 0 && std::isfinite(big) ? std::ilogb(big) : 0;
}

}  // namespace

TMDResult ComputeMeanDispersion(const TMDInputs& input) {
  // Every statistic is free of the unit and every interval is in it: the work runs on the
  // means and deviations scaled by a power of two near the largest (exact), so that means
  // near 1e308 give t = 2.000 rather than an overflow, and the intervals are scaled back.
  TMDInputs in = Effective(input);
  const int k = MeansScaleExponent(in);
  // Multiplying by a power of two changes only the exponent. Example: X1 = 12 and S1 = 3 with k =
  // 3 become 1.5 and 0.375.
  for (double* x : {&in.X1, &in.X2, &in.S1, &in.S2}) *x = std::ldexp(*x, -k);
  if (in.File)
    for (TDeviationSummary* g : {in.File->Levene, in.File->Adm})
      for (int i = 0; i < 2; ++i) {
        g[i].Mean = std::ldexp(g[i].Mean, -k);
        // Variances are squares of the unit, so they take twice the exponent.
        g[i].Variance = std::ldexp(g[i].Variance, -2 * k);
      }
  TMDResult res = ComputeScaled(in);
  // Only the intervals carry the unit. Corr is missing from this list because a correlation has no
  // unit, and t, z, F and chi-square are ratios unaffected by the scale.
  for (TMDInterval* i :
       {&res.Mean1, &res.Mean2, &res.Disp1, &res.Disp2, &res.DiffEqual, &res.DiffUnequal}) {
    i->Lower = std::ldexp(i->Lower, k);
    i->Upper = std::ldexp(i->Upper, k);
  }
  return res;
}

namespace {

TMDResult ComputeScaled(const TMDInputs& in) {
  TMDResult res;
  const TMDTest test = in.Test;
  const bool t3 = test == TMDTest::TwoSampleIndependent, t4 = test == TMDTest::TwoSampleDependent;
  const double n1 = in.N1, n2 = in.N2, s1 = in.S1, s2 = in.S2, r = in.R12;
  const bool mse = in.Df == TMDDf::FromMse, known = in.Df == TMDDf::SigmaKnown;
  const bool standard = in.Df == TMDDf::Standard;

  // The second n is checked only for test 3. Test 4 copies n1 through Effective, and the
  // one-sample tests do not use n2.
  if (n1 <= 1 || (t3 && n2 <= 1)) {
    res.Error = MDNMessage;
    return res;
  }
  // A negative dispersion is never valid, wherever it is typed.
  if (s1 <= 0 || s2 < 0 || (((t3 && standard) || t4) && s2 <= 0)) {
    res.Error = MDSMessage;
    return res;
  }
  // Under df from MSE, tests 1 and 3 need a positive Dfs.
  if ((test == TMDTest::OneSampleMean || t3) && mse && in.Dfs <= 0) {
    res.Error = MDDfMessage;
    return res;
  }
  if (t4 && std::fabs(r) > 1) {
    res.Error = MDRMessage;
    return res;
  }

  // Conf is a fraction here, read from percent at input, so 95 % gives alpha 0.05.
  const double alpha = 1 - in.Conf;
  const double v1 = s1 * s1, v2 = s2 * s2;
  // Degrees of freedom of a mean: Dfs under MSE, 0 under sigma known, otherwise n - 1.
  const double meanDf1 = mse ? in.Dfs : known ? 0 : n1 - 1;
  const double meanDf2 = mse ? in.Dfs : known ? 0 : n2 - 1;
  auto interval = [](TMDInterval& i, double center, double h) {
    i.Shown = true;
    i.Lower = center - h;
    i.Upper = center + h;
  };

  // Confidence intervals.
  if (test != TMDTest::OneSampleVariance) {
    res.Mean1.Shown = true;
    MeanInterval(in.X1, s1, n1, meanDf1, alpha, res.Mean1.Lower, res.Mean1.Upper);
  }
  if (IsTwoSample(test) && n2 > 1) {
    res.Mean2.Shown = true;
    // Under df from MSE both groups' intervals use s1 together with Dfs.
    MeanInterval(in.X2, mse ? s1 : s2, n2, meanDf2, alpha, res.Mean2.Lower, res.Mean2.Upper);
  }
  // With sigma known the dispersion is given rather than estimated, so there is no interval for
  // it.
  if (!known) {
    res.Disp1.Shown = true;
    SDInterval(s1, mse ? in.Dfs : n1 - 1, alpha, res.Disp1.Lower, res.Disp1.Upper);
  }
  if (IsTwoSample(test) && n2 > 1 && s2 > 0 && standard) {
    res.Disp2.Shown = true;
    SDInterval(s2, n2 - 1, alpha, res.Disp2.Lower, res.Disp2.Upper);
  }
  // The correlation interval and test both require more than three pairs.
  if (t4 && n1 > 3) {
    res.Corr.Shown = true;
    CorrInterval(r, n1, alpha, res.Corr.Lower, res.Corr.Upper);
  }
  // Variance of the paired differences; cancellation noise of equal columns is not a
  // variance (it gave the root of -8.9e-17).
  double pairedVar = v1 + v2 - 2 * r * s1 * s2;
  // Example: s1 = s2 = 2 with r = 1 leaves only rounding noise, and anything below 8·eps·8 becomes
  // exactly 0. A zero here marks the paired t as Undefined further down.
  if (pairedVar <= 8 * std::numeric_limits<double>::epsilon() * (v1 + v2)) pairedVar = 0;
  const double d = in.X1 - in.X2;
  // These are computed for every test but read only in two-sample branches. There n1 and n2 exceed
  // 1, so the divisors are nonzero.
  const double pooled = ((n1 - 1) * v1 + (n2 - 1) * v2) / (n1 + n2 - 2);
  const double welchSe2 = v1 / n1 + v2 / n2;
  // Welch–Satterthwaite df. Example: v1 = 4, n1 = 5 and v2 = 9, n2 = 10 give se² = 1.7 and df =
  // 2.89 / (0.16 + 0.09) = 11.56.
  const double welchDf =
      welchSe2 * welchSe2 / ((v1 / n1) * (v1 / n1) / (n1 - 1) + (v2 / n2) * (v2 / n2) / (n2 - 1));
  // Intervals for the difference need more than two units in each group.
  if (IsTwoSample(test) && n1 > 2 && n2 > 2) {
    if (t4) {
      interval(res.DiffEqual, d,
               TQuantile(alpha / 2, n1 - 1, TTails::Upper) * std::sqrt(pairedVar / n1));
    } else if (standard) {
      interval(res.DiffEqual, d,
               TQuantile(alpha / 2, std::trunc(n1 + n2 - 2), TTails::Upper) *
                   std::sqrt(pooled * (1 / n1 + 1 / n2)));
      interval(res.DiffUnequal, d,
               TQuantile(alpha / 2, welchDf, TTails::Upper) * std::sqrt(welchSe2));
    } else if (mse) {
      interval(res.DiffEqual, d,
               TQuantile(alpha / 2, in.Dfs, TTails::Upper) * std::sqrt(v1 * (1 / n1 + 1 / n2)));
    } else {
      // The remaining case is sigma known, which uses a normal quantile and each group's own
      // sigma.
      interval(res.DiffEqual, d,
               NormalQuantileExact(alpha / 2, TTails::Upper) * std::sqrt(welchSe2));
    }
  }

  // Tests.
  if (t4 && n1 > 3) {
    TMDStat& c = res.CorrTest;
    c.Shown = true;
    c.Df = n1 - 2;
    // With |r| = 1 the t would divide by zero, so the statistic is left undefined.
    if (std::fabs(r) >= 1) {
      c.Undefined = true;  // a perfect line: no t, but certainly not chance
      c.P = 0;
    } else {
      c.Value = CorrelationT(r, n1);
      c.P = TTail(c.Value, c.Df, TTails::Two);
    }
  }
  // An empty x2 box means no hypothesised mean was given, so no test is run.
  if (test == TMDTest::OneSampleMean && !in.X2Text.empty()) {
    TMDStat& m = res.MeanTest;
    m.Shown = true;
    // Example: X1 = 52, Mo = 50, s1 = 4 and n1 = 16 give (2 · 4) / 4 = 2.
    m.Value = (in.X1 - in.X2) * std::sqrt(n1) / s1;
    if (known) {
      m.P = ZP(m.Value, in.HypMeans);
    } else {
      m.Df = mse && in.Dfs > 0 ? in.Dfs : n1 - 1;
      m.P = TP(m.Value, m.Df, in.HypMeans);
    }
  }
  // Example: s1 = 3, So = 2 and n1 = 11 give chi-square = 10 · 9 / 4 = 22.5 with df 10.
  if (test == TMDTest::OneSampleVariance && s2 > 0) {
    TMDStat& x = res.VarianceTest;
    x.Shown = true;
    x.Df = n1 - 1;
    x.Value = v1 * (n1 - 1) / v2;
    x.P = ChiSqTail(x.Value, x.Df, SideOf(in.HypVariance));
  }
  if (t3 && standard) {
    TMDStat& f = res.FTest;
    f.Shown = true;
    f.Value = s1 == 0 || s2 == 0 ? 0 : v1 / v2;
    f.Df = n1 - 1;
    f.Df2 = n2 - 1;
    f.P = FTail(f.Value, f.Df, f.Df2, SideOf(in.HypVariance));
    if (in.File) {
      const TMDFileData& file = *in.File;
      // ADM's summaries drop one observation per group (see DeviationSummaries), so its n are
      // reduced by one.
      res.Levene = PooledDeviationT(file.Levene[0], file.Levene[1], n1, n2, in.HypVariance);
      res.Adm = PooledDeviationT(file.Adm[0], file.Adm[1], n1 - 1, n2 - 1, in.HypVariance);
    }
  }
  // Requires |r| < 1, which keeps the root below positive. Example: v1 = 9, v2 = 4, r = 0.5 and n1
  // = 11 give 5·3 / (12·0.866) = 1.443.
  if (t4 && n1 > 2 && std::fabs(r) < 1) {
    TMDStat& t = res.PairedVariance;
    t.Shown = true;
    t.Df = n1 - 2;
    t.Value = (v1 - v2) * std::sqrt(n1 - 2) / (2 * s1 * s2 * std::sqrt(1 - r * r));
    t.P = TP(t.Value, t.Df, in.HypVariance);
  }
  if (t3) {
    TMDStat& e = res.EqualMeans;
    e.Shown = true;
    if (known) {
      // With sigma known, a z uses each group's own variance.
      e.Value = d / std::sqrt(welchSe2);
      e.P = ZP(e.Value, in.HypMeans);
    } else {
      // Under MSE the external s1 serves both groups; otherwise the pooled variance is used.
      const double v = mse ? v1 : pooled;
      e.Value = d / std::sqrt(v / n1 + v / n2);
      e.Df = mse ? in.Dfs : n1 + n2 - 2;
      e.P = TP(e.Value, e.Df, in.HypMeans);
    }
    // The unequal-variance (Welch) test is shown only under standard df.
    if (standard) {
      TMDStat& w = res.UnequalMeans;
      w.Shown = true;
      w.Value = d / std::sqrt(welchSe2);
      w.Df = welchDf;
      w.P = TP(w.Value, w.Df, in.HypMeans);
    }
  }
  if (t4) {
    TMDStat& p = res.PairedMeans;
    p.Shown = true;
    p.Df = n1 - 1;
    if (pairedVar == 0) {
      // Equal pairs differ by a constant: with no difference nothing can be tested.
      p.Undefined = true;
      // Identical pairs give no p-value; a constant nonzero shift is reported as p = 0.
      p.P = d == 0 ? NotAvailable : 0;
    } else {
      // Example: d = 1.5, pairedVar = 4 and n1 = 16 give t = 1.5 / 0.5 = 3 with df 15.
      p.Value = d / std::sqrt(pairedVar / n1);
      p.P = TP(p.Value, p.Df, in.HypMeans);
    }
  }
  return res;
}

}  // namespace

void WriteMeanDispersionReport(const TMDInputs& input, const TMDResult& res) {
  // Applied again here, so the inputs printed match those the result was computed from.
  const TMDInputs in = Effective(input);
  const TMDTest test = in.Test;
  const bool t1 = test == TMDTest::OneSampleMean, t2 = test == TMDTest::OneSampleVariance;
  const bool t3 = test == TMDTest::TwoSampleIndependent, t4 = test == TMDTest::TwoSampleDependent;
  const bool mse = in.Df == TMDDf::FromMse, known = in.Df == TMDDf::SigmaKnown;
  // Decimals outside 0..9 are clamped into that range.
  const int dec = std::clamp(in.Decimals, 0, 9);
  const double alpha = 1 - in.Conf;
  const std::string indent = Blanks(9);
  auto stat3 = [](double x) { return FormatReal(x, 3); };

  TitleStyle(in.TitleSize);
  WriteLine("Mean/Dispersion Tests");
  BodyStyle(in.BodySize);
  if (in.File) {
    WriteBlankLine();
    if (!in.File->FileName.empty()) WriteLine("File: " + in.File->FileName);
    if (in.File->ByReference) WriteLine("   " + in.File->Description);
    if (!in.File->ModificationNote.empty()) WriteLine(in.File->ModificationNote);
  }
  WriteBlankLine();

  // The inputs.
  if (t1) {
    WriteLine(indent + in.Label1);
    WriteLine(indent + "_");
  } else if (!t2) {
    WriteLine(indent + Left(in.Label1, 25) + in.Label2);
    WriteLine(indent + "_    " + Blanks(20) + "_");
  }
  if (!t2) {
    std::string line = indent + "X1 = " + Left(in.X1Text, 20);
    // The second value is labelled Mo in the one-sample mean test; it is omitted when the box is
    // empty.
    if (!in.X2Text.empty()) line += std::string(t1 ? "Mo" : "X2") + " = " + Left(in.X2Text, 20);
    WriteLine(line);
  }
  const std::string disp1Label = known ? "Sigma1" : in.EnterVariance ? "V1" : "s1";
  const std::string disp2Label = t2      ? (in.EnterVariance ? "Vo" : "So")
                                 : known ? "Sigma2"
                                         : (in.EnterVariance ? "V2" : "s2");
  {
    std::string line =
        Right(disp1Label, 11) + " = " + Left(in.S1Text, 24 - DisplayWidth(disp1Label));
    // The second dispersion is printed for tests 2 and 4 and for test 3 unless df comes from MSE,
    // and only when it is positive.
    const bool secondInUse = t2 || t4 || (t3 && !mse);
    if (in.S2 > 0 && secondInUse) line += disp2Label + " = " + Left(in.S2Text, 20);
    if (t4) line += "  R12 = " + in.R12Text;
    WriteLine(line);
  }
  {
    std::string line = indent + "n1 = " + Left(in.N1Text, 20);
    if (t3) line += "n2 = " + Left(in.N2Text, 20);
    if ((t1 || t3) && mse) line += "df(s) = " + in.DfsText;
    if ((t1 || t3) && known) line += "Sigma Known";
    WriteLine(line);
  }
  WriteBlankLine();

  // Confidence intervals, the limits lined up under the first line's.
  const std::string confText = FormatRight(in.Conf * 100, 10, 2);
  const std::string two = IsTwoSample(test) ? "1" : "";
  const std::string sigma = Sigma + (in.EnterVariance ? Squared : "");
  auto limits = [&](const TMDInterval& i, bool square) {
    // Squaring turns standard-deviation limits into variance limits, for example 2 to 3 into 4 to
    // 9.
    const double lo = square ? i.Lower * i.Lower : i.Lower;
    const double hi = square ? i.Upper * i.Upper : i.Upper;
    return FormatRight(lo, 12, dec) + " to " + FormatReal(hi, dec);
  };
  // An SD interval that is not available stays 999, squared or not.
  auto dispLimits = [&](const TMDInterval& i) {
    return limits(i, in.EnterVariance && i.Lower != NotAvailable);
  };
  if (res.Mean1.Shown)
    WriteLine(confText + "% Confidence Interval for" + Right(Mu + two + ":", 5) +
              limits(res.Mean1, false));
  if (res.Mean2.Shown) WriteLine(Right(Mu + "2:", 40) + limits(res.Mean2, false));
  if (res.Disp1.Shown) {
    if (t2)
      WriteLine(confText + "% Confidence Interval for " + sigma + ":  " + dispLimits(res.Disp1));
    else
      WriteLine(Right(sigma + two + ":", 40) + dispLimits(res.Disp1));
  }
  if (res.Disp2.Shown) WriteLine(Right(sigma + "2:", 40) + dispLimits(res.Disp2));
  if (res.Corr.Shown) WriteLine(Right(Rho + ":", 40) + limits(res.Corr, false));
  const std::string difference = Mu + "1 - " + Mu + "2:";
  if (res.DiffEqual.Shown) {
    const std::string prefix = t4      ? "(Matched Pairs) "
                               : known ? "(Sigma Known) "
                                       : "(Variances Equal) ";
    WriteLine(Right(prefix + difference, 40) + limits(res.DiffEqual, false));
  }
  if (res.DiffUnequal.Shown)
    WriteLine(Right("(Variances Unequal) " + difference, 40) + limits(res.DiffUnequal, false));
  WriteBlankLine();

  // Tests.
  auto p = [&](double value) { return PValueText(value, alpha); };
  auto whole = [](double x) { return FormatReal(x, 0); };
  auto tText = [&](const TMDStat& s) {
    return s.Undefined ? std::string("Undefined") : stat3(s.Value);
  };
  if (res.CorrTest.Shown)
    WriteLine("Correlation Test (" + Rho + " = 0):  t = " + tText(res.CorrTest) +
              "   df = " + whole(res.CorrTest.Df) + p(res.CorrTest.P));
  if (res.MeanTest.Shown) {
    WriteBlankLine();
    // The hypothesised mean Mo is printed from X2 with the chosen number of decimals.
    std::string line = "Test for " + Mu + HypTexts[static_cast<int>(in.HypMeans)] +
                       FormatReal(in.X2, dec) + " :  " + (known ? "z" : "t") + " = " +
                       stat3(res.MeanTest.Value);
    if (!known) line += "   df = " + whole(res.MeanTest.Df);
    WriteLine(line + p(res.MeanTest.P));
  }
  if (res.VarianceTest.Shown) {
    const std::string hyp = HypTexts[static_cast<int>(in.HypVariance)];
    // S2 holds the square root of a typed variance, so squaring it gives back the value typed.
    const std::string hypothesised = in.EnterVariance
                                         ? FormatReal(in.S2 * in.S2, dec)
                                         : "(" + FormatReal(in.S2, dec) + ")" + Squared;
    WriteLine("Test for Variance" + hyp + hypothesised + " :  " + Chi + Squared + " = " +
              stat3(res.VarianceTest.Value) + "   df = " + whole(res.VarianceTest.Df) +
              p(res.VarianceTest.P));
  }
  if (res.FTest.Shown) {
    WriteLine("Tests for Dispersion (" + HypItem(test, in.HypVariance, true) + "):");
    WriteBlankLine();
    WriteLine("          F-Test:  F = " + Left(stat3(res.FTest.Value), 8) +
              Left("df = " + whole(res.FTest.Df) + "/" + whole(res.FTest.Df2), 10) +
              p(res.FTest.P));
    auto deviationLine = [&](const char* name, const TMDStat& s) {
      WriteLine(std::string(name) + "t = " + Left(stat3(s.Value), 8) +
                Left("df = " + whole(s.Df), 10) + p(s.P));
    };
    if (res.Levene.Shown) deviationLine("   Levene's Test:  ", res.Levene);
    if (res.Adm.Shown) deviationLine("   ADM(n-1) Test:  ", res.Adm);
  }
  if (res.PairedVariance.Shown) {
    WriteBlankLine();
    WriteLine("Matched Pair t-Test for Variance (" + HypItem(test, in.HypVariance, true) +
              "):  t = " + stat3(res.PairedVariance.Value) +
              "   df = " + whole(res.PairedVariance.Df) + p(res.PairedVariance.P));
  }
  // This heading is written for both two-sample tests, above either the independent or the paired
  // lines.
  if (IsTwoSample(test)) {
    WriteBlankLine();
    WriteLine("Test for Differences in Means (" + HypItem(test, in.HypMeans, false) + "):");
  }
  if (res.EqualMeans.Shown) {
    WriteBlankLine();
    const TMDStat& e = res.EqualMeans;
    if (known)
      WriteLine("     Variances Known :  z = " + stat3(e.Value) + p(e.P));
    else
      WriteLine("     Variances Equal :  t = " + stat3(e.Value) + "   df = " + FormatReal(e.Df, 1) +
                p(e.P));
  }
  if (res.UnequalMeans.Shown) {
    const TMDStat& w = res.UnequalMeans;
    WriteLine("   Variances Unequal :  t = " + stat3(w.Value) + "   df = " + FormatReal(w.Df, 1) +
              p(w.P));
  }
  if (res.PairedMeans.Shown) {
    WriteBlankLine();
    const TMDStat& t = res.PairedMeans;
    WriteLine("     Paired t-Test :  t = " + tText(t) + "   df = " + FormatReal(t.Df, 1) + p(t.P));
  }
}

void ApplyFileData(TMDInputs& in, const TMDFileData& file) {
  // Replaces the typed summaries with the file's, and rewrites the box texts so the report shows
  // the values used.
  const int dec = std::clamp(in.Decimals, 0, 9);
  // Dispersions stay standard deviations; only their text is squared when variances are entered.
  auto dispersionText = [&](double s) { return FormatReal(in.EnterVariance ? s * s : s, dec); };
  in.X1 = file.X1;
  in.S1 = file.S1;
  in.N1 = file.N1;
  in.X1Text = FormatReal(file.X1, dec);
  in.S1Text = dispersionText(file.S1);
  in.N1Text = FormatReal(file.N1, 0);
  in.Label1 = file.Label1;
  // The second group's values are taken only for the two-sample tests, and the correlation only
  // for paired ones.
  if (IsTwoSample(in.Test)) {
    in.X2 = file.X2;
    in.S2 = file.S2;
    in.N2 = file.N2;
    in.X2Text = FormatReal(file.X2, dec);
    in.S2Text = dispersionText(file.S2);
    in.N2Text = FormatReal(file.N2, 0);
    in.Label2 = file.Label2;
  }
  if (in.Test == TMDTest::TwoSampleDependent) {
    in.R12 = file.R12;
    in.R12Text = FormatReal(file.R12, dec);
  }
  // Keeps the file data for the Levene and ADM tests and for the report's file header.
  in.File = file;
}

void DeviationSummaries(std::vector<double>& values, double mean, TDeviationSummary& levene,
                        TDeviationSummary& adm) {
  const std::size_t n = values.size();
  std::vector<double> dev(n);
  TStatsEngine engine;
  // Levene: absolute deviations from the mean.
  for (std::size_t i = 0; i < n; ++i) dev[i] = std::fabs(values[i] - mean);
  engine.Load(dev);
  engine.MeanAndVariance();
  // The df is n - 1, or 0 for an empty group.
  levene = {engine.Stats.Mean, engine.Stats.Variance, n > 0 ? static_cast<double>(n) - 1 : 0};
  // ADM(n-1): absolute deviations from the median, in sorted order, without the
  // observation at (n + 1) div 2 (the median's own, 0 for odd n).
  engine.Load(values);
  engine.SortAndQuartiles();
  const double median = engine.Stats.Median;
  for (std::size_t i = 0; i < n; ++i) dev[i] = std::fabs(values[i] - median);
  if (n >= 1) {
    // The last deviation overwrites the slot at (n + 1) / 2 - 1 and is then dropped, which removes
    // one value without shifting the rest. For n = 5 that is index 2, for n = 4 index 1. Mean and
    // variance do not depend on order.
    dev[(n + 1) / 2 - 1] = dev[n - 1];
    dev.pop_back();
  }
  engine.Load(dev);
  engine.MeanAndVariance();
  // One value fewer than Levene, so the df is n - 2, never below 0.
  adm = {engine.Stats.Mean, engine.Stats.Variance, std::max(0.0, static_cast<double>(n) - 2)};
}

TMDFileData ComputeMDFileData(TDataList& data, const TColumnSelection& sel, TMDTest test) {
  TMDFileData f;
  const TReportSource src = ReportSource();
  f.FileName = src.FileName;
  f.ModificationNote = src.ModificationLine;
  const bool two = IsTwoSample(test);
  f.ByReference = sel.LoadMode == ColSelByReference;
  auto label = [&](int group) {
    const std::string name = SelectedGroupName(data, sel, group);
    // In reference mode each label names its reference level.
    return f.ByReference ? "Ref = " + name : name;
  };
  f.Label1 = label(1);
  if (two) f.Label2 = label(2);
  if (f.ByReference) {
    // Example: with levels 1 and 2 the description reads "<data column> by <reference
    // column>[1,2]"; a one-sample selection lists only the first level.
    f.Description = data.ColumnTitleOrName(sel.DataCol) + " by " +
                    data.ColumnTitleOrName(sel.ReferenceCol) + "[" +
                    std::to_string(sel.Reference1) +
                    (two ? "," + std::to_string(sel.Reference2) : std::string()) + "]";
  } else {
    f.Description = "Group1=" + data.ColumnTitleOrName(sel.SelectedCol1);
    if (two) f.Description += "   Group2=" + data.ColumnTitleOrName(sel.SelectedCol2);
  }
  TRunInfo ri;
  TStatsEngine engine;
  auto group = [&](int g, double& mean, double& sd, double& n) {
    std::vector<double> values = SelectedGroupValues(data, sel, ri, g);
    engine.Load(values);
    engine.MeanAndVariance();
    // An empty group gets mean 0, and fewer than two values give sd 0; validation later rejects
    // these through the n checks.
    mean = values.empty() ? 0 : engine.Stats.Mean;
    sd = values.size() > 1 ? engine.Stats.StdDev : 0;
    n = static_cast<double>(values.size());
    DeviationSummaries(values, mean, f.Levene[g - 1], f.Adm[g - 1]);
  };
  group(1, f.X1, f.S1, f.N1);
  if (two) group(2, f.X2, f.S2, f.N2);
  // The correlation is computed only from paired columns, not from groups selected by reference
  // level, and pairs beyond the shorter list are ignored.
  if (two && !f.ByReference) {
    const TSelectedPairs pairs = SelectedPairValues(data, sel, ri);
    TCorr corr;
    for (std::size_t i = 0; i < pairs.X.size() && i < pairs.Y.size(); ++i)
      corr.AddPair(pairs.X[i], pairs.Y[i]);
    f.R12 = corr.PearsonR();
  }
  return f;
}

namespace {

// A box's text as the window keeps it: thousands grouped again.
std::string BoxText(const std::string& typed) { return GroupThousands(typed); }

}  // namespace

TMDInputs MeanDispersionInputsFrom(const TOptionValues& o, TDataList* data) {
  TMDInputs in;
  // An x2 that is not a number refuses the run before any other box is read.
  if (double mo = 0; !o.Text("x2").empty() && !ReadPlainNumber(o.Text("x2"), mo)) {
    in.Refusal = "'" + o.Text("x2") + "' is not a valid number!";
    return in;
  }
  // The negated comparison also refuses a conf that is not a number; a conf of 100 or above is
  // refused as well.
  if (!(o.Number("conf") < 100)) {
    in.Refusal = "Conf must be greater than 0 and less than 100!";
    return in;
  }
  in.Test = o.Choice<TMDTest>("test");
  in.EnterVariance = o.Choice<int>("variance") == 1;
  in.HypMeans = o.Choice<TMDHyp>("hyp-means");
  in.HypVariance = o.Choice<TMDHyp>("hyp-variance");
  in.Df = o.Choice<TMDDf>("df-calculations");
  auto dispersion = [&](const char* name) {
    const double x = o.Number(name);
    // A typed variance becomes a standard deviation. Zero and negative values pass through
    // unchanged so the dispersion check can still refuse them.
    return in.EnterVariance ? (x > 0 ? std::sqrt(x) : x) : x;
  };
  in.X1 = o.Number("x1");
  in.S1 = dispersion("s1");
  in.S2 = dispersion("s2");
  in.N1 = o.Whole("n1");
  in.N2 = o.Whole("n2");
  in.R12 = o.Number("r12");
  in.Dfs = o.Whole("dfs");
  in.X1Text = BoxText(o.Text("x1"));
  in.S1Text = BoxText(o.Text("s1"));
  in.S2Text = BoxText(o.Text("s2"));
  in.N1Text = BoxText(o.Text("n1"));
  in.N2Text = BoxText(o.Text("n2"));
  in.R12Text = BoxText(o.Text("r12"));
  in.DfsText = BoxText(o.Text("dfs"));
  in.X2Text = BoxText(o.Text("x2"));
  in.X2 = 0;
  // Already checked above, so this parse succeeds whenever the text is nonempty.
  if (!in.X2Text.empty()) ReadPlainNumber(o.Text("x2"), in.X2);
  // Converted from percent to a fraction, the form ComputeScaled and the report expect.
  in.Conf = o.Number("conf") / 100;
  in.Decimals = o.Decimals();
  in.Label2 = IsTwoSample(in.Test) ? "Group2" : "Population";
  // Values from the data file replace the typed boxes whenever both a column selection and data
  // are present.
  if (const TColumnSelection* sel = o.ColumnSelection(); sel && data)
    ApplyFileData(in, ComputeMDFileData(*data, *sel, in.Test));
  return in;
}

TAnalysis MeanDispersionTestsAnalysis() {
  TAnalysis a;
  a.Name = MeanDispersionTestsCommand;
  a.Summary =
      "Tests one or two means and dispersions (t, z, chi-square, F) from typed summary "
      "statistics, or from a data file's groups chosen with --group1/--group2 or "
      "--reference/--data/--level1/--level2, with confidence intervals for every parameter.";
  auto number = [](const char* name, const char* label, const char* help) {
    return NumberOption(name, label, "0", help);
  };
  auto whole = [](const char* name, const char* label, const char* help, const char* refusal) {
    // Each whole-number box carries the same refusal message that ComputeScaled gives for that
    // value.
    return WholeOption(name, label, "0", 0, std::numeric_limits<int>::max(), help)
        .WithRefusal(refusal);
  };
  const std::string ge = "\xE2\x89\xA5", le = "\xE2\x89\xA4";
  const std::string mu1 = Mu + "1", mu2 = Mu + "2", s2 = Sigma + Squared;
  a.Options = {
      ChoiceOption(
          "test", "Test", "two-sample-independent-tests", "the design",
          {ChoiceOf(TMDTest::OneSampleMean, "one-sample-mean-test", "One-Sample Mean Test"),
           ChoiceOf(TMDTest::OneSampleVariance, "one-sample-variance-test",
                    "One-Sample Variance Test"),
           ChoiceOf(TMDTest::TwoSampleIndependent, "two-sample-independent-tests",
                    "Two-Sample Independent Tests"),
           ChoiceOf(TMDTest::TwoSampleDependent, "two-sample-dependent-tests",
                    "Two-Sample Dependent Tests")}),
      ChoiceOption("variance", "Variance", "enter-standard-deviation",
                   "whether --s1 and --s2 are standard deviations or variances",
                   {{"enter-standard-deviation", "Enter Standard Deviation", 0},
                    {"enter-variance", "Enter Variance", 1}}),
      ChoiceOption("hyp-means", "Hyp Means", "=", "the means' hypothesis (= two-sided)",
                   {ChoiceOf(TMDHyp::Equal, "=", mu1 + " = " + mu2),
                    ChoiceOf(TMDHyp::AtLeast, ">=", mu1 + " " + ge + " " + mu2),
                    ChoiceOf(TMDHyp::AtMost, "<=", mu1 + " " + le + " " + mu2)}),
      ChoiceOption("hyp-variance", "Hyp Variance", "=", "the variances' hypothesis (= two-sided)",
                   {ChoiceOf(TMDHyp::Equal, "=", s2 + "1 = " + s2 + "2"),
                    ChoiceOf(TMDHyp::AtLeast, ">=", s2 + "1 " + ge + " " + s2 + "2"),
                    ChoiceOf(TMDHyp::AtMost, "<=", s2 + "1 " + le + " " + s2 + "2")}),
      ChoiceOption(
          "df-calculations", "df Calculations", "standard",
          "degrees of freedom of tests 1 and 3: from the n, from --dfs, or sigma known (z)",
          {ChoiceOf(TMDDf::Standard, "standard", "Standard"),
           ChoiceOf(TMDDf::FromMse, "df-from-mse", "df from MSE"),
           ChoiceOf(TMDDf::SigmaKnown, "sigma-known", Sigma + " Known")}),
      number("x1", "X1", "mean of group 1"),
      number("s1", "s1", "standard deviation (or variance) of group 1"),
      whole("n1", "n1", "size of group 1", MDNMessage),
      TextOption("x2", "X2", "0",
                 "mean of group 2; in the one-sample mean test the hypothesised mean Mo (empty: "
                 "no test)"),
      number("s2", "s2",
             "standard deviation (or variance) of group 2; the hypothesised So (Vo) in the "
             "one-sample variance test"),
      whole("n2", "n2", "size of group 2 (independent samples)", MDNMessage),
      number("r12", "r12", "correlation of the paired groups (dependent samples)"),
      whole("dfs", "df(s)", "degrees of freedom of an external mean square (df from MSE)",
            MDDfMessage),
      PositiveNumberOption("conf", "Conf", "95",
                           "confidence level in percent (90, 95, 99 or any between 0 and 100)"),
  };
  // A data file is optional: with Variable Selection's options the groups come from it.
  a.NeedsData = true;
  // The analysis accepts data but also runs from typed summaries alone.
  a.DataOptional = true;
  // Hands the chosen test index to the column selection.
  a.ColumnSelectionTest = [](const TOptionValues& o) { return o.Choice<int>("test"); };
  a.Run = Road(MeanDispersionInputsFrom, ComputeMeanDispersion, WriteMeanDispersionReport);
  return a;
}

}  // namespace sorvel
