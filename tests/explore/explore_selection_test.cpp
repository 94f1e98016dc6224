// Explore's selection: the run it builds for each kind of choice, the sets it loads (the
// data rules applied) and its refusals.
#include "explore/explore_selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/rules.h"
#include "explore/histogram.h"
#include "explore/plots.h"
#include "explore/scatter_plot.h"
#include "support/load_text.h"

namespace sorvel {
namespace {

// Tab-separated rows ending in CR LF: the first names the columns Y, G, H and Z, and the "Title:"
// row gives Y the title Length and H the title Head. G and H hold letters, and the third data row
// leaves Z empty.
const char* const Text =
    "Y\tG\tH\tZ\r\n"
    "Title:\tLength\t\tHead\t\r\n"
    "1\ta\tx\t10\r\n"
    "2\ta\ty\t20\r\n"
    "3\tb\tx\t\r\n"
    "4\tb\ty\t40\r\n"
    "5\tc\tx\t50\r\n";

class ExploreSelectionTest : public ::testing::Test {
 protected:
  // Data rules and data state are global, so a missing-value choice or Process If filter set by
  // one test would otherwise reach the next.
  void TearDown() override {
    ResetDataRules();
    ResetDataState();
  }
};

struct TExpectSet {
  const char* Name;
  std::vector<double> Values;
};

// Sets are compared in order. The size assertion stops the test before indexing past the shorter
// vector.
void ExpectSets(const std::vector<TExploreSet>& got, const std::vector<TExpectSet>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].Name, want[i].Name);
    EXPECT_EQ(got[i].Values, want[i].Values) << want[i].Name;
  }
}

// A selection lists analysis columns, then a dependent column, then independent columns. The
// expected measure and group names use the column titles where one is given ("Length", "Head") and
// the bare name otherwise ("G", "Z").
TEST_F(ExploreSelectionTest, RunsOfEachKind) {
  TDataList& d = test::LoadText(Text);
  struct {
    const char* Case;
    TExploreSelection Sel;
    int Mode;
    const char* Measure;
    const char* Group;
    std::vector<TExpectSet> Sets;
  } cases[] = {
      // Columns in column order whatever order they were listed in; an empty cell is no value.
      {"columns",
       {{4, 1}, 0, {}, ""},
       LoadColumn,
       "Value",
       "Variable",
       {{"Y", {1, 2, 3, 4, 5}}, {"Z", {10, 20, 40, 50}}}},
      {"one independent",
       {{}, 1, {2}, ""},
       LoadMeasureByLevel,
       "Length",
       "G",
       {{"a", {1, 2}}, {"b", {3, 4}}, {"c", {5}}}},
      {"two independents",
       {{}, 4, {2, 3}, ""},
       LoadMeasureByRun,
       "Z",
       "G, Head",
       {{"a, x", {10}}, {"a, y", {20}}, {"b, y", {40}}, {"c, x", {50}}}},
  };
  // In the two-independent case, row 3 (G b, H x) has no Z. The run "b, x" gets no set, so four
  // groups remain of the five rows' combinations.
  for (auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TRunInfo ri;
    // An empty string means the selection was accepted. A refusal returns its message instead.
    ASSERT_EQ(BuildExploreRun(d, c.Sel, ri), "");
    EXPECT_EQ(ri.ColRefRun, c.Mode);
    EXPECT_EQ(ri.MeasureName, c.Measure);
    EXPECT_EQ(ri.GroupName, c.Group);
    EXPECT_EQ(ri.NumberOfGroups, static_cast<int>(c.Sets.size()));
    ExpectSets(LoadExploreSets(d, ri), c.Sets);
  }
}

TEST_F(ExploreSelectionTest, OnlyTheChosenColumnsAreIncluded) {
  TDataList& d = test::LoadText(Text);
  // Every column is marked first, to show that building the run does not depend on or reset these
  // marks.
  d.IncludeCol.fill(true);  // left over from an earlier analysis
  TRunInfo ri;
  ASSERT_EQ(BuildExploreRun(d, {{1, 4}, 0, {}, ""}, ri), "");
  d.LoadAllToA_Array(ri);
  // Nine values: Y's five plus Z's four, since the empty Z cell adds nothing.
  EXPECT_EQ(A_ArrayCount, 9);  // Y and Z, not the level codes of G and H
  // The run carries its columns: the data set's marks stay as they were, and what another
  // window marks later does not reach the run (a graph window opened from Explore).
  EXPECT_TRUE(d.IncludeCol[2] && d.IncludeCol[3]);
  // Re-marking only column 2 after the run is built must not change the sets loaded from it.
  d.IncludeCol.fill(false);
  d.IncludeCol[2] = true;
  ExpectSets(LoadExploreSets(d, ri), {{"Y", {1, 2, 3, 4, 5}}, {"Z", {10, 20, 40, 50}}});
}

