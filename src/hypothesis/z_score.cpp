/*
 * Converts a value of a normal population to its z-score and the areas above and below it. Or it
 * converts an upper-tail area to the z-score and value that cut that area off. Areas are entered
 * and shown in the display scale, which is a proportion times ZDisplayFactor. ZScoreInputsFrom,
 * ComputeZScore, WriteZScoreReport and FillZScorePicture run in that order under Road. ReportError
 * marks an area outside the scale: the report prints it and no picture is made. Error marks a
 * deviation not above zero and blanks the picture.
 */
#include "hypothesis/z_score.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/road.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/labelled_picture.h"
#include "output/report_writer.h"

namespace sorvel {

// Percent is 100, so an entered 2.5 is the proportion 0.025. Values outside the enum fall back to
// 1.
double ZDisplayFactor(TZDisplay d) {
  switch (d) {
    case TZDisplay::Percent: return 100;
    case TZDisplay::Proportion: return 1;
    case TZDisplay::Ppm: return 1e6;
    case TZDisplay::Ppb: return 1e9;
  }
  return 1;
}

std::string ZDisplaySuffix(TZDisplay d) {
  switch (d) {
    case TZDisplay::Percent: return "%";
    case TZDisplay::Proportion: return "";
    case TZDisplay::Ppm: return " ppm";
    case TZDisplay::Ppb: return " ppb";
  }
  return "";
}

std::string ZDisplayName(TZDisplay d) {
  switch (d) {
    case TZDisplay::Percent: return "%";
    case TZDisplay::Proportion: return "Proportion";
    case TZDisplay::Ppm: return "ppm";
    case TZDisplay::Ppb: return "ppb";
  }
  return "";
}

TZScoreResult ComputeZScore(const TZScoreInputs& in) {
  TZScoreResult res;
  const double factor = ZDisplayFactor(in.Display);
  // With z only the value is already a z-score. Mean 0 and deviation 1 make the formulas below
  // return it unchanged.
  const double mean = in.ZOnly ? 0 : in.Mean, sd = in.ZOnly ? 1 : in.Std;
  // An area of 0 or less cuts off nothing: a negative one must not pass as its magnitude.
  if (in.WantValue && !(in.Value > 0 && in.Value < factor)) {
    // The area is checked before the deviation, so it wins when both inputs are bad. For example,
    // 100 percent is refused and 50 percent gives z 0.
    res.ReportError = AreaNotValidMessage;
    return res;
  }
  // This also refuses a negative or NaN deviation, since !(sd > 0) holds for both.
  if (!(sd > 0)) {
    res.Error = StdZeroMessage;
    return res;
  }
  if (in.WantValue) {
    // In the percent scale with 2.5 entered, the upper area 0.025 gives z about 1.96. With mean
    // 100 and deviation 15, X is then about 129.4.
    res.Zscore = NormalQuantileExact(in.Value / factor, TTails::Upper);
    res.X = res.Zscore * sd + mean;
    return res;
  }
  if (in.ZOnly) {
    res.Zscore = in.Value;
  } else {
    // The difference first; apart when it alone would overflow.
    const double diff = in.Value - mean;
    res.Zscore = std::isfinite(diff) ? diff / sd : in.Value / sd - mean / sd;
  }
  // Each side from its own tail, so a tiny area below keeps its digits too; a z beyond
  // the doubles leaves the whole area on one side.
  if (std::isinf(res.Zscore)) {
    res.Above = res.Zscore > 0 ? 0 : factor;
    res.Below = factor - res.Above;
  } else {
    // In percent, z = 1 gives Above about 15.87 and Below about 84.13.
    res.Above = NormalTailExact(res.Zscore, TTails::Upper) * factor;
    res.Below = NormalTailExact(res.Zscore, TTails::Lower) * factor;
  }
  return res;
}

void WriteZScoreReport(const TZScoreInputs& in, const TZScoreResult& res) {
  const int d = std::clamp(in.Decimals, 0, 9);
  // The z-score always gets at least 3 decimals, even with Decimals 0.
  const int zd = std::max(d, 3);
  const std::string suffix = ZDisplaySuffix(in.Display);
  BodyStyle(8);
  // An invalid area writes only the message, with neither the inputs nor any result.
  if (!res.ReportError.empty()) {
    WriteLine(AreaNotValidMessage);
    return;
  }
  if (!in.ZOnly) {
    // Inputs are quoted from their texts, not reformatted from the parsed numbers.
    WriteLine("\tMean = " + in.MeanText);
    WriteLine("\tStd Dev = " + in.StdText);
  }
  if (in.WantValue) {
    WriteLine("\tArea Above = " + in.ValueText + suffix);
    WriteBlankLine();
    WriteLine("\tz-score = " + FormatReal(res.Zscore, zd));
    if (!in.ZOnly) {
      WriteBlankLine();
      WriteLine("\tX = " + FormatReal(res.X, d));
    }
    return;
  }
  // With z only the entered value is the z-score itself, so no X line is written.
  if (!in.ZOnly) WriteLine("\tX = " + in.ValueText);
  WriteBlankLine();
  WriteLine("\tz-score = " + FormatReal(res.Zscore, zd));
  WriteBlankLine();
  const std::string name = ZDisplayName(in.Display);
  WriteLine("\t" + name + " above X = " + FormatNumber(res.Above, d) + suffix);
  WriteLine("\t" + name + " below X = " + FormatNumber(res.Below, d) + suffix);
}

void FillZScorePicture(const TZScoreInputs& in, const TZScoreResult& res, TPictureRecord& picture) {
  // Either error leaves a blank graphic. The analysis skips even that for ReportError.
  if (!res.ReportError.empty() || !res.Error.empty()) {
    BlankPicture(picture.graphic);
    return;
  }
  const int d = std::clamp(in.Decimals, 0, 9);
  TCurvePictureLabels labels;
  labels.MarkerLines.push_back("z = " + FormatReal(res.Zscore, std::max(d, 3)));
  if (!in.ZOnly) {
    // X at the numbered z's, all with the fewest decimals (up to the report's) that show
    // each exactly: 7 .. 13 for a mean of 10 and a deviation of 1.
    std::vector<double> at;
    // Seven ticks sit at z = -3..3. With mean 10.5 and deviation 1 the loop stops at one decimal,
    // giving labels 7.5 .. 13.5.
    for (int z = -3; z <= 3; ++z) at.push_back(in.Mean + z * in.Std);
    int xd = 0;
    // xd ends at d when no smaller count shows every tick. The tolerance scales with the
    // deviation, so large values are not held to absolute rounding.
    for (; xd < d; ++xd) {
      const double scale = std::pow(10.0, xd);
      if (std::all_of(at.begin(), at.end(), [&](double v) {
            return std::fabs(std::round(v * scale) / scale - v) <= 1e-9 * std::fabs(in.Std);
          }))
        break;
    }
    for (double v : at) labels.XAtTicks.push_back(FormatReal(v, xd));
    labels.MarkerLines.push_back("X = " + (in.WantValue ? FormatReal(res.X, d) : in.ValueText));
  }
  const std::string suffix = ZDisplaySuffix(in.Display);
  // A wanted value always shades the upper tail, labelled with the area as typed.
  if (in.WantValue) {
    labels.TailDirection = 1;
    labels.TailText = in.ValueText + suffix;
  } else {
    // The tail beyond the value, on its side of the mean.
    labels.TailDirection = res.Zscore >= 0 ? 1 : -1;
    labels.TailText = FormatNumber(res.Zscore >= 0 ? res.Above : res.Below, d) + suffix;
  }
  SetPicture(picture, PictureNormal, res.Zscore, 0, 0, 0, 0, true, 0);
  DrawLabelledCurvePicture(picture, labels);
}

TZScoreInputs ZScoreInputsFrom(const TOptionValues& o) {
  TZScoreInputs in;
  in.Mean = o.Number("mean");
  in.Std = o.Number("std-dev");
  in.Value = o.Number("x-value");
  in.MeanText = GroupThousands(o.Text("mean"));
  in.StdText = GroupThousands(o.Text("std-dev"));
  in.ValueText = GroupThousands(o.Text("x-value"));
  // Choice 1 of want is the value given an upper-tail area.
  in.WantValue = o.Choice<int>("want") == 1;
  in.Display = o.Choice<TZDisplay>("display");
  in.ZOnly = o.Flag("z-only");
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis ZScoreAnalysis() {
  TAnalysis a;
  a.Name = ZScoreCommand;
  a.Summary =
      "The z-score of a value of a normal population and the areas above and below it, or "
      "(--want value-given-upper-tail-area) the z-score and value that cut off an upper-tail "
      "area.";
  a.DrawsPicture = true;
  a.Options = {
      NumberOption("mean", "Mean", "0", "the population's mean (ignored with --z-only)"),
      NumberOption("std-dev", "Std Dev", "1",
                   "the population's standard deviation (ignored with --z-only)"),
      NumberOption("x-value", "X-Value", "0",
                   "X, the z-score with --z-only, or the upper-tail area in the display scale"),
      ChoiceOption("want", "Want", "area", "what is wanted",
                   {{"area", "Area", 0},
                    {"value-given-upper-tail-area", "Value (Given upper-tail area)", 1}}),
      ChoiceOption(
          "display", "Display", "percent", "the scale of areas",
          {ChoiceOf(TZDisplay::Percent, "percent", "Percent"),
           ChoiceOf(TZDisplay::Proportion, "proportion", "Proportion"),
           ChoiceOf(TZDisplay::Ppm, "ppm", "ppm"), ChoiceOf(TZDisplay::Ppb, "ppb", "ppb")}),
      FlagOption("z-only", "z only", "the value is a z-score (mean 0, standard deviation 1)"),
  };
  a.Run = Road(ZScoreInputsFrom, ComputeZScore, WriteZScoreReport,
               [](const TZScoreInputs& in, const TZScoreResult& res) -> std::optional<TPicture> {
                 // An invalid area gives no picture at all, while a zero deviation still yields
                 // the blank graphic.
                 if (!res.ReportError.empty()) return std::nullopt;
                 TPictureRecord picture;
                 FillZScorePicture(in, res, picture);
                 return picture.graphic;
               });
  return a;
}

}  // namespace sorvel
