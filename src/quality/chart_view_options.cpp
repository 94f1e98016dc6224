/*
 * Turns the chart windows' View menu into command-line options and reads them back, and formats
 * the texts those menus and charts show. One table, ItemOptions, holds every menu item once;
 * AllChartViewItems lists its items in table order, ChartViewOptionSpecs builds option specs for
 * the items a command asks for, and ChartViewOptionsFrom fills a TChartViewOptions from the parsed
 * values. That reader only touches options the command declared, so every other field keeps its
 * default. ResolveSelection maps the --select text to indices of a selection list.
 */
#include "quality/chart_view_options.h"

#include <algorithm>

#include "numerics/text.h"

namespace sorvel {

namespace {

// One option per menu item: Name is the command-line name and Default its text. Min and Max are
// read only for WholeNumber items, so every other kind leaves them 0.
struct TItemOption {
  TChartViewItem Item;
  const char* Name;
  TOptionKind Kind;
  const char* Default;
  const char* Label;
  const char* Help;
  int Min = 0, Max = 0;
};

// Table order is the variables chart's menu order, which AllChartViewItems returns and
// ChartViewOptionSpecs keeps. Flags named "no-..." switch off a field whose default is true.
const TItemOption ItemOptions[] = {
    {TChartViewItem::DisplayViolations, "no-display-control-violations", TOptionKind::Flag, "0",
     "Display Control Violations", "points carrying a run-test code in the plain point colour"},
    {TChartViewItem::DisplayCodes, "display-control-violation-codes", TOptionKind::Flag, "0",
     "Display Control Violation Codes", "the run-test codes along the top of the chart"},
    {TChartViewItem::HideCodes, "no-display-control-violation-codes", TOptionKind::Flag, "0",
     "Display Control Codes", "flagged points without the codes of the tests they fail"},
    {TChartViewItem::DisplayZones, "display-zones", TOptionKind::Flag, "0", "Display Zones",
     "zone lines and bands at one and two standard errors"},
    {TChartViewItem::WarningLimits, "warning-limits", TOptionKind::Flag, "0", "Warning Limits",
     "warning limits two standard errors from the centre line (dashed, orange)"},
    {TChartViewItem::ShowAllPoints, "show-all-points", TOptionKind::Flag, "0", "Show All Points",
     "every value of a subgroup beside its statistic"},
    {TChartViewItem::Show3Sigma, "show-3-sigma-lines", TOptionKind::Flag, "0", "Show 3 Sigma Lines",
     "the grand mean plus and minus three process sigmas (X chart, or with all points)"},
    {TChartViewItem::ShowSpecifications, "show-specifications", TOptionKind::Flag, "0",
     "Show Specifications", "the column's USL, Target and LSL (X chart, or with all points)"},
    {TChartViewItem::RemoveLocation, "remove-plot-of-location-statistics", TOptionKind::Flag, "0",
     "Remove Plot of Location Statistics", "with all points: the values without their statistic"},
    {TChartViewItem::ConnectPoints, "no-connect-points", TOptionKind::Flag, "0", "Connect Points",
     "points without connecting lines"},
    {TChartViewItem::ShowBreaks, "show-breaks", TOptionKind::Flag, "0", "Show Breaks",
     "an empty position where a subgroup has no values"},
    {TChartViewItem::LimitTags, "no-limit-tags", TOptionKind::Flag, "0", "Limit Tags",
     "no name-and-value tags of the limit, centre and specification lines at the plot's right"},
    {TChartViewItem::AddLimitInformation, "add-limit-information-to-chart", TOptionKind::Flag, "0",
     "Add Limit Information to Chart", "the limits and how they were computed as foot lines"},
    {TChartViewItem::AddFileModifications, "add-file-modifications-to-chart", TOptionKind::Flag,
     "0", "Add File Modifications to Chart", "the active data rules as the first foot line"},
    {TChartViewItem::AxisDecimals, "axis-decimal-places", TOptionKind::Choice, "floating",
     "Axis Decimal Places", "decimals of the vertical axes' labels"},
    {TChartViewItem::BlackWhite, "black-white", TOptionKind::Flag, "0", "Black & White",
     "draw in black, white and silver"},
    {TChartViewItem::Split, "split", TOptionKind::WholeNumber, "60", "Split",
     "percent of the height the location chart takes (10 .. 90)", 10, 90},
    {TChartViewItem::PointSize, "point-size", TOptionKind::WholeNumber, "3", "Point Size",
     "size of the statistics' points (1 .. 25)", 1, 25},
    {TChartViewItem::LineThickness, "line-thickness", TOptionKind::WholeNumber, "1",
     "Line Thickness", "thickness of statistics, limits and centre lines (1 .. 10)", 1, 10},
    {TChartViewItem::Title, "title", TOptionKind::Text, "", "Title",
     "the shared report title, the first title line"},
};

// Any kind other than Flag, WholeNumber or Choice falls to the default branch and becomes a text
// option.
TOptionSpec ItemSpec(const TItemOption& i) {
  switch (i.Kind) {
    case TOptionKind::Flag: return FlagOption(i.Name, i.Label, i.Help);
    case TOptionKind::WholeNumber:
      return WholeOption(i.Name, i.Label, i.Default, i.Min, i.Max, i.Help);
    case TOptionKind::Choice: {
      // Every Choice item gets the same choices: "floating" with value -1, then "0" to "9" with
      // values 0 to 9.
      std::vector<TChoice> decimals = {{"floating", "Floating", -1}};
      for (int d = 0; d <= 9; ++d) decimals.push_back({std::to_string(d), std::to_string(d), d});
      return ChoiceOption(i.Name, i.Label, i.Default, i.Help, std::move(decimals));
    }
    default: return TextOption(i.Name, i.Label, i.Default, i.Help);
  }
}

bool Declared(const TOptionValues& o, const char* name) { return o.Has(name); }

}  // namespace

std::vector<TChartViewItem> AllChartViewItems() {
  std::vector<TChartViewItem> out;
  for (const auto& i : ItemOptions) out.push_back(i.Item);
  return out;
}

std::vector<TOptionSpec> ChartViewOptionSpecs(const std::vector<TChartViewItem>& items) {
  std::vector<TOptionSpec> out;
  for (const auto& i : ItemOptions) {
    if (std::find(items.begin(), items.end(), i.Item) == items.end()) continue;
    out.push_back(ItemSpec(i));
  }
  return out;
}

TChartViewOptions ChartViewOptionsFrom(const TOptionValues& o) {
  TChartViewOptions v;
  // The field is only set when the command declared the option. For a negated ("no-") option,
  // giving the flag makes the field false and leaving it out makes it true.
  auto flag = [&](const char* name, bool& into, bool negated) {
    if (Declared(o, name)) into = o.Flag(name) != negated;
  };
  auto whole = [&](const char* name, int& into) {
    if (Declared(o, name)) into = o.Whole(name);
  };
  flag("no-display-control-violations", v.DisplayViolations, true);
  // Declaring the HideCodes item alone turns codes on unless the flag is given: an absent
  // --no-display-control-violation-codes gives !false, which is true.
  flag("no-display-control-violation-codes", v.DisplayCodes, true);
  // Runs after the negated flag, so when both options are declared and both are given, the codes
  // end up shown.
  if (Declared(o, "display-control-violation-codes") && o.Flag("display-control-violation-codes"))
    v.DisplayCodes = true;
  flag("display-zones", v.DisplayZones, false);
  flag("warning-limits", v.WarningLimits, false);
  flag("show-all-points", v.ShowAllPoints, false);
  flag("show-3-sigma-lines", v.Show3Sigma, false);
  flag("show-specifications", v.ShowSpecifications, false);
  flag("remove-plot-of-location-statistics", v.RemoveLocation, false);
  flag("no-connect-points", v.ConnectPoints, true);
  flag("show-breaks", v.ShowBreaks, false);
  flag("no-limit-tags", v.LimitTags, true);
  flag("add-limit-information-to-chart", v.AddLimitInformation, false);
  flag("add-file-modifications-to-chart", v.AddFileModifications, false);
  flag("black-white", v.BlackWhite, false);
  // The choice value is -1 for "floating", otherwise 0 to 9, as ItemSpec builds them.
  if (Declared(o, "axis-decimal-places")) v.AxisDecimals = o.Choice<int>("axis-decimal-places");
  whole("split", v.Split);
  whole("point-size", v.PointSize);
  whole("line-thickness", v.LineThickness);
  if (Declared(o, "title")) v.Title = o.Text("title");
  // Codes are part of the violation display: without it there are none to show.
  if (!v.DisplayViolations) v.DisplayCodes = false;
  return v;
}

std::string AxisValueFormat(int decimals) {
  if (decimals < 0) return "#,##0.#########";
  if (decimals == 0) return "#,##0";
  // Decimals above 9 are clamped to 9. For example, 3 gives "#,##0.000" and 12 gives nine zeros.
  return "#,##0." + std::string(static_cast<std::size_t>(std::min(decimals, 9)), '0');
}

std::string SetValueText(const std::string& cell) {
  // A cell holding only white space counts as missing. Any other cell is returned as it is,
  // untrimmed.
  return Trim(cell).empty() ? "(missing)" : cell;
}

std::string AxisDecimalsCaption(int decimals) {
  return "Axis Decimal &Places (" +
         (decimals < 0 ? std::string("Floating") : std::to_string(decimals)) + ")";
}

std::string SplitHint(int split) {
  const std::string head = "Location/Dispersion Chart Sizing (";
  // The ends snap: 10 or less shows "0%/100%" and 90 or more shows "100%/0%". For example, 60
  // gives "60%/40%".
  if (split <= 10) return head + "0%/100%)";
  if (split >= 90) return head + "100%/0%)";
  return head + std::to_string(split) + "%/" + std::to_string(100 - split) + "%)";
}

void ReadUserLimit(const TOptionValues& o, const char* name, bool& use, std::string& text) {
  text = o.Text(name);
  // An option given with empty text counts as not given.
  use = !text.empty();
}

TOptionSpec SelectOption() {
  return TextOption("select", "Selection", "",
                    "N | NAME | all: the charts of the selection list reported (default: the "
                    "first)");
}

bool ResolveSelection(const std::string& select, const std::vector<std::string>& names,
                      std::vector<int>& picked, std::string& error) {
  picked.clear();
  const int count = static_cast<int>(names.size());
  // With an empty list the result is true with no picks, whatever the selection text is.
  if (count == 0) return true;  // nothing to draw, nothing to pick
  if (select.empty()) {
    picked.push_back(0);
    return true;
  }
  if (Lower(select) == "all") {
    for (int i = 0; i < count; ++i) picked.push_back(i);
    return true;
  }
  // Only plain digit strings of at most nine digits are read as numbers, so std::stoi stays within
  // int range.
  if (std::all_of(select.begin(), select.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      select.size() <= 9) {
    const int n = std::stoi(select);
    // A number outside 1 .. count is not an error yet. It goes on to the name search, so a chart
    // named "12" can still be picked by that text.
    if (n >= 1 && n <= count) {
      picked.push_back(n - 1);
      return true;
    }
  }
  // Names are compared with case ignored, and the first match wins when names repeat.
  for (int i = 0; i < count; ++i)
    if (Lower(names[static_cast<std::size_t>(i)]) == Lower(select)) {
      picked.push_back(i);
      return true;
    }
  // Lists the valid range and every chart name so the message shows what could have been selected.
  // The picks stay empty.
  error = "--select '" + select + "' is not a chart of the selection list (1 .. " +
          std::to_string(count) + ", all, or one of:";
  for (const auto& n : names) error += " '" + n + "'";
  error += ")";
  return false;
}

}  // namespace sorvel
