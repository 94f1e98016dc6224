/*
 * Builds and prints the analysis of a variables control chart, one part per set number found in
 * the chart's point table. ComputeChartInfo groups the table's 1-based points by set and, per set,
 * counts run-test findings from the point codes, computes capability indices from the estimated
 * sigma and performance indices from the overall standard deviation, expected and observed
 * out-of-spec parts per million, the location/dispersion Pearson correlation and a one-way
 * random-effects ANOVA. WriteChartInfoReport prints those results, while PointInfoGrid instead
 * lays the table out as a text grid. The command runs in three stages: ChartInfoRunFrom reads the
 * options, ComputeChartInfoRun builds each picked chart's table and inputs, and WriteChartInfoRun
 * prints them. Each TChartInfoInputs holds a raw pointer into a point table owned by the run
 * result, so that table must outlive the inputs.
 */
#include "quality/chart_analysis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>

#include "analysis/road.h"
#include "data/grid_edit.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "output/report_writer.h"
#include "quality/capability_indices.h"
#include "quality/control_test_selection.h"
#include "quality/variables_chart.h"
#include "quality/variables_control_charts.h"

namespace sorvel {

namespace {

// Missing markers, infinities and NaN all count as absent.
bool Present(double x) { return IsPresent(x) && std::isfinite(x); }

// Scans the tests 1..ControlTestCount for the one whose code is this character; 0 means no test
// uses it, and callers skip such characters.
int TestOfCode(char code) {
  for (int test = 1; test <= ControlTestCount; ++test)
    if (TestCode(test) == code) return test;
  return 0;
}

// Chart 0 is the location chart and chart 1 the dispersion chart.
bool ChartShown(const TVariablesChartSettings& s, int chart) {
  return chart == 0 ? s.LocationChart != ChartNone : s.DispersionChart != ChartNone;
}

// A set number as the chart's set variable rounds it.
std::string SetText(double set) {
  // The clamp keeps llround inside long long's range. llround rounds halves away from zero, so 2.5
  // gives "3" and -2.5 gives "-3".
  return std::to_string(static_cast<long long>(std::llround(std::clamp(set, -9.0e18, 9.0e18))));
}

// Tests 1 and 9 count points; the run tests count runs: a coded point ends a run when it is
// the set's last point or the next point of the set lacks the code.
void CountFindings(const TVarPointTable& t, int chart, TSetAnalysis& a) {
  const std::vector<std::string>& codes = t.Codes[chart];
  // Points beyond the codes list read as an empty code string, returned by reference to a static
  // so no temporary dangles.
  auto codesOf = [&](int p) -> const std::string& {
    static const std::string none;
    return p >= 0 && static_cast<std::size_t>(p) < codes.size() ? codes[static_cast<std::size_t>(p)]
                                                                : none;
  };
  for (std::size_t j = 0; j < a.Points.size(); ++j) {
    const std::string& here = codesOf(a.Points[j]);
    if (here.empty()) continue;
    // AnyCode is set even when none of the characters maps to a test.
    a.AnyCode[static_cast<std::size_t>(chart)] = true;
    // Past the set's last point, next is empty, so every run code on the last point ends its run.
    const std::string& next = j + 1 < a.Points.size() ? codesOf(a.Points[j + 1]) : std::string();
    for (char c : here) {
      const int test = TestOfCode(c);
      if (test == 0) continue;
      const bool pointTest = test == 1 || test == 9;
      // Example: codes "2", "2", "" on three consecutive points count one test-2 run, at the
      // second point. Codes "1", "1" count two test-1 findings, because test 1 counts points.
      if (pointTest || j + 1 == a.Points.size() || next.find(c) == std::string::npos)
        ++a.Found[static_cast<std::size_t>(chart)][static_cast<std::size_t>(test)];
    }
  }
}

// sqrt((Σ n_i d_i² + Σ (n_i − 1) s_i²) / (N − 1)) with d_i = mean_i − grand mean, summed on
// values scaled by the largest term so that far-out data keep their squares finite.
double OverallSD(const ChartArrayType& t, const std::vector<int>& points, double grand, double n) {
  // n is the set's total size N; with N <= 1 there is no N − 1 divisor.
  if (n - 1 <= 0) return 0;
  double scale = 0;
  for (int p : points) {
    // The scale takes the largest of both the mean deviations and the subgroup SDs; a missing SD
    // adds nothing to the within part.
    scale = std::max(scale, std::fabs(t(RowMean, p) - grand));
    if (Present(t(RowSubgroupSD, p))) scale = std::max(scale, std::fabs(t(RowSubgroupSD, p)));
  }
  // Returns 0 when every mean sits on the grand mean and every SD is zero or missing, or when the
  // scale overflowed.
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  double sum = 0;
  for (int p : points) {
    const double ni = t(RowSize, p), d = (t(RowMean, p) - grand) / scale;
    const double s = Present(t(RowSubgroupSD, p)) ? t(RowSubgroupSD, p) / scale : 0;
    sum += ni * d * d + (ni - 1) * s * s;
  }
  // Example: two subgroups of size 2 with means 1 and 3, grand mean 2 and SDs 0 give scale 1, sum
  // 4 and √(4/3) ≈ 1.155.
  return sum > 0 ? scale * std::sqrt(sum / (n - 1)) : 0;
}

// The n-weighted mean of the subgroup means, about the first one.
double WeightedMean(const ChartArrayType& t, const std::vector<int>& points) {
  if (points.empty()) return MissingValue;
  // Summing deviations from the first mean keeps the products small. Example: means 10 and 12 with
  // sizes 1 and 3 give 10 + 6/4 = 11.5.
  const double base = t(RowMean, points.front());
  double sn = 0, sd = 0;
  for (int p : points) {
    sn += t(RowSize, p);
    sd += t(RowSize, p) * (t(RowMean, p) - base);
  }
  // A zero total size leaves no mean.
  return sn > 0 ? base + sd / sn : MissingValue;
}

}  // namespace

// A one-way ANOVA of the set's subgroups, rebuilt from their sizes, means and SDs about the given
// grand mean. DfW is Σ(nᵢ − 1) and DfB is the group count less one.
TSetAnova SetAnova(const ChartArrayType& t, const std::vector<int>& points, double grand) {
  TSetAnova a;
  const double k = static_cast<double>(points.size());
  double sumN = 0, sumN2 = 0, scale = 0;
  for (int p : points) {
    const double ni = t(RowSize, p);
    sumN += ni;
    sumN2 += ni * ni;
    a.DfW += ni - 1;
    scale = std::max(scale, std::fabs(t(RowMean, p) - grand));
    if (Present(t(RowSubgroupSD, p))) scale = std::max(scale, std::fabs(t(RowSubgroupSD, p)));
  }
  // Sums of squares on values scaled by the largest deviation, scaled back at the end.
  if (scale > 0 && std::isfinite(scale)) {
    double ssb = 0, ssw = 0;
    for (int p : points) {
      const double ni = t(RowSize, p), d = (t(RowMean, p) - grand) / scale;
      const double s = Present(t(RowSubgroupSD, p)) ? t(RowSubgroupSD, p) / scale : 0;
      ssb += ni * d * d;
      ssw += (ni - 1) * s * s;
    }
    a.SSB = ssb * scale * scale;
    a.SSW = ssw * scale * scale;
    a.F = 0;
    // F is taken from the scaled sums, whose ratio does not depend on the scale, so it stays
    // finite even when SSB or SSW overflow once scaled back.
    if (k - 1 > 0 && a.DfW > 0 && ssw > 0) a.F = (ssb / (k - 1)) / (ssw / a.DfW);
  }
  a.DfB = k - 1;
  if (a.DfB <= 0) {
    // Error 1 (fewer than two groups) takes priority over error 2.
    a.Error = 1;
    a.MSB = 0;
    a.N0 = 0;
  } else {
    a.MSB = a.SSB / a.DfB;
    // N0 is the effective group size for unequal groups. Example: sizes 2 and 4 give (6 − 20/6)/1
    // ≈ 2.667, and k equal sizes n give exactly n.
    a.N0 = (sumN - sumN2 / sumN) / a.DfB;
  }
  if (a.DfW <= 0) {
    if (a.Error == 0) a.Error = 2;
    a.MSW = 0;
  } else {
    a.MSW = a.SSW / a.DfW;
  }
  // A zero within mean square leaves no F.
  if (!(a.MSW > 0)) a.F = 0;
  if (a.N0 > 0) {
    // A between-group mean square below the within one would give a negative variance, so it is
    // clamped to 0. ICC is the between share of the total.
    a.VarB = std::max(0.0, (a.MSB - a.MSW) / a.N0);
    a.Total = a.VarB + a.MSW;
    a.ICC = a.Total > 0 ? a.VarB / a.Total : 0;
  }
  // p stays 1 unless a positive F gives a finite upper-tail probability.
  a.P = 1;
  if (a.F > 0 && a.DfB > 0 && a.DfW > 0) {
    const double p = FTail(a.F, a.DfB, a.DfW, TTails::Upper);
    if (std::isfinite(p)) a.P = p;
  }
  return a;
}

TChartInfoResult ComputeChartInfo(const TChartInfoInputs& in) {
  TChartInfoResult r;
  r.Spec = MakeSpecLimits(in.LSL, in.Target, in.USL);
  const TSpecLimits& spec = r.Spec;
  const TVarPointTable& pt = *in.Points;
  const ChartArrayType& t = pt.Table;
  const TVariablesChartSettings& s = in.Settings;
  // Without points, the result carries only the spec limits and no sets.
  if (pt.Count < 1) return r;

  // The sets present, in ascending order (not every integer between the first and the last).
  std::vector<int> order(static_cast<std::size_t>(pt.Count));
  // The order starts as point numbers 1..Count. The stable sort keeps point order inside a set.
  // Example: sets 2, 1, 2 on points 1..3 give order 2, 1, 3, that is set 1 = {2} and set 2 = {1,
  // 3}.
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return t(RowSet, a) < t(RowSet, b); });
  // Point p's values are AllValues[AllStart[p] .. AllStart[p + 1]) (AllStart[0] is unused).
  const bool values = pt.AllStart.size() >= static_cast<std::size_t>(pt.Count) + 2;
  for (std::size_t i = 0; i < order.size();) {
    TSetAnalysis a;
    a.Set = t(RowSet, order[i]);
    std::size_t j = i;
    while (j < order.size() && t(RowSet, order[j]) == a.Set) a.Points.push_back(order[j++]);
    i = j;
    for (int chart = 0; chart < 2; ++chart)
      if (ChartShown(s, chart)) CountFindings(pt, chart, a);

    const int first = a.Points.front();
    // Typed location limits imply a sigma only by the user's word: no capability from it
    // unless a dispersion chart estimates the sigma from the data.
    const bool typedSigma = s.LocationMethod == MethodUserDefined && !ProcessSigmaFromDispersion(s);
    // The set's sigma estimate and grand mean are read from its first point's rows.
    a.SigmaHat = typedSigma ? MissingValue : t(RowProcessSigma, first);
    a.GrandMean = t(RowGrandMean, first);
    for (int p : a.Points) a.N += t(RowSize, p);
    const bool mean = Present(a.GrandMean);
    // S is the overall standard deviation over all N values, used for the performance indices.
    if (mean) a.S = OverallSD(t, a.Points, a.GrandMean, a.N);

    // Capability needs a limit, ordered limits, a grand mean and a sigma estimate; otherwise the
    // indices and ppm keep their defaults.
    if (spec.HasLimit && spec.SpecsOrdered && mean && Present(a.SigmaHat)) {
      const double x = a.GrandMean, sh = a.SigmaHat;
      a.Cp = CpIndex(spec, x, sh);
      a.Cpk = CpkIndex(spec, x, sh);
      // n = −1 drops the n/(n − 1) factor, because the sigma estimate is not a sample's standard
      // deviation.
      if (spec.HasTarget) a.Cpm = CpmIndex(spec, x, sh, -1);
      // A zero sigma leaves the process at its mean: everything or nothing is out.
      auto tail = [&](double distance) {
        // Expected ppm on one side is a normal upper tail scaled by 1e6. Example: a limit 3σ from
        // the mean gives about 0.00135, i.e. 1350 ppm.
        if (sh > 0) return 1e6 * NormalTailExact(distance / sh, TTails::Upper);
        return distance < 0 ? 1e6 : 0.0;
      };
      if (spec.HasUSL) a.PpmAbove = tail(spec.USL - x);
      if (spec.HasLSL) a.PpmBelow = tail(x - spec.LSL);
      // The total size is clamped to INT_MAX to fit CpmIndex's int parameter.
      const int n = static_cast<int>(std::min<double>(a.N, INT_MAX));
      a.Pp = CpIndex(spec, x, a.S);
      a.Ppk = CpkIndex(spec, x, a.S);
      if (spec.HasTarget) a.Ppm = CpmIndex(spec, x, a.S, n);
    }
    // Observed counts are made only when the table carries the raw values. A value equal to a
    // limit is not counted as out.
    if (values)
      for (int p : a.Points) {
        const auto from = static_cast<std::size_t>(pt.AllStart[static_cast<std::size_t>(p)]);
        const auto to = static_cast<std::size_t>(pt.AllStart[static_cast<std::size_t>(p) + 1]);
        for (std::size_t v = from; v < to; ++v) {
          const double value = pt.AllValues[v];
          if (spec.HasUSL && value > spec.USL) ++a.CountAbove;
          if (spec.HasLSL && value < spec.LSL) ++a.CountBelow;
        }
        a.Values += static_cast<double>(to - from);
      }

    if (ChartShown(s, 0) && ChartShown(s, 1)) {
      // r is free of the unit: each statistic divided by a power of two of its largest
      // size (exact) keeps the sums of squares finite for values near the doubles' end.
      double bigX = 0, bigY = 0;
      for (int p : a.Points) {
        if (Present(t(RowLocation, p))) bigX = std::max(bigX, std::fabs(t(RowLocation, p)));
        if (Present(t(RowDispersion, p))) bigY = std::max(bigY, std::fabs(t(RowDispersion, p)));
      }
      auto unit = [](double big) {
        // ldexp(1, −ilogb(big)) brings the largest magnitude into [1, 2). Example: 1000 has ilogb
        // 9, and 1000·2⁻⁹ ≈ 1.95. Pearson r is unchanged by positive scaling of either variable.
        return big > 0 && std::isfinite(big) ? std::ldexp(1.0, -std::ilogb(big)) : 1.0;
      };
      const double ux = unit(bigX), uy = unit(bigY);
      TCorr corr;
      for (int p : a.Points) {
        const double x = t(RowLocation, p), y = t(RowDispersion, p);
        // Missing pairs stay as they are: TCorr leaves them out.
        corr.AddPair(Present(x) ? x * ux : x, Present(y) ? y * uy : y);
      }
      a.R = corr.PearsonR();
      a.RP = corr.pvalue;
      a.CorrError = corr.Error;
    }
    // Without a grand mean, the ANOVA is centred on the size-weighted mean of the subgroup means.
    a.Anova = SetAnova(t, a.Points, mean ? a.GrandMean : WeightedMean(t, a.Points));
    r.Sets.push_back(std::move(a));
  }
  return r;
}

