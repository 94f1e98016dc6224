/*
 * Reads and checks command options that change the run tests of control charts. They set which
 * tests are on for standard and moving-range charts, the run lengths, the zone rules' k of m and
 * whether those rules count on one side. ApplyControlTestOptions edits a copy and commits it only
 * when every option is valid. ControlTestSettingsToOptions writes settings back as option text in
 * the same forms. A command run starts from the current or the stored settings, applies the
 * options, saves the result as the default when asked, and reports the tests as a table.
 */
#include "quality/control_test_selection.h"

#include <sstream>

#include "analysis/road.h"
#include "numerics/settings_store.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// Binds a length option to the test whose TestParam entry it sets; Label also names it in the
// error message.
struct TLengthOption {
  const char* Name;
  const char* Label;  // the dialog's row caption without its accelerator
  int Test;
};
const TLengthOption LengthOptions[] = {
    {"run", "Run", 2},
    {"trend", "Trend", 3},
    {"excess-variability", "Excess Variablity", 4},
    {"lack-of-variability", "Lack of Variablity", 5},
    {"alternating-values", "Alternating Values", 6},
};

std::string Num(int v) { return std::to_string(v); }

// Accepts one to three decimal digits with no sign or spaces, so values run from 0 to 999.
// Example: "07" reads as 7, while "", "-1" and "1000" fail.
bool ReadWhole(const std::string& text, int& value) {
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// "1,2,3" (or "none") -> the checks of tests 1 .. last.
bool ReadTestList(const std::string& text, int last, std::array<bool, 10>& checks) {
  // Works on a copy, so a bad item leaves checks untouched; entries 0 and those above last keep
  // their values.
  std::array<bool, 10> out = checks;
  for (int t = 1; t <= last; ++t) out[static_cast<std::size_t>(t)] = false;
  // "none" leaves tests 1 to last off. Repeated items are harmless: "2,2" sets test 2 once. An
  // empty item, as in "1,,2", fails ReadWhole.
  if (text != "none") {
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
      int t = 0;
      if (!ReadWhole(item, t) || t < 1 || t > last) return false;
      out[static_cast<std::size_t>(t)] = true;
    }
  }
  checks = out;
  return true;
}

}  // namespace

std::string ControlTestRowText(int test, const TControlTestSettings& s) {
  // p reads a test's length or count and w a zone rule's window, both from the settings passed in.
  const auto p = [&](int t) { return Num(s.TestParam[static_cast<std::size_t>(t)]); };
  const auto w = [&](int t) { return Num(s.TestWindow[static_cast<std::size_t>(t)]); };
  switch (test) {
    case 1: return "Points Outside Control Limits";
    case 2: return "Run: " + p(2) + " Consecutive Points All Above or All Below the Centerline";
    case 3: return "Trend: " + p(3) + " Consectutive Points All Increasing or All Decreasing";
    case 4: return "Excess Variablity: " + p(4) + " Consectutive Points Outside One Standard Error";
    case 5: return "Lack of Variablity: " + p(5) + " Consectutive Points Within One Standard Error";
    case 6: return "Alternating Values: " + p(6) + " Consectutive Points Alternating directiion";
    // Example: TestParam[7] = 2 and TestWindow[7] = 3 with SameSide[7] set give "Zone Rule 1: 2 of
    // 3 ... on One Side".
    case 7:
      return "Zone Rule 1: " + p(7) + " of " + w(7) +
             " Consectutive Points Outside One Standard Error" +
             (s.SameSide[7] ? " on One Side" : "");
    case 8:
      return "Zone Rule 2: " + p(8) + " of " + w(8) +
             " Consectutive Points Outside Two Standard Errors" +
             (s.SameSide[8] ? " on One Side" : "");
    case 9: return "Excessive Moving Range between Two Points (3.6864 Standard Errors)";
    // Any test number outside 1 to 9 yields an empty text.
    default: return "";
  }
}

std::vector<TOptionSpec> ControlTestOptions() {
  // Every option is text, so an empty value can mean "keep the setting as it is" rather than some
  // default number.
  std::vector<TOptionSpec> specs = {
      TextOption("rule-set", "Rule Set", "",
                 "western-electric, nelson, automotive, limits-only or custom: a preset sets "
                 "the tests and lengths, the other options change them (empty: as stored)"),
      TextOption(
          "standard", "Standard", "",
          "run tests of standard charts, e.g. 1,2,3,4,5,6 (none: all off; empty: as stored)"),
      TextOption(
          "moving-range", "Moving Range", "",
          "run tests of moving-range charts, tests 1 to 8 (none: all off; empty: as stored)"),
  };
  // The help text shows each test's own lower bound from TestParamMin.
  for (const TLengthOption& l : LengthOptions)
    specs.push_back(TextOption(l.Name, l.Label, "",
                               "length L of test " + Num(l.Test) + " (" +
                                   Num(TestParamMin(l.Test)) + " to 99; empty: as stored)"));
  specs.push_back(
      TextOption("zone-rule-1", "Zone Rule 1", "", "k/m of test 7, k < m (empty: as stored)"));
  specs.push_back(
      TextOption("zone-rule-2", "Zone Rule 2", "", "k/m of test 8, k < m (empty: as stored)"));
  specs.push_back(
      TextOption("one-sided", "One Side", "",
                 "zone rules (7, 8) counting their k points on one side of the centre, e.g. 7,8 "
                 "(none: on either side; empty: as stored)"));
  return specs;
}

