/*
 * Computes and reports tests of one proportion against Po, or of two independent proportions, from
 * either proportions or success counts. ProportionInputsFrom fills TProportionInputs from the
 * options. ComputeProportion derives counts and proportions, refuses impossible sizes, builds the
 * intervals and chooses the test. WriteProportionReport prints from inputs and result, and
 * ProportionAnalysis joins the three with Road. The exact path uses the binomial test for one
 * sample and Fisher's 2x2 test for two, falling back to a continuity-corrected z when asked, or
 * when the two samples together exceed ProportionExactLimit.
 */
#include "hypothesis/proportion_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "analysis/road.h"
#include "hypothesis/typed_tests.h"
#include "numerics/common.h"
#include "numerics/discrete.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

const std::string Pi = "\xCF\x80";
// Symbols joined into the hypothesis labels and report lines; Ge and Le carry their own spaces to
// match " = " in ops.
const std::string Ge = " \xE2\x89\xA5 ", Le = " \xE2\x89\xA4 ";

// The continuity-corrected z of a difference d of proportions: the correction k moves d
// toward the hypothesis but never past it (R's prop.test caps it at |d| alike), so that a
// difference within the correction is no evidence at all.
double CorrectedZ(double d, double k, double se, int alt) {
  // A zero difference gives z = 0 at once, whatever k and se are.
  if (d == 0) return 0;
  double shifted = 0;
  // Alternative 1: a negative d rises by k but stops at 0, while a positive d moves further up by
  // k; alternative 2 mirrors this. The two-sided case shrinks |d| by k, floored at 0. Example: d =
  // 0.1, k = 0.05, se = 0.05 gives z = 1; d = 0.03 gives 0.
  if (alt == 1)
    shifted = d < 0 ? std::min(d + k, 0.0) : d + k;
  else if (alt == 2)
    shifted = d > 0 ? std::max(d - k, 0.0) : d - k;
  else
    shifted = SignOf(d) * std::max(std::fabs(d) - k, 0.0);
  // A shift to exactly 0 returns 0 without dividing, so se = 0 yields no 0/0. A nonzero shift over
  // se = 0 is infinite, which the report prints as Undefined.
  return shifted == 0 ? 0 : shifted / se;
}

}  // namespace

// A Wald interval of p1 - p2 widened by a continuity term: yates * inverse equals the smaller of
// (1/n1 + 1/n2)/2 and |p1 - p2|. Example: n1 = n2 = 10 gives inverse 0.2 and a term of 0.1 unless
// the difference is smaller. The limits are clipped to -1 and 1.
TProportionDifference ProportionDifferenceInterval(double x1, double n1, double x2, double n2,
                                                   double alpha) {
  TProportionDifference d;
  const double p1 = x1 / n1, p2 = x2 / n2;
  d.Estimate = p1 - p2;
  const double inverse = 1 / n1 + 1 / n2;
  const double yates = std::min(0.5, std::abs(d.Estimate) / inverse);
  // Alpha is split over both tails, so 0.05 yields the usual two-sided normal point.
  const double z = NormalQuantileExact(alpha, TTails::Two);
  const double width = z * std::sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2) + yates * inverse;
  d.Lower = std::max(d.Estimate - width, -1.0);
  d.Upper = std::min(d.Estimate + width, 1.0);
  return d;
}

