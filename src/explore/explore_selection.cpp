/*
 * Turns Explore's variable choice into a run that the data list can iterate, and loads that run's
 * sets as plain vectors. ReadExploreSelection reads the four options, and ExploreSelectionIn keeps
 * just those four from a wider option map. BuildExploreRun checks the choice and fills the
 * TRunInfo for column analysis, for one grouping column split by levels, or for several columns
 * split by runs, and then counts the groups. LoadExploreSets must come after BuildExploreRun. It
 * walks the sets through the shared A_Array buffer that GetAR fills.
 */
#include "explore/explore_selection.h"

#include <algorithm>
#include <cmath>

#include "data/data_state.h"
#include "data/grid_edit.h"

namespace sorvel {

namespace {

// A level index as the loads round it (halves to even), kept inside 32 bits.
std::int32_t LevelIndex(double x) {
  // Under the default rounding mode nearbyint gives 2.5 → 2 and 3.5 → 4, and the clamp keeps the
  // later cast to int32 defined for values far out of range.
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(x), -2147483647.0, 2147483646.0));
}

}  // namespace

std::string FileModificationsFoot() {
  std::string foot;
  // Items are joined by single spaces with no leading space, so {"a", "b"} gives "a b".
  for (const std::string& item : ReportSource().Modifications)
    foot += (foot.empty() ? "" : " ") + item;
  return foot;
}

std::vector<TOptionSpec> ExploreSelectionOptions() {
  return {
      ColumnsOption("analysis-variables", "Analysis Variables",
                    "column analysis: one set per column, by name or number, separated by commas"),
      ColumnOption("dependent-variable", "Dependent Variable",
                   "reference analysis: the column analysed"),
      ColumnsOption("independent-variables", "Independent Variables",
                    "reference analysis: one set per level of one column, or per run of several"),
      TextOption("title", "Title", "", "the report title (first title line)"),
  };
}

TOptions ExploreSelectionIn(const TOptions& options) {
  TOptions selection;
  for (const TOptionSpec& spec : ExploreSelectionOptions())
    if (auto it = options.find(spec.Name); it != options.end()) selection.insert(*it);
  return selection;
}

TExploreSelection ReadExploreSelection(const TOptionValues& o) {
  TExploreSelection s;
  s.AnalysisVariables = o.Columns("analysis-variables");
  s.Dependent = o.Column("dependent-variable");
  s.Independent = o.Columns("independent-variables");
  s.Title = o.Text("title");
  return s;
}

bool IsGroupedLoadMode(int mode) {
  switch (mode) {
    case LoadMeasureByLevel:
    case LoadMeasureByRun:
    case LoadColumnsByLevel:
    case LoadColumnsByRun:
    case LoadRowMeansByLevel:
    case LoadRowMeansByRun:
    case LoadMeasureBySingleRun: return true;
    default: return false;
  }
}

