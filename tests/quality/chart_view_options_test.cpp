/*
 * Tests how the chart view option specs pass through ValidateOptions into ChartViewOptionsFrom,
 * giving defaults when nothing is given and the given values otherwise. It also checks that the
 * violation-code default follows the item a command declares, the axis format, caption and split
 * hint texts, and ResolveSelection picking charts by position, name or "all". Each test builds its
 * own TAnalysis, so the tests share no state.
 */
#include "quality/chart_view_options.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "quality/attributes_chart.h"

using namespace sorvel;

namespace {

// Declares every view item's option plus the select option, so validation accepts each option name
// these tests pass.
TAnalysis ViewAnalysis() {
  TAnalysis a;
  a.Name = "view-test";
  a.Options = ChartViewOptionSpecs(AllChartViewItems());
  a.Options.push_back(SelectOption());
  return a;
}

TEST(ChartViewOptionsTest, FlagsInCommandShapeSetTheMenuState) {
  const TAnalysis a = ViewAnalysis();
  // With no options given, the values are the defaults: violations shown, points connected,
  // floating axis decimals (-1), a 60 split and no warning limits.
  TValidation v = ValidateOptions(a, {}, nullptr);
  ASSERT_TRUE(v.Ok) << v.Message;
  TChartViewOptions d = ChartViewOptionsFrom(v.Values);
  EXPECT_TRUE(d.DisplayViolations);
  EXPECT_TRUE(d.ConnectPoints);
  EXPECT_EQ(d.AxisDecimals, -1);
  EXPECT_EQ(d.Split, 60);
  EXPECT_FALSE(d.WarningLimits);

  // Options come in command shape, with "1" as a flag's value; the "no-" names switch off states
  // that are on by default.
  v = ValidateOptions(a,
                      {{"no-connect-points", "1"},
                       {"display-zones", "1"},
                       {"warning-limits", "1"},
                       {"axis-decimal-places", "2"},
                       {"split", "75"},
                       {"display-control-violation-codes", "1"},
                       {"no-display-control-violations", "1"}},
                      nullptr);
  ASSERT_TRUE(v.Ok) << v.Message;
  d = ChartViewOptionsFrom(v.Values);
  EXPECT_FALSE(d.ConnectPoints);
  EXPECT_TRUE(d.DisplayZones);
  EXPECT_TRUE(d.WarningLimits);
  EXPECT_EQ(d.AxisDecimals, 2);
  EXPECT_EQ(d.Split, 75);
  // Turning the violation display off turns its codes off too.
  EXPECT_FALSE(d.DisplayCodes);

  // Out-of-range values make validation fail, so ChartViewOptionsFrom never sees them.
  EXPECT_FALSE(ValidateOptions(a, {{"split", "95"}}, nullptr).Ok);
  EXPECT_FALSE(ValidateOptions(a, {{"axis-decimal-places", "10"}}, nullptr).Ok);
}

// A command that declares the codes as shown unless asked not to (the attribute charts)
// shows them by default; one that declares them as asked for shows them only then.
TEST(ChartViewOptionsTest, CodesShownByDefaultWhereDeclaredSo) {
  struct Case {
    TChartViewItem item;
    std::vector<std::pair<std::string, std::string>> given;
    bool codes;
  } cases[] = {
      {TChartViewItem::HideCodes, {}, true},
      {TChartViewItem::HideCodes, {{"no-display-control-violation-codes", "1"}}, false},
      {TChartViewItem::HideCodes, {{"no-display-control-violations", "1"}}, false},
      {TChartViewItem::DisplayCodes, {}, false},
      {TChartViewItem::DisplayCodes, {{"display-control-violation-codes", "1"}}, true},
  };
  for (const auto& c : cases) {
    TAnalysis a;
    a.Name = "view-test";
    // Only the violation display and the case's codes item are declared, so the codes default
    // comes from that item alone.
    a.Options = ChartViewOptionSpecs({TChartViewItem::DisplayViolations, c.item});
    TOptions given;
    for (const auto& [name, value] : c.given) given[name] = value;
    const TValidation v = ValidateOptions(a, given, nullptr);
    ASSERT_TRUE(v.Ok) << v.Message;
    EXPECT_EQ(ChartViewOptionsFrom(v.Values).DisplayCodes, c.codes)
        << static_cast<int>(c.item) << " " << c.given.size();
  }
  // The attribute charts are such a command.
  const auto items = AttrChartViewItems();
  EXPECT_NE(std::find(items.begin(), items.end(), TChartViewItem::HideCodes), items.end());
}

TEST(ChartViewOptionsTest, FormatsCaptionsAndHints) {
  // -1 gives nine optional decimals, and a count n gives n fixed zeros.
  EXPECT_EQ(AxisValueFormat(-1), "#,##0.#########");
  EXPECT_EQ(AxisValueFormat(0), "#,##0");
  EXPECT_EQ(AxisValueFormat(3), "#,##0.000");
  EXPECT_EQ(AxisDecimalsCaption(-1), "Axis Decimal &Places (Floating)");
  EXPECT_EQ(AxisDecimalsCaption(4), "Axis Decimal &Places (4)");
  EXPECT_EQ(SplitHint(60), "Location/Dispersion Chart Sizing (60%/40%)");
  // The ends do not read as 10% and 90%: a split of 10 gives 0%/100% and 90 gives 100%/0%.
  EXPECT_EQ(SplitHint(10), "Location/Dispersion Chart Sizing (0%/100%)");
  EXPECT_EQ(SplitHint(90), "Location/Dispersion Chart Sizing (100%/0%)");
}

TEST(ChartViewOptionsTest, SelectionByNumberNameOrAll) {
  const std::vector<std::string> names = {"Diameter", "Width", "12"};
  struct {
    const char* select;
    std::vector<int> picked;
  } cases[] = {
      {"", {0}},
      {"all", {0, 1, 2}},
      {"2", {1}},
      {"width", {1}},
      // A number that is no position may still be a chart's name.
      {"12", {2}},
  };
  // Empty picks the first chart and "all" picks each one. "2" is a one-based position giving index
  // 1, and "width" matches "Width" whatever its case. "12" is no position among three names, so it
  // matches the name at index 2.
  for (const auto& c : cases) {
    std::vector<int> picked;
    std::string error;
    EXPECT_TRUE(ResolveSelection(c.select, names, picked, error)) << c.select;
    EXPECT_EQ(picked, c.picked) << c.select;
  }
  std::vector<int> picked;
  std::string error;
  // A position past the third chart fails, and the error quotes the chart names.
  EXPECT_FALSE(ResolveSelection("4", names, picked, error));
  EXPECT_NE(error.find("'Width'"), std::string::npos);
  // An empty selection over no charts succeeds and picks nothing.
  EXPECT_TRUE(ResolveSelection("", {}, picked, error));
  EXPECT_TRUE(picked.empty());
}

}  // namespace
