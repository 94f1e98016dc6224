/*
 * Draws one set of an Explore run, or all sets pooled, as a histogram or frequency polygon, and
 * reads the `histogram` command's options into a run. HistogramSetList gives the item list and a
 * parallel list of set codes. LoadHistogramItem puts one item's values into the shared 1-based
 * A_Array, and DrawHistogramItem loads that item, reads its column's limits, computes the
 * histogram and builds the chart. HistogramGrandRange also loads everything into A_Array, so
 * DrawHistogramRun takes the grand range first and loads the item afterwards. HistogramAnalysis
 * wires option reading, drawing, the report and the chart through Road.
 */
#include "explore/histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/data_state.h"
#include "data/process_if_foot.h"
#include "explore/explore_selection.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "stats/stats_engine.h"

namespace sorvel {

// With listCount 1 the first item is the only set, so allItem falls through to the set's own
// title. For example, FrequencyPolygons in a grouped mode with group "Line" and set "A" gives
// "Frequency Polygon: Line (A)".
std::string HistogramTitle(THistogramType type, bool allItem, int listCount, int mode,
                           const std::string& groupName, const std::string& currentTitle) {
  std::string t = type == THistogramType::FrequencyPolygons ? "Frequency Polygon: " : "Histogram: ";
  if (allItem && listCount >= 2) return t + "(All)";
  if (IsGroupedLoadMode(mode)) return t + groupName + " (" + currentTitle + ")";
  return t + currentTitle;
}

std::vector<std::string> HistogramSetList(TDataList& data, TRunInfo& ri,
                                          std::vector<std::string>* indexes) {
  // names and index come back parallel, and "(All)" goes only into names. With several sets, item
  // k therefore matches index[k - 1]; with one set, item 0 matches index[0]. An empty run leaves
  // both lists empty.
  std::vector<std::string> names, index;
  data.SetupVarList(ri, names, index);
  if (names.size() > 1) names.insert(names.begin(), "(All)");
  if (indexes) *indexes = std::move(index);
  return names;
}

void LoadHistogramItem(TDataList& data, TRunInfo& ri, const std::vector<std::string>& indexes,
                       int item) {
  // Item 0 pools every set, except when there is exactly one code, where it is that set. An empty
  // code list also takes the pooled load.
  if (item == 0 && indexes.size() != 1) {
    data.LoadAllToA_Array(ri);
    return;
  }
  // A code is either "col,v" or just "v": "3,2" sets ColIndex 3 and v 2, while "2" sets only v and
  // leaves ColIndex as it was.
  const std::string& code = indexes[static_cast<std::size_t>(item == 0 ? 0 : item - 1)];
  const auto comma = code.find(',');
  if (comma != std::string::npos) {
    ri.ColIndex = std::stoi(code.substr(0, comma));
    ri.v = std::stoi(code.substr(comma + 1));
  } else {
    ri.v = std::stoi(code);
  }
  data.DataToA_Array(ri.v, ri);
  // The titles follow the load, so HistogramTitle and the labels name the set just loaded.
  data.SetCurrentTitles(ri);
}

bool HistogramGrandRange(TDataList& data, TRunInfo& ri, double& low, double& high) {
  data.LoadAllToA_Array(ri);
  // A_Array holds its values at 1..A_ArrayCount, so min and max skip slot 0. On an empty run, low
  // and high are left untouched.
  if (A_ArrayCount == 0) return false;
  low = *std::min_element(A_Array.begin() + 1, A_Array.begin() + 1 + A_ArrayCount);
  high = *std::max_element(A_Array.begin() + 1, A_Array.begin() + 1 + A_ArrayCount);
  return true;
}

THistogramDrawing DrawHistogramItem(TDataList& data, TRunInfo& ri,
                                    const std::vector<std::string>& indexes, int item,
                                    int listCount, const THistogramOptions& options,
                                    double grandLow, double grandHigh,
                                    const std::string& reportTitle, bool blackWhite,
                                    const std::function<void(const std::string&)>& warn) {
  THistogramDrawing d;
  LoadHistogramItem(data, ri, indexes, item);
  THistogramInputs& in = d.Inputs;
  in.Options = options;
  in.GrandLow = grandLow;
  in.GrandHigh = grandHigh;
  // The limits come from data.DescCol as it stands after LoadHistogramItem.
  in.LSL = data.ColumnLSL(data.DescCol);
  in.Target = data.ColumnTarget(data.DescCol);
  in.USL = data.ColumnUSL(data.DescCol);
  THistogramLabels& labels = d.Labels;
  if (!reportTitle.empty()) labels.Title.push_back(reportTitle);
  labels.Title.push_back(HistogramTitle(options.Type, item == 0, listCount, ri.ColRefRun,
                                        ri.GroupName, ri.CurrentTitle));
  labels.MeasureName = ri.MeasureName;
  labels.BlackWhite = blackWhite;
  // A Process If filter is named even when the other modifications are not asked for.
  labels.Foot = options.FileModifications ? FileModificationsFoot() : ProcessIfFootLine();
  // Copies slots 1..A_ArrayCount out of A_Array into a vector of their own for ComputeHistogram.
  std::vector<double> values(A_Array.begin() + 1, A_Array.begin() + 1 + A_ArrayCount);
  d.Histogram = ComputeHistogram(values, in, warn);
  d.Chart = HistogramChart(d.Histogram, in, labels);
  return d;
}

namespace {

// "all", an item number (1 the first set) or a set's name; -1 when none matches.
int FindSetItem(const std::string& text, const std::vector<std::string>& list) {
  // hasAll mirrors HistogramSetList: "(All)" is item 0 only when the list has more than one entry.
  const bool hasAll = list.size() > 1;
  if (text == "all" || text == "(All)") return 0;
  double x = 0;
  // Whole numbers count sets, not list entries. With {"(All)", "A", "B"}, the text "2" gives item
  // 2 ("B"); with {"A"}, the text "1" gives item 0. A fractional number such as "1.5" falls
  // through to the name match.
  if (ReadPlainNumber(text, x) && x == std::trunc(x)) {
    const int sets = static_cast<int>(list.size()) - (hasAll ? 1 : 0);
    if (x < 1 || x > sets) return -1;
    return hasAll ? static_cast<int>(x) : 0;
  }
  // Names are matched exactly, and the "(All)" entry is skipped since that text already returned 0
  // above.
  for (std::size_t i = hasAll ? 1 : 0; i < list.size(); ++i)
    if (list[i] == text) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string ReadIntervalBoxes(const TOptionValues& o, bool& sizeOn, std::string& sizeText,
                              bool& midpointOn, std::string& midpointText) {
  // A box is ticked exactly when its text is non-empty. A ticked box whose text is no plain number
  // is refused, quoting the text.
  auto box = [&](const char* name, bool& on, std::string& text) -> std::string {
    text = o.Text(name);
    on = !text.empty();
    double x = 0;
    if (on && !ReadPlainNumber(text, x)) return "'" + text + "' is not a valid number!";
    return {};
  };
  if (std::string e = box("interval-size", sizeOn, sizeText); !e.empty()) return e;
  double size = 0;
  // Zero passes here; the option's help text gives an empty or 0 size as the automatic size. The
  // first-midpoint box is read only once the size box passes, so a size refusal leaves the
  // midpoint outputs as they were.
  if (sizeOn && ReadPlainNumber(sizeText, size) && size < 0)
    return "Interval Size must not be negative!";
  return box("first-midpoint", midpointOn, midpointText);
}

namespace {

// A run of the command: the chosen set of the run and the drawing's options.
struct THistogramRun {
  TDataList* Data = nullptr;
  TRunInfo Run;
  std::string Title;  // the report title
  std::vector<std::string> Indexes;
  int Item = 0, ListCount = 0;
  THistogramOptions Options;
  bool BlackWhite = false;
  int Decimals = 4;
  std::string Refusal;  // the window's message: the run stops with it
};

// The checks run in order (the selection, an empty set list, an unknown set), and each refusal
// returns at once with only the fields read so far.
THistogramRun HistogramRunFrom(const TOptionValues& o, TDataList* data) {
  THistogramRun in;
  in.Data = data;
  const TExploreSelection sel = ReadExploreSelection(o);
  in.Title = sel.Title;
  in.Refusal = BuildExploreRun(*data, sel, in.Run);
  if (!in.Refusal.empty()) return in;
  const std::vector<std::string> list = HistogramSetList(*data, in.Run, &in.Indexes);
  if (list.empty()) {
    in.Refusal = "There are no values in the chosen sets!";
    return in;
  }
  in.ListCount = static_cast<int>(list.size());
  in.Item = FindSetItem(o.Text("set"), list);
  if (in.Item < 0) {
    in.Refusal = "'" + o.Text("set") + "' is not a set of the run!";
    return in;
  }
  THistogramOptions& ho = in.Options;
  // A refusal from the interval boxes does not return early; the remaining options are still read
  // into the run.
  in.Refusal = ReadIntervalBoxes(o, ho.IntervalSizeOn, ho.IntervalSizeText, ho.FirstMidpointOn,
                                 ho.FirstMidpointText);
  ho.ConstantXAxis = o.Flag("constant-x-axis");
  ho.NormalCurve = o.Flag("normal-curve");
  ho.Type = o.Choice<THistogramType>("type");
  ho.RelativeFrequencies = o.Flag("relative-frequencies");
  ho.ProcessLimits = o.Flag("display-process-limits");
  // The flag is negative, so specifications are shown unless it is given.
  ho.Specifications = !o.Flag("no-display-specifications");
  ho.FileModifications = o.Flag("add-file-modifications-to-chart");
  in.BlackWhite = o.Flag("black-white");
  in.Decimals = o.Decimals();
  return in;
}

THistogramDrawing DrawHistogramRun(const THistogramRun& in, const TProgress&,
                                   const std::function<void(const std::string&)>& warn) {
  TRunInfo ri = in.Run;
  // low and high stay 0 when the run has no values, since the return value is not checked. The
  // grand range must come first because it reloads every set into A_Array, which the item's own
  // load inside DrawHistogramItem then replaces.
  double low = 0, high = 0;
  HistogramGrandRange(*in.Data, ri, low, high);
  return DrawHistogramItem(*in.Data, ri, in.Indexes, in.Item, in.ListCount, in.Options, low, high,
                           in.Title, in.BlackWhite, warn);
}

}  // namespace

TAnalysis HistogramAnalysis() {
  TAnalysis a;
  a.Name = HistogramCommand;
  a.Summary =
      "Histogram or frequency polygon of Explore's sets, with a nice interval size, "
      "normal curve, specification and process limits.";
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Options = ExploreSelectionOptions();
  TOptionSpec type = ChoiceOption(
      "type", "Type", "histograms", "bars or a frequency polygon",
      {ChoiceOf(THistogramType::Histograms, "histograms", "Histograms"),
       ChoiceOf(THistogramType::FrequencyPolygons, "frequency-polygons", "Frequency Polygons")});
  for (TOptionSpec s : {
           TextOption("set", "Set", "all", "all, a set's number (1 the first) or its name"),
           TextOption("interval-size", "Interval Size", "",
                      "the interval size (empty or 0: the automatic size)"),
           TextOption("first-midpoint", "First Midpoint", "",
                      "the first midpoint, moved down to the data (empty: automatic)"),
           FlagOption("constant-x-axis", "Constant X Axis", "the range of all sets for every set"),
           FlagOption("normal-curve", "Normal Curve", "the fitted normal curve"),
           type,
           FlagOption("relative-frequencies", "Relative Frequencies", "heights as fractions of n"),
           FlagOption("display-process-limits", "Display Process Limits",
                      "lines at the mean and the mean +- 3 standard deviations"),
           FlagOption("no-display-specifications", "Display Specifications",
                      "leave out the column's LSL, Target and USL"),
           FlagOption("add-file-modifications-to-chart", "Add File Modifications to Chart",
                      "the data rules in force as the chart's foot"),
           FlagOption("black-white", "Black & White", "draw in black and white"),
       })
    a.Options.push_back(std::move(s));
  // Road gets four stages: read the options, draw, write the report from the drawing, and hand
  // over the chart already built by DrawHistogramItem.
  a.Run = Road(
      HistogramRunFrom, DrawHistogramRun,
      [](const THistogramRun& in, const THistogramDrawing& d) {
        WriteHistogramReport(d.Histogram, d.Inputs, d.Labels, in.Decimals);
      },
      [](const THistogramRun&, const THistogramDrawing& d) { return d.Chart; });
  return a;
}

}  // namespace sorvel
