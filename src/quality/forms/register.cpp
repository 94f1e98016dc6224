/*
 * Maps each quality command name to a factory that builds its form with the given owner, through
 * RegisterForm. Most commands get a dedicated form class. Six commands share TStudyForm, which is
 * given the command, a window title and a help topic, so one class serves each of those studies.
 */
#include "quality/forms/register.h"

#include "quality/attributes_chart.h"
#include "quality/autocorrelation.h"
#include "quality/capability_analysis.h"
#include "quality/capability_calculator.h"
#include "quality/control_limit_calculations.h"
#include "quality/control_test_selection.h"
#include "quality/distribution_calculations.h"
#include "quality/forms/attr_setup_form.h"
#include "quality/forms/autocorrelation_form.h"
#include "quality/forms/capability_form.h"
#include "quality/forms/capability_setup_form.h"
#include "quality/forms/chart_info_form.h"
#include "quality/forms/control_limit_form.h"
#include "quality/forms/control_tests_dialog.h"
#include "quality/forms/dist_calc_form.h"
#include "quality/forms/ewma_cusum_form.h"
#include "quality/forms/msa_form.h"
#include "quality/forms/study_form.h"
#include "quality/forms/var_setup_form.h"
#include "quality/gauge_linearity.h"
#include "quality/hotelling_t2.h"
#include "quality/msa.h"
#include "quality/pareto.h"
#include "quality/rare_event_charts.h"
#include "quality/run_chart.h"
#include "quality/type1_gauge.h"
#include "quality/variables_control_charts.h"
#include "ui/window_registry.h"

namespace sorvel {

// Each lambda returns a new form each time it is called; when the registry calls it is up to
// RegisterForm.
void RegisterQualityForms() {
  RegisterForm(AttributesControlChartsCommand,
               [](QWidget* owner) { return new TForm_AttrSetup(owner); });
  RegisterForm(AutocorrelationCommand,
               [](QWidget* owner) { return new TForm_AutoCorrelation(owner); });
  // The capability analysis command opens the setup form, while CapabilityCommand below opens
  // TCapabilityForm.
  RegisterForm(CapabilityAnalysisCommand,
               [](QWidget* owner) { return new TForm_CapabilitySetup(owner); });
  RegisterForm(CapabilityCommand, [](QWidget* owner) { return new TCapabilityForm(owner); });
  RegisterForm(ControlLimitCalculationsCommand,
               [](QWidget* owner) { return new TControl_Limit_Form(owner); });
  RegisterForm(ControlTestSelectionCommand,
               [](QWidget* owner) { return new TForm_ControlTests(owner); });
  RegisterForm(DistributionCalculationsCommand,
               [](QWidget* owner) { return new TForm_DistCalc(owner); });
  // The variables charts command opens the setup form, and the chart analysis command opens
  // TForm_CChart_Info.
  RegisterForm(VariablesControlChartsCommand,
               [](QWidget* owner) { return new TForm_VARsetup(owner); });
  RegisterForm(VariablesChartAnalysisCommand,
               [](QWidget* owner) { return new TForm_CChart_Info(owner); });
  RegisterForm(EwmaCusumChartsCommand,
               [](QWidget* owner) { return new TForm_EwmaCusumSetup(owner); });
  RegisterForm(MeasurementSystemsAnalysisCommand,
               [](QWidget* owner) { return new TForm_MSA(owner); });
  // From here on, the registrations differ only in command, title and help topic.
  RegisterForm(Type1GaugeStudyCommand, [](QWidget* owner) {
    return new TStudyForm(owner, Type1GaugeStudyCommand, QStringLiteral("Type-1 Gauge Study"),
                          Type1GaugeHelpTopic);
  });
  RegisterForm(GaugeLinearityBiasCommand, [](QWidget* owner) {
    return new TStudyForm(owner, GaugeLinearityBiasCommand,
                          QStringLiteral("Gauge Linearity and Bias Study"),
                          GaugeLinearityHelpTopic);
  });
  RegisterForm(RunChartCommand, [](QWidget* owner) {
    return new TStudyForm(owner, RunChartCommand, QStringLiteral("Run Chart"), RunChartHelpTopic);
  });
  RegisterForm(ParetoChartCommand, [](QWidget* owner) {
    return new TStudyForm(owner, ParetoChartCommand, QStringLiteral("Pareto Chart"),
                          ParetoChartHelpTopic);
  });
  RegisterForm(RareEventChartsCommand, [](QWidget* owner) {
    return new TStudyForm(owner, RareEventChartsCommand, QStringLiteral("Rare Event Charts"),
                          RareEventHelpTopic);
  });
  RegisterForm(HotellingT2Command, [](QWidget* owner) {
    return new TStudyForm(owner, HotellingT2Command, QStringLiteral("Hotelling T-Squared Chart"),
                          HotellingT2HelpTopic);
  });
}

}  // namespace sorvel
