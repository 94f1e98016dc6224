/*
 * Computes and reports Poisson rate analyses: exact intervals for each count over its units of
 * opportunity, then either an exact one-sample Poisson test of c against the rate Lo or a signed
 * normal z comparing two rates. PoissonInputsFrom reads the options into TPoissonInputs,
 * ComputePoissonRate turns them into a TPoissonResult (or an Error text), and
 * WritePoissonRateReport prints from both. PoissonRateAnalysis chains the three through Road. In
 * one-sample mode the C2 field carries the rate Lo, not a count.
 */
#include "hypothesis/poisson_rate_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "hypothesis/typed_tests.h"
#include "numerics/discrete.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

const std::string Lambda = "\xCE\xBB";
// Symbols joined into the hypothesis labels and report lines; Ge and Le carry their own
// surrounding spaces so that they fit into ops beside " = ".
const std::string Ge = " \xE2\x89\xA5 ", Le = " \xE2\x89\xA4 ";

}  // namespace

// The lower limit is the lower-tail chi-square point at alpha/2 with 2c degrees of freedom,
// skipped for c = 0 where that df would be zero. The upper limit uses 2(c + 1) df in the upper
// tail. Both are divided by 2n to turn a count into a rate: c = 0, n = 1, alpha = 0.05 gives 0 to
// about 3.689.
void PoissonRateInterval(double c, double n, double alpha, double& lower, double& upper) {
  lower = c > 0 ? ChiSqQuantile(alpha / 2, 2 * c, TTails::Lower) / (2 * n) : 0;
  upper = ChiSqQuantile(alpha / 2, 2 * (c + 1), TTails::Upper) / (2 * n);
}

void TwoPoissonZ(double c1, double c2, double n1, double n2, int alt, double& z, double& p) {
  // Rounding first makes fractional counts typed into c2 (a Number option) act as whole events:
  // 2.6 becomes 3.
  c1 = std::round(c1);
  c2 = std::round(c2);
  const double total = c1 + c2;
  // Both counts zero leaves no pooled rate to test against, so z = 0 and p = 1 report no evidence.
  // The negated test also catches a NaN total.
  if (!(total > 0)) {
    z = 0;
    p = 1;
    return;
  }
  // X² = (c1 - n1 r)²/(n1 r) + (c2 - n2 r)²/(n2 r) with r = (c1 + c2)/(n1 + n2) is
  // (c1 n2 - c2 n1)²/(n1 n2 (c1 + c2)); taken with the ratio of the units, so that no
  // product of the units over- or underflows.
  double s = std::sqrt(n2 / n1);
  // Units far apart (1e-300 and 1e300) overflow the ratio, not its root.
  if (!std::isfinite(s) || !(s > 0)) s = std::sqrt(n2) / std::sqrt(n1);
  // Example: c1 = 10, c2 = 5, n1 = n2 = 1 gives s = 1 and z = 5/sqrt(15) ≈ 1.29. z is positive
  // when rate 1 is the larger, and ZPValueExact reads it against alt.
  z = (c1 * s - c2 / s) / std::sqrt(total);
  p = ZPValueExact(z, alt);
}

TPoissonResult ComputePoissonRate(const TPoissonInputs& in) {
  TPoissonResult res;
  // Units of opportunity below 0 cannot be typed; they are refused as 0 is.
  if (!in.TwoSample && !(in.N1 > 0)) {
    res.Error = PoissonN1Message;
    return res;
  }
  // Writing !(x > 0) rather than x <= 0 also refuses a NaN unit count.
  if (!(in.N1 > 0) || !(in.N2 > 0)) {
    res.Error = PoissonNMessage;
    return res;
  }
  // In one-sample mode C2 holds Lo, so c = 0 with Lo = 0 also ends here with the zero-counts
  // message.
  if (in.C1 == 0 && in.C2 == 0) {
    res.Error = PoissonZeroCountsMessage;
    return res;
  }
  // Conf is a percent: 95 gives alpha 0.05. The intervals and the starred p-value in the report
  // share this alpha.
  res.Alpha = (100 - in.Conf) / 100;
  res.U1 = in.C1 / in.N1;
  PoissonRateInterval(in.C1, in.N1, res.Alpha, res.Lower1, res.Upper1);
  // Two samples always get a test here, since both-zero counts were refused above; the rates U1
  // and U2 are plain c/n.
  if (in.TwoSample) {
    res.U2 = in.C2 / in.N2;
    PoissonRateInterval(in.C2, in.N2, res.Alpha, res.Lower2, res.Upper2);
    TwoPoissonZ(in.C1, in.C2, in.N1, in.N2, in.Hyp, res.Z, res.P);
    res.Tested = true;
    return res;
  }
  // One sample: C2 is the hypothesised rate Lo per unit, so the expected count is mu = Lo n1. Lo =
  // 0 leaves Tested false, and only the interval is reported.
  const double lo = in.C2;
  if (lo > 0) {
    const double mu = lo * in.N1, c = in.C1;
    double p;
    // Alternative 1 takes the lower tail at c and alternative 2 the upper tail. The two-sided case
    // doubles whichever tail c lies in, chosen by comparing c with mu, and the cap below keeps the
    // doubled value at most 1.
    if (in.Hyp == 1)
      p = PoissonCumulative(c, mu);
    else if (in.Hyp == 2)
      p = PoissonUpper(c, mu);
    else
      p = mu < c ? 2 * PoissonUpper(c, mu) : 2 * PoissonCumulative(c, mu);
    res.P = std::min(1.0, p);
    res.Tested = true;
  }
  return res;
}

