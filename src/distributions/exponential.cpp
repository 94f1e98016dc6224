/*
 * Computes the exponential distribution shifted to a minimum: either the areas above and below an
 * X value or the X values that cut off a given area in each tail, then writes the report and fills
 * the density picture, and registers the whole as a runnable analysis. ExponentialInputsFrom turns
 * option values into inputs, ComputeExponential checks them and either sets Error or fills the
 * result, and the report and picture steps do nothing while Error is set. Road chains these four
 * steps in that order, and the picture step hands back only the finished graphic.
 */
#include "distributions/exponential.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// (x - theta) / (mu - theta), halving first where a difference alone would overflow.
double Standardized(double x, double theta, double mu) {
  // The plain difference is used whenever it is finite. Otherwise every term is halved first,
  // which leaves the ratio unchanged: x = 1.5e308 and theta = -1.5e308 overflow as x - theta, but
  // x/2 - theta/2 = 1.5e308 stays finite.
  const double d = x - theta, s = mu - theta;
  if (std::isfinite(d) && std::isfinite(s)) return d / s;
  return (x / 2 - theta / 2) / (mu / 2 - theta / 2);
}

// theta + (mu - theta) t, the inverse of Standardized.
double FromStandard(double t, double theta, double mu) {
  // When mu - theta overflows, the result is built from halves and then doubled; the doubled
  // result can still be infinite if the true value is beyond the doubles.
  const double s = mu - theta;
  if (std::isfinite(s)) return theta + s * t;
  return 2 * (theta / 2 + (mu / 2 - theta / 2) * t);
}

// Areas are given and reported on this scale: 100 for percentages, 1 for proportions.
double Scale(const TExponentialInputs& in) { return in.Percent ? 100 : 1; }
std::string Unit(const TExponentialInputs& in) { return in.Percent ? "%" : ""; }

}  // namespace

TExponentialResult ComputeExponential(const TExponentialInputs& in) {
  TExponentialResult res;
  const double a = Scale(in);
  // In Value mode X is an area on the display scale, so 100 with percentages, or 1 with
  // proportions, is refused. Both area checks come before the mean check, so a bad area is the
  // error reported first.
  if (in.WantValue && in.X >= a) {
    res.Error = AreaTooLargeMessage;
    return res;
  }
  // No X cuts off an upper area of 0 (or less): the value would be unbounded.
  if (in.WantValue && !(in.X > 0)) {
    res.Error = AreaNotPositiveMessage;
    return res;
  }
  // The negated form also refuses a NaN minimum or mean.
  if (!(in.Minimum < in.Mean)) {
    res.Error = MeanNotAboveMinimumMessage;
    return res;
  }
  if (!in.WantValue) {
    // Upper tail exp(-z) and lower tail -expm1(-z), each to full relative precision.
    const double z = in.X >= in.Minimum ? Standardized(in.X, in.Minimum, in.Mean) : 0;
    res.Above = a * std::exp(-z);
    res.Below = a * -std::expm1(-z);
    res.Marked = in.X;
    return res;
  }
  // q is the area as a proportion. The upper tail exp(-z) = q gives z = -ln q, and the lower tail
  // 1 - exp(-z) = q gives z = -log1p(-q). With q = 0.05, minimum 0 and mean 1, UpperX = 2.9957 and
  // LowerX = 0.0513. The picture marks UpperX.
  const double q = in.X / a;
  res.UpperX = FromStandard(-std::log(q), in.Minimum, in.Mean);
  res.LowerX = FromStandard(-std::log1p(-q), in.Minimum, in.Mean);
  res.Marked = res.UpperX;
  return res;
}