std::string BuildExploreRun(TDataList& data, const TExploreSelection& sel, TRunInfo& ri) {
  // Derived column data such as Highlow, ColumnLow and ColumnHigh are brought up to date before
  // the run reads them.
  if (data.DataChanged) data.UpdateData();
  // The run info is reset first, so flags from an earlier run (Ref, Run, Col) cannot leak into
  // this one.
  ri.InitRunInfo();
  // Reference() is true as soon as either a dependent or an independent is given, so even a lone
  // independent is refused next to analysis variables.
  if (sel.Reference() && !sel.AnalysisVariables.empty())
    return "Choose analysis variables or a dependent variable, not both!";
  if (sel.Reference()) {
    // Half a reference choice, a dependent without independents or the reverse, gets the same text
    // as no choice at all.
    if (sel.Dependent == 0 || sel.Independent.empty()) return NoExploreVariablesText;
    if (std::find(sel.Independent.begin(), sel.Independent.end(), sel.Dependent) !=
        sel.Independent.end())
      return "The dependent variable cannot also be an independent variable!";
  } else if (sel.AnalysisVariables.empty()) {
    return NoExploreVariablesText;
  }

  // The run's own columns: the data set's IncludeCol is left as it is.
  ri.Columns.emplace();
  // The array is indexed directly by the 1-based column number, so entry 0 stays false and only
  // the chosen columns are set.
  ri.Columns->fill(false);
  if (!sel.Reference()) {
    for (int c : sel.AnalysisVariables) (*ri.Columns)[static_cast<std::size_t>(c)] = true;
    ri.Col = true;
    ri.ColRefRun = LoadColumn;
    ri.ColRefRunStr = "C";
    // Afirst..Alast spans the smallest to the largest chosen column, so choosing 5, 2 and 9 gives
    // 2..9, and ri.Columns decides which columns in between take part.
    ri.Afirst = *std::min_element(sel.AnalysisVariables.begin(), sel.AnalysisVariables.end());
    ri.Alast = *std::max_element(sel.AnalysisVariables.begin(), sel.AnalysisVariables.end());
    ri.MeasureName = "Value";
    ri.GroupName = "Variable";
  } else {
    ri.measure = sel.Dependent;
    (*ri.Columns)[static_cast<std::size_t>(sel.Dependent)] = true;
    ri.MeasureName = data.ColumnTitleOrName(sel.Dependent);
    if (sel.Independent.size() == 1) {
      const int g = sel.Independent[0];
      ri.Ref = true;
      ri.ColRefRun = LoadMeasureByLevel;
      ri.ColRefRunStr = "R";
      ri.index = g;
      ri.GroupName = data.ColumnTitleOrName(g);
      // Levels run from the rounded low to the rounded high of the grouping column, so low 0.6 and
      // high 3.4 give levels 1..3.
      if (data.Highlow[static_cast<std::size_t>(g)]) {
        ri.Afirst = LevelIndex(data.ColumnLow[static_cast<std::size_t>(g)]);
        ri.Alast = LevelIndex(data.ColumnHigh[static_cast<std::size_t>(g)]);
      } else {
        ri.Afirst = 1;  // a grouping column without values gives no sets
        ri.Alast = 0;
      }
    } else {
      ri.Run = true;
      ri.ColRefRun = LoadMeasureByRun;
      ri.ColRefRunStr = "RR";
      // RefArray holds the count at index 0 and the columns from index 1, so independents 4 and 7
      // give {2, 4, 7}.
      ri.RefArray[0] = static_cast<std::int32_t>(sel.Independent.size());
      std::string label;
      for (std::size_t i = 0; i < sel.Independent.size(); ++i) {
        ri.RefArray[i + 1] = sel.Independent[i];
        label += (i ? ", " : "") + data.ColumnTitleOrName(sel.Independent[i]);
      }
      ri.GroupName = label;
      // SetRunData is called only for runs, after RefArray is filled; GetGroupCount below depends
      // on it.
      data.SetRunData(ri);
    }
  }
  // All three modes end here, and the group count set here is what callers test for an empty run.
  data.GetGroupCount(ri);
  return {};
}

std::vector<TExploreSet> LoadExploreSets(TDataList& data, TRunInfo& ri) {
  std::vector<TExploreSet> sets;
  // Rewinding first makes the loop start from the first set even if the run was iterated before.
  // The rewind after the loop leaves it ready for the next loader.
  data.SetupIndex(ri);
  while (data.GetAR(ri)) {
    TExploreSet s;
    s.Name = ri.CurrentName;
    s.Title = ri.CurrentTitle;
    s.DescCol = data.DescCol;
    // A_Array is 1-based, so elements 1..A_ArrayCount are copied, and each set is copied before
    // the next GetAR overwrites the buffer.
    s.Values.assign(A_Array.begin() + 1, A_Array.begin() + 1 + A_ArrayCount);
    sets.push_back(std::move(s));
  }
  data.SetupIndex(ri);
  return sets;
}

}  // namespace sorvel
