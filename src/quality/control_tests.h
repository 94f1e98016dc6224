// Run rules of control charts: nine tests that mark points with a one-character code
// (points outside the limits, runs, trends, too much or too little variation,
// alternation, two zone rules, excessive moving ranges), and their settings, kept in the
// program's settings store.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/analysis_settings.h"
#include "quality/chart_array.h"

namespace sorvel {

class SettingsStore;

inline constexpr int ControlTestCount = 9;

// TControlTestSettings and DefaultControlTestSettings() are in analysis/analysis_settings.h.
// The program's one set of settings: the windows' and the front ends' (a run reads the
// snapshot its context carries, TAnalysisSettings::ControlTests).
TControlTestSettings& ControlTestSettings();

// Ranges of the parameters: L of test t, and k, m of the zone rules.
int TestParamMin(int test);
inline constexpr int TestParamMax = 99;
inline constexpr int ZoneWindowMin = 2;

// Stored form: "StdControlTestCheck" and "MRControlTestCheck" nine "1"/"0" characters,
// "ControlTestValues" eighteen characters of value + 64 (TestParam then TestWindow).
inline constexpr const char* StdCheckKey = "StdControlTestCheck";
inline constexpr const char* MRCheckKey = "MRControlTestCheck";
inline constexpr const char* TestValuesKey = "ControlTestValues";
std::string EncodeChecks(const std::array<bool, 10>& checks);
std::string EncodeTestValues(const TControlTestSettings& s);
// The stored settings, or the defaults when none are stored. A damaged entry (a wrong
// length, a value out of its range) falls back to its default.
TControlTestSettings ReadControlTestSettings(const SettingsStore& store);
void WriteControlTestSettings(SettingsStore& store, const TControlTestSettings& s);

// Rule sets: a preset sets the selection and the lengths at once and names each rule by
// its number in the set ("Nelson 5"); Custom is the selection as the user made it.
enum TRuleSet : int {
  RuleSetCustom = 0,
  RuleSetWesternElectric,
  RuleSetNelson,
  RuleSetAutomotive,
  RuleSetLimitsOnly,
};
inline constexpr int RuleSetCount = 5;
// "custom", "western-electric", "nelson", "automotive", "limits-only"; -1 when unknown.
const char* RuleSetKey(int ruleSet);
int RuleSetFromKey(const std::string& key);
// "Custom", "Western Electric", "Nelson", "Automotive", "Limits Only".
const char* RuleSetName(int ruleSet);
// The selection of a preset (Custom: `s` unchanged but for its rule set). Dispersion and
// moving-range charts keep test 1 alone under every preset.
TControlTestSettings ApplyRuleSet(TControlTestSettings s, int ruleSet);
// The number of `test` in the preset of `s` (0 under Custom or when the set lacks it).
int RuleNumber(const TControlTestSettings& s, int test);
// "Nelson 5" for test 8 under Nelson; empty under Custom.
std::string RuleLabel(const TControlTestSettings& s, int test);

inline constexpr const char* SameSideKey = "ControlTestSameSide";
inline constexpr const char* RuleSetStoreKey = "ControlTestRuleSet";

// The code character of a test ('O', 'R', 'T', 'E', 'L', 'A', '1', '2', 'M').
char TestCode(int test);
// The report text of a test, with its parameters from `s`.
std::string TestDescription(int test, const TControlTestSettings& s);

// Where the tests read the point table.
struct TControlTestRows {
  int Set = RowSet, Stat = RowLocation, LCL = RowLocLCL, CL = RowLocCL, UCL = RowLocUCL,
      Break = RowBreak, Sigma = RowLocSigma;
};
inline constexpr TControlTestRows LocationTestRows{};
inline constexpr TControlTestRows DispersionTestRows{
    RowSet, RowDispersion, RowDispLCL, RowDispCL, RowDispUCL, RowBreak, RowDispSigma};

struct TTestFiring {
  int Point = 0;
  int Test = 0;
  bool operator==(const TTestFiring&) const = default;
};

// Computes the codes of points 1 .. count of chart index 0 (location or attribute chart)
// or 1 (dispersion chart) with the standard or, when useMR, the moving-range selection of
// `settings`, and returns where each test fired. Every window of a test is checked for a
// break, a set change and a missing statistic, the first one too.
std::vector<TTestFiring> RunControlTests(const ChartArrayType& table, int count,
                                         const TControlTestRows& rows, bool useMR, int chartIndex,
                                         const TControlTestSettings& settings);
// The codes of a point (empty when none or out of range), from the last RunControlTests of
// this thread.
const std::string& PointCodes(int chartIndex, int point);

}  // namespace sorvel
