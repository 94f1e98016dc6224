// The program's settings an analysis may read, as one record: the front end takes a
// snapshot when a run starts (the window from what the user set, the command line from
// the settings store) and the context carries it, as it carries the data rules. The core
// reads the snapshot, never the program's live settings, so a run does not change when
// a window changes them meanwhile and two runs on two threads may differ.
#pragma once

#include <array>
#include <string>

namespace sorvel {

// The run rules of control charts (quality/control_tests.h). Entries 1 .. 9 are used
// (index 0 is unused, as in the stored form).
struct TControlTestSettings {
  std::array<bool, 10> StdCheck{};
  std::array<bool, 10> MRCheck{};
  std::array<int, 10> TestParam{};   // L of tests 2 .. 6, k of tests 7 and 8
  std::array<int, 10> TestWindow{};  // m of tests 7 and 8
  // Tests 7 and 8 counting the k points on one side of the centre (the classic zone rules)
  // instead of on either side.
  std::array<bool, 10> SameSide{};
  // The rule set the selection came from (quality/control_tests.h, TRuleSet); a preset
  // also names the rules in the report and keeps dispersion charts to test 1.
  int RuleSet = 0;
  bool operator==(const TControlTestSettings&) const = default;
};

// The built-in defaults: tests 1 .. 6 on for standard charts, test 1 alone for moving-range
// charts, L 8, 6, 8, 15, 14, zone rules 4 of 5 and 2 of 3.
TControlTestSettings DefaultControlTestSettings();

struct TAnalysisSettings {
  // Explore's confidence level (a fraction), which the windows that show intervals offer.
  double Confidence = 0.95;
  // Charts drawn in black and white.
  bool BlackWhite = false;
  // Explore's report title (empty: none given).
  std::string ReportTitle;
  // The run rules as the program stands (the stored defaults or the Control Tests
  // dialog's); a chart command applies its own options to a copy.
  TControlTestSettings ControlTests = DefaultControlTestSettings();
  bool operator==(const TAnalysisSettings&) const = default;
};

}  // namespace sorvel
