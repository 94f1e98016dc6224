// The validation suite: the bundled reference cases (NIST StRD certified values, R's
// distribution values, the control-chart constants) run through the program's own computing
// core, written as a report a user can file. `sorvelstats-cli validate` and Help >
// Validation Report run it alike.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvel {

// Log relative error: -log10(|computed - certified| / |certified|), the number of
// significant digits that agree, between 0 and 15 (15 where they agree exactly); for a
// certified 0 the log absolute error. A computed value that is not finite scores 0.
double LogRelativeError(double computed, double certified);

// One checked quantity of a case.
struct TValidationRow {
  std::string Case, Source, Quantity;
  double Reference = 0, Computed = 0, Lre = 0, Required = 0;
  bool Pass = false;
  std::string Error;  // the case could not be run (its file unreadable or malformed)
};

struct TValidationArea {
  std::string Name;  // "univariate", "anova", "distributions", "spc"
  std::string Title;
  std::string Note;  // which threshold applies and why
  std::vector<TValidationRow> Rows;
};

struct TValidationReport {
  std::string Version, BuildDate, System, Checksum, SuiteFolder;
  std::vector<TValidationArea> Areas;
  bool Stopped = false;  // the progress asked to stop
  int Passed() const;
  int Failed() const;
};

// One line of the suite's list (suite.txt): area, file (relative to the suite's folder),
// required LRE, and per-quantity requirements as NAME=LRE.
struct TSuiteCase {
  int Line = 0;
  std::string Area, File;
  double Required = 0;
  std::vector<std::pair<std::string, double>> Overrides;
};
// The cases of suite.txt; a line that cannot be read is put in `errors` ("line N: why").
std::vector<TSuiteCase> ReadSuiteList(const std::string& text, std::vector<std::string>& errors);

// Asked before each case with the area's title, the cases done and the cases to run;
// false stops the run.
using TValidationProgress = std::function<bool(const std::string& area, int done, int total)>;

// Runs the suite in `folder` (every area, or only `area` when not empty). False with the
// reason when the suite's list cannot be read or the progress stopped it (then
// `report.Stopped`); a malformed case file is a failed row.
bool RunValidationSuite(const std::string& folder, const std::string& area,
                        TValidationReport& report, std::string& error,
                        const TValidationProgress& progress = {});

// "n passed, n failed".
std::string ValidationSummary(const TValidationReport& r);
// One of the areas RunValidationSuite knows.
bool IsValidationArea(const std::string& name);

// The suite's folder as the installed or built program finds it ("" when none).
std::string ValidationSuiteFolder();

// 64-bit FNV-1a of bytes, continuing from `hash`.
std::uint64_t Fnv1a64(const std::string& bytes, std::uint64_t hash = 14695981039346656037ull);

void WriteValidationText(const TValidationReport& r, std::ostream& out);
void WriteValidationMarkdown(const TValidationReport& r, std::ostream& out);
void WriteValidationHtml(const TValidationReport& r, std::ostream& out);
// Into the current report (output/report_writer.h), its tables as report tables, for the
// document writers and the printer.
void WriteValidationReport(const TValidationReport& r);

}  // namespace sorvel