void WritePoissonRateReport(const TPoissonInputs& in, const TPoissonResult& res) {
  // Rates and units of opportunity use the clamped decimals; counts always print with none.
  const int d = std::clamp(in.Decimals, 0, 9);
  auto rate = [d](double x) { return FormatReal(x, d); };
  auto count = [](double x) { return FormatReal(x, 0); };
  auto limits = [&](double lo, double hi) { return rate(lo) + " to " + rate(hi); };
  const std::string conf = FormatReal(in.Conf, 2);
  TitleStyle(10);
  WriteLine(in.TwoSample ? "Two-Sample Poisson Rate Test" : "One-Sample Poisson Rate Test");
  BodyStyle(8);
  WriteBlankLine();
  // The two-sample layout pads the first column to 17 characters so that the sample-2 values line
  // up. It ends after its own test lines.
  if (in.TwoSample) {
    WriteLine("   u1 = " + PadRight(rate(res.U1), 17) + " u2 = " + rate(res.U2));
    WriteLine("   c1 = " + PadRight(count(in.C1), 17) + " c2 = " + count(in.C2));
    WriteLine("   n1 = " + PadRight(rate(in.N1), 17) + " n2 = " + rate(in.N2));
    WriteBlankLine();
    WriteLine("   " + conf + "% Exact CI for " + Lambda + "1: " + limits(res.Lower1, res.Upper1));
    WriteLine(Blanks(23) + Lambda + "2: " + limits(res.Lower2, res.Upper2));
    WriteBlankLine();
    // ops is indexed by the alternative code 0, 1, 2, in the same order as the HypothesesOption
    // labels.
    const std::string ops[] = {" = ", Ge, Le};
    WriteLine("Test for: " + Lambda + "1" + ops[in.Hyp] + Lambda + "2");
    WriteLine("   z = " + FormatReal(res.Z, 3) + "   p-value" + TailText(in.Hyp) + " = " +
              PValueStar(res.P, res.Alpha));
    return;
  }
  WriteLine("   u = " + rate(res.U1));
  WriteLine("   c = " + count(in.C1));
  WriteLine("   n = " + rate(in.N1));
  WriteBlankLine();
  WriteLine("   " + conf + "% Exact CI for " + Lambda + ": " + limits(res.Lower1, res.Upper1));
  if (!res.Tested) return;
  WriteBlankLine();
  const std::string ops[] = {" = ", Ge, Le};
  // The hypothesised rate is shown from the text as typed, with thousands grouped, not from the
  // parsed double.
  WriteLine("Test for: " + Lambda + ops[in.Hyp] + in.C2Text);
  WriteLine("   Exact Poisson p-value" + TailText(in.Hyp) + " = " + PValueStar(res.P, res.Alpha));
}

TPoissonInputs PoissonInputsFrom(const TOptionValues& o) {
  TPoissonInputs in;
  // Choice value 1 is two-sample, matching the option list in PoissonRateAnalysis.
  in.TwoSample = o.Choice<int>("sample") == 1;
  in.Hyp = o.Choice<int>("hypotheses");
  in.C1 = o.Whole("c1");
  in.C2 = o.Number("c2");
  in.N1 = o.Number("n1");
  in.N2 = o.Number("n2");
  in.C2Text = GroupThousands(o.Text("c2"));
  in.Conf = o.Number("conf");
  in.Decimals = o.Decimals();
  in.Refusal = ConfRefusal(o);
  // A confidence refusal takes precedence; only after it passes is a negative c2 refused, so at
  // most one message reaches the window.
  if (in.Refusal.empty() && in.C2 < 0) in.Refusal = "c2 must not be negative!";
  return in;
}

TAnalysis PoissonRateAnalysis() {
  TAnalysis a;
  a.Name = PoissonRateCommand;
  a.Summary =
      "Exact intervals for event rates (a count c over n units of opportunity) and a test of "
      "one rate against Lo (exact Poisson) or of two rates against each other (normal).";
  a.Options = {
      ChoiceOption("sample", "Sample", "two-sample", "one rate against Lo, or two rates",
                   {{"one-sample", "One-Sample", 0}, {"two-sample", "Two-Sample", 1}}),
      WholeOption("c1", "c1", "0", 0, std::numeric_limits<int>::max(),
                  "count of sample 1 (one sample: c)"),
      NumberOption("c2", "c2", "0", "count of sample 2 (one sample: the rate Lo; 0: no test)"),
      NumberOption("n1", "n1", "1", "units of opportunity of sample 1 (one sample: n)"),
      NumberOption("n2", "n2", "1", "units of opportunity of sample 2"),
      HypothesesOption({Lambda + "1 = " + Lambda + "2", Lambda + "1" + Ge + Lambda + "2",
                        Lambda + "1" + Le + Lambda + "2"}),
      ConfOption(),
  };
  // Road wires reading the options, computing and reporting, in that order.
  a.Run = Road(PoissonInputsFrom, ComputePoissonRate, WritePoissonRateReport);
  return a;
}

}  // namespace sorvel
