/*
 * Fits a distribution to a sample and answers one question at a time: the model's proportion below
 * or above a value, or the value at a given upper or lower proportion. Each answer sits beside the
 * sample's own count or percentile. The model comes either from a sample directly
 * (MakeDistCalcModel) or from the capability analysis's result (DistCalcModelFrom, then
 * DistCalcModelOf), and it keeps the sorted sample with it. ComputeDistCalc gives numbers in the
 * display's unit, DistCalcAnswerTexts formats them and WriteDistCalcReport writes the lines. The
 * command passes option reading, computation and writing to Road as three steps.
 */
#include "quality/distribution_calculations.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "data/loads.h"
#include "numerics/common.h"
#include "numerics/format.h"
#include "output/report_writer.h"
#include "quality/chart_view_options.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

constexpr int BodySize = 8;

// Strict counts of the sample below and above x (a value equal to x is in neither).
int CountBelow(std::span<const double> sorted, double x) {
  // lower_bound finds the first element not below x, so its index is the count strictly below; for
  // {1, 2, 2, 3} and x = 2 that is 1.
  return static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin());
}
int CountAbove(std::span<const double> sorted, double x) {
  // upper_bound finds the first element above x, so the distance to the end is the count strictly
  // above; for {1, 2, 2, 3} and x = 2 that is 1.
  return static_cast<int>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), x));
}

}  // namespace

// The factor from a proportion in 0 .. 1 to the display's unit; any value outside the four cases
// is treated as a plain proportion.
double DisplayScale(TDistDisplay d) {
  switch (d) {
    case TDistDisplay::Percent: return 100;
    case TDistDisplay::Proportion: return 1;
    case TDistDisplay::Ppm: return 1e6;
    case TDistDisplay::Ppb: return 1e9;
  }
  return 1;
}

// Appended to proportion answers; DisplayUnit below is the same unit without the space, shown
// after a typed proportion.
const char* DisplaySuffix(TDistDisplay d) {
  switch (d) {
    case TDistDisplay::Percent: return "%";
    case TDistDisplay::Proportion: return "";
    case TDistDisplay::Ppm: return " ppm";
    case TDistDisplay::Ppb: return " ppb";
  }
  return "";
}

const char* DisplayUnit(TDistDisplay d) {
  switch (d) {
    case TDistDisplay::Percent: return "%";
    case TDistDisplay::Proportion: return "";
    case TDistDisplay::Ppm: return "ppm";
    case TDistDisplay::Ppb: return "ppb";
  }
  return "";
}

// Only these two questions take a proportion as input; their answers are values in the measure's
// unit and get no suffix.
bool WantsValue(TDistWant w) {
  return w == TDistWant::ValueGivenUpper || w == TDistWant::ValueGivenLower;
}

// Fields in order: the input's label, the model answer's label, the sample answer's label, and the
// unit written after the typed input (only when the input is a proportion).
TDistCalcLabels DistCalcLabels(TDistWant want, TDistDisplay display) {
  switch (want) {
    case TDistWant::ProportionBelow:
      return {"Value:", "Est. Proportion Below:", "Observed Below:", ""};
    case TDistWant::ProportionAbove:
      return {"Value:", "Est. Proportion Above:", "Observed Above:", ""};
    case TDistWant::ValueGivenUpper:
      return {"Proportion Above:", "Est. Value:", "Actual Value:", DisplayUnit(display)};
    case TDistWant::ValueGivenLower:
      return {"Proportion Below:", "Est. Value:", "Actual Value:", DisplayUnit(display)};
  }
  return {};
}

TDistCalcModel MakeDistCalcModel(int code, std::span<const double> sample,
                                 const std::string& measureTitle) {
  TDistCalcModel m;
  // The fit is made for DistNone too; Usable below stays false for it.
  m.Fit = FitDistribution(code, sample);
  m.Sorted.assign(sample.begin(), sample.end());
  SortDoubles(m.Sorted);
  // DistNone gets the bare label; the next line replaces the form with the trailing space.
  m.DistTitle = "Distribution: " + (code == DistNone ? std::string() : m.Fit.Name());
  if (code == DistNone) m.DistTitle = "Distribution:";
  m.MeasureTitle = "Analysis: " + measureTitle;
  // "None" draws a normal curve but is no model to answer from.
  m.Usable = code != DistNone && !m.Fit.Failed() && !m.Sorted.empty();
  return m;
}

