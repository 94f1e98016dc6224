/*
 * Tests the control test selection analysis run through RunValidated. Options change only the
 * current run unless save-as-default writes them to the settings store, and restore-default reads
 * the stored form back. Malformed options are refused with exact messages. Rule-set presets set
 * fixed check patterns and turn Custom once another option changes them. The fixture points the
 * settings at an in-memory store and reloads the global control test settings on set-up and
 * tear-down, so no test's stored values reach another test.
 */
#include "quality/control_test_selection.h"

#include <gtest/gtest.h>

#include "numerics/settings_store.h"
#include "output/report_text.h"

using namespace sorvel;

namespace {

class ControlTestSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store has to be set before the reload, so the settings come from this empty store.
    SetSettingsStore(&store);
    LoadControlTestSettings();
  }
  void TearDown() override {
    // Detaching the store and reloading keeps this fixture's values out of the global settings
    // used after it.
    SetSettingsStore(nullptr);
    LoadControlTestSettings();
  }
  TOutcome Run(const TOptions& given) {
    // Built once, and shared by every Run call in every test.
    static const TAnalysis a = ControlTestSelectionAnalysis();
    return RunValidated(a, given, nullptr, {}, {});
  }
  MemorySettingsStore store;
};

TEST_F(ControlTestSelectionTest, OptionsChangeTheRunOnly) {
  const TOutcome out = Run({{"standard", "1,7"}, {"run", "9"}, {"zone-rule-1", "3/4"}});
  ASSERT_EQ(out.Status, TOutcome::TStatus::Ok) << out.Error;
  const std::string text = ReportPlainText(out.Report);
  // The Run row: its length, off in both columns; Zone Rule 1 on for standard charts.
  auto row = [&](const std::string& start) {
    // Returns the report line that starts with the given text, up to its newline, or an empty
    // string if there is none.
    const auto at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  const std::string run = row("R  Run: 9 Consecutive Points All Above or All Below the Centerline");
  ASSERT_FALSE(run.empty()) << text;
  // The last 13 characters hold the standard and moving range columns. Run is not in the list
  // "1,7", so both read off.
  EXPECT_EQ(run.substr(run.size() - 13), "off       off") << run;
  const std::string zone = row("1  Zone Rule 1: 3 of 4 Consectutive");
  ASSERT_FALSE(zone.empty()) << text;
  EXPECT_EQ(zone.substr(zone.size() - 13), "on        off") << zone;
  // The global settings still equal the defaults and nothing was stored, so the options changed
  // this run only.
  EXPECT_EQ(ControlTestSettings(), DefaultControlTestSettings());
  EXPECT_TRUE(store.Values.empty());
}

TEST_F(ControlTestSelectionTest, SaveAndRestoreAsTheButtons) {
  ASSERT_EQ(Run({{"moving-range", "1,2"}, {"trend", "7"}, {"save-as-default", "1"}}).Status,
            TOutcome::TStatus::Ok);
  // Checks are stored as nine digits, one per test; the list "1,2" sets the first two.
  EXPECT_EQ(store.Values["Settings\\MRControlTestCheck"], "110000000");
  // Only the exact stored string is compared, not its parts.
  EXPECT_EQ(store.Values["Settings\\ControlTestValues"], "@HGHONDB@@@@@@@EC@");
  // The trend length of 7 lands in TestParam[3].
  EXPECT_EQ(ControlTestSettings().TestParam[3], 7);
  // The stored form reads back unchanged.
  EXPECT_EQ(ReadControlTestSettings(store), ControlTestSettings());
  // A change for one run, then the stored default again.
  ControlTestSettings().TestParam[3] = 12;
  // The in-memory change to 12 is replaced by the stored 7, which the report then shows.
  const std::string text = ReportPlainText(Run({{"restore-default", "1"}}).Report);
  EXPECT_NE(text.find("Trend: 7 Consectutive"), std::string::npos) << text;
}

TEST_F(ControlTestSelectionTest, Refusals) {
  const struct {
    TOptions given;
    const char* message;
  } cases[] = {
      {{{"standard", "1,10"}}, "'1,10' is not a list of tests 1 to 9!"},
      {{{"moving-range", "9"}}, "'9' is not a list of tests 1 to 8!"},
      {{{"excess-variability", "2"}}, "Excess Variablity must be a whole number from 3 to 99!"},
      {{{"run", "100"}}, "Run must be a whole number from 2 to 99!"},
      {{{"zone-rule-2", "3/3"}}, "Zone Rule 2 must be k/m with 1 <= k < m <= 99!"},
      {{{"zone-rule-1", "4"}}, "Zone Rule 1 must be k/m with 1 <= k < m <= 99!"},
      {{{"rule-set", "nelsen"}},
       "'nelsen' is not a rule set (western-electric, nelson, automotive, limits-only, custom)!"},
      {{{"one-sided", "6,7"}}, "'6,7' is not a list of the zone rules 7 and 8!"},
  };
  for (const auto& c : cases) {
    const TOutcome out = Run(c.given);
    EXPECT_EQ(out.Status, TOutcome::TStatus::Refused);
    EXPECT_EQ(out.Error, c.message);
  }
  // "none" switches a column off.
  TControlTestSettings s = DefaultControlTestSettings();
  const TAnalysis a = ControlTestSelectionAnalysis();
  // "none" clears every check in the standard column.
  TValidation v = ValidateOptions(a, {{"standard", "none"}}, nullptr);
  std::string error;
  ASSERT_TRUE(ApplyControlTestOptions(v.Values, s, error));
  EXPECT_EQ(EncodeChecks(s.StdCheck), "000000000");
}

TEST_F(ControlTestSelectionTest, RuleSets) {
  const TAnalysis a = ControlTestSelectionAnalysis();
  // Each call starts from the defaults, so the result reflects only the given options.
  auto apply = [&](const TOptions& given) {
    TControlTestSettings s = DefaultControlTestSettings();
    std::string error;
    EXPECT_TRUE(ApplyControlTestOptions(ValidateOptions(a, given, nullptr).Values, s, error))
        << error;
    return s;
  };
  const TControlTestSettings we = apply({{"rule-set", "western-electric"}});
  EXPECT_EQ(we.RuleSet, RuleSetWesternElectric);
  EXPECT_EQ(EncodeChecks(we.StdCheck), "110000110");
  EXPECT_EQ(EncodeChecks(we.MRCheck), "100000000");
  // The options that spell a preset out give it back, its name too.
  TOptions spelled = ControlTestSettingsToOptions(we);
  // The spelled options carry the preset's name and its one-sided zone rules, and applying them
  // gives back equal settings.
  EXPECT_EQ(spelled["rule-set"], "western-electric");
  EXPECT_EQ(spelled["one-sided"], "7,8");
  EXPECT_EQ(apply(spelled), we);
  // A preset changed by another option is Custom: its rule names no longer hold.
  const TControlTestSettings changed = apply({{"rule-set", "nelson"}, {"run", "8"}});
  // Setting run to 8 after the nelson preset makes the set Custom. The new length and the preset's
  // one-sided flag on test 8 are both kept.
  EXPECT_EQ(changed.RuleSet, RuleSetCustom);
  EXPECT_EQ(changed.TestParam[2], 8);
  EXPECT_TRUE(changed.SameSide[8]);
  // Clearing the one-sided rules alone gives settings equal to the defaults.
  EXPECT_EQ(apply({{"one-sided", "none"}}), DefaultControlTestSettings());
  // The report names the set and each test's rule.
  const TOutcome out = Run({{"rule-set", "nelson"}});
  ASSERT_EQ(out.Status, TOutcome::TStatus::Ok) << out.Error;
  const std::string text = ReportPlainText(out.Report);
  EXPECT_NE(text.find("Rule Set: Nelson"), std::string::npos) << text;
  EXPECT_NE(text.find("Outside Two Standard Errors on One Side"), std::string::npos) << text;
  EXPECT_NE(text.find("Nelson 5"), std::string::npos) << text;
}

}  // namespace
