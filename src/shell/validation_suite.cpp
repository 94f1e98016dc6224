/*
 * Runs the validation suite: suite.txt lists cases as an area, a file and a required LRE. Each
 * case's file is parsed by its area's runner (NIST StRD univariate and ANOVA files, tables of
 * distribution values and control-chart constants). Each runner compares the program's results
 * with the reference values and adds one row per quantity. RunValidationSuite reads the list,
 * hashes every suite file into a checksum, runs the areas in AreaInfos order with a progress
 * callback that can stop the run, and fills a TValidationReport. The writers at the end turn that
 * report into report lines, plain text, Markdown or HTML from the same cells. The univariate and
 * ANOVA cases replace the program's data set, which is reset when the run ends or stops.
 */
#include "shell/validation_suite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "data/rules.h"
#include "explore/descriptive_statistics.h"
#include "hypothesis/oneway_anova.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/chart_constants.h"

#if !defined(_WIN32)
#include <sys/utsname.h>
#endif

#ifndef SORVEL_DATA_FROM_BIN
#define SORVEL_DATA_FROM_BIN "../share/sorvelstats"
#endif

namespace sorvel {

namespace fs = std::filesystem;

// Log relative error, the number of correct significant digits, clamped to 0..15. For example,
// computed 1.0000001 against certified 1 gives e = 1e-7 and an LRE of 7. A non-finite result
// scores 0, an exact match scores 15, and a certified 0 uses the absolute error.
double LogRelativeError(double computed, double certified) {
  if (!std::isfinite(computed)) return 0;
  if (computed == certified) return 15;
  const double e =
      certified == 0 ? std::fabs(computed) : std::fabs(computed - certified) / std::fabs(certified);
  return std::clamp(-std::log10(e), 0.0, 15.0);
}

// Rows added by AddFailure count here by their Pass value, like any other row.
int TValidationReport::Passed() const {
  int n = 0;
  for (const auto& a : Areas)
    for (const auto& r : a.Rows) n += r.Pass ? 1 : 0;
  return n;
}
int TValidationReport::Failed() const {
  int n = 0;
  for (const auto& a : Areas)
    for (const auto& r : a.Rows) n += r.Pass ? 0 : 1;
  return n;
}

// FNV-1a over the bytes, chained: pass the previous result as hash to extend the checksum over
// further text.
std::uint64_t Fnv1a64(const std::string& bytes, std::uint64_t hash) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

namespace {

// The whole text must be consumed and the value must be finite, so "12abc", an empty text, "inf"
// and "nan" are all rejected.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// Splits on whitespace; runs of blanks and tabs give no empty words.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Binary mode keeps the bytes exactly for the checksum; Lines strips any carriage returns
// afterwards. The read succeeds if the stream stayed good or stopped at end of file.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  text = s.str();
  return static_cast<bool>(f) || f.eof();
}

// A final line without a newline is still returned; a CR before each newline is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The first number after `label` on a header line ("ybar:  -177.435000000000").
bool NumberAfter(const std::vector<std::string>& header, const std::string& label, double& value) {
  // Only the first line containing the label is used: if no number follows it, the result is
  // false, and later lines are not searched.
  for (const std::string& line : header) {
    const auto at = line.find(label);
    if (at == std::string::npos) continue;
    const auto w = Words(line.substr(at + label.size()));
    return !w.empty() && ParseNumber(w[0], value);
  }
  return false;
}

// The last `count` words of the header line that starts with `start`, as numbers.
bool LastNumbers(const std::vector<std::string>& header, const std::string& start, int count,
                 std::vector<double>& values) {
  // The line must have at least count + 1 words, so the label itself is never read as a number.
  for (const std::string& line : header) {
    const auto w = Words(line);
    if (w.empty() || w[0] != start) continue;
    if (static_cast<int>(w.size()) < count + 1) return false;
    values.clear();
    for (std::size_t i = w.size() - count; i < w.size(); ++i) {
      double v = 0;
      if (!ParseNumber(w[i], v)) return false;
      values.push_back(v);
    }
    return true;
  }
  return false;
}

// A NIST StRD file: its header (lines before the data) and the data lines, whose first
// line the header gives ("Data ... lines 61 to 260").
struct TNistFile {
  // Header holds the lines before the first data line; Data holds lines first through last, both
  // counted from 1.
  std::vector<std::string> Header, Data;
  std::string Difficulty;
};

bool SplitNistFile(const std::string& text, TNistFile& file, std::string& error) {
  const auto lines = Lines(text);
  int first = 0, last = 0;
  // Only the first 12 lines are searched, and "lines" must come after "Data" on the same line; the
  // first line that parses ends the search.
  for (std::size_t i = 0; i < lines.size() && i < 12 && first == 0; ++i) {
    const std::string& l = lines[i];
    const auto data = l.find("Data");
    const auto at = l.find("lines", data == std::string::npos ? 0 : data);
    if (data == std::string::npos || at == std::string::npos) continue;
    if (std::sscanf(l.c_str() + at, "lines %d to %d", &first, &last) != 2) first = 0;
  }
  // first must be at least 2, so there is at least one header line.
  if (first < 2 || last < first) {
    error = "no data line range in the header";
    return false;
  }
  if (static_cast<int>(lines.size()) < last) {
    error = "the file ends before line " + std::to_string(last);
    return false;
  }
  // first - 1 turns the 1-based line number into the index of the first data line.
  file.Header.assign(lines.begin(), lines.begin() + (first - 1));
  file.Data.assign(lines.begin() + (first - 1), lines.begin() + last);
  // If several difficulty phrases appear, the last match found wins.
  for (const std::string& l : file.Header)
    for (const char* d : {"Lower", "Average", "Higher"})
      if (l.find(std::string(d) + " Level of Difficulty") != std::string::npos) file.Difficulty = d;
  return true;
}

// The data set a file would give, made the program's data set.
bool LoadDataText(const std::string& text, std::string& error) {
  // The state is reset first, so a failed read leaves the program with no data set rather than the
  // previous case's data.
  ResetDataState();
  auto list = std::make_unique<TDataList>();
  TFileResult r = ReadDataBytes(text, *list);
  if (!r.Ok) {
    error = r.Error;
    return false;
  }
  ReplaceDataList(std::move(list));
  return true;
}

// The first override whose name equals the quantity exactly; otherwise the case's general
// requirement.
double RequiredFor(const TSuiteCase& c, const std::string& quantity) {
  for (const auto& [name, lre] : c.Overrides)
    if (name == quantity) return lre;
  return c.Required;
}

void AddRow(TValidationArea& area, const TSuiteCase& c, const std::string& name,
            const std::string& source, const std::string& quantity, double certified,
            double computed) {
  TValidationRow row;
  row.Case = name;
  row.Source = source;
  row.Quantity = quantity;
  row.Reference = certified;
  row.Computed = computed;
  row.Lre = LogRelativeError(computed, certified);
  row.Required = RequiredFor(c, quantity);
  // A row passes when its LRE reaches the requirement; for example, an LRE of 12.4 passes against
  // 12 and fails against 13.
  row.Pass = row.Lre >= row.Required;
  area.Rows.push_back(row);
}

void AddFailure(TValidationArea& area, const std::string& name, const std::string& source,
                const std::string& why) {
  TValidationRow row;
  row.Case = name;
  row.Source = source;
  row.Error = why;
  area.Rows.push_back(row);
}

std::string CaseName(const TSuiteCase& c) { return fs::path(c.File).stem().string(); }

std::string SourceOf(const TNistFile& f) {
  return "NIST StRD" + (f.Difficulty.empty() ? std::string() : ", " + f.Difficulty + " difficulty");
}

// Mean and standard deviation by the descriptive-statistics core (the column loaded from
// the values' decimal texts as a data file gives them); the lag-1 autocorrelation
// coefficient as NIST defines it, sum (y[i] - ybar)(y[i-1] - ybar) / sum (y[i] - ybar)^2,
// from that mean and variance.
void RunUnivariate(const TSuiteCase& c, const std::string& text, TValidationArea& area) {
  // Each value is written to the data text exactly as the file spells it, so the core reads the
  // same decimal texts a data file would give.
  const std::string name = CaseName(c);
  TNistFile f;
  std::string why;
  if (!SplitNistFile(text, f, why)) return AddFailure(area, name, "NIST StRD", why);
  const std::string source = SourceOf(f);
  double mean = 0, sd = 0, r1 = 0;
  // The leading blank in " s:" only matches s: as a word of its own, not where it ends a longer
  // label.
  if (!NumberAfter(f.Header, "ybar:", mean) || !NumberAfter(f.Header, " s:", sd) ||
      !NumberAfter(f.Header, "r(1):", r1))
    return AddFailure(area, name, source, "certified values not found in the header");
  std::vector<double> y;
  std::string data = "Y\n";
  for (const std::string& l : f.Data) {
    const auto w = Words(l);
    if (w.empty()) continue;
    double v = 0;
    if (w.size() != 1 || !ParseNumber(w[0], v))
      return AddFailure(area, name, source, "not a number: '" + l + "'");
    y.push_back(v);
    data += w[0] + "\n";
  }
  // With fewer than 3 values, r(1) has fewer than two lagged products.
  if (y.size() < 3) return AddFailure(area, name, source, "fewer than 3 values");
  if (!LoadDataText(data, why)) return AddFailure(area, name, source, why);
  // The loaded column must give exactly as many values as were read; a mismatch means the data
  // rules dropped or lost some.
  const TDescriptiveResult d = ComputeDescriptiveStatistics(DataList(), CurrentDataRules(), {1});
  if (!d.Error.empty() || d.Columns.size() != 1 ||
      d.Columns[0].N != static_cast<long long>(y.size()))
    return AddFailure(area, name, source, d.Error.empty() ? "values not loaded" : d.Error);
  const TColumnSummary& s = d.Columns[0];
  double lagged = 0;
  for (std::size_t i = 1; i < y.size(); ++i) lagged += (y[i] - s.Mean) * (y[i - 1] - s.Mean);
  // The squared SD times n - 1 is taken as the sum of squared deviations that forms the
  // denominator of r(1).
  const double squares = s.StdDev * s.StdDev * static_cast<double>(y.size() - 1);
  AddRow(area, c, name, source, "mean", mean, s.Mean);
  AddRow(area, c, name, source, "sd", sd, s.StdDev);
  // With zero spread the ratio is NaN, which LogRelativeError scores 0.
  AddRow(area, c, name, source, "r1", r1, squares > 0 ? lagged / squares : NAN);
}

// The one-way analysis of variance core on the data as a file gives them (response,
// treatment); R-squared and the residual SD from its sums of squares and mean square.
void RunAnova(const TSuiteCase& c, const std::string& text, TValidationArea& area) {
  // The data text puts the response first and the treatment second, matching Measure = 1 and
  // GroupColumn = 2 below.
  const std::string name = CaseName(c);
  TNistFile f;
  std::string why;
  if (!SplitNistFile(text, f, why)) return AddFailure(area, name, "NIST StRD", why);
  const std::string source = SourceOf(f);
  std::vector<double> between, within;
  double r2 = 0, rsd = 0;
  // The Between line ends in df, SS, MS and F; the Within line ends in df, SS and MS.
  if (!LastNumbers(f.Header, "Between", 4, between) ||
      !LastNumbers(f.Header, "Within", 3, within) || !NumberAfter(f.Header, "R-Squared", r2) ||
      !NumberAfter(f.Header, "Standard Deviation", rsd))
    return AddFailure(area, name, source, "certified values not found in the header");
  std::string data = "Y\tG\n";
  std::int64_t low = 0, high = 0;
  bool any = false;
  for (const std::string& l : f.Data) {
    const auto w = Words(l);
    if (w.empty()) continue;
    double g = 0, v = 0;
    // the first data line is the columns' names
    if (!any && w.size() == 2 && !ParseNumber(w[0], g)) continue;
    // Treatments must be whole numbers because they become the integer group codes from Low to
    // High.
    if (w.size() != 2 || !ParseNumber(w[0], g) || !ParseNumber(w[1], v) || g != std::floor(g))
      return AddFailure(area, name, source, "not a treatment and a response: '" + l + "'");
    const auto code = static_cast<std::int64_t>(g);
    // low and high track the smallest and largest treatment code, which bound the groups that
    // ComputeOneway takes.
    low = any ? std::min(low, code) : code;
    high = any ? std::max(high, code) : code;
    any = true;
    data += w[1] + "\t" + w[0] + "\n";
  }
  if (!any) return AddFailure(area, name, source, "no data");
  if (!LoadDataText(data, why)) return AddFailure(area, name, source, why);
  TOnewayInputs in;
  in.Measure = 1;
  in.GroupColumn = 2;
  in.Low = low;
  in.High = high;
  in.MeasureLabel = "Y";
  in.GroupLabel = "G";
  const TAnovaRec a = ComputeOneway(DataList(), in, CurrentDataRules()).Anova;
  if (a.Error != AnovaNoError) return AddFailure(area, name, source, AnovaErrorLine(a.Error));
  AddRow(area, c, name, source, "df between", between[0], a.DfB);
  AddRow(area, c, name, source, "df within", within[0], a.DfW);
  AddRow(area, c, name, source, "SS between", between[1], a.SSB);
  AddRow(area, c, name, source, "SS within", within[1], a.SSW);
  AddRow(area, c, name, source, "MS between", between[2], a.MSB);
  AddRow(area, c, name, source, "MS within", within[2], a.MSW);
  AddRow(area, c, name, source, "F", between[3], a.F);
  // R-squared is SS between over the total of the two sums of squares.
  AddRow(area, c, name, source, "R-squared", r2, a.SSB / (a.SSB + a.SSW));
  AddRow(area, c, name, source, "residual SD", rsd, std::sqrt(a.MSW));
}

// The control-chart constants of the chart routines against a table of n and d2, d3, c4,
// A2, D3, D4, B3, B4; A2 and the D and B factors from the routines' d2, d3 and c4 as the
// chart limits take them.
void RunSpc(const TSuiteCase& c, const std::string& text, TValidationArea& area) {
  // Lines are read without a NIST header: each one holds n and the eight constants in the order of
  // names, and # starts a comment.
  const std::string source = "R integrate(), " + fs::path(c.File).filename().string();
  static const char* names[] = {"d2", "d3", "c4", "A2", "D3", "D4", "B3", "B4"};
  int number = 0, rows = 0;
  for (const std::string& line : Lines(text)) {
    ++number;
    // Text after # is dropped before splitting into words.
    const auto w = Words(line.substr(0, line.find('#')));
    if (w.empty()) continue;
    std::vector<double> v;
    for (const std::string& word : w)
      if (double x = 0; ParseNumber(word, x)) v.push_back(x);
    const std::string name = "n=" + w[0];
    // All nine words must be numbers, and n must be a whole number from 2 to 1000. A bad line adds
    // a failure row named by its first word and does not stop the file.
    if (v.size() != 9 || w.size() != 9 || v[0] != std::floor(v[0]) || v[0] < 2 || v[0] > 1000) {
      AddFailure(area, name, source, "line " + std::to_string(number) + ": not n and 8 constants");
      continue;
    }
    const int n = static_cast<int>(v[0]);
    const double d2 = ConstD2(n), d3 = ConstD3(n), c4 = ConstC4(n);
    // 3 sqrt(1 - c4^2) / c4 is the spread that B3 and B4 share. B3 is cut at 0 the same way D3 is,
    // as the chart limits take them.
    const double spread = 3 * std::sqrt(1 - c4 * c4) / c4;
    const double computed[] = {d2,
                               d3,
                               c4,
                               3 / (d2 * std::sqrt(static_cast<double>(n))),
                               std::max(0.0, 1 - 3 * d3 / d2),
                               1 + 3 * d3 / d2,
                               std::max(0.0, 1 - spread),
                               1 + spread};
    for (int i = 0; i < 8; ++i) AddRow(area, c, name, source, names[i], v[i + 1], computed[i]);
    ++rows;
  }
  if (rows == 0) AddFailure(area, fs::path(c.File).stem().string(), source, "no constants");
}

// The distribution functions against a table of lines "function side arguments... value"
// (side: lower P(X < x) or upper P(X > x); a quantile's argument is the tail area).
void RunDistributions(const TSuiteCase& c, const std::string& text, TValidationArea& area) {
  // Each line reads: function, side, arguments and reference value. For example, "t upper 2.5 10
  // p" has arguments 2.5 and 10 and reference p.
  const std::string source = "R, " + fs::path(c.File).filename().string();
  int number = 0, rows = 0;
  for (const std::string& line : Lines(text)) {
    ++number;
    const auto w = Words(line.substr(0, line.find('#')));
    if (w.empty()) continue;
    std::vector<double> v;
    // At least four words are needed; every word from the third onward must be a number, and the
    // last one is the reference.
    bool numbers = w.size() >= 4;
    for (std::size_t i = 2; numbers && i < w.size(); ++i) {
      double x = 0;
      numbers = ParseNumber(w[i], x);
      v.push_back(x);
    }
    std::string name = w[0];
    // The name is every word except the reference, so "t upper 2.5 10" names that row.
    for (std::size_t i = 1; i + 1 < w.size(); ++i) name += " " + w[i];
    const std::string where = "line " + std::to_string(number) + ": ";
    // If numbers is false, the check below stops at !numbers before w[1] is read.
    const bool upper = w.size() > 1 && w[1] == "upper";
    if (!numbers || (!upper && w[1] != "lower")) {
      AddFailure(area, name, source, where + "not function, side, arguments and value");
      continue;
    }
    const TTails side = upper ? TTails::Upper : TTails::Lower;
    const std::string& f = w[0];
    // The argument count selects the function together with the name, so "t" with one argument
    // falls through to the unknown-function failure.
    const std::size_t args = v.size() - 1;
    double computed = NAN;
    if (f == "normal" && args == 1)
      computed = NormalTailExact(v[0], side);
    else if (f == "t" && args == 2)
      computed = TTail(v[0], v[1], side);
    else if (f == "chisq" && args == 2)
      computed = ChiSqTail(v[0], v[1], side);
    else if (f == "F" && args == 3)
      computed = FTail(v[0], v[1], v[2], side);
    else if (f == "normal-quantile" && args == 1)
      computed = NormalQuantileExact(v[0], side);
    else if (f == "t-quantile" && args == 2)
      computed = TQuantile(v[0], v[1], side);
    else if (f == "chisq-quantile" && args == 2)
      computed = ChiSqQuantile(v[0], v[1], side);
    else if (f == "F-quantile" && args == 3)
      computed = FQuantile(v[0], v[1], v[2], side);
    else {
      AddFailure(area, name, source, where + "unknown function or arguments '" + f + "'");
      continue;
    }
    // The function name is the row's quantity, so an override in suite.txt such as F-quantile=11
    // applies to every F quantile of the case.
    AddRow(area, c, name, source, f, v.back(), computed);
    ++rows;
  }
  if (rows == 0) AddFailure(area, fs::path(c.File).stem().string(), source, "no values");
}

struct TAreaInfo {
  const char* Name;
  const char* Title;
  const char* Note;
};
// The order of this array sets the order in which areas run and appear in the report, whatever the
// order of suite.txt; Name is the area word of suite.txt.
constexpr TAreaInfo AreaInfos[] = {
    {"univariate", "NIST StRD univariate summary statistics",
     "Certified to 15 significant digits. Required LRE: 13 for the mean; 12 for the SD "
     "and r(1) of the sets whose values carry their digits in a double. The values of NumAcc3 "
     "(1000000.2 +- 0.1) and NumAcc4 (10000000.2 +- 0.1) share 7 and 8 leading digits, so "
     "reading each value as a double already limits their SD to about 9.5 and 8.3 correct "
     "digits: 9 and 8 are required there. r(1) is the NIST coefficient (sums of lagged "
     "products over the sum of squares) from the core's mean and SD, not the Pearson r of the "
     "lagged pairs that the Autocorrelation chart shows."},
    {"anova", "NIST StRD one-way analysis of variance",
     "Certified to 15 significant digits. Required LRE: 12 for every quantity of the lower "
     "and average difficulty sets and 11 for the higher difficulty ones (13 shared leading "
     "digits, up to 18,000 values): the core takes the deviations from the cells' decimal "
     "texts, so shared leading digits cost no precision. R-squared and the residual SD are "
     "taken from the core's sums of squares and mean square within."},
    {"distributions", "Distribution functions",
     "Reference: R's pnorm, pt, pchisq, pf, qnorm, qt, qchisq and qf (validation/distributions/"
     "tails.R, committed beside its output), which compute the smaller tail directly. The "
     "program does the same, so far tails (down to 1e-300) keep their relative accuracy: "
     "every value, tail area or quantile, must reach an LRE of 12."},
    {"spc", "Control-chart constants",
     "Reference: the constants' definitions integrated over the normal distribution with R "
     "(validation/spc/constants.R, committed beside its output), of which the published tables "
     "print 3 to 5 decimals. The chart routines take d2 and d3 from tables of 5 decimals and c4 "
     "from one of 10 decimals: d2 and A2 must reach an LRE of 5, d3 and D4 4, D3 3.5 (1 - "
     "3 d3/d2 loses a digit where it nears 0); c4 10, B4 9.5 and B3 8 (the same cancellation)."},
};

const TAreaInfo* FindArea(const std::string& name) {
  for (const auto& a : AreaInfos)
    if (name == a.Name) return &a;
  return nullptr;
}

// Reports the operating system name, release and machine from uname. If uname fails the result is
// "unknown"; on Windows it is only the platform name.
std::string SystemName() {
#if defined(_WIN32)
  return "Windows";
#else
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
#endif
}

// __DATE__ is "Mmm dd yyyy"; the report shows yyyy-mm-dd.
std::string BuildDate() {
  // The day of __DATE__ is padded with a blank when it has one digit. atoi skips that blank, and
  // substr(7) is the year.
  const std::string d = __DATE__;
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (d.compare(0, 3, months[i]) == 0) month = i + 1;
  const int day = std::atoi(d.c_str() + 4);
  char text[16];
  std::snprintf(text, sizeof text, "%s-%02d-%02d", d.substr(7).c_str(), month, day);
  return text;
}

// Uses default floating-point notation with the given number of significant digits, so large or
// tiny values switch to exponent form.
std::string Format(double v, int significant) {
  std::ostringstream s;
  s << std::setprecision(significant) << v;
  return s.str();
}

// The cells of a row: case, source, quantity, reference, computed, LRE, required, result.
std::vector<std::string> Cells(const TValidationRow& r) {
  // A failed case fills the number columns with dashes and carries its reason in the result
  // column.
  if (!r.Error.empty()) return {r.Case, r.Source, "-", "-", "-", "-", "-", "FAIL: " + r.Error};
  char lre[16];
  // The LRE is shown with one decimal, for example 12.4.
  std::snprintf(lre, sizeof lre, "%.1f", r.Lre);
  return {r.Case,
          r.Source,
          r.Quantity,
          Format(r.Reference, 15),
          Format(r.Computed, 15),
          lre,
          Format(r.Required, 3),
          r.Pass ? "pass" : "FAIL"};
}

// Columns 3 to 6, from Reference to Required LRE, are the number columns that every writer aligns
// to the right.
const std::vector<std::string> ColumnNames = {"Case",     "Source", "Quantity",     "Reference",
                                              "Computed", "LRE",    "Required LRE", "Result"};

// The same five heading lines open every output format.
std::vector<std::pair<std::string, std::string>> HeadingLines(const TValidationReport& r) {
  return {{"Program", "Sorvelstats " + r.Version},
          {"Build date", r.BuildDate},
          {"Operating system", r.System},
          {"Suite", r.SuiteFolder},
          {"Suite checksum (FNV-1a 64)", r.Checksum}};
}

// Escapes the four characters that would break element text or a quoted attribute.
std::string Html(const std::string& s) {
  std::string out;
  for (char c : s) switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  return out;
}

// A pipe is escaped so it does not end a table cell.
std::string MarkdownCell(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

}  // namespace

std::string ValidationSummary(const TValidationReport& r) {
  return std::to_string(r.Passed()) + " passed, " + std::to_string(r.Failed()) + " failed";
}

bool IsValidationArea(const std::string& name) { return FindArea(name) != nullptr; }

// Each line is: area, file, required LRE and optional NAME=LRE overrides, with # starting a
// comment. A bad line records an error and is dropped, and the remaining lines are still read.
std::vector<TSuiteCase> ReadSuiteList(const std::string& text, std::vector<std::string>& errors) {
  std::vector<TSuiteCase> cases;
  int number = 0;
  for (const std::string& line : Lines(text)) {
    ++number;
    // Line numbers count every line, blank and comment lines included, so messages point at the
    // right line of the file.
    const auto w = Words(line.substr(0, line.find('#')));
    if (w.empty()) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    TSuiteCase c;
    c.Line = number;
    if (w.size() < 3) {
      errors.push_back(where + "needs an area, a file and a required LRE");
      continue;
    }
    c.Area = w[0];
    c.File = w[1];
    // An unknown area skips the LRE check, so the line gets a single error.
    bool ok = FindArea(c.Area) != nullptr;
    if (!ok) errors.push_back(where + "unknown area '" + c.Area + "'");
    if (ok && !ParseNumber(w[2], c.Required)) {
      errors.push_back(where + "not a required LRE: '" + w[2] + "'");
      ok = false;
    }
    // The overrides loop stops at the first bad word.
    for (std::size_t i = 3; ok && i < w.size(); ++i) {
      const auto eq = w[i].find('=');
      double v = 0;
      if (eq == std::string::npos || eq == 0 || !ParseNumber(w[i].substr(eq + 1), v)) {
        errors.push_back(where + "not NAME=LRE: '" + w[i] + "'");
        ok = false;
      } else {
        std::string q = w[i].substr(0, eq);
        // Quantity names contain blanks, so suite.txt writes them with underscores:
        // "df_between=11" overrides "df between".
        std::replace(q.begin(), q.end(), '_', ' ');
        c.Overrides.emplace_back(q, v);
      }
    }
    if (ok) cases.push_back(c);
  }
  return cases;
}

// Returns false only when the list cannot be read or is malformed, or when progress stops the run.
// A file that cannot be read, or a case that fails, only adds failure rows. An area name that
// matches no AreaInfos entry runs nothing and still returns true with no areas.
bool RunValidationSuite(const std::string& folder, const std::string& area,
                        TValidationReport& report, std::string& error,
                        const TValidationProgress& progress) {
  // Resetting report first leaves no rows from an earlier run in a refused or stopped report.
  report = {};
  report.Version = SORVEL_VERSION;
  report.BuildDate = BuildDate();
  report.System = SystemName();
  report.SuiteFolder = folder;
  std::string list;
  if (!ReadFile(folder + "/suite.txt", list)) {
    error = "cannot read the validation suite '" + folder + "/suite.txt'";
    return false;
  }
  std::vector<std::string> errors;
  const std::vector<TSuiteCase> cases = ReadSuiteList(list, errors);
  // Any list error refuses the whole run and reports only the first error.
  if (!errors.empty()) {
    error = "the validation suite's list is malformed: " + errors.front();
    return false;
  }
  // The checksum covers the whole suite whichever area runs, so reports compare.
  std::uint64_t hash = Fnv1a64("suite.txt\n" + list);
  // Each file's name and contents are chained onto the hash in list order; files that cannot be
  // read are left out of it.
  for (const TSuiteCase& c : cases)
    if (std::string text; ReadFile(folder + "/" + c.File, text))
      hash = Fnv1a64(c.File + "\n" + text, hash);
  // total counts only the cases of the selected area, so done/total measures the actual run.
  int total = 0, done = 0;
  for (const TSuiteCase& c : cases)
    if (area.empty() || c.Area == area) ++total;
  // Within an area, cases run in the order suite.txt lists them.
  for (const auto& info : AreaInfos) {
    if (!area.empty() && area != info.Name) continue;
    TValidationArea a{info.Name, info.Title, info.Note, {}};
    for (const TSuiteCase& c : cases) {
      if (c.Area != info.Name) continue;
      // The callback is called before each case with the number of cases already finished, so the
      // run can be stopped before any case starts.
      if (progress && !progress(info.Title, done, total)) {
        ResetDataState();
        report.Stopped = true;
        error = "the validation run was stopped";
        return false;
      }
      ++done;
      std::string text;
      // A missing case file still counts as done, so the progress reaches total.
      if (!ReadFile(folder + "/" + c.File, text)) {
        AddFailure(a, CaseName(c), "-", "cannot read '" + c.File + "'");
        continue;
      }
      // ReadSuiteList only accepts area names found in AreaInfos, so the final else branch
      // receives only "spc" cases.
      if (a.Name == "univariate")
        RunUnivariate(c, text, a);
      else if (a.Name == "anova")
        RunAnova(c, text, a);
      else if (a.Name == "distributions")
        RunDistributions(c, text, a);
      else
        RunSpc(c, text, a);
    }
    // An area with no cases in the list still appears in the report, with no rows.
    report.Areas.push_back(std::move(a));
  }
  // The univariate and ANOVA cases load their data as the program's data set, so it is reset
  // before returning.
  ResetDataState();
  char hex[20];
  // Written as 16 lower-case hexadecimal digits, with leading zeros kept.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  report.Checksum = hex;
  return true;
}

// A non-empty SORVEL_VALIDATION_DIR is used as given, without checking for suite.txt.
std::string ValidationSuiteFolder() {
  if (const char* dir = std::getenv("SORVEL_VALIDATION_DIR"); dir && *dir) return dir;
  std::error_code ec;
  // The executable's path comes from /proc/self/exe; if it cannot be read, the result is "" and
  // the caller reports the suite as missing.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = exe.parent_path();
  // Candidates are tried in order: the installed data folder relative to the binary, then a
  // validation folder beside or just above it. The first that holds suite.txt wins.
  for (const fs::path& p :
       {bin / SORVEL_DATA_FROM_BIN / "validation", bin / ".." / "validation", bin / "validation"})
    if (fs::exists(p / "suite.txt", ec)) return p.lexically_normal().string();
  return {};
}

namespace {

// The notes are paragraphs; a page takes them in lines of at most `width` characters.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
  // Greedy wrapping: a word goes onto the current line while the line stays within width. A single
  // word longer than width stands alone on its own line. For example, at width 10, "aaa bbbb cc"
  // gives "aaa bbbb" and "cc".
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : Words(text)) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void WriteValidationReport(const TValidationReport& r) {
  WriteLine("Validation Report");
  WriteBlankLine();
  for (const auto& [k, v] : HeadingLines(r)) {
    std::string line = k;
    // Labels are padded to 28 characters so the values line up; a longer label is cut to 28.
    line.resize(28, ' ');
    WriteLine(line + v);
  }
  for (const auto& a : r.Areas) {
    WriteBlankLine();
    WriteLine(a.Title + " (" + a.Name + ")");
    for (const std::string& line : Wrapped(a.Note, 96)) WriteLine(line);
    WriteBlankLine();
    TReportTable table;
    // The report table right-aligns the number columns 3 to 6.
    for (std::size_t i = 0; i < ColumnNames.size(); ++i)
      table.AddColumn(ColumnNames[i],
                      i >= 3 && i <= 6 ? TReportTable::TAlign::Right : TReportTable::TAlign::Left);
    for (const auto& row : a.Rows) table.AddRow(Cells(row));
    table.Write();
  }
  WriteBlankLine();
  WriteLine("Summary: " + ValidationSummary(r));
}

// Plain text with fixed-width columns; the note is written as one paragraph without wrapping.
void WriteValidationText(const TValidationReport& r, std::ostream& out) {
  out << "Validation Report\n\n";
  for (const auto& [k, v] : HeadingLines(r)) out << std::left << std::setw(28) << k << v << '\n';
  for (const auto& a : r.Areas) {
    out << '\n' << a.Title << " (" << a.Name << ")\n" << a.Note << "\n\n";
    std::vector<std::vector<std::string>> rows{ColumnNames};
    for (const auto& row : a.Rows) rows.push_back(Cells(row));
    std::vector<std::size_t> width(ColumnNames.size(), 0);
    // Widths cover the header row and every row. The last column is left out because it is written
    // without padding, so lines carry no trailing blanks.
    for (const auto& cells : rows)
      for (std::size_t i = 0; i + 1 < cells.size(); ++i)
        width[i] = std::max(width[i], cells[i].size());
    for (const auto& cells : rows) {
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool number = i >= 3 && i <= 6;
        if (i + 1 == cells.size())
          out << cells[i];
        else
          out << (number ? std::right : std::left) << std::setw(static_cast<int>(width[i]))
              << cells[i] << "  ";
      }
      out << '\n';
    }
  }
  out << "\nSummary: " << ValidationSummary(r) << '\n';
}