void WriteExponentialReport(const TExponentialInputs& in, const TExponentialResult& res) {
  if (!res.Error.empty()) return;
  // The number of decimals is held to 0..9. The input lines quote the texts as typed rather than
  // reformatting the numbers.
  const int d = std::clamp(in.Decimals, 0, 9);
  const std::string unit = Unit(in);
  BodyStyle(8);
  WriteLine("\tMinimum = " + in.MinimumText);
  WriteLine("\tMean = " + in.MeanText);
  if (in.WantValue)
    WriteLine("\tArea = " + in.XText + unit);
  else
    WriteLine("\tX = " + in.XText);
  WriteBlankLine();
  if (in.WantValue) {
    WriteLine("\tUpper X-value = " + FormatReal(res.UpperX, d));
    WriteLine("\tLower X-value = " + FormatReal(res.LowerX, d));
    return;
  }
  const std::string label = in.Percent ? "%" : "Proportion";
  WriteLine("\t" + label + " above X = " + FormatReal(res.Above, d) + unit);
  WriteLine("\t" + label + " below X = " + FormatReal(res.Below, d) + unit);
}

void FillExponentialPicture(const TExponentialInputs& in, const TExponentialResult& res,
                            TPictureRecord& picture) {
  if (!res.Error.empty()) return;
  // The picture depends only on the ratios of its three values, so halving all of them
  // alike draws the same picture where its range would overflow; a marked value beyond
  // the doubles stands at the largest one.
  constexpr double Largest = std::numeric_limits<double>::max();
  // Marked can be infinite when FromStandard overflows; clamping it keeps the halving loop below
  // finite.
  double theta = in.Minimum, mu = in.Mean, x = std::clamp(res.Marked, -Largest, Largest);
  // The drawn range runs from the lower of theta and x to the higher of x and theta plus five
  // mean-distances. The loop halves all three values until that span is finite, at most 64 times.
  for (int i = 0; i < 64; ++i) {
    const double lo = std::min(theta, x), hi = std::max(theta + 5 * (mu - theta), x);
    if (std::isfinite(hi - lo)) break;
    theta /= 2;
    mu /= 2;
    x /= 2;
  }
  SetPicture(picture, PictureExponential, x, 0, 0, theta, mu, true, 2);
  DrawTestPicture(picture);
}

// Want choice 1 selects Value mode, and percentages are on unless the no-use-percent flag is set.
// The texts are thousands-grouped for the report.
TExponentialInputs ExponentialInputsFrom(const TOptionValues& o) {
  TExponentialInputs in;
  in.Minimum = o.Number("minimum");
  in.Mean = o.Number("mean");
  in.X = o.Number("x-value");
  in.MinimumText = GroupThousands(o.Text("minimum"));
  in.MeanText = GroupThousands(o.Text("mean"));
  in.XText = GroupThousands(o.Text("x-value"));
  in.WantValue = o.Choice<int>("want") == 1;
  in.Percent = !o.Flag("no-use-percent");
  in.Decimals = o.Decimals();
  return in;
}

// The option defaults here (minimum 0, mean 1, X 1) match the defaults of TExponentialInputs.
TAnalysis ExponentialAnalysis() {
  TAnalysis a;
  a.Name = ExponentialCommand;
  a.Summary =
      "The exponential distribution from a minimum with a mean: the areas above and below "
      "an X value, or (--want value) the X values that cut off an area in the upper and the "
      "lower tail.";
  a.DrawsPicture = true;
  a.Options = {
      NumberOption("minimum", "Minimum", "0", "the smallest value of the distribution"),
      NumberOption("mean", "Mean", "1", "the mean, above the minimum"),
      NumberOption("x-value", "X-Value", "1",
                   "X, or with --want value the area (a percentage unless --no-use-percent)"),
      ChoiceOption("want", "Want", "area", "what is wanted",
                   {{"area", "Area", 0}, {"value", "Value", 1}}),
      FlagOption("no-use-percent", "Use Percent", "areas as proportions, not percentages"),
  };
  a.Run = Road(ExponentialInputsFrom, ComputeExponential, WriteExponentialReport,
               [](const TExponentialInputs& in, const TExponentialResult& res) {
                 TPictureRecord picture;
                 FillExponentialPicture(in, res, picture);
                 return picture.graphic;
               });
  return a;
}

}  // namespace sorvel