TDistCalcAnswer ComputeDistCalc(const TDistCalcModel& model, const TDistCalcInputs& in) {
  TDistCalcAnswer a;
  const double s = DisplayScale(in.Display);
  // The typed proportion back in 0 .. 1: under Percent, 2.5 gives f = 0.025, and 100 gives f = 1,
  // which the check below refuses because a value question needs 0 < f < 1. For proportion
  // questions f is not used.
  const double f = in.Value / s;
  if (!model.Usable || !std::isfinite(in.Value) || (WantsValue(in.Want) && !(f > 0 && f < 1))) {
    a.Error = true;
    return a;
  }
  const std::span<const double> x(model.Sorted);
  // Usable requires a non-empty sample, so n is at least 1 here.
  const double n = static_cast<double>(x.size());
  switch (in.Want) {
    case TDistWant::ProportionBelow:
      a.Result = s * DistCDF(model.Fit, in.Value);
      // Under Percent, 3 of 60 points strictly below gives 100 * 3 / 60 = 5.
      a.Observed = s * CountBelow(x, in.Value) / n;
      break;
    case TDistWant::ProportionAbove:
      // The upper tail computed on its own side keeps its digits far out.
      a.Result = s * DistUpper(model.Fit, in.Value);
      a.Observed = s * CountAbove(x, in.Value) / n;
      break;
    case TDistWant::ValueGivenUpper:
    case TDistWant::ValueGivenLower: {
      const bool upper = in.Want == TDistWant::ValueGivenUpper;
      // The lower-tail proportion for both questions: an upper 2.5% gives p = 0.975.
      const double p = upper ? 1 - f : f;
      // The upper proportion is passed as given: 1 - f would lose a tiny one.
      a.Result = upper ? DistQuantileUpper(model.Fit, f) : DistQuantile(model.Fit, p);
      // The sample's (n + 1)p percentile; 0 outside its range, as the engine gives it.
      // Percentile only reads the sorted sample: no copy of a large one per answer.
      TStatsEngine engine(std::span<double>(const_cast<double*>(x.data()), x.size()));
      const double observed = engine.Percentile(p);
      // StatError is shared state; it is cleared after reading so a later answer does not see this
      // one's failure.
      a.Observed = StatError != 0 ? 0 : observed;
      StatError = 0;
      break;
    }
  }
  return a;
}

TDistCalcTexts DistCalcAnswerTexts(const TDistCalcAnswer& answer, const TDistCalcInputs& in) {
  if (answer.Error) return {DistCalcErrorText, DistCalcErrorText};
  // The clamp keeps the decimals within 1 .. 9, the same range as the option.
  const int d = std::clamp(in.Decimals, 1, 9);
  const std::string suffix = WantsValue(in.Want) ? "" : DisplaySuffix(in.Display);
  return {FormatReal(answer.Result, d) + suffix, FormatReal(answer.Observed, d) + suffix};
}

void WriteDistCalcReport(const TDistCalcModel& model, const TDistCalcInputs& in,
                         const TDistCalcAnswer& answer) {
  const TDistCalcLabels l = DistCalcLabels(in.Want, in.Display);
  const TDistCalcTexts t = DistCalcAnswerTexts(answer, in);
  BodyStyle(BodySize);
  WriteLine(model.DistTitle);
  WriteLine(model.MeasureTitle);
  WriteLine(l.Value + " " + in.ValueText + (l.Dtype.empty() ? "" : " " + l.Dtype));
  WriteLine(l.Result + " " + t.Result);
  WriteLine(l.Observed + " " + t.Observed);
}

std::vector<TOptionSpec> DistCalcSampleOptions() {
  // The capability analysis's options, so the sample and the fit are chosen exactly as there.
  std::vector<TOptionSpec> o = CapabilityAnalysisOptions();
  // The calculator's own "Decimal" box replaces the analysis's (same name and range).
  std::erase_if(o, [](const TOptionSpec& s) { return s.Name == "decimals"; });
  return o;
}

bool DistCalcModelFrom(const TOptionValues& o, TDataList& data, const TDataRules& rules,
                       TDistCalcModel& model, std::string& transformError, std::string& error) {
  TCapabilitySetup setup;
  TCapabilityRequest rq;
  TCapabilityChartOptions chart;
  std::string selection;
  if (!CapabilityOptionsFrom(o, setup, rq, chart, selection, error)) return false;
  // The set selector as the capability analysis reads it.
  const std::string& setText = o.Text("set");
  // Without a set variable the set stays 0, and any --set text that does not map to 0 on an empty
  // list is refused.
  int set = 0;
  if (setup.SetVariable > 0) {
    // The data is loaded once only to find the set's index, and again below restricted to that
    // set.
    set = FindCapabilitySet(LoadCapabilityData(data, rules, setup), setText);
    if (set < 0) {
      error = "'" + setText + "' is not a set of the set variable!";
      return false;
    }
  } else if (FindCapabilitySet({}, setText) != 0) {
    error = "--set needs a set variable!";
    return false;
  }
  const TCapabilityData loaded = LoadCapabilityData(data, rules, setup, set);
  transformError = loaded.TransformError;
  if (loaded.Sets.empty()) {
    error = "There is no data to analyse!";
    return false;
  }
  std::vector<int> picked;
  // The selection text is resolved against the loaded items' list into indices.
  if (!ResolveSelection(selection, loaded.SelectionList(), picked, error)) return false;
  // One model answers: the first item picked ("all" starts with "(All)" or the only set).
  rq.Item = picked.empty() ? 0 : picked.front();
  // Only the model and the sample are wanted here, not the grid's rows.
  rq.Stats = rq.Parameters = rq.Fit = rq.Indices = rq.ConfidenceIntervals = false;
  // Only Fit, Sorted, Label and FitUsable of the result are used by DistCalcModelOf.
  const TCapabilityResult r = ComputeCapability(loaded, rq);
  model = DistCalcModelOf(r);
  return true;
}