// Joins the two chart type names with " and " when both are non-empty, otherwise uses whichever
// one is, then appends " Chart: " and the subject.
std::string ChartInfoTitle(const TVariablesChartSettings& s, const std::string& subject) {
  const std::string loc = VarChartTypeName(s.LocationChart),
                    disp = VarChartTypeName(s.DispersionChart);
  const std::string head = !loc.empty() && !disp.empty() ? loc + " and " + disp
                           : !loc.empty()                ? loc
                                                         : disp;
  return head + " Chart: " + subject;
}

void WriteChartInfoReport(const TChartInfoInputs& in, const TChartInfoResult& r, int decimals,
                          int headingSize, int titleSize, int bodySize) {
  const TVariablesChartSettings& s = in.Settings;
  const TSpecLimits& spec = r.Spec;
  // title and underlined both restore the body style, so later lines print plainly.
  auto title = [&](const std::string& text) {
    TitleStyle(titleSize);
    WriteLine(text);
    BodyStyle(bodySize);
  };
  auto underlined = [&](const std::string& lead, const std::string& text) {
    WriteText(lead);
    UnderlineStyle();
    WriteText(text);
    BodyStyle(bodySize);
    WriteLine("");
  };
  // Sections print in this order: heading, the optional Title/Data File/File Modifications,
  // Specifications, Limit Calculations, then the control, capability, correlation and ANOVA parts,
  // each looping over every set.
  HeadingStyle(headingSize);
  WriteLine(ChartInfoTitle(s, in.Subject));
  BodyStyle(bodySize);
  WriteBlankLine();
  auto section = [&](const std::string& name, const std::vector<std::string>& lines) {
    title(name);
    WriteBlankLine();
    for (const auto& line : lines) WriteLine("\t" + line);
    WriteBlankLine();
  };
  if (!in.ChartTitle.empty()) section("Title", {in.ChartTitle});
  if (!in.FileName.empty()) section("Data File", {in.FileName});
  if (!in.Modifications.empty()) section("File Modifications", in.Modifications);

  if (spec.SpecsOrdered) {
    title("Specifications");
    WriteBlankLine();
    if (spec.HasUSL) WriteLine("\t   USL = " + FormatReal(spec.USL, decimals));
    if (spec.HasTarget) WriteLine("\tTarget = " + FormatReal(spec.Target, decimals));
    if (spec.HasLSL) WriteLine("\t   LSL = " + FormatReal(spec.LSL, decimals));
    WriteBlankLine();
  }

  title("Limit Calculations");
  const bool loc = ChartShown(s, 0), disp = ChartShown(s, 1);
  auto limits = [&](int type, int method, int centre) {
    WriteBlankLine();
    underlined("\t", VarChartTypeName(type) + " Chart");
    WriteLine("\t    Limits: " + VarMethodName(method, s.DispersionChart));
    // A user-defined method shows "User Defined" as its centerline, whatever centre is set.
    WriteLine("\tCenterline: " + (method == MethodUserDefined
                                      ? std::string("User Defined")
                                      : VarCentreName(centre, s.LocationChart, s.DispersionChart)));
  };
  if (loc) limits(s.LocationChart, s.LocationMethod, s.LocationCentre);
  if (disp) limits(s.DispersionChart, s.DispersionMethod, s.DispersionCentre);
  WriteBlankLine();
  // The sigma estimate is named by the dispersion chart's method when the point table says sigma
  // came from dispersion, otherwise by the location method.
  const bool fromDispersion = in.Points->SigmaFromDispersion;
  WriteLine(
      "\t\xCF\x83 Estimate Using: " +
      VarMethodName(fromDispersion ? s.DispersionMethod : s.LocationMethod, s.DispersionChart));
  WriteLine("\t" + FormatGeneral(s.K) + " Standard Errors Used");

  const bool many = r.Sets.size() > 1;
  auto heading = [&](const std::string& name, const TSetAnalysis& a) {
    WriteBlankLine();
    // The set suffix appears only when there is more than one set.
    title(name + (many ? " - Set " + SetText(a.Set) : std::string()));
    WriteBlankLine();
  };
  const std::string locName = VarChartTypeName(s.LocationChart),
                    dispName = VarChartTypeName(s.DispersionChart);
  for (const TSetAnalysis& a : r.Sets) {
    heading("Control Analysis", a);
    for (int chart = 0; chart < 2; ++chart) {
      if (!ChartShown(s, chart)) continue;
      const auto k = static_cast<std::size_t>(chart);
      underlined("\t", (chart == 0 ? locName : dispName) + " Chart Analysis");
      WriteBlankLine();
      const int method = chart == 0 ? s.LocationMethod : s.DispersionMethod;
      // With no method there are no tests. With no code on any of the set's points the chart is
      // OK. Otherwise one line is printed per test with a count, prefixed by its rule label when
      // that label is non-empty.
      if (method == MethodNone) {
        WriteLine("\tNo Control Tests Performed");
      } else if (!a.AnyCode[k]) {
        WriteLine("\tControl Tests - OK");
      } else {
        for (int test = 1; test <= ControlTestCount; ++test)
          if (const auto count = a.Found[k][static_cast<std::size_t>(test)]; count > 0)
            WriteLine("\t" + PadLeft(std::to_string(count), 4) + " Found: " +
                      (RuleLabel(in.Tests, test).empty() ? "" : RuleLabel(in.Tests, test) + ": ") +
                      TestDescription(test, in.Tests));
      }
      WriteBlankLine();
    }
  }

  for (const TSetAnalysis& a : r.Sets) {
    heading("Capability and Performance Analysis", a);
    auto value = [&](const std::string& label, double x, int places) {
      WriteLine("\t" + PadLeft(label, 16) + FormatReal(x, places));
    };
    if (Present(a.GrandMean)) value("Mean = ", a.GrandMean, decimals);
    if (Present(a.S)) value("Std Dev = ", a.S, decimals);
    if (Present(a.SigmaHat)) value("Std Dev (Est) = ", a.SigmaHat, decimals);
    value("Total n = ", a.N, decimals);
    // Without a limit or with unordered specs, a set's section ends after the summary values.
    if (!spec.HasLimit || !spec.SpecsOrdered) continue;
    WriteBlankLine();
    // A missing sigma estimate gives only this note, and nothing is printed when the grand mean is
    // missing.
    if (!Present(a.SigmaHat)) {
      WriteLine("\t(Capability not calculated with user defined limits)");
    } else if (Present(a.GrandMean)) {
      underlined("\t", "Capability Measures (Using \xCF\x83 Estimate)");
      value("Cp  = ", a.Cp, 3);
      value("Cpk = ", a.Cpk, 3);
      if (spec.HasTarget) value("Cpm = ", a.Cpm, 3);
      WriteBlankLine();
      underlined("\t", "Potential Estimated Parts Per Million");
      auto ppm = [](double x) { return PadLeft(FormatSignificant(x, 3), 9); };
      if (spec.HasUSL) WriteLine("\t\tAbove Upper Spec  = " + ppm(a.PpmAbove));
      if (spec.HasLSL) WriteLine("\t\tBelow Lower Spec  = " + ppm(a.PpmBelow));
      if (spec.TwoSided) WriteLine("\t\tTotal Out of Spec = " + ppm(a.PpmAbove + a.PpmBelow));
      WriteBlankLine();
      underlined("\t", "Performance Measures");
      value("Pp  = ", a.Pp, 3);
      value("Ppk = ", a.Ppk, 3);
      if (spec.HasTarget) {
        value("Ppm = ", a.Ppm, 3);
        if (spec.TwoSided)
          WriteLine("\t" + PadLeft("%Off-Target = ", 16) +
                    FormatReal(100 * std::fabs(a.GrandMean - spec.Target) / spec.SpecWidth, 2) +
                    "%");
      }
    }
    WriteBlankLine();
    underlined("\t", "Actual Observed Nonconforming   Count       ppm");
    auto observed = [&](const std::string& label, std::int64_t count) {
      // Observed ppm divides by the summed subgroup sizes N. Example: 3 out of 1500 gives 2000
      // ppm; N = 0 gives 0.
      const double ppm = a.N > 0 ? 1e6 * static_cast<double>(count) / a.N : 0;
      WriteLine("\t" + Blanks(7) + label +
                PadLeft(FormatNumber(static_cast<double>(count), 0), 10) +
                PadLeft(FormatSignificant(ppm, 3), 10));
    };
    if (spec.HasUSL) observed("Above Upper Spec  = ", a.CountAbove);
    if (spec.HasLSL) observed("Below Lower Spec  = ", a.CountBelow);
    if (spec.TwoSided) observed("Total Out of Spec = ", a.CountAbove + a.CountBelow);
  }

  if (loc && disp)
    for (const TSetAnalysis& a : r.Sets) {
      heading(locName + "/" + dispName + " Correlation", a);
      if (a.CorrError)
        WriteLine("\tCorrelation Cannot be Calculated!");
      else
        WriteLine("\tr = " + FormatReal(a.R, 3) + "   p = " + FormatReal(a.RP, 3));
    }

  for (const TSetAnalysis& a : r.Sets) {
    heading("Oneway ANOVA", a);
    const TSetAnova& v = a.Anova;
    // Each error skips the table for that set only.
    if (v.Error == 1) {
      WriteLine("\tCannot Perform ANOVA - Single or No Groups Found!");
      continue;
    }
    if (v.Error == 2) {
      WriteLine("\tCannot Perform ANOVA - No Within Variation Found!");
      continue;
    }
    WriteLine(in.ColumnName + " by " + in.AxisTitle);
    WriteBlankLine();
    UnderlineStyle();
    WriteText(PadLeft("Source", 16) + PadLeft("df", 10) + PadLeft("SS", 12) + PadLeft("MS", 12) +
              PadLeft("F", 10) + PadLeft("p", 10));
    BodyStyle(bodySize);
    WriteLine("");
    auto row = [&](const std::string& name, double df, double ss) {
      return PadLeft(name, 16) + FormatRight(df, 10, 0) + FormatRight(ss, 12, decimals);
    };
    WriteLine(row("Between Samples", v.DfB, v.SSB) + FormatRight(v.MSB, 12, decimals) +
              FormatRight(v.F, 10, 3) + PadLeft(PValueStar(v.P, in.Alpha), 10));
    WriteLine(row("Within Samples", v.DfW, v.SSW) + FormatRight(v.MSW, 12, decimals));
    WriteLine(row("Total", v.DfB + v.DfW, v.SSB + v.SSW));
    WriteBlankLine();
    underlined("", "Random Effects Analysis:");
    auto variance = [&](const std::string& label, double x) {
      WriteLine(label + FormatLeft(x, 15, decimals) +
                "Std Dev = " + FormatReal(std::sqrt(std::max(0.0, x)), decimals));
    };
    variance(" Sample-to-Sample Variance = ", v.VarB);
    variance("    Within-Sample Variance = ", v.MSW);
    variance("            Total Variance = ", v.Total);
    WriteLine("    Intraclass Correlation = " + FormatReal(100 * v.ICC, 2) + "%");
  }
}