TProportionResult ComputeProportion(const TProportionInputs& in) {
  TProportionResult res;
  const bool two = in.TwoSample;
  res.Alpha = (100 - in.Conf) / 100;
  // With counts entered, p1 and p2 are the counts over their sizes, left as typed when a size is
  // 0. In that mode one sample keeps P2 as the proportion Po and makes x2 = Po n1 its expected
  // count. With proportions entered, counts are p n: p1 = 0.3 with n1 = 20 gives x1 = 6.
  double p1 = in.P1, p2 = in.P2, x1, x2;
  if (in.EnterCount) {
    x1 = in.P1;
    if (in.N1 > 0) p1 = x1 / in.N1;
    if (two) {
      x2 = in.P2;
      if (in.N2 > 0) p2 = x2 / in.N2;
    } else {
      x2 = in.P2 * in.N1;
    }
  } else {
    x1 = p1 * in.N1;
    x2 = p2 * (two ? in.N2 : in.N1);
  }
  // Po above 1 would ask for more successes than trials, as np2 above n2 does.
  if (x1 > in.N1 || x2 > (two ? in.N2 : in.N1)) {
    res.Error = ProportionSizeMessage;
    return res;
  }
  // Two samples need at least two trials each. The size check above runs first, so an over-large
  // count is reported before a small size.
  if (two && (in.N1 < 2 || in.N2 < 2)) {
    res.Error = ProportionTwoNMessage;
    return res;
  }
  // Without a trial the proportion, its interval and both tests are undefined.
  if (!two && in.N1 < 1) {
    res.Error = ProportionOneNMessage;
    return res;
  }
  // Results are stored only after every refusal has passed, so an errored result keeps its
  // defaults apart from Error.
  res.P1 = p1;
  res.P2 = p2;
  res.X1 = x1;
  res.X2 = x2;
  ProportionInterval(p1, in.N1, res.Alpha, res.Lower1, res.Upper1);
  if (two) {
    ProportionInterval(p2, in.N2, res.Alpha, res.Lower2, res.Upper2);
    res.Difference = ProportionDifferenceInterval(x1, in.N1, x2, in.N2, res.Alpha);
  }
  // No test when Po is 0 (one sample) or when both proportions are 0; the intervals computed above
  // are still reported.
  res.Tested = !((!two && p2 == 0) || (p1 == 0 && p2 == 0));
  if (!res.Tested) return res;

  res.ExactUsed = in.Exact;
  // Only the two-sample exact test has a size limit. Above it ExactUsed turns off, and Warning
  // explains the switch to the approximate z.
  if (two && in.Exact && in.N1 + in.N2 > ProportionExactLimit) {
    res.ExactUsed = false;
    res.Warning =
        "Total Samplesize > " + FormatNumber(ProportionExactLimit, 0) + ", Using Approximate Test.";
  }
  const int alt = in.Hyp;
  if (!two && res.ExactUsed) {
    // Binomial test on rounded numbers: x1 successes in n1 trials against Po.
    res.P = BinomialTestP(static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(in.N1)),
                          p2, alt);
  } else if (!two) {
    // The one-sample z takes its spread under the hypothesis, sqrt(Po(1 - Po)/n1), with a
    // correction of 0.5/n1; Po = 1 makes se zero.
    const double se = std::sqrt(p2 * (1 - p2) / in.N1);
    res.Z = CorrectedZ(p1 - p2, 0.5 / in.N1, se, alt);
    res.P = ZPValueExact(res.Z, alt);
  } else if (res.ExactUsed) {
    const auto a = static_cast<std::int64_t>(std::llround(x1));
    const auto b = static_cast<std::int64_t>(std::llround(x2));
    // The table cells are the successes a and b and the failures n1 - a and n2 - b of the two
    // samples, all rounded to whole numbers.
    const double p = FisherExact2x2(a, b, static_cast<std::int64_t>(std::llround(in.N1)) - a,
                                    static_cast<std::int64_t>(std::llround(in.N2)) - b, alt);
    // A column without successes (or without failures) leaves one table: no evidence.
    res.P = p == NotAvailable ? 1 : p;
  } else {
    // The two-sample z pools both samples for the spread and corrects by 0.5/n1 + 0.5/n2.
    const double pooled = (x1 + x2) / (in.N1 + in.N2);
    const double se = std::sqrt(pooled * (1 - pooled) * (1 / in.N1 + 1 / in.N2));
    res.Z = CorrectedZ(p1 - p2, 0.5 / in.N1 + 0.5 / in.N2, se, alt);
    res.P = ZPValueExact(res.Z, alt);
  }
  return res;
}

