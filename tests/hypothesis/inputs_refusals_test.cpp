// The hypothesis tests' refusals come from their InputsFrom, before any report: the window
// and the command line run the same function, so these texts are what both show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/data_rules.h"
#include "hypothesis/correlation_tests.h"
#include "hypothesis/mcnemars_test.h"
#include "hypothesis/mean_dispersion_tests.h"
#include "hypothesis/nonparametric_tests.h"
#include "hypothesis/oneway_anova.h"
#include "hypothesis/poisson_rate_tests.h"
#include "hypothesis/proportion_tests.h"
#include "support/load_text.h"

namespace sorvel {
namespace {

// What an InputsFrom decided: its refusal (empty: the run goes on) and whether the command
// line was misused.
struct TDecision {
  std::string Refusal;
  bool UsageFault = false;
};

// Refusal is copied from any inputs type. UsageFault is copied only where the type has that
// member, a compile-time check; otherwise it stays false.
template <class TInputs>
TDecision DecisionOf(const TInputs& in) {
  TDecision d{in.Refusal};
  if constexpr (requires { in.UsageFault; }) d.UsageFault = in.UsageFault;
  return d;
}

// WithData false passes a null data list, for the commands here that take no columns.
struct TCase {
  std::string Command;
  TOptions Given;
  bool WithData = true;
  std::string Refusal;
  bool UsageFault = false;
};

using TDecide = std::function<TDecision(const TOptionValues&, TDataList*)>;

TDecide DecideFor(const std::string& command) {
  // Default data rules, captured by copy into the lambdas whose InputsFrom takes them.
  const TDataRules rules{};
  if (command == OnewayAnovaCommand)
    return [=](const TOptionValues& o, TDataList* d) {
      return DecisionOf(OnewayInputsFrom(o, d, rules));
    };
  if (command == MeanDispersionTestsCommand)
    return [](const TOptionValues& o, TDataList* d) {
      return DecisionOf(MeanDispersionInputsFrom(o, d));
    };
  if (command == CorrelationTestsCommand)
    return [=](const TOptionValues& o, TDataList* d) {
      return DecisionOf(CorrelationInputsFrom(o, d, rules));
    };
  if (command == McNemarCommand)
    return [](const TOptionValues& o, TDataList*) { return DecisionOf(McNemarInputsFrom(o)); };
  if (command == PoissonRateCommand)
    return [](const TOptionValues& o, TDataList*) { return DecisionOf(PoissonInputsFrom(o)); };
  if (command == ProportionCommand)
    return [](const TOptionValues& o, TDataList*) { return DecisionOf(ProportionInputsFrom(o)); };
  // Any command not matched above falls through to the nonparametric inputs; in these cases that
  // is only NonparametricTestsCommand.
  return
      [=](const TOptionValues& o, TDataList* d) { return DecisionOf(NPInputsFrom(o, d, rules)); };
}

TEST(InputsRefusals, DecidedBeforeAnyReport) {
  // Holds the seven analyses so each case can find its command's definition by name.
  TAnalysisRegistry registry;
  for (TAnalysis a : {OnewayAnovaAnalysis(), MeanDispersionTestsAnalysis(),
                      CorrelationTestsAnalysis(), McNemarAnalysis(), PoissonRateAnalysis(),
                      ProportionAnalysis(), NonparametricTestsAnalysis()})
    registry.Add(std::move(a));
  const std::string conf = "Conf must be greater than 0 and less than 100!";
  // An empty refusal means the inputs are accepted and the run would go on.
  const std::vector<TCase> cases = {
      {OnewayAnovaCommand, {{"measure", "Y"}, {"groups", "G"}}, true, ""},
      {OnewayAnovaCommand, {{"groups", "G"}}, true, "Choose the measure column!"},
      {OnewayAnovaCommand, {{"measure", "Y"}}, true, "Choose the groups column!"},
      {OnewayAnovaCommand, {{"measure", "Y"}, {"groups", "Y"}}, true, OnewaySameColumnMessage},
      // The group codes are checked first, as the window checks its boxes.
      {OnewayAnovaCommand, {{"low-group", "1.5"}}, true, "'1.5' is not a valid group code!"},
      {OnewayAnovaCommand,
       {{"measure", "Y"}, {"groups", "G"}, {"high-group", "3e9"}},
       true,
       "'3e9' is not a valid group code!"},
      {MeanDispersionTestsCommand, {}, false, ""},
      {MeanDispersionTestsCommand, {{"x2", "1,5"}}, false, "'1,5' is not a valid number!"},
      {MeanDispersionTestsCommand, {{"conf", "100"}}, false, conf},
      {CorrelationTestsCommand, {}, false, ""},
      {CorrelationTestsCommand, {{"conf", "100"}}, false, conf},
      {CorrelationTestsCommand,
       {{"variable1", "Y"}},
       true,
       "--variable1 and --variable2 name the columns of a correlation",
       true},
      {CorrelationTestsCommand,
       {{"variable1", "Y"}, {"variable2", "G"}, {"variable3", "G"}},
       true,
       "--variable3 is for the dependent test",
       true},
      {CorrelationTestsCommand, {{"variable1", "Y"}, {"variable2", "G"}}, true, ""},
      {McNemarCommand, {}, false, ""},
      {McNemarCommand, {{"conf", "100"}}, false, conf},
      {PoissonRateCommand, {{"c2", "-1"}}, false, "c2 must not be negative!"},
      {PoissonRateCommand, {{"c2", "-1"}, {"conf", "100"}}, false, conf},
      {ProportionCommand, {{"p1", "-0.5"}}, false, "p1 and p2 must not be negative!"},
      {NonparametricTestsCommand, {}, true, NPNoGroupsMessage},
      {NonparametricTestsCommand, {{"group1", "Y"}, {"group2", "G"}}, true, ""},
      {NonparametricTestsCommand, {{"group1", "Y"}, {"group2", "Y"}}, true, NPSameColumnsMessage},
      {NonparametricTestsCommand,
       {{"reference", "G"}, {"data", "G"}, {"level1", "1"}, {"level2", "2"}},
       true,
       NPSameReferenceMessage},
  };
  for (const TCase& c : cases) {
    // Fresh data for each case: columns Y and G over five rows, with G holding the codes 1, 2 and
    // 3.
    TDataList& data = test::LoadText("Y\tG\n3\t1\n5\t1\n6\t2\n8\t2\n7\t3\n");
    TDataList* given = c.WithData ? &data : nullptr;
    const TAnalysis* a = registry.Find(c.Command);
    ASSERT_NE(a, nullptr) << c.Command;
    // Option validation must accept every case, so each expected refusal can only come from the
    // command's InputsFrom.
    const TValidation v = ValidateOptions(*a, c.Given, given);
    ASSERT_TRUE(v.Ok) << c.Command << ": " << v.Message;
    // The validated values and the same data list (or null) go to the command's own InputsFrom, as
    // the window and command line both do.
    const TDecision d = DecideFor(c.Command)(v.Values, given);
    EXPECT_EQ(d.Refusal, c.Refusal) << c.Command;
    EXPECT_EQ(d.UsageFault, c.UsageFault) << c.Command << ": " << c.Refusal;
  }
}

}  // namespace
}  // namespace sorvel