bool ApplyControlTestOptions(const TOptionValues& o, TControlTestSettings& s, std::string& error) {
  // All edits go to out. On failure only error is set and s keeps its old value.
  TControlTestSettings out = s;
  const std::string& ruleSet = o.Text("rule-set");
  // The preset is applied first, so the options read after it override its tests and lengths.
  if (!ruleSet.empty()) {
    const int r = RuleSetFromKey(ruleSet);
    if (r < 0) {
      error = "'" + ruleSet +
              "' is not a rule set (western-electric, nelson, automotive, limits-only, custom)!";
      return false;
    }
    out = ApplyRuleSet(out, r);
  }
  const std::string& standard = o.Text("standard");
  // The standard list covers tests 1 to 9 and the moving-range list tests 1 to 8.
  if (!standard.empty() && !ReadTestList(standard, 9, out.StdCheck)) {
    error = "'" + standard + "' is not a list of tests 1 to 9!";
    return false;
  }
  const std::string& mr = o.Text("moving-range");
  if (!mr.empty() && !ReadTestList(mr, 8, out.MRCheck)) {
    error = "'" + mr + "' is not a list of tests 1 to 8!";
    return false;
  }
  for (const TLengthOption& l : LengthOptions) {
    const std::string& text = o.Text(l.Name);
    if (text.empty()) continue;
    int v = 0;
    // A length must lie from TestParamMin of its test up to TestParamMax.
    if (!ReadWhole(text, v) || v < TestParamMin(l.Test) || v > TestParamMax) {
      error = std::string(l.Label) + " must be a whole number from " + Num(TestParamMin(l.Test)) +
              " to 99!";
      return false;
    }
    out.TestParam[static_cast<std::size_t>(l.Test)] = v;
  }
  for (int t = 7; t <= 8; ++t) {
    const std::string& text = o.Text(t == 7 ? "zone-rule-1" : "zone-rule-2");
    if (text.empty()) continue;
    const auto slash = text.find('/');
    int k = 0, m = 0;
    // Example: "2/3" sets k = 2 and m = 3, while "3/3", "0/3" and "2/" fail. m must also reach
    // ZoneWindowMin.
    if (slash == std::string::npos || !ReadWhole(text.substr(0, slash), k) ||
        !ReadWhole(text.substr(slash + 1), m) || k < 1 || m < ZoneWindowMin || m > TestParamMax ||
        k >= m) {
      error =
          std::string("Zone Rule ") + (t == 7 ? "1" : "2") + " must be k/m with 1 <= k < m <= 99!";
      return false;
    }
    out.TestParam[static_cast<std::size_t>(t)] = k;
    out.TestWindow[static_cast<std::size_t>(t)] = m;
  }
  const std::string& oneSided = o.Text("one-sided");
  if (!oneSided.empty()) {
    // Parsing into an all-off array that covers tests up to 9 lets a listed test other than 7 or 8
    // be caught and refused. "none" returns both zone rules to either side.
    std::array<bool, 10> sides{};
    bool zonesOnly = ReadTestList(oneSided, 9, sides);
    // zonesOnly stays true only when parsing succeeded and no test besides 7 and 8 is set.
    for (std::size_t t = 1; t <= 9; ++t) zonesOnly = zonesOnly && (t == 7 || t == 8 || !sides[t]);
    if (!zonesOnly) {
      error = "'" + oneSided + "' is not a list of the zone rules 7 and 8!";
      return false;
    }
    out.SameSide[7] = sides[7];
    out.SameSide[8] = sides[8];
  }
  // A preset changed by the other options is no longer the preset: its rule names would
  // not hold.
  if (out.RuleSet != RuleSetCustom && !(ApplyRuleSet(out, out.RuleSet) == out))
    out.RuleSet = RuleSetCustom;
  // This is reached only when every option passed, so the settings change all together or not at
  // all.
  s = out;
  return true;
}