// e1s and e2s switch the labels between the two-sample and one-sample forms. Untested runs print
// only the first sample's value on the p and np lines.
void WriteProportionReport(const TProportionInputs& in, const TProportionResult& res) {
  const bool two = in.TwoSample;
  const int d = std::clamp(in.Decimals, 0, 9);
  const std::string e1s = two ? "1" : "", e2s = two ? "p2" : "Po";
  const std::string h1s = two ? Pi + "1" : Pi;
  const bool test = res.Tested;
  auto num = [d](double x) { return FormatReal(x, d); };
  TitleStyle(10);
  WriteLine(two ? "Two-Sample Proportion Test" : "One-Sample Proportion Test");
  BodyStyle(8);
  WriteBlankLine();
  WriteLine("   p" + e1s + " = " +
            (test ? PadRight(num(res.P1), 17) + " " + e2s + " = " + num(res.P2) : num(res.P1)));
  const std::string x1 = FormatReal(res.X1, 1);
  // In one sample the expected count Po n can be fractional, so it takes the report's decimals;
  // observed counts show one decimal.
  WriteLine("  np" + e1s + " = " +
            (test ? PadRight(x1, 17) + "n" + e2s + " = " + FormatReal(res.X2, two ? 1 : d) : x1));
  const std::string n1 = FormatReal(in.N1, 0);
  WriteLine("   n" + e1s + " = " + (two ? PadRight(n1, 17) + " n2 = " + FormatReal(in.N2, 0) : n1));
  WriteBlankLine();
  auto limits = [&](double lo, double hi) { return num(lo) + " to " + num(hi); };
  WriteLine("  " + FormatReal(in.Conf, 2) + "% Exact CI for " + Pi + e1s + ": " +
            limits(res.Lower1, res.Upper1));
  if (two) WriteLine(Blanks(22) + Pi + "2: " + limits(res.Lower2, res.Upper2));
  // Without a success in either sample the difference has no spread to speak of.
  if (two && test) {
    const TProportionDifference& diff = res.Difference;
    WriteBlankLine();
    WriteLine("   p1 - p2 = " + num(diff.Estimate));
    WriteLine("  " + FormatReal(in.Conf, 2) + "% CI for " + Pi + "1 - " + Pi +
              "2: " + limits(diff.Lower, diff.Upper) + "  (normal, continuity-corrected)");
  }
  if (!test) return;
  WriteBlankLine();
  const std::string ops[] = {" = ", Ge, Le};
  const std::string kind = res.ExactUsed ? "Exact" : "Approximate";
  // For two samples the hypothesis names the second proportion by symbol; for one sample it prints
  // the value Po.
  WriteLine(kind + " Test for: " + h1s + ops[in.Hyp] + (two ? Pi + "2" : num(in.P2)));
  const std::string tail = TailText(in.Hyp), p = PValueStar(res.P, res.Alpha);
  // ExactUsed, not the requested Exact, picks the wording, so a fallback above the size limit
  // reads as Approximate.
  if (res.ExactUsed)
    WriteLine(std::string(two ? "   Fisher Exact p-value" : "   Exact Binomial p-value") + tail +
              " = " + p);
  else
    // Po = 1 leaves no spread under the hypothesis: z is infinite, its p-value the limit.
    WriteLine("   z-value = " + (std::isfinite(res.Z) ? FormatReal(res.Z, 2) : "Undefined") +
              "  p-value" + tail + " = " + p);
}

TProportionInputs ProportionInputsFrom(const TOptionValues& o) {
  TProportionInputs in;
  in.TwoSample = o.Choice<int>("sample") == 1;
  in.P1 = o.Number("p1");
  in.P2 = o.Number("p2");
  in.N1 = o.Whole("n1");
  in.N2 = o.Whole("n2");
  in.EnterCount = o.Flag("enter-count");
  // Exact is the negation of the no-exact-test flag, so exact tests are the default.
  in.Exact = !o.Flag("no-exact-test");
  in.Hyp = o.Choice<int>("hypotheses");
  in.Conf = o.Number("conf");
  in.Decimals = o.Decimals();
  in.Refusal = ConfRefusal(o);
  // Proportions and counts alike must be nonnegative; a confidence refusal is kept in preference.
  if (in.Refusal.empty() && (in.P1 < 0 || in.P2 < 0))
    in.Refusal = "p1 and p2 must not be negative!";
  return in;
}

TAnalysis ProportionAnalysis() {
  TAnalysis a;
  a.Name = ProportionCommand;
  a.Summary =
      "Tests one proportion against Po or two independent proportions, from proportions or "
      "(--enter-count) counts: exact intervals, and the binomial or Fisher's exact test or a "
      "continuity-corrected z (--no-exact-test).";
  // Sample sizes may be any nonnegative int; ComputeProportion refuses those too small for the
  // chosen test.
  const int most = std::numeric_limits<int>::max();
  a.Options = {
      ChoiceOption("sample", "Sample", "two-sample", "one proportion against Po, or two",
                   {{"one-sample", "One-Sample", 0}, {"two-sample", "Two-Sample", 1}}),
      NumberOption("p1", "p1", "0", "proportion of sample 1 (with --enter-count its count)"),
      NumberOption("p2", "p2", "0",
                   "proportion of sample 2 (with --enter-count its count); one sample: Po"),
      WholeOption("n1", "n1", "0", 0, most, "size of sample 1"),
      WholeOption("n2", "n2", "0", 0, most, "size of sample 2"),
      FlagOption("enter-count", "Enter Count", "--p1 and --p2 are counts"),
      FlagOption("no-exact-test", "Exact Test",
                 "the normal approximation instead of the exact test"),
      HypothesesOption(
          {Pi + "1 = " + Pi + "2", Pi + "1" + Ge + Pi + "2", Pi + "1" + Le + Pi + "2"}),
      ConfOption(),
      WholeOption("decimals", "Decimals", "4", 1, 9, "decimals of proportions and intervals"),
  };
  // Road runs reading the options, computing and reporting, in that order.
  a.Run = Road(ProportionInputsFrom, ComputeProportion, WriteProportionReport);
  return a;
}

}  // namespace sorvel