// Builds one heading row and then one row per point, in point order, with columns chosen by the
// charts and methods in force.
TTextGrid PointInfoGrid(const TChartInfoInputs& in, int decimals) {
  const TVarPointTable& pt = *in.Points;
  const ChartArrayType& t = pt.Table;
  const TVariablesChartSettings& s = in.Settings;
  // LCL/UCL and code columns need a method that sets limits; CL needs any method other than none.
  auto limits = [](int method) { return method != MethodNone && method != MethodCentreOnly; };
  // Each column: its heading, what it shows and from which row of the table.
  enum class TKind { Point, Label, Set, General, Number, Codes };
  struct TColumn {
    std::string Heading;
    TKind Kind;
    int Row = 0;  // the table's row; the chart index for codes
  };
  std::vector<TColumn> columns;
  columns.push_back({"Point", TKind::Point});
  if (in.HasAxisLabels) columns.push_back({"Labels", TKind::Label});
  if (in.HasSets) columns.push_back({"Set", TKind::Set, RowSet});
  // The n column is left out for the individuals (X) chart.
  if (s.LocationChart != ChartX) columns.push_back({"n", TKind::General, RowSize});
  if (s.LocationChart != ChartNone) {
    columns.push_back({VarChartTypeName(s.LocationChart), TKind::Number, RowLocation});
    if (limits(s.LocationMethod)) columns.push_back({"LCL(Loc)", TKind::Number, RowLocLCL});
    if (s.LocationMethod != MethodNone) columns.push_back({"CL(Loc)", TKind::Number, RowLocCL});
    if (limits(s.LocationMethod)) {
      columns.push_back({"UCL(Loc)", TKind::Number, RowLocUCL});
      columns.push_back({"Codes (Loc)", TKind::Codes, 0});
    }
  }
  if (s.DispersionChart != ChartNone) {
    columns.push_back({VarChartTypeName(s.DispersionChart), TKind::Number, RowDispersion});
    if (limits(s.DispersionMethod)) columns.push_back({"LCL(Disp)", TKind::Number, RowDispLCL});
    if (s.DispersionMethod != MethodNone) columns.push_back({"CL(Disp)", TKind::Number, RowDispCL});
    if (limits(s.DispersionMethod)) {
      columns.push_back({"UCL(Disp)", TKind::Number, RowDispUCL});
      columns.push_back({"Codes (Disp)", TKind::Codes, 1});
    }
  }
  columns.push_back({"Sigma Est", TKind::Number, RowProcessSigma});

  const int cols = static_cast<int>(columns.size());
  TTextGrid grid(cols, 1);
  for (int c = 0; c < cols; ++c) grid.SetCell(c, 0, columns[static_cast<std::size_t>(c)].Heading);
  // Rows are appended as one text with the cells' ends, the grid's fast way in.
  std::string text;
  std::vector<std::uint32_t> ends(static_cast<std::size_t>(cols));
  for (int p = 1; p <= pt.Count; ++p) {
    text.clear();
    for (int c = 0; c < cols; ++c) {
      const TColumn& col = columns[static_cast<std::size_t>(c)];
      switch (col.Kind) {
        case TKind::Point: text += std::to_string(p); break;
        case TKind::Label:
          // Labels is indexed by point number; a point past its end gets an empty cell.
          if (static_cast<std::size_t>(p) < in.Labels.size())
            text += in.Labels[static_cast<std::size_t>(p)];
          break;
        case TKind::Set: text += SetText(t(RowSet, p)); break;
        case TKind::General:
          if (Present(t(col.Row, p))) text += FormatGeneral(t(col.Row, p));
          break;
        case TKind::Number:
          if (Present(t(col.Row, p))) text += FormatReal(t(col.Row, p), decimals);
          break;
        case TKind::Codes: {
          const auto& list = pt.Codes[col.Row];
          if (static_cast<std::size_t>(p) < list.size()) text += list[static_cast<std::size_t>(p)];
          break;
        }
      }
      // ends holds each column's cumulative end offset within text. Example: cells "1" then "3"
      // give ends 1 and 2.
      ends[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(text.size());
    }
    grid.AppendRowRaw(text, ends);
  }
  return grid;
}

TPointCellShade PointCellShade(const TTextGrid& grid, int column, int row) {
  // The heading row and cells outside the grid are plain.
  if (row < 1 || column < 0 || column >= grid.ColCount() || row >= grid.RowCount())
    return TPointCellShade::Plain;
  const std::string heading = grid.Cell(column, 0);
  // Finds the column by its heading text; false when that column is not shown.
  auto codesAt = [&](const char* name) {
    for (int c = 0; c < grid.ColCount(); ++c)
      if (grid.View(c, 0) == name) return !grid.IsEmpty(c, row);
    return false;
  };
  if (heading == "Codes (Loc)" || heading == "Codes (Disp)")
    return grid.IsEmpty(column, row) ? TPointCellShade::Plain : TPointCellShade::Violation;
  // A location statistic is shaded by the location codes in its own row, and a dispersion
  // statistic by the dispersion codes.
  for (int type : {ChartX, ChartMean, ChartMedian})
    if (heading == VarChartTypeName(type))
      return codesAt("Codes (Loc)") ? TPointCellShade::Violation : TPointCellShade::InControl;
  for (int type : {ChartMovingRange, ChartRange, ChartStdDev, ChartVariance})
    if (heading == VarChartTypeName(type))
      return codesAt("Codes (Disp)") ? TPointCellShade::Violation : TPointCellShade::InControl;
  return TPointCellShade::Plain;
}

// Cells are joined by tabs, with no trailing tab.
std::string GridRowTabText(const TTextGrid& grid, int row) {
  std::string out;
  for (int c = 0; c < grid.ColCount(); ++c) {
    if (c > 0) out += '\t';
    out += grid.View(c, row);
  }
  return out;
}

std::string GridTabText(const TTextGrid& grid) {
  std::string out;
  // Every row, headings included, ends with a newline.
  for (int r = 0; r < grid.RowCount(); ++r) out += GridRowTabText(grid, r) + '\n';
  return out;
}

TChartInfoInputs ChartInfoInputsOf(const TVarChartBuilder& builder, const TDataList& data,
                                   const TVarPointTable& points, int column, int run,
                                   const std::string& chartTitle, const TControlTestSettings& tests,
                                   double alpha) {
  const TVarChartRequest& rq = builder.Request();
  TChartInfoInputs in;
  // Only the table's address is kept, so the caller must keep the table alive as long as these
  // inputs.
  in.Points = &points;
  in.Settings = rq.Settings;
  in.HasAxisLabels = rq.AxisLabels > 0;
  in.HasSets = rq.SetVariable > 0;
  if (in.HasAxisLabels) {
    // Labels is 1-based, sized Count + 1; each label is the data cell at the point's first row,
    // and points past FirstRow keep an empty label.
    in.Labels.assign(static_cast<std::size_t>(points.Count) + 1, std::string());
    for (int p = 1; p <= points.Count && static_cast<std::size_t>(p) < points.FirstRow.size(); ++p)
      in.Labels[static_cast<std::size_t>(p)] =
          data.DataGrid.Cell(rq.AxisLabels, points.FirstRow[static_cast<std::size_t>(p)]);
  }
  in.ColumnName = data.ColumnTitleOrName(column);
  in.Subject = in.ColumnName;
  // The run's name is added only when the builder has runs.
  if (builder.HasRuns()) in.Subject += " (" + builder.RunName(run) + ")";
  in.AxisTitle = in.HasAxisLabels ? data.ColumnTitleOrName(rq.AxisLabels) : "Point";
  in.ChartTitle = chartTitle;
  // After a transformation error the values stand untransformed, and the report says so.
  const TReportSource src =
      builder.TransformError().empty() ? ReportSource() : ReportSource(TTransformRec{});
  in.FileName = src.FileName;
  in.Modifications = src.Modifications;
  // The spec limits are the column's own; ComputeChartInfo turns them into TSpecLimits.
  in.LSL = data.ColumnLSL(column);
  in.Target = data.ColumnTarget(column);
  in.USL = data.ColumnUSL(column);
  in.Tests = tests;
  in.Alpha = alpha;
  return in;
}

namespace {

// A run of the command: the variables charts' run, the page and the ANOVA's level.
struct TChartInfoRun {
  TVarChartRun Charts;
  TChartInfoPage Page = TChartInfoPage::Analysis;
  // Alpha is set from the confidence option by ChartInfoRunFrom.
  double Alpha = 0.05;
  std::string Refusal, TransformError;
};

// Per chart picked: its inputs, made as soon as it is built (they name the data rules in
// force then), and the analysis page's numbers.
struct TChartInfoRunResult {
  std::vector<std::unique_ptr<TVarPointTable>> Points;  // the inputs point into them
  std::vector<TChartInfoInputs> Inputs;
  std::vector<TChartInfoResult> Results;
  std::string TransformError;
};

TChartInfoRun ChartInfoRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules,
                               const TAnalysisSettings& settings) {
  TChartInfoRun run;
  const double conf = o.Number("conf");
  // The level is in percent and must lie strictly between 0 and 100; NaN fails too, since every
  // comparison with it is false.
  if (!(conf > 0 && conf < 100)) {
    run.Refusal = "Confidence level must be between 0 and 100!";
    return run;
  }
  run.Charts = VarChartRunFrom(o, data, rules, settings);
  run.Refusal = run.Charts.Refusal;
  run.TransformError = run.Charts.TransformError;
  run.Page = o.Choice<TChartInfoPage>("page");
  // Example: conf 95 gives alpha 0.05.
  run.Alpha = 1 - conf / 100;
  return run;
}

TChartInfoRunResult ComputeChartInfoRun(const TChartInfoRun& run) {
  const TVarChartRun& charts = run.Charts;
  TChartInfoRunResult res;
  // unique_ptr keeps each table at a fixed address while the vector grows, which the raw pointers
  // in Inputs rely on.
  for (int index : charts.Picked) {
    const TVarChartPosition& at = charts.Positions[static_cast<std::size_t>(index)];
    // The subgroups' values come along for the observed counts.
    res.Points.push_back(std::make_unique<TVarPointTable>());
    charts.Builder->Build(at.Column, at.Run, {charts.View.ShowBreaks, true}, charts.Tests,
                          *res.Points.back());
    res.Inputs.push_back(ChartInfoInputsOf(*charts.Builder, *charts.Data, *res.Points.back(),
                                           at.Column, at.Run, charts.View.Title, charts.Tests,
                                           run.Alpha));
    // Results are filled only for the Analysis page, so there Results[k] matches Inputs[k].
    if (run.Page == TChartInfoPage::Analysis)
      res.Results.push_back(ComputeChartInfo(res.Inputs.back()));
  }
  // Without a builder, the transform error stays empty.
  if (charts.Builder) res.TransformError = charts.Builder->TransformError();
  return res;
}

void WriteChartInfoRun(const TChartInfoRun& run, const TChartInfoRunResult& res) {
  const int decimals = run.Charts.Decimals;
  for (std::size_t k = 0; k < res.Inputs.size(); ++k) {
    // The point page writes each grid row as tab-separated text; the analysis page starts each
    // chart after the first on a new page.
    if (run.Page == TChartInfoPage::PointInformation) {
      // The grid's rows as they are copied, one line each.
      BodyStyle(ChartInfoBodySize);
      if (k > 0) WriteBlankLine();
      const TTextGrid grid = PointInfoGrid(res.Inputs[k], decimals);
      for (int r = 0; r < grid.RowCount(); ++r) WriteLine(GridRowTabText(grid, r));
    } else {
      if (k > 0) WritePageMark();
      WriteChartInfoReport(res.Inputs[k], res.Results[k], decimals);
    }
  }
}

}  // namespace

// Reuses the variables control charts command's definition, renames it and draws no picture. It
// adds the page and conf options, and chains the three stages with Road.
TAnalysis VariablesChartAnalysisAnalysis() {
  TAnalysis a = VariablesControlChartsAnalysis();
  a.Name = VariablesChartAnalysisCommand;
  a.Summary =
      "The analysis of a variables control chart: run-test findings, capability and "
      "performance, the location/dispersion correlation and a one-way ANOVA per set, or its "
      "point information grid.";
  a.DrawsPicture = false;
  a.Options.push_back(ChoiceOption(
      "page", "Page", "analysis", "what is printed: the Analysis page's report or the point grid",
      {ChoiceOf(TChartInfoPage::Analysis, "analysis", "&Analysis"),
       ChoiceOf(TChartInfoPage::PointInformation, "point-information", "Point Information")}));
  a.Options.push_back(
      NumberOption("conf", "Conf", "95",
                   "confidence level in percent: an ANOVA p-value at or below 1 - conf is "
                   "marked \"*\"")
          .WithRefusal("Confidence level must be between 0 and 100!"));
  a.Run = Road(ChartInfoRunFrom, ComputeChartInfoRun, WriteChartInfoRun);
  return a;
}

}  // namespace sorvel
