/*
 * Registers the explore analyses with the registry, each built by its own factory function and
 * added in the order listed below.
 */
#include "explore/register.h"

#include "explore/descriptive_statistics.h"
#include "explore/explore_tables.h"
#include "explore/frequency_plot.h"
#include "explore/histogram.h"
#include "explore/plots.h"
#include "explore/scatter_plot.h"

namespace sorvel {

void RegisterExploreAnalyses(TAnalysisRegistry& registry) {
  registry.Add(DescriptiveStatisticsAnalysis());
  registry.Add(ExploreAnalysis());
  registry.Add(HistogramAnalysis());
  registry.Add(PlotsAnalysis());
  registry.Add(FrequencyPlotsAnalysis());
  registry.Add(ScatterPlotAnalysis());
}

}  // namespace sorvel