TEST_F(ExploreSelectionTest, LoadsApplyTheDataRules) {
  TDataList& d = test::LoadText(Text);
  // The filter H = x keeps data rows 1, 3 and 5, so each level of G is left with the single Y
  // value 1, 3 or 5.
  ApplyMissingChoice({RelEqual, RelNone, "2", "0"});
  TProcessIfChoice parsed;
  std::string error;
  ASSERT_TRUE(ParseProcessIfText("H = x", d, parsed, error)) << error;
  ApplyProcessIfChoice(parsed, d);
  TRunInfo ri;
  ASSERT_EQ(BuildExploreRun(d, {{}, 1, {2}, ""}, ri), "");
  ExpectSets(LoadExploreSets(d, ri), {{"a", {1}}, {"b", {3}}, {"c", {5}}});
}

// The third case has independents but no dependent, so it counts as no variables. The fifth names
// column 2 both as dependent and as an independent.
TEST_F(ExploreSelectionTest, Refusals) {
  TDataList& d = test::LoadText(Text);
  struct {
    TExploreSelection Sel;
    const char* Message;
  } cases[] = {
      {{}, NoExploreVariablesText},
      {{{}, 1, {}, ""}, NoExploreVariablesText},
      {{{}, 0, {2}, ""}, NoExploreVariablesText},
      {{{1}, 1, {2}, ""}, "Choose analysis variables or a dependent variable, not both!"},
      {{{}, 2, {2, 3}, ""}, "The dependent variable cannot also be an independent variable!"},
  };
  for (auto& c : cases) {
    TRunInfo ri;
    EXPECT_EQ(BuildExploreRun(d, c.Sel, ri), c.Message);
  }
}

// The graph windows Explore opens name a Process If filter in force in their chart's foot,
// whether or not the file's other modifications are asked for, and once only.
TEST_F(ExploreSelectionTest, GraphFeetNameAProcessIfFilter) {
  TDataList& d = test::LoadText(Text);
  // Each drawer builds its run and computes from the data at call time, so the same lambdas see
  // the Process If filter once it is applied below.
  const auto histogram = [&d](bool modifications) {
    TRunInfo ri;
    EXPECT_EQ(BuildExploreRun(d, {{1}, 0, {}, ""}, ri), "");
    std::vector<std::string> indexes;
    const int count = static_cast<int>(HistogramSetList(d, ri, &indexes).size());
    double low = 0, high = 0;
    HistogramGrandRange(d, ri, low, high);
    THistogramOptions o;
    o.FileModifications = modifications;
    // Only the first histogram item (index 0 of count) is drawn. Its chart is what the foot is
    // read from.
    return DrawHistogramItem(d, ri, indexes, 0, count, o, low, high, "", false, {}).Chart;
  };
  const auto plots = [&d](bool modifications) {
    TRunInfo ri;
    EXPECT_EQ(BuildExploreRun(d, {{}, 1, {2}, ""}, ri), "");
    TPlotOptions o;
    o.FileModifications = modifications;
    return PlotsChart(ComputePlots(LoadExploreSets(d, ri), o, &d), o,
                      PlotLabelsFor(ri, "", o, false));
  };
  const auto scatter = [&d](bool modifications) {
    TScatterOptions o;
    o.XColumn = 1;
    o.YColumn = 4;
    o.FileModifications = modifications;
    return ScatterPlotChart(ComputeScatterPlot(d, CurrentDataRules(), o), o);
  };
  const auto fittedScatter = [&d](bool modifications) {
    TScatterOptions o;
    o.XColumn = 1;
    o.YColumn = 4;
    // The fitted scatter puts its equation in the foot too, which checks that the filter line
    // still appears exactly once beside it.
    o.Fit = FitLinear;  // the equation's two lines take the foot
    o.FileModifications = modifications;
    return ScatterPlotChart(ComputeScatterPlot(d, CurrentDataRules(), o), o);
  };
  const struct {
    const char* Chart;
    std::function<TChart(bool)> Draw;
  } charts[] = {{"histogram", histogram},
                {"plots", plots},
                {"scatter", scatter},
                {"scatter with its equation", fittedScatter}};
  // Counts the foot lines carrying a Process If mark. The checks expect 0 before a filter and
  // exactly 1 after, with or without modifications.
  const auto filterLines = [](const TChart& c) {
    int n = 0;
    for (const std::string& line : c.Foot) n += line.find("Process If: ") != std::string::npos;
    return n;
  };
  for (const auto& c : charts) {
    for (bool modifications : {false, true}) {
      SCOPED_TRACE(std::string(c.Chart) + (modifications ? " with modifications" : ""));
      EXPECT_EQ(filterLines(c.Draw(modifications)), 0);
    }
  }
  TProcessIfChoice parsed;
  std::string error;
  // Y > 1 drops only the first data row; that is enough for the filter to be in force.
  ASSERT_TRUE(ParseProcessIfText("Y > 1", d, parsed, error)) << error;
  ApplyProcessIfChoice(parsed, d);
  for (const auto& c : charts) {
    for (bool modifications : {false, true}) {
      SCOPED_TRACE(std::string(c.Chart) + (modifications ? " with modifications" : ""));
      const TChart chart = c.Draw(modifications);
      EXPECT_EQ(filterLines(chart), 1);
      ASSERT_FALSE(chart.Foot.empty());
      // The exact text and its place as the last foot line are checked only without modifications.
      // With them, only the count of one is checked.
      if (!modifications) {
        EXPECT_EQ(chart.Foot.back(), "Process If: Y > 1");
      }
    }
  }
}

}  // namespace
}  // namespace sorvel