// Markdown: the heading lines form a list, and each area gets a pipe table.
void WriteValidationMarkdown(const TValidationReport& r, std::ostream& out) {
  out << "# Validation Report\n\n";
  for (const auto& [k, v] : HeadingLines(r)) out << "- " << k << ": " << MarkdownCell(v) << '\n';
  for (const auto& a : r.Areas) {
    out << "\n## " << a.Title << " (" << a.Name << ")\n\n" << a.Note << "\n\n|";
    for (const auto& c : ColumnNames) out << ' ' << c << " |";
    out << "\n|";
    // The "---:" separator right-aligns the number columns.
    for (std::size_t i = 0; i < ColumnNames.size(); ++i)
      out << (i >= 3 && i <= 6 ? "---:|" : "---|");
    out << '\n';
    for (const auto& row : a.Rows) {
      out << '|';
      for (const auto& c : Cells(row)) out << ' ' << MarkdownCell(c) << " |";
      out << '\n';
    }
  }
  out << "\n**Summary: " << ValidationSummary(r) << "**\n";
}

// The page is self-contained: the styles are inline, and every text passes through Html.
void WriteValidationHtml(const TValidationReport& r, std::ostream& out) {
  out << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<title>Validation Report</title><style>body{font-family:Arial,sans-serif}"
         "table{border-collapse:collapse}td,th{border:1px solid #999;padding:2px 6px}"
         "td.n{text-align:right}.fail{color:#b00;font-weight:bold}</style></head><body>\n"
         "<h1>Validation Report</h1>\n<table>\n";
  for (const auto& [k, v] : HeadingLines(r))
    out << "<tr><th>" << Html(k) << "</th><td>" << Html(v) << "</td></tr>\n";
  out << "</table>\n";
  for (const auto& a : r.Areas) {
    out << "<h2>" << Html(a.Title) << " (" << Html(a.Name) << ")</h2>\n<p>" << Html(a.Note)
        << "</p>\n<table>\n<tr>";
    for (const auto& c : ColumnNames) out << "<th>" << Html(c) << "</th>";
    out << "</tr>\n";
    for (const auto& row : a.Rows) {
      const auto cells = Cells(row);
      out << "<tr>";
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool last = i + 1 == cells.size();
        // Number cells are right-aligned; the result cell of a row that did not pass is marked
        // with the fail style.
        out << "<td"
            << (i >= 3 && i <= 6    ? " class=\"n\""
                : last && !row.Pass ? " class=\"fail\""
                                    : "")
            << '>' << Html(cells[i]) << "</td>";
      }
      out << "</tr>\n";
    }
    out << "</table>\n";
  }
  out << "<p><b>Summary: " << Html(ValidationSummary(r)) << "</b></p>\n</body></html>\n";
}

}  // namespace sorvel
