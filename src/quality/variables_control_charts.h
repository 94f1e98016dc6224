// The variables control charts command: the setup's choices as options, the charts of the
// selection list they yield, and a report per chosen chart (its titles, the limit
// information and one row per point) with the chart itself for --chart.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "quality/chart_view_options.h"
#include "quality/control_test_selection.h"
#include "quality/variables_chart.h"

namespace sorvel {

inline constexpr const char* VariablesControlChartsCommand = "variables-control-charts";
inline constexpr int VariablesChartHelpTopic = 5150;
inline constexpr const char* NoChartVariableMessage =
    "Choose at least one chart variable (--chart-variables)!";
inline constexpr const char* NoChartTypeMessage = "Location and dispersion charts are both None!";
inline constexpr const char* NothingChartedMessage = "Nothing to chart in this layout!";

// The request of validated options (the setup's choices); false with the window's message.
bool VarChartRequestFrom(const TOptionValues& o, const TDataList& data, TVarChartRequest& request,
                         std::string& error);

// What a variables chart command runs over: the run tests and View items of its options,
// the builder of its request, every chart of the selection list and those --select picked.
struct TVarChartRun {
  TControlTestSettings Tests;
  TChartViewOptions View;
  std::unique_ptr<TVarChartBuilder> Builder;
  std::vector<TVarChartPosition> Positions;
  std::vector<std::string> Names;  // of the positions, numbered as --select takes them
  std::vector<int> Picked;         // indices into Positions
  TDataList* Data = nullptr;
  int Decimals = 4;
  // The refusal (with the transformation error of a load, when there was one) when the
  // request, the run tests or the selection is refused.
  std::string Refusal, TransformError;
};
// The run of the command's options over `data` loaded under `rules`, the run tests from
// the settings' with the options applied.
TVarChartRun VarChartRunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules,
                             const TAnalysisSettings& settings);

// The report's heading: its title and the selection list (the names of the charts that
// have points, numbered as --select takes them).
void WriteVariablesChartsHeading(const std::vector<std::string>& names);
// The report of one chart from its point table and limits (not from its drawing): the
// shared title and the chart's title, limit information, the point rows.
void WriteVariablesChartReport(const TVarChartModelInput& in, int decimals);

TAnalysis VariablesControlChartsAnalysis();

}  // namespace sorvel
