/*
 * Holds the setup logic of a variables control chart. RefreshVarSetup works out, from the raw
 * choices, which controls are shown and which items each list offers, and it replaces any chosen
 * text that is not offered with the list's first item. The Choose functions reapply those rules
 * when one choice changes, carrying list positions over between lists. ValidateVarSetup turns the
 * resolved texts into numeric settings codes and a layout code, or into the first error message it
 * finds. VarChartRequestOf fills a chart request from the chosen columns. VariablesChartOptions
 * and VarSetupChoicesFrom do the same job for command-line options, matching each option text
 * against an item's ItemShape.
 */
#include "quality/variables_setup.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "analysis/analysis.h"
#include "numerics/distributions.h"
#include "quality/chart_view_options.h"

namespace sorvel {

namespace {

using TList = std::vector<std::string>;

// These three texts are compared against the resolved choices to decide which controls are
// visible.
const char* const None = "None";
const char* const UserDefined = "User Defined";
const char* const KnownSigma = "Known Std Dev";

// The same list serves as both the location and the dispersion methods for individuals, so an
// item's position means the same thing in both lists.
const TList IndividualMethods = {"Average MR",      "Median MR",    "Std Dev", "Known Std Dev",
                                 "Centerline Only", "User Defined", "None"};

// The master list of method names: the position is the method code.
// clang-format off
const TList MethodNames = {"None", "Centerline Only", "User Defined", "Known Std Dev", "Average MR",
                           "Median MR", "Std Dev", "Average Range", "Median Range", "Average Std Dev",
                           "Median Std Dev", "Average Variance", "Average MR of Means",
                           "Average MR of Medians", "Median MR of Means", "Median MR of Medians",
                           "Std Dev of Means", "Std Dev of Medians"};
// An item's position in this list is the chart code that ValidateVarSetup stores, for example "X"
// gives 1 and "Mean" gives 2.
const TList ChartNames = {"None", "X", "Mean", "Median", "Moving Range", "Range", "Std Dev (s)",
                          "Variance (s\xC2\xB2)"};
// clang-format on

int IndexOf(const TList& list, const std::string& item) {
  // Gives -1 when the item is absent, and the callers test for that before using the result as an
  // index.
  const auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The combo box's text if it is one of its items, else its first item.
std::string Pick(const TList& items, const std::string& text) {
  // items must not be empty; every list built in this file has at least one item.
  return IndexOf(items, text) >= 0 ? text : items.front();
}

// The dispersion chart's name without its bracketed symbol ("Std Dev (s)" -> "Std Dev").
std::string PlainName(const std::string& chart) {
  // Names without " (" come back unchanged, for example "Range", "Moving Range" and "None".
  const auto at = chart.find(" (");
  return at == std::string::npos ? chart : chart.substr(0, at);
}

// Locations 0 to 11 line up between the location list (of "Means"/"Medians") and the dispersion
// list (of "Range", "Std Dev" or "Variance"). The Choose functions rely on this to map a method by
// its index, so index 5 is "Average MR of Means" in one list and "Average MR of Range" in the
// other.
TList SubgroupMethods(const std::string& of) {
  return {"Average Range",    "Median Range",        "Average Std Dev",    "Median Std Dev",
          "Average Variance", "Average MR of " + of, "Median MR of " + of, "Std Dev of " + of,
          "Known Std Dev",    "Centerline Only",     "User Defined",       "None"};
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TVarSetupView RefreshVarSetup(const TVarSetupChoices& c) {
  TVarSetupView v;
  v.Resolved = c;
  TVarSetupChoices& r = v.Resolved;
  // Only controls that are shown count: a layout hidden with one chart variable, sample
  // controls hidden by "Subgroups in Rows", a sample slot hidden by a constant size.
  v.LayoutShown = c.ChartVariables > 1;
  // Subgroups in rows counts only while the layout control is visible, which needs two or more
  // chart variables. With one variable, the ticked box is dropped.
  const bool rows = v.LayoutShown && c.SubgroupsInRows;
  v.SampleControlsShown = !rows;
  v.SampleSlotShown = v.SampleControlsShown && !c.ConstantSampleSize;
  r.SubgroupsInRows = rows;
  r.SampleVariable = c.SampleVariable && v.SampleSlotShown;
  r.ConstantSampleSize = c.ConstantSampleSize && v.SampleControlsShown;
  // Example: one chart variable, no sample variable and no constant size gives individuals, which
  // offers the X and Moving Range charts.
  v.Individuals = !r.SampleVariable && !r.ConstantSampleSize && !rows;

  if (v.Individuals) {
    v.LocationCharts = {"X", "None"};
    v.DispersionCharts = {"Moving Range", "None"};
  } else {
    v.LocationCharts = {"Mean", "Median", "None"};
    v.DispersionCharts = {"Range", "Std Dev (s)", "Variance (s\xC2\xB2)", "None"};
  }
  r.LocationChart = Pick(v.LocationCharts, c.LocationChart);
  r.DispersionChart = Pick(v.DispersionCharts, c.DispersionChart);
  const std::string dispName = PlainName(r.DispersionChart);
  if (v.Individuals) {
    v.LocationMethods = v.DispersionMethods = IndividualMethods;
  } else {
    // A Median location chart offers its moving-range and standard-deviation methods "of Medians";
    // every other chart offers them "of Means".
    v.LocationMethods = SubgroupMethods(r.LocationChart == "Median" ? "Medians" : "Means");
    v.DispersionMethods = SubgroupMethods(dispName);
  }
  r.LocationMethod = Pick(v.LocationMethods, c.LocationMethod);
  r.DispersionMethod = Pick(v.DispersionMethods, c.DispersionMethod);
  // Built from the resolved chart, so X gives "Average X", "Median of Xs" and "Known Mean".
  v.LocationCentres = {"Average " + r.LocationChart, "Median of " + r.LocationChart + "s",
                       "Known Mean"};
  // For example, "Std Dev (s)" gives "Average Std Dev", "Median Std Dev" and "Known Std Dev".
  v.DispersionCentres = {"Average " + dispName, "Median " + dispName, KnownSigma};
  r.LocationCentre = Pick(v.LocationCentres, c.LocationCentre);
  r.DispersionCentre = Pick(v.DispersionCentres, c.DispersionCentre);

  v.LocationMethodShown = r.LocationChart != None;
  v.LocationCentreShown =
      v.LocationMethodShown && r.LocationMethod != None && r.LocationMethod != UserDefined;
  // Positive-only limits are offered only where limits are computed from a centre line.
  v.PositiveLimitsShown = v.LocationCentreShown;
  v.LocationUserLimitsShown = v.LocationMethodShown && r.LocationMethod == UserDefined;
  v.DispersionMethodShown = r.DispersionChart != None;
  v.DispersionCentreShown =
      v.DispersionMethodShown && r.DispersionMethod != None && r.DispersionMethod != UserDefined;
  v.DispersionUserLimitsShown = v.DispersionMethodShown && r.DispersionMethod == UserDefined;
  v.MuShown = v.LocationCentreShown && r.LocationCentre == "Known Mean";
  // A known sigma is asked for when either chart's method is "Known Std Dev", or when the
  // dispersion centre line is "Known Std Dev".
  v.SigmaShown =
      (v.LocationMethodShown && r.LocationMethod == KnownSigma) ||
      (v.DispersionMethodShown && (r.DispersionMethod == KnownSigma ||
                                   (v.DispersionCentreShown && r.DispersionCentre == KnownSigma)));
  v.StdErrShown = (v.LocationMethodShown && r.LocationMethod != None) ||
                  (v.DispersionMethodShown && r.DispersionMethod != None);
  // A moving-range chart always uses the MR count, even when its method does not mention MR.
  v.MRCountShown = (v.LocationMethodShown && Contains(r.LocationMethod, "MR")) ||
                   (v.DispersionMethodShown && Contains(r.DispersionMethod, "MR")) ||
                   r.DispersionChart == "Moving Range";
  // The action needs at least one chart variable and at least one chart that is not "None".
  v.ActionEnabled = c.ChartVariables >= 1 && (r.LocationChart != None || r.DispersionChart != None);
  return v;
}

// After the location chart changes, the centre line resets to "Median of ..." for a Median chart
// and to "Average ..." otherwise. The location method then follows the dispersion method's
// position, so "Median Range" stays "Median Range".
void ChooseLocationChart(TVarSetupChoices& c, const std::string& chart) {
  c.LocationChart = chart;
  const TVarSetupView v = RefreshVarSetup(c);
  c.LocationCentre = v.LocationCentres[chart == "Median" ? 1 : 0];
  const int at = IndexOf(v.DispersionMethods, v.Resolved.DispersionMethod);
  // The bounds test skips the copy when the dispersion method was not found (-1).
  if (at >= 0 && at < static_cast<int>(v.LocationMethods.size()))
    c.LocationMethod = v.LocationMethods[static_cast<std::size_t>(at)];
}

// The location method follows the new dispersion method's position. The centre line becomes the
// median one only for a plain median method: "Median Range" selects "Median Range", while "Median
// MR of Range" contains " of " and keeps "Average Range".
void ChooseDispersionMethod(TVarSetupChoices& c, const std::string& method) {
  c.DispersionMethod = method;
  const TVarSetupView v = RefreshVarSetup(c);
  const int at = IndexOf(v.DispersionMethods, v.Resolved.DispersionMethod);
  if (at >= 0 && at < static_cast<int>(v.LocationMethods.size()))
    c.LocationMethod = v.LocationMethods[static_cast<std::size_t>(at)];
  const bool median = Contains(method, "Median") && !Contains(method, " of ");
  c.DispersionCentre = v.DispersionCentres[median ? 1 : 0];
}

// The method and centre keep their list positions across the chart change. For example, switching
// from "Range" to "Std Dev (s)" turns "Average MR of Range" into "Average MR of Std Dev" and
// "Median Range" into "Median Std Dev".
void ChooseDispersionChart(TVarSetupChoices& c, const std::string& chart) {
  const TVarSetupView before = RefreshVarSetup(c);
  const int method = IndexOf(before.DispersionMethods, before.Resolved.DispersionMethod);
  const int centre = IndexOf(before.DispersionCentres, before.Resolved.DispersionCentre);
  c.DispersionChart = chart;
  const TVarSetupView after = RefreshVarSetup(c);
  if (method >= 0 && method < static_cast<int>(after.DispersionMethods.size()))
    c.DispersionMethod = after.DispersionMethods[static_cast<std::size_t>(method)];
  if (centre >= 0 && centre < static_cast<int>(after.DispersionCentres.size()))
    c.DispersionCentre = after.DispersionCentres[static_cast<std::size_t>(centre)];
}

// Each decimal digit of the key is one flag: chart groups (10000), two or more chart variables
// (1000), sample variable (100), constant size (10), subgroups in rows (1). For example, two
// variables with a constant size give 1010, which is layout 7. A key that is not in the map gives
// 0.
int VarSetupLayoutCode(const TVarSetupView& v) {
  static const std::map<int, int> codes = {
      {0, 1},     {10, 4},     {100, 3},    {1000, 5},   {1001, 2},  {1010, 7},   {1100, 6},
      {10000, 8}, {10010, 11}, {10100, 10}, {11000, 12}, {11001, 9}, {11010, 14}, {11100, 13}};
  const TVarSetupChoices& r = v.Resolved;
  const int key = (r.ChartGroups > 0 ? 10000 : 0) + (r.ChartVariables >= 2 ? 1000 : 0) +
                  (r.SampleVariable ? 100 : 0) + (r.ConstantSampleSize ? 10 : 0) +
                  (r.SubgroupsInRows ? 1 : 0);
  const auto it = codes.find(key);
  return it == codes.end() ? 0 : it->second;
}

// The checks run in order (std err, sigma, mu, location limits, dispersion limits), and the first
// failure returns its message. LayoutCode is set only when every check passes.
TVarSetupResult ValidateVarSetup(const TVarSetupChoices& choices) {
  TVarSetupResult out;
  const TVarSetupView v = RefreshVarSetup(choices);
  const TVarSetupChoices& r = v.Resolved;
  TVariablesChartSettings& s = out.Settings;

  s.LocationChart = IndexOf(ChartNames, r.LocationChart);
  s.DispersionChart = IndexOf(ChartNames, r.DispersionChart);
  // Names found in MethodNames give their position; "Average MR of Means" is present there. Names
  // built from the dispersion statistic, such as "Average MR of Range", are not present and map to
  // the dispersion codes. Any other unmatched name, such as "Std Dev of Range", gives
  // MethodSDDispersion.
  auto methodCode = [&](const std::string& name) {
    const int code = IndexOf(MethodNames, name);
    if (code >= 0) return code;
    // "Average MR of Range" and the like: the dispersion statistic's own moving range.
    if (name.rfind("Average MR of ", 0) == 0) return static_cast<int>(MethodAverageMRDispersion);
    if (name.rfind("Median MR of ", 0) == 0) return static_cast<int>(MethodMedianMRDispersion);
    return static_cast<int>(MethodSDDispersion);
  };
  // A chart set to "None" forces the method to "None", whatever the hidden method text says.
  s.LocationMethod = s.LocationChart == ChartNone ? MethodNone : methodCode(r.LocationMethod);
  s.DispersionMethod = s.DispersionChart == ChartNone ? MethodNone : methodCode(r.DispersionMethod);
  // Location centres are coded 1 to 3 and dispersion centres 4 to 6, by position, with 0 when the
  // method is None. For example, "Median of Means" gives 2 and "Known Std Dev" gives 6.
  s.LocationCentre =
      s.LocationMethod == MethodNone ? 0 : IndexOf(v.LocationCentres, r.LocationCentre) + 1;
  s.DispersionCentre =
      s.DispersionMethod == MethodNone ? 0 : IndexOf(v.DispersionCentres, r.DispersionCentre) + 4;
  s.PositiveLimitsOnly = v.PositiveLimitsShown && r.PositiveLimitsOnly;
  // An MR count outside 2 to 100 is clamped to that range rather than rejected, so 0 becomes 2.
  s.MRSpan = std::clamp(r.MRCount, 2, 100);
  out.SampleSize = r.ConstantSampleSize ? r.SampleSize : 0;

  // The number of standard errors must be a positive number: 0 would make every zone
  // sigma a division by zero.
  if (v.StdErrShown) {
    double k = 0;
    // The s² chart's limits are probability limits: a k whose normal tail underflows
    // (beyond 38.5) has none.
    if (!ReadPlainNumber(r.StdErr, k) || !(k > 0) ||
        (s.DispersionChart == ChartVariance && !(NormalTailExact(k, TTails::Upper) > 0))) {
      out.Error = StdErrNotValidMessage;
      return out;
    }
    s.K = k;
  }
  // The sigma must read as a positive number, because it scales the limits.
  if (v.SigmaShown) {
    double sigma = 0;
    if (!ReadPlainNumber(r.Sigma, sigma) || !(sigma > 0)) {
      out.Error = KnownSigmaNotValidMessage;
      return out;
    }
    s.Sigma0 = sigma;
  }
  // Any readable mu is accepted, including zero or a negative value.
  if (v.MuShown) {
    double mu = 0;
    if (!ReadPlainNumber(r.Mu, mu)) {
      out.Error = KnownMuNotValidMessage;
      return out;
    }
    s.Mu0 = mu;
  }
  // User-defined limits: each ticked one must read; ticked ones must be ordered (equal
  // values are accepted).
  auto limits = [](bool useU, const std::string& u, bool useC, const std::string& c, bool useL,
                   const std::string& l, double& ucl, double& cl, double& lcl) {
    // Unticked limits stay MissingValue, which the ordering test below then ignores.
    ucl = cl = lcl = MissingValue;
    if ((useU && !ReadPlainNumber(u, ucl)) || (useC && !ReadPlainNumber(c, cl)) ||
        (useL && !ReadPlainNumber(l, lcl)))
      return false;
    if (!useU) ucl = MissingValue;
    if (!useC) cl = MissingValue;
    if (!useL) lcl = MissingValue;
    // Only pairs where both limits are present are compared. For example, a ticked LCL of 5 with a
    // ticked UCL of 3 fails, even when CL is unticked.
    auto above = [](double a, double b) { return IsPresent(a) && IsPresent(b) && a > b; };
    return !above(lcl, cl) && !above(cl, ucl) && !above(lcl, ucl);
  };
  if (v.LocationUserLimitsShown &&
      !limits(r.UseUCL, r.UCL, r.UseCL, r.CL, r.UseLCL, r.LCL, s.UCL, s.CL, s.LCL)) {
    out.Error = LocationLimitsNotValidMessage;
    return out;
  }
  if (v.DispersionUserLimitsShown &&
      !limits(r.UseDUCL, r.DUCL, r.UseDCL, r.DCL, r.UseDLCL, r.DLCL, s.DUCL, s.DCL, s.DLCL)) {
    out.Error = DispersionLimitsNotValidMessage;
    return out;
  }
  out.LayoutCode = VarSetupLayoutCode(v);
  return out;
}

// Returns the error message and leaves the request untouched when validation fails. On success it
// overwrites the whole request and returns an empty string.
std::string VarChartRequestOf(const TVarSetupChoices& choices, const TVarSetupColumns& columns,
                              const TDataList& data, TVarChartRequest& request) {
  // A column outside 1 .. MaxCol counts as none (0).
  auto present = [&](int c) { return c >= 1 && c <= data.MaxCol() ? c : 0; };
  std::vector<int> variables, groups;
  for (int c : columns.ChartVariables)
    if (present(c)) variables.push_back(c);
  // Chart groups and sets are offered only when the data set has more than one column.
  const bool severalColumns = data.MaxCol() > 1;
  if (severalColumns)
    for (int c : columns.ChartGroups)
      if (present(c)) groups.push_back(c);
  // Sorting puts the chart variables and groups in column-number order, whatever order they were
  // chosen in.
  std::sort(variables.begin(), variables.end());
  std::sort(groups.begin(), groups.end());

  TVarSetupChoices c = choices;
  c.ChartVariables = static_cast<int>(variables.size());
  c.ChartGroups = static_cast<int>(groups.size());
  // The counts passed to validation come from the columns that survived the filter, so the layout
  // code matches the request's contents.
  c.SampleVariable = present(columns.SampleVariable) > 0;
  const TVarSetupResult result = ValidateVarSetup(c);
  if (!result.Error.empty()) return result.Error;
  const int layout = result.LayoutCode;
  request = TVarChartRequest{};
  request.Settings = result.Settings;
  request.Layout = layout;
  request.ChartVariables = std::move(variables);
  // Chart groups are kept only for the layouts that have runs.
  if (layout >= 8) request.ChartGroups = std::move(groups);
  // A sample variable in a hidden slot does not form the subgroups.
  if (layout == 3 || layout == 6 || layout == 10 || layout == 13)
    request.SampleVariable = present(columns.SampleVariable);
  request.SampleSize = result.SampleSize;
  request.SetVariable = severalColumns ? present(columns.Sets) : 0;
  request.AxisLabels = present(columns.AxisLabels);
  return {};
}

// Lowercases letters and digits, turns the UTF-8 superscript two into '2', and replaces each run
// of other characters between kept ones with a single dash. For example, "Std Dev (s)" becomes
// "std-dev-s" and "Variance (s²)" becomes "variance-s2". Leading and trailing separators produce
// no dash.
std::string ItemShape(const std::string& caption) {
  std::string out;
  bool dash = false;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const auto u = static_cast<unsigned char>(caption[i]);
    char c = 0;
    if (u == 0xC2 && i + 1 < caption.size() && static_cast<unsigned char>(caption[i + 1]) == 0xB2) {
      c = '2';  // the superscript two of "s²"
      ++i;
    } else if (std::isalnum(u)) {
      c = static_cast<char>(std::tolower(u));
    }
    if (!c) {
      dash = true;
      continue;
    }
    // A dash goes in only between two kept characters, never at the start.
    if (dash && !out.empty()) out += '-';
    dash = false;
    out += c;
  }
  return out;
}

// The text options take ItemShape forms of the window's list items, which VarSetupChoicesFrom
// matches.
std::vector<TOptionSpec> VariablesChartOptions() {
  TOptionSpec layout = ChoiceOption("layout", "Layout", "subgroups-in-columns",
                                    "with two or more chart variables: how cases form subgroups",
                                    {{"subgroups-in-columns", "Subgroups in Columns", 0},
                                     {"subgroups-in-rows", "Subgroups in Rows", 1}});
  TOptionSpec mr = WholeOption("mr-count", "MR Count", "2", 2, 100, "span of the moving range");
  return {
      ColumnsOption("chart-variables", "Chart Variables", "the columns charted"),
      ColumnsOption("chart-groups", "Chart Groups", "one chart per combination of their levels"),
      ColumnOption("sample-variable", "Sample Variable", "subgroups by this column's values"),
      TextOption("sample-size", "Sample Size", "",
                 "subgroups of N consecutive cases (2 to 999; \"Constant Sample Size\" ticked)"),
      layout,
      ColumnOption("sets", "Sets", "limits computed separately for each value of this column"),
      ColumnOption("axis-labels", "Axis Labels", "point labels from this column"),
      TextOption("location-chart-type", "Location Chart Type", "",
                 "x (individuals) | mean | median | none; the first offered when empty"),
      TextOption("location-limit-calculations", "Location Limit Calculations", "",
                 "an item of the list, e.g. average-range, median-mr, known-std-dev, user-defined"),
      TextOption("location-centerline", "Location Centerline", "",
                 "e.g. average-mean, median-of-means, known-mean"),
      TextOption("dispersion-chart-type", "Dispersion Chart Type", "",
                 "moving-range (individuals) | range | std-dev-s | variance-s2 | none"),
      TextOption("dispersion-limit-calculations", "Dispersion Limit Calculations", "",
                 "an item of the list, e.g. average-range, average-mr-of-range"),
      TextOption("dispersion-centerline", "Dispersion Centerline", "",
                 "e.g. average-range, median-range, known-std-dev"),
      TextOption("std-err", "Std Err", "3", "standard errors of the limits"),
      mr,
      TextOption("sigma", "Sigma", "", "known process sigma"),
      TextOption("mu", "Mu", "", "known mean"),
      FlagOption("positive-limits-only", "Positive Limits Only", "no negative location limit"),
      TextOption("ucl", "UCL", "", "user-defined location UCL"),
      TextOption("cl", "CL", "", "user-defined location centre line"),
      TextOption("lcl", "LCL", "", "user-defined location LCL"),
      TextOption("ducl", "DUCL", "", "user-defined dispersion UCL"),
      TextOption("dcl", "DCL", "", "user-defined dispersion centre line"),
      TextOption("dlcl", "DLCL", "", "user-defined dispersion LCL"),
  };
}

// Rebuilds the choices from scratch. It returns false with `error` set on a bad sample size or an
// item that is not offered. Number fields are copied as text and checked later by
// ValidateVarSetup.
bool VarSetupChoicesFrom(const TOptionValues& o, TVarSetupChoices& c, std::string& error) {
  c = TVarSetupChoices{};
  c.ChartVariables = static_cast<int>(o.Columns("chart-variables").size());
  c.ChartGroups = static_cast<int>(o.Columns("chart-groups").size());
  c.SampleVariable = o.Column("sample-variable") > 0;
  const std::string& size = o.Text("sample-size");
  // A non-empty sample size ticks Constant Sample Size. For example, "2.5" fails the whole-number
  // test and "1000" fails the range test.
  if (!size.empty()) {
    double n = 0;
    if (!ReadPlainNumber(size, n) || n != static_cast<int>(n) || n < 2 || n > 999) {
      error = "Sample Size must be a whole number from 2 to 999!";
      return false;
    }
    c.ConstantSampleSize = true;
    c.SampleSize = static_cast<int>(n);
  }
  c.SubgroupsInRows = o.Choice<int>("layout") == 1;
  // Each list depends on the choices before it, as the window refills them.
  auto pick = [&](const char* option, const TList& items, std::string& into) {
    const std::string& wanted = o.Text(option);
    if (wanted.empty()) return true;
    for (const std::string& item : items) {
      if (ItemShape(item) == wanted) {
        into = item;
        return true;
      }
    }
    error = "'" + wanted + "' is not offered by --" + option + " here (";
    for (std::size_t i = 0; i < items.size(); ++i) error += (i ? ", " : "") + ItemShape(items[i]);
    error += ")";
    return false;
  };
  // The charts are picked first and the view is refreshed before the methods and centres, because
  // those lists are built from the resolved charts.
  TVarSetupView v = RefreshVarSetup(c);
  if (!pick("location-chart-type", v.LocationCharts, c.LocationChart) ||
      !pick("dispersion-chart-type", v.DispersionCharts, c.DispersionChart))
    return false;
  v = RefreshVarSetup(c);
  if (!pick("location-limit-calculations", v.LocationMethods, c.LocationMethod) ||
      !pick("location-centerline", v.LocationCentres, c.LocationCentre) ||
      !pick("dispersion-limit-calculations", v.DispersionMethods, c.DispersionMethod) ||
      !pick("dispersion-centerline", v.DispersionCentres, c.DispersionCentre))
    return false;
  c.StdErr = o.Text("std-err");
  c.MRCount = o.Whole("mr-count");
  c.Sigma = o.Text("sigma");
  c.Mu = o.Text("mu");
  c.PositiveLimitsOnly = o.Flag("positive-limits-only");
  ReadUserLimit(o, "ucl", c.UseUCL, c.UCL);
  ReadUserLimit(o, "cl", c.UseCL, c.CL);
  ReadUserLimit(o, "lcl", c.UseLCL, c.LCL);
  ReadUserLimit(o, "ducl", c.UseDUCL, c.DUCL);
  ReadUserLimit(o, "dcl", c.UseDCL, c.DCL);
  ReadUserLimit(o, "dlcl", c.UseDLCL, c.DLCL);
  return true;
}

}  // namespace sorvel