TDistCalcModel DistCalcModelOf(const TCapabilityResult& r) {
  TDistCalcModel m;
  m.Fit = r.Fit;
  m.Sorted = r.Sorted;
  const bool none = r.Fit.Code == DistNone;
  m.DistTitle = none ? "Distribution:" : "Distribution: " + r.Fit.Name();
  // Group labels already read "Analysis: group (set)".
  const std::string prefix = "Analysis: ";
  // rfind with position 0 tests whether the label already starts with the prefix.
  m.MeasureTitle = r.Label.rfind(prefix, 0) == 0 ? r.Label : prefix + r.Label;
  // The same rule as MakeDistCalcModel, but the capability result decides whether the fit is
  // usable.
  m.Usable = !none && r.FitUsable && !m.Sorted.empty();
  return m;
}

TDistCalcInputs DistCalcInputsFrom(const TOptionValues& o) {
  TDistCalcInputs in;
  // "value" is read twice: as a number to compute with, and as text to echo in the report as
  // typed.
  in.Want = o.Choice<TDistWant>("want");
  in.Display = o.Choice<TDistDisplay>("display");
  in.Value = o.Number("value");
  in.ValueText = o.Text("value");
  in.Decimals = o.Decimals();
  return in;
}

namespace {

// A run of the command: the fitted model and the boxes.
struct TDistCalcRun {
  TDistCalcModel Model;
  TDistCalcInputs Inputs;
  std::string TransformError, Refusal;
};

struct TDistCalcRunResult {
  TDistCalcAnswer Answer;
  // "Error" in both boxes is no answer: the command line says so and exits 1.
  std::string ReportError;
};

TDistCalcRun DistCalcRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  TDistCalcRun run;
  std::string transformError;
  // When the model cannot be built, the run returns with Refusal set and default inputs. The data
  // pointer is dereferenced, so it must point at a list.
  if (!DistCalcModelFrom(o, *data, rules, run.Model, transformError, run.Refusal)) return run;
  run.TransformError = transformError;
  run.Inputs = DistCalcInputsFrom(o);
  return run;
}

TDistCalcRunResult ComputeDistCalcRun(const TDistCalcRun& run) {
  TDistCalcRunResult res{ComputeDistCalc(run.Model, run.Inputs), ""};
  // An answer marked Error also carries the error text as the run's report error.
  if (res.Answer.Error) res.ReportError = DistCalcErrorText;
  return res;
}

}  // namespace

TAnalysis DistributionCalculationsAnalysis() {
  TAnalysis a;
  a.Name = DistributionCalculationsCommand;
  a.Summary =
      "The fitted model's proportion below or above a value, or the value exceeded by (or "
      "not exceeding) a proportion, beside the sample's own count or percentile.";
  a.Details =
      "A proportion outside 0 and 1 (in the display's unit), or a model that did not fit, "
      "shows \"Error\" in both answers.";
  a.NeedsData = true;
  // The analysis's options without "decimals", then the four below, so the calculator's "decimals"
  // ends up last.
  a.Options = DistCalcSampleOptions();
  const std::vector<TOptionSpec> own = {
      ChoiceOption("want", "Want", "proportion-below", "the question",
                   {ChoiceOf(TDistWant::ProportionBelow, "proportion-below", "Proportion Below"),
                    ChoiceOf(TDistWant::ProportionAbove, "proportion-above", "Proportion Above"),
                    ChoiceOf(TDistWant::ValueGivenUpper, "value-given-upper-proportion",
                             "Value (Given Upper-Proportion)"),
                    ChoiceOf(TDistWant::ValueGivenLower, "value-given-lower-proportion",
                             "Value (Given Lower-Proportion)")}),
      NumberOption("value", "Value", "0",
                   "the value, or the proportion in the display's unit (a percentage ...)"),
      ChoiceOption(
          "display", "Display", "percent", "the unit of proportions",
          {ChoiceOf(TDistDisplay::Percent, "percent", "Percent"),
           ChoiceOf(TDistDisplay::Proportion, "proportion", "Proportion"),
           ChoiceOf(TDistDisplay::Ppm, "ppm", "ppm"), ChoiceOf(TDistDisplay::Ppb, "ppb", "ppb")}),
      WholeOption("decimals", "Decimal", "4", 1, 9, "decimals of the answers"),
  };
  a.Options.insert(a.Options.end(), own.begin(), own.end());
  // Builds the run from the options, computes the answer, then writes the report from the run's
  // model and inputs together with the answer.
  a.Run = Road(DistCalcRunFrom, ComputeDistCalcRun,
               [](const TDistCalcRun& run, const TDistCalcRunResult& res) {
                 WriteDistCalcReport(run.Model, run.Inputs, res.Answer);
               });
  return a;
}

}  // namespace sorvel