// Writes each setting in the form ApplyControlTestOptions reads: lists as "1,2" or "none", zone
// rules as "k/m".
TOptions ControlTestSettingsToOptions(const TControlTestSettings& s) {
  TOptions o;
  o["rule-set"] = RuleSetKey(s.RuleSet);
  auto list = [&](const auto& checks, int last) {
    std::string tests;
    for (int t = 1; t <= last; ++t)
      if (checks[static_cast<std::size_t>(t)]) tests += (tests.empty() ? "" : ",") + Num(t);
    return tests.empty() ? std::string("none") : tests;
  };
  o["standard"] = list(s.StdCheck, 9);
  o["moving-range"] = list(s.MRCheck, 8);
  for (const TLengthOption& l : LengthOptions)
    o[l.Name] = Num(s.TestParam[static_cast<std::size_t>(l.Test)]);
  o["zone-rule-1"] = Num(s.TestParam[7]) + "/" + Num(s.TestWindow[7]);
  o["zone-rule-2"] = Num(s.TestParam[8]) + "/" + Num(s.TestWindow[8]);
  // Taking 7 before 8 gives "7", "8" or "7,8".
  std::string sides = s.SameSide[7] ? "7" : "";
  if (s.SameSide[8]) sides += sides.empty() ? "8" : ",8";
  o["one-sided"] = sides.empty() ? "none" : sides;
  return o;
}

// Replaces the shared settings behind ControlTestSettings() with those read from the settings
// store.
void LoadControlTestSettings() { ControlTestSettings() = ReadControlTestSettings(Settings()); }

void WriteControlTestReport(const TControlTestSettings& s) {
  TitleStyle(10);
  WriteLine("Tests for Statistical Control");
  WriteBlankLine();
  BodyStyle(8);
  // A preset adds a header line and a Rule column; custom sets show only on and off.
  const bool preset = s.RuleSet != RuleSetCustom;
  if (preset) {
    WriteLine(std::string("Rule Set: ") + RuleSetName(s.RuleSet) +
              " (dispersion and moving-range charts: test 1 only)");
    WriteBlankLine();
  }
  TReportTable table;
  table.AddColumn("Statistical Tests", TReportTable::TAlign::Left);
  table.AddColumn("Standard", TReportTable::TAlign::Left);
  table.AddColumn("Moving Range", TReportTable::TAlign::Left);
  if (preset) table.AddColumn("Rule", TReportTable::TAlign::Left);
  for (int t = 1; t <= ControlTestCount; ++t) {
    const auto i = static_cast<std::size_t>(t);
    std::vector<std::string> row = {std::string(1, TestCode(t)) + "  " + ControlTestRowText(t, s),
                                    s.StdCheck[i] ? "on" : "off",
                                    t == 9 ? "" : (s.MRCheck[i] ? "on" : "off")};
    if (preset) row.push_back(RuleLabel(s, t));
    table.AddRow(row);
  }
  table.Write();
}

namespace {

// A run of the command: the tests as they stand, with the options applied.
struct TControlTestRun {
  TControlTestSettings Tests;
  bool Save = false;  // --save-as-default
  std::string Refusal;
};

struct TControlTestSaved {
  bool Saved = false;
};

TControlTestRun ControlTestRunFrom(const TOptionValues& o, const TAnalysisSettings& settings) {
  TControlTestRun run;
  // --restore-default starts from the stored settings instead of those the analysis holds; the
  // options apply on top in either case.
  run.Tests =
      o.Flag("restore-default") ? ReadControlTestSettings(Settings()) : settings.ControlTests;
  // The result is not checked here. A refusal shows only as a non-empty Refusal, and Tests then
  // stay at the starting settings.
  ApplyControlTestOptions(o, run.Tests, run.Refusal);
  run.Save = o.Flag("save-as-default");
  return run;
}

// The command's work: the tests become the program's defaults when asked.
TControlTestSaved SaveControlTestRun(const TControlTestRun& run) {
  // A save writes to the store and also replaces the shared settings, so later reads of
  // ControlTestSettings() see the new tests without reloading.
  if (run.Save) {
    WriteControlTestSettings(Settings(), run.Tests);
    ControlTestSettings() = run.Tests;
  }
  return {run.Save};
}

void WriteControlTestRun(const TControlTestRun& run, const TControlTestSaved& saved) {
  WriteControlTestReport(run.Tests);
  // The saved message follows the table only when a save took place.
  if (saved.Saved) {
    WriteBlankLine();
    WriteLine(SettingsSavedMessage);
  }
}

}  // namespace

TAnalysis ControlTestSelectionAnalysis() {
  TAnalysis a;
  a.Name = ControlTestSelectionCommand;
  a.Summary =
      "The run tests that control charts apply and their lengths; the options change them "
      "for the run, --save-as-default keeps them.";
  // The two flags are appended after the test options, so they come last in the option list.
  a.Options = ControlTestOptions();
  const TOptionSpec save = FlagOption("save-as-default", "Save as Default",
                                      "stores the selection as the default of every chart");
  const TOptionSpec restore =
      FlagOption("restore-default", "Restore Default",
                 "starts from the stored default (the built-in one when none is stored)");
  a.Options.push_back(save);
  a.Options.push_back(restore);
  a.Run = Road(ControlTestRunFrom, SaveControlTestRun, WriteControlTestRun);
  return a;
}

}  // namespace sorvel
