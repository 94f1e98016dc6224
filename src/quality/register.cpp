/*
 * Adds each quality analysis to the registry given, by calling the factory function of each one
 * once in a fixed order.
 */
#include "quality/register.h"

#include "quality/attributes_chart.h"
#include "quality/autocorrelation.h"
#include "quality/capability_analysis.h"
#include "quality/capability_calculator.h"
#include "quality/chart_analysis.h"
#include "quality/control_limit_calculations.h"
#include "quality/control_test_selection.h"
#include "quality/distribution_calculations.h"
#include "quality/ewma_cusum_charts.h"
#include "quality/gauge_linearity.h"
#include "quality/hotelling_t2.h"
#include "quality/msa.h"
#include "quality/pareto.h"
#include "quality/rare_event_charts.h"
#include "quality/run_chart.h"
#include "quality/type1_gauge.h"
#include "quality/variables_control_charts.h"

namespace sorvel {

// The registry receives the analyses in the order of these calls; a new analysis needs its header
// included above and a call here.
void RegisterQualityAnalyses(TAnalysisRegistry& registry) {
  registry.Add(ControlLimitCalculationsAnalysis());
  registry.Add(ControlTestSelectionAnalysis());
  registry.Add(VariablesControlChartsAnalysis());
  registry.Add(AttributesControlChartsAnalysis());
  registry.Add(VariablesChartAnalysisAnalysis());
  registry.Add(CapabilityAnalysis());
  registry.Add(MeasurementSystemsAnalysis());
  registry.Add(CapabilityCalculatorAnalysis());
  registry.Add(DistributionCalculationsAnalysis());
  registry.Add(AutocorrelationAnalysis());
  registry.Add(EwmaCusumChartsAnalysis());
  registry.Add(Type1GaugeStudyAnalysis());
  registry.Add(GaugeLinearityBiasAnalysis());
  registry.Add(RunChartAnalysis());
  registry.Add(ParetoChartAnalysis());
  registry.Add(RareEventChartsAnalysis());
  registry.Add(HotellingT2Analysis());
}

}  // namespace sorvel
