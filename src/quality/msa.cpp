/*
 * Runs a gauge repeatability and reproducibility study. The appraiser text is parsed into column
 * groups and loaded as one study, with trials per appraiser and an optional standard, and nominal
 * ratings are coded by their text. BuildMSAMatrix lays every trial, per-appraiser summary and
 * overall summary out as columns, with items in rows 1..n and column means in row n + 1.
 * ComputeMSA derives paired comparisons, EV, AV and the variation components from that matrix. The
 * registered command runs MSARunFrom, ComputeMSARun, WriteMSARun and MSAChart in order, branching
 * to the nominal agreement study, the ANOVA study, the average-and-range study or the item grid.
 */
#include "quality/msa.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "analysis/road.h"
#include "data/cell_text.h"
#include "data/data_list.h"
#include "data/data_rules.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/text.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/chart_constants.h"
#include "quality/msa_anova.h"
#include "quality/msa_attribute.h"
#include "quality/msa_charts.h"
#include "quality/msa_nominal.h"

namespace sorvel {

namespace {

// Only spaces and tabs are stripped; an all-blank string becomes empty.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Blank text is refused before parsing, so an empty option is never read as a number.
bool NumberOf(const std::string& text, double& x) {
  return !Trimmed(text).empty() && ReadPlainNumber(text, x);
}

}  // namespace

// ---- Loading ----

bool ParseAppraiserGroups(const TDataList& data, const std::string& text,
                          std::vector<std::vector<int>>& groups, std::string& error) {
  // The guard bounds the loops by the text length. Empty items such as the middle of "C1,,C2" are
  // skipped, while empty groups are kept. Example: "A, B; C" gives {{A, B}, {C}}. An unknown
  // column stops the parse with `groups` partly filled.
  groups.clear();
  std::size_t start = 0;
  // Every ';' separates two rows: "C1;;C2" is a row without measures, kept to be refused.
  for (int guard = 0; guard <= static_cast<int>(text.size()); ++guard) {
    const std::size_t semi = text.find(';', start);
    const std::string group = text.substr(start, semi == std::string::npos ? semi : semi - start);
    std::vector<int> columns;
    std::size_t at = 0;
    for (int g2 = 0; g2 <= static_cast<int>(group.size()); ++g2) {
      const std::size_t comma = group.find(',', at);
      const std::string item =
          Trimmed(group.substr(at, comma == std::string::npos ? comma : comma - at));
      if (!item.empty()) {
        const int c = FindColumn(data, item);
        if (c == 0) {
          error = "'" + item + "' is not a column of the data set!";
          return false;
        }
        columns.push_back(c);
      }
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    groups.push_back(std::move(columns));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return true;
}

// Each group's columns are sorted, so trials follow column order rather than the order typed. The
// load list takes the appraisers' columns row by row and the standard's column last, and the
// reading loop below consumes them in that same order.
TMSAStudy LoadMSAStudy(const TDataList& data, const TDataRules& rules,
                       const std::vector<std::vector<int>>& appraisers, int standardColumn,
                       int standardRow) {
  TMSAStudy s;
  std::vector<TCaseColumn> load;
  for (const auto& g : appraisers) {
    TMSARow row;
    row.Columns = g;
    std::sort(row.Columns.begin(), row.Columns.end());
    for (int c : row.Columns) {
      row.Names.push_back(data.ColumnName(c));
      load.push_back({c});
    }
    row.Label = row.Columns.empty() ? "A" : data.ColumnTitleOrName(row.Columns.front());
    s.Rows.push_back(std::move(row));
  }
  if (standardColumn > 0) {
    TMSARow row;
    row.Label = "Standard";
    row.Columns = {standardColumn};
    row.Names = {data.ColumnName(standardColumn)};
    // A negative or too-large position appends the standard. Example: three appraisers and
    // standardRow 1 put it second, with StandardRow = 1.
    const int at = standardRow < 0 || standardRow > static_cast<int>(s.Rows.size())
                       ? static_cast<int>(s.Rows.size())
                       : standardRow;
    s.Rows.insert(s.Rows.begin() + at, std::move(row));
    s.StandardRow = at;
    load.push_back({standardColumn});
  }
  // Rows without a measure are labelled by their position in the grid.
  for (std::size_t r = 0; r < s.Rows.size(); ++r)
    if (s.Rows[r].Columns.empty()) s.Rows[r].Label = "A" + std::to_string(r + 1);

  // Loading yields, per case kept, one value per listed column; `Cases` keeps the grid rows they
  // came from for later cell look-ups.
  const TCaseLoad cases = LoadCases(data, rules, load, false);
  s.TransformError = cases.TransformError;
  s.Cases = cases.Rows;
  const std::size_t n = cases.Rows.size();
  auto column = [&](std::size_t k) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double x = cases.Values[k][i];
      // NaN becomes MissingValue, the marker IsPresent tests for throughout.
      v[i] = std::isnan(x) ? MissingValue : x;
    }
    return v;
  };
  std::size_t k = 0;
  for (std::size_t r = 0; r < s.Rows.size(); ++r) {
    if (static_cast<int>(r) == s.StandardRow) continue;
    s.Labels.push_back(s.Rows[r].Label);
    std::vector<std::vector<double>> trials;
    for (std::size_t j = 0; j < s.Rows[r].Columns.size(); ++j) trials.push_back(column(k++));
    s.Trials.push_back(std::move(trials));
  }
  // k now points past the last appraiser column, at the standard.
  if (s.HasStandard()) s.Standard = column(k);
  return s;
}

// Nothing is recoded unless some column holds text. Then every column, numeric or not, is recoded,
// so all ratings share one code set.
void CodeRatingsByText(const TDataList& data, TMSAStudy& s) {
  bool anyText = false;
  for (const TMSARow& row : s.Rows)
    for (int c : row.Columns) anyText = anyText || data.StringVar[c];
  if (!anyText) return;
  std::map<std::string, double> texts, numbers;
  auto codeOf = [&](int column, std::vector<double>& ratings) {
    for (std::size_t i = 0; i < ratings.size(); ++i) {
      if (!IsPresent(ratings[i])) continue;
      const std::string text = Trimmed(data.DataGrid.Cell(column, s.Cases[i]));
      double x = 0;
      // "1" and "1.0" are one category; other texts by their letters.
      const bool number = ParseCell(text, x) == TCellKind::Number;
      // Numbers and texts are kept in separate maps, so a number and a text cannot take each
      // other's key. Codes count from 1 in first-seen order over all rows, and CodeTexts[code − 1]
      // keeps the first text seen. Example: "Pass", "Fail", "Pass" become 1, 2, 1.
      auto& codes = number ? numbers : texts;
      const std::string key = number ? FormatGeneral(x, 17) : text;
      auto [it, added] = codes.try_emplace(key, 0.0);
      if (added) {
        it->second = static_cast<double>(s.CodeTexts.size() + 1);
        s.CodeTexts.push_back(text);
      }
      ratings[i] = it->second;
    }
  };
  std::size_t a = 0;
  // The standard's ratings are coded in row order with the rest, so shared texts get shared codes.
  for (std::size_t r = 0; r < s.Rows.size(); ++r) {
    if (static_cast<int>(r) == s.StandardRow) {
      codeOf(s.Rows[r].Columns.front(), s.Standard);
      continue;
    }
    for (std::size_t k = 0; k < s.Rows[r].Columns.size(); ++k)
      codeOf(s.Rows[r].Columns[k], s.Trials[a][k]);
    ++a;
  }
}

// ---- The analysis matrix ----

TMSAMatrix BuildMSAMatrix(const TMSAStudy& study, TMSADataLevel level, TMSACalculation calc) {
  // Column layout per appraiser: trials (kind 0), summary (1), difference from the standard (2,
  // only with a standard) and spread (3). Then come the standard (4) and the same summary columns
  // for all appraisers together. SummaryColumns counts one appraiser's summaries, so FirstSummary
  // + SummaryColumns − 1 is its spread column. Row 0 stays missing.
  TMSAMatrix mx;
  const bool nominal = level == TMSADataLevel::Nominal;
  const bool std = study.HasStandard();
  const int n = study.Items();
  mx.N = n;
  mx.SummaryColumns = std ? 3 : 2;
  const std::string spread = nominal                          ? "Values"
                             : calc == TMSACalculation::Range ? "Range"
                                                              : "StdDev";
  const std::string first = nominal ? "Mode" : "Mean";
  auto add = [&](std::string heading, int kind) {
    mx.M.emplace_back(n + 2, MissingValue);
    mx.Headings.push_back(std::move(heading));
    mx.Kinds.push_back(kind);
    return static_cast<int>(mx.M.size()) - 1;
  };
  std::vector<double> buffer;
  TStatsEngine engine;
  // Summaries of the few present values of one item in `buffer`: first, spread. Means
  // are taken as sums of x / k, which cannot overflow, and the standard deviation from
  // deviations scaled by the largest, which cannot either.
  auto summarise = [&](double& location, double& dispersion) {
    const int count = static_cast<int>(buffer.size());
    location = dispersion = MissingValue;
    if (count == 0) return;
    // Nominal items are summarised by their mode and the number of distinct ratings.
    if (nominal) {
      engine.Load(buffer);
      engine.DistinctAndMode();
      location = engine.Stats.Mode;
      dispersion = engine.Stats.DistinctCount;
      return;
    }
    double mean = 0, low = buffer[0], high = buffer[0];
    for (double v : buffer) {
      mean += v / count;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    // A constant item keeps its value exactly.
    location = low == high ? low : std::clamp(mean, low, high);
    // One present value gives a location but no spread, which stays missing.
    if (count < 2) return;
    if (calc == TMSACalculation::Range) {
      dispersion = high - low;
    } else {
      // Example: values 2.0, 2.1 and 2.3 give the mean 2.1333, so the scale is max(0.1667, 0.1333)
      // = 0.1667. The sum of squares is taken on values divided by that scale, and the result is
      // multiplied back.
      const double scale = std::max(high - location, location - low);
      double ss = 0;
      if (scale > 0)
        for (double v : buffer) ss += ((v - location) / scale) * ((v - location) / scale);
      dispersion = scale * std::sqrt(ss / (count - 1));
    }
  };
  auto diff = [&](double value, double reference) {
    if (!IsPresent(value) || !IsPresent(reference)) return MissingValue;
    // Nominal data only records whether the rating misses the standard, as 1, or matches it, as 0.
    if (nominal) return value == reference ? 0.0 : 1.0;
    return value - reference;
  };

  for (int a = 0; a < study.Appraisers(); ++a) {
    const std::string& label = study.Labels[a];
    TMSAAppraiser ap;
    ap.Label = label;
    ap.Trials = static_cast<int>(study.Trials[a].size());
    for (int k = 0; k < ap.Trials; ++k) {
      const int c = add(label + "[" + std::to_string(k + 1) + "]", 0);
      if (k == 0) ap.FirstMeasure = c;
      for (int i = 0; i < n; ++i) mx.M[c][i + 1] = study.Trials[a][k][i];
    }
    ap.FirstSummary = add(first + "(" + label + ")", 1);
    const int sd = std ? add("Std Diff(" + label + ")", 2) : -1;
    const int sp = add(spread + "(" + label + ")", 3);
    for (int i = 1; i <= n; ++i) {
      buffer.clear();
      for (int k = 0; k < ap.Trials; ++k) {
        const double v = mx.M[ap.FirstMeasure + k][i];
        if (IsPresent(v)) buffer.push_back(v);
      }
      summarise(mx.M[ap.FirstSummary][i], mx.M[sp][i]);
      // Compares the appraiser's item summary, not the single trials, with the standard.
      if (sd >= 0) mx.M[sd][i] = diff(mx.M[ap.FirstSummary][i], study.Standard[i - 1]);
    }
    mx.Appraisers.push_back(ap);
  }
  if (std) {
    const std::string& label = study.Rows[study.StandardRow].Label;
    mx.StandardColumn = add(label, 4);
    for (int i = 0; i < n; ++i) mx.M[mx.StandardColumn][i + 1] = study.Standard[i];
  }
  mx.AllMean = add(first + "(All)", 1);
  const int allDiff = std ? add("Diff(All)", 2) : -1;
  const int allSpread = add(spread + "(All)", 3);
  for (int i = 1; i <= n; ++i) {
    buffer.clear();
    for (const auto& ap : mx.Appraisers)
      for (int k = 0; k < ap.Trials; ++k) {
        const double v = mx.M[ap.FirstMeasure + k][i];
        if (IsPresent(v)) buffer.push_back(v);
      }
    summarise(mx.M[mx.AllMean][i], mx.M[allSpread][i]);
    if (allDiff >= 0) mx.M[allDiff][i] = diff(mx.M[mx.AllMean][i], study.Standard[i - 1]);
  }
  // Column means over the items' present values, last.
  if (!nominal)
    for (std::size_t c = 0; c < mx.M.size(); ++c) {
      engine.MatrixMean(mx.M, static_cast<int>(c), static_cast<int>(c), 1, n);
      mx.M[c][n + 1] = engine.Stats.Mean;
    }
  return mx;
}

// ---- Paired comparison and d2* ----

TPairedComparison PairedComparison(const TMatrix& m, int column1, int column2, int n,
                                   double measureScale) {
  // Only items where both columns are present count, and all statistics use those items. No such
  // item returns the defaults. A single one gives means but no spreads.
  TPairedComparison pc;
  const std::vector<double>& x = m[column1];
  const std::vector<double>& y = m[column2];
  auto both = [&](int i) { return IsPresent(x[i]) && IsPresent(y[i]); };
  int count = 0;
  for (int i = 1; i <= n; ++i) count += both(i);
  pc.N = count;
  if (count == 0) return pc;
  // Two passes: the means as sums of v / n (no overflow), then the cross products of the
  // deviations, each column's scaled by a power of two of its largest deviation (exact).
  double m1 = 0, m2 = 0, md = 0;
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int i = 1; i <= n; ++i)
    if (both(i)) {
      const double v[3] = {x[i], y[i], x[i] - y[i]};
      m1 += v[0] / count;
      m2 += v[1] / count;
      md += v[2] / count;
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    }
  // A constant column has its value as mean exactly, so its deviations are 0.
  auto exact = [&](double mean, int k) {
    return lo[k] == hi[k] ? lo[k] : std::clamp(mean, lo[k], hi[k]);
  };
  m1 = exact(m1, 0);
  m2 = exact(m2, 1);
  md = exact(md, 2);
  pc.M1 = m1;
  pc.M2 = m2;
  if (count <= 1) return pc;
  // measureScale sets a floor on the magnitudes, so the rounding-noise tests compare against the
  // size of the readings themselves.
  double big1 = 0, big2 = 0, bigd = 0, mag1 = measureScale, mag2 = measureScale;
  for (int i = 1; i <= n; ++i)
    if (both(i)) {
      big1 = std::max(big1, std::fabs(x[i] - m1));
      big2 = std::max(big2, std::fabs(y[i] - m2));
      bigd = std::max(bigd, std::fabs((x[i] - y[i]) - md));
      mag1 = std::max(mag1, std::fabs(x[i]));
      mag2 = std::max(mag2, std::fabs(y[i]));
    }
  // A spread of a few units in the values' last digits is their rounding, not a spread
  // (ranges of 0.05 everywhere, trials that differ by one constant): no test stands on it.
  const double noise = 64 * std::numeric_limits<double>::epsilon();
  // Scaling by a power of two is exact. Example: a largest deviation of 12 has ilogb 3, so u = 1/8
  // and the scaled deviations stay within 2, which keeps their squares from overflowing or
  // underflowing.
  auto unit = [](double big) {
    return big > 0 && std::isfinite(big) ? std::ldexp(1.0, -std::ilogb(big)) : 1.0;
  };
  const double u1 = unit(big1), u2 = unit(big2), ud = unit(bigd);
  double sxx = 0, syy = 0, sdd = 0, sxy = 0;
  for (int i = 1; i <= n; ++i)
    if (both(i)) {
      const double a = (x[i] - m1) * u1, b = (y[i] - m2) * u2, d = ((x[i] - y[i]) - md) * ud;
      sxx += a * a;
      syy += b * b;
      sdd += d * d;
      sxy += a * b;
    }
  const double nn = count;
  pc.S1 = std::sqrt(sxx / (nn - 1)) / u1;
  pc.S2 = std::sqrt(syy / (nn - 1)) / u2;
  pc.SD = std::sqrt(sdd / (nn - 1)) / ud;
  // A correlation needs both spreads above rounding noise, since otherwise r is just noise.
  if (sxx > 0 && syy > 0 && pc.S1 > noise * mag1 && pc.S2 > noise * mag2) {
    pc.HasR = true;
    pc.R = std::clamp(sxy / std::sqrt(sxx) / std::sqrt(syy), -1.0, 1.0);
    // |r| within 1e−12 of 1 is treated as exactly ±1. Its t would divide by √(1 − r²) = 0, so p(r)
    // is set to 0 and no variance test runs.
    pc.RIsOne = std::fabs(pc.R) >= 1 - 1e-12;
    if (pc.RIsOne) pc.R = pc.R > 0 ? 1 : -1;
    if (pc.N >= 3) {
      if (pc.RIsOne) {
        pc.PR = 0;
      } else {
        const double q = std::sqrt(1 - pc.R * pc.R);
        pc.HasRTest = true;
        pc.TR = pc.R * std::sqrt(nn - 2) / q;
        TPValue(pc.TR, nn - 2, 0, pc.PR);
        // Pitman-Morgan: the correlation of x + y with x - y, t on n - 2 df.
        pc.HasVarTest = true;
        pc.TVar = (pc.S1 / pc.S2 - pc.S2 / pc.S1) * std::sqrt(nn - 2) / (2 * q);
        TPValue(pc.TVar, nn - 2, 0, pc.PVar);
      }
    }
  }
  // Paired t on the differences themselves (df n - 1): equal trials give sD = 0 exactly,
  // trials that differ by one constant an sD of rounding.
  if (pc.SD > noise * std::max(mag1, mag2)) {
    pc.HasMeansTest = true;
    pc.TMeans = md / (pc.SD / std::sqrt(nn));
    TPValue(pc.TMeans, nn - 1, 0, pc.PMeans);
  }
  return pc;
}

// The table covers up to four samples (g) and subgroups of size two to four (m). m < 2 or g < 1
// gives 0. Fifteen or more samples, or a comparison with n ≥ 16, fall back to d2.
double ConstD2Star(int g, int m, int reference) {
  // clang-format off
  static const double table[4][3] = {{1.41, 1.91, 2.24}, {1.28, 1.81, 2.15},
                                     {1.23, 1.77, 2.12}, {1.21, 1.75, 2.11}};
  // clang-format on
  if (m < 2 || g < 1) return 0;
  if (g <= 4 && m <= 4) return table[g - 1][m - 2];
  const double d2 = ConstD2(m);
  if (g >= 15 || reference >= 16) return d2;
  // Duncan's approximation of d2* from d2 and d3 over g samples.
  const double ratio = ConstD3(m) / d2;
  const double f = std::sqrt(1 + 2 * ratio * ratio / g);
  return d2 * (1 + (f - 1) / 2);
}

// ---- Inputs ----

double MSATolerance(const TMSASpecs& s) {
  // A given Range wins outright: if it is not a number the result is missing, with no fall-back to
  // USL − LSL. USL − LSL may be zero or negative, so callers require a positive tolerance.
  double x = 0, u = 0, l = 0;
  if (!s.Range.empty()) return NumberOf(s.Range, x) ? x : MissingValue;
  if (NumberOf(s.Usl, u) && NumberOf(s.Lsl, l)) return u - l;
  return MissingValue;
}

TMSAInputs MSAInputsFrom(const TOptionValues& o, const TDataList* data, const TDataRules& rules) {
  // Refusals are checked in order and each returns at once, leaving the rest of the inputs
  // unfilled.
  TMSAInputs in;
  in.Level = o.Choice<TMSADataLevel>("data-level");
  in.Calculation = o.Choice<TMSACalculation>("calculation");
  in.Method = o.Choice<TMSAMethod>("method");
  in.Agreement = o.Choice<TMSAAgreement>("agreement");
  in.GaugeChart = o.Choice<int>("gauge-chart");
  in.Ordinal = o.Flag("ordinal");
  in.InteractionAlpha = o.Number("interaction-alpha");
  if (const std::string sigma = Trimmed(o.Text("process-sigma")); !sigma.empty()) {
    if (!NumberOf(sigma, in.ProcessSigma) || !(in.ProcessSigma > 0)) {
      in.Refusal = "Process Std Dev must be a positive number!";
      return in;
    }
  }
  // Choice values are stored ×100: 515 becomes 5.15 sigmas and 95 a confidence of 0.95.
  in.Sigmas = o.Choice<int>("sigmas") / 100.0;
  in.Conf = o.Choice<int>("conf") / 100.0;
  in.Decimals = o.Decimals();
  in.Page = o.Choice<TMSAPage>("page");
  in.Specs.Range = Trimmed(o.Text("range"));
  in.Specs.Usl = Trimmed(o.Text("usl"));
  in.Specs.Lsl = Trimmed(o.Text("lsl"));
  in.Specs.Ok = Trimmed(o.Text("ok"));
  if (double range = 0; !in.Specs.Range.empty() && !NumberOf(in.Specs.Range, range)) {
    in.Refusal = "Range must be a number!";
    return in;
  }
  if (!data || !data->HaveData()) {
    in.Refusal = "There is no data to analyse!";
    return in;
  }
  std::vector<std::vector<int>> groups;
  std::string error;
  if (!ParseAppraiserGroups(*data, o.Text("appraisers"), groups, error)) {
    in.Refusal = error;
    return in;
  }
  const int standard = o.Column("standard");
  // The standard column is reserved first, so an appraiser cannot reuse it. A column repeated
  // within or across groups is refused.
  std::set<int> used;
  if (standard > 0) used.insert(standard);
  for (std::size_t r = 0; r < groups.size(); ++r) {
    if (groups[r].empty()) {
      in.Refusal = "Appraiser row " + std::to_string(r + 1) +
                   " has no measure: assign a column to every row!";
      return in;
    }
    for (int c : groups[r])
      if (!used.insert(c).second) {
        in.Refusal = "Column " + data->ColumnName(c) + " is assigned twice!";
        return in;
      }
  }
  // Measurements are numbers: a text column's level codes are no measurements.
  if (in.Level == TMSADataLevel::IntervalRatio)
    for (const auto& g : groups)
      for (int c : g)
        if (data->StringVar[c]) {
          in.Refusal = "Column " + data->ColumnName(c) + " holds text, not numbers!";
          return in;
        }
  if (in.Level == TMSADataLevel::IntervalRatio && standard > 0 && data->StringVar[standard]) {
    in.Refusal = "Column " + data->ColumnName(standard) + " holds text, not numbers!";
    return in;
  }
  // The option counts rows from 1 and 0 means "after the appraisers". Subtracting 1 turns 0 into
  // −1, which LoadMSAStudy appends.
  const int standardRow = o.Whole("standard-row");
  in.Study = LoadMSAStudy(*data, rules, groups, standard, standardRow - 1);
  // Nominal data may hold text, so it is coded only after loading.
  if (in.Level == TMSADataLevel::Nominal) CodeRatingsByText(*data, in.Study);
  const TReportSource src = ReportSource();
  in.FileName = src.FileName;
  in.Modifications = src.Modifications;
  return in;
}

TMsaNominalInputs MSANominalInputs(const TMSAInputs& in) {
  TMsaNominalInputs n;
  for (int a = 0; a < in.Study.Appraisers(); ++a)
    n.Appraisers.push_back({in.Study.Labels[a], in.Study.Trials[a]});
  n.Standard = in.Study.Standard;
  double ok = 0;
  // With ratings coded by their texts, "OK" names a rating ("Pass") or, as a number, a code.
  const auto& texts = in.Study.CodeTexts;
  // The OK text is first looked up among the coded texts, whose code is the position + 1. Only
  // when absent is it read as a numeric code. Example: if "1" was coded as text 2, OK "1" means
  // code 2. When neither applies, OkCode keeps its default.
  const auto named = std::find(texts.begin(), texts.end(), in.Specs.Ok);
  if (!in.Specs.Ok.empty() && named != texts.end())
    n.OkCode = static_cast<double>(named - texts.begin() + 1);
  else if (NumberOf(in.Specs.Ok, ok))
    n.OkCode = ok;
  n.Conf = in.Conf;
  n.Decimals = in.Decimals;
  n.TitleSize = in.TitleSize;
  n.BodySize = in.BodySize;
  return n;
}

// ---- Computation ----

namespace {

void PairsOf(const TMatrix& m, const std::vector<std::pair<int, std::string>>& columns, int n,
             double measureScale, std::vector<TMSAPairRow>& out, int& reference) {
  // Every unordered pair a < b is compared, so k columns give k(k − 1)/2 rows in the order (0,1),
  // (0,2), …, (1,2), …. `reference` is overwritten each time and ends up as the last pair's item
  // count.
  for (std::size_t a = 0; a < columns.size(); ++a)
    for (std::size_t b = a + 1; b < columns.size(); ++b) {
      TMSAPairRow row;
      row.Label = columns[a].second + " vs " + columns[b].second;
      row.C = PairedComparison(m, columns[a].first, columns[b].first, n, measureScale);
      reference = row.C.N;
      out.push_back(std::move(row));
    }
}

}  // namespace

namespace {

// The components of variation of the average-and-range study (TMSAResult's last block).
void AddComponents(const TMSAMatrix& mx, double scale, TMSAResult& r) {
  // This needs the pooled "Overall" EV row and two items with finite overall means. The spread of
  // those means is the part variation.
  if (r.EVRows.empty() || r.EVRows.back().Label != "Overall" || mx.N < 2) return;
  double low = 0, high = 0;
  int parts = 0;
  for (int i = 1; i <= mx.N; ++i) {
    const double v = mx.M[mx.AllMean][i];
    if (!IsPresent(v) || !std::isfinite(v)) continue;
    low = parts ? std::min(low, v) : v;
    high = parts ? std::max(high, v) : v;
    ++parts;
  }
  if (parts < 2) return;
  r.HasComponents = true;
  r.HasAV = mx.Appraisers.size() >= 2;
  const double trials = r.EVRows.back().Trials;
  // The appraiser variation is corrected for repeatability; a negative result becomes 0. Example:
  // σAV 0.5, σE 1, 10 parts and 2 trials give 0.25 − 1/20 = 0.2, so about 0.447.
  const double av2 = r.SigmaAV * r.SigmaAV - r.SigmaE * r.SigmaE / (parts * trials);
  r.SigmaAVCorrected = av2 > 0 ? std::sqrt(av2) : 0;
  r.SigmaGRR = std::hypot(r.SigmaE, r.SigmaAVCorrected);
  // A range within the readings' rounding is none.
  r.PartRange = high - low <= 64 * DBL_EPSILON * scale ? 0 : high - low;
  r.SigmaPV = r.PartRange / ConstD2Star(1, parts, 0);
  r.SigmaTV = std::hypot(r.SigmaGRR, r.SigmaPV);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A zero total variation leaves every percentage NaN, which the report shows as "--".
  auto pct = [&](double s) { return r.SigmaTV > 0 ? 100 * s / r.SigmaTV : nan; };
  r.PctEV = pct(r.SigmaE);
  r.PctAV = r.HasAV ? pct(r.SigmaAVCorrected) : nan;
  r.PctGRR = pct(r.SigmaGRR);
  r.PctPV = pct(r.SigmaPV);
  // The number of distinct categories is ⌊√2·PV/GRR⌋, at least 1, and 0 when GRR is 0.
  r.Ndc = r.SigmaGRR > 0 ? std::max(1.0, std::floor(std::sqrt(2.0) * r.SigmaPV / r.SigmaGRR)) : 0;
}

}  // namespace

TMSAResult ComputeMSA(const TMSAInputs& in, const TMSAMatrix& mx) {
  TMSAResult r;
  const int n = mx.N, A = static_cast<int>(mx.Appraisers.size());
  const double tol = MSATolerance(in.Specs);
  const bool hasTol = IsPresent(tol) && tol > 0 && std::isfinite(tol);
  r.HasTolerance = hasTol;
  const bool rangeCalc = in.Calculation == TMSACalculation::Range;
  // Without a tolerance the percentages are 0 rather than missing, and the report prints dashes
  // because of HasTolerance.
  auto percent = [&](double sigma) { return hasTol ? 100 * in.Sigmas * sigma / tol : 0.0; };
  int reference = 0;  // the n of the latest comparison, which d2* consults
  // The measurements' size: their ranges and means carry its rounding.
  double scale = 0;
  for (const auto& ap : mx.Appraisers)
    for (int k = 0; k < ap.Trials; ++k)
      for (int i = 1; i <= n; ++i)
        if (const double v = mx.M[ap.FirstMeasure + k][i]; IsPresent(v) && std::isfinite(v))
          scale = std::max(scale, std::fabs(v));
  for (int a = 0; a < A; ++a) {
    const auto& ap = mx.Appraisers[a];
    if (ap.Trials > 1) r.Repeatability = true;
  }
  if (r.Repeatability) {
    for (int a = 0; a < A; ++a) {
      const auto& ap = mx.Appraisers[a];
      if (ap.Trials <= 1) continue;
      std::vector<std::pair<int, std::string>> trials;
      for (int k = 0; k < ap.Trials; ++k)
        trials.push_back({ap.FirstMeasure + k, "m" + std::to_string(k + 1)});
      // TrialPairAppraisers maps each block of trial pairs back to its appraiser, because
      // single-trial appraisers have no block.
      r.TrialPairAppraisers.push_back(a);
      r.TrialPairs.emplace_back();
      PairsOf(mx.M, trials, n, scale, r.TrialPairs.back(), reference);
    }
    if (A > 1) {
      std::vector<std::pair<int, std::string>> spreads;
      for (const auto& ap : mx.Appraisers)
        spreads.push_back({ap.FirstSummary + mx.SummaryColumns - 1, ap.Label});
      PairsOf(mx.M, spreads, n, scale, r.SpreadPairs, reference);
    }
    double weighted = 0, weights = 0, trials = 0;
    int counted = 0;
    for (const auto& ap : mx.Appraisers) {
      if (ap.Trials <= 1) continue;
      TMSAEVRow row;
      row.Label = ap.Label;
      row.Trials = ap.Trials;
      row.G = n;
      const double avg = mx.M[ap.FirstSummary + mx.SummaryColumns - 1][n + 1];
      // An appraiser without a single spread (a trial left empty) has no Avg.
      row.HasAvg = IsPresent(avg);
      if (row.HasAvg) {
        row.Avg = avg;
        // The divisor turns an average range into σ with d2* for (items, trials, the last
        // comparison's n), or an average s with c4(trials).
        const double divisor =
            rangeCalc ? ConstD2Star(n, ap.Trials, reference) : ConstC4(ap.Trials);
        row.SigmaE = avg / divisor;
        row.NT = in.Sigmas * row.SigmaE;
        row.EVPercent = percent(row.SigmaE);
        // Pooled over trials − 1 degrees of freedom. Example: average spreads 0.2 (two trials) and
        // 0.3 (three trials) give (0.2·1 + 0.3·2)/3 ≈ 0.267. The mean trial count 2.5 rounds to 3
        // for the constant.
        weighted += avg * (ap.Trials - 1);
        weights += ap.Trials - 1;
        trials += ap.Trials;
        ++counted;
      }
      r.EVRows.push_back(row);
    }
    // Overall over the appraisers that have more than one trial and an Avg: those
    // with one trial add no range, and a d2 of one value does not exist.
    if (counted > 0) {
      TMSAEVRow row;
      row.Label = "Overall";
      row.Trials = trials / counted;
      row.G = n * counted;
      row.HasAvg = true;
      row.Avg = weighted / weights;
      const int m = static_cast<int>(std::lround(row.Trials));
      row.SigmaE = row.Avg / (rangeCalc ? ConstD2Star(row.G, m, reference) : ConstC4(m));
      row.NT = in.Sigmas * row.SigmaE;
      row.EVPercent = percent(row.SigmaE);
      r.SigmaE = row.SigmaE;
      r.EVPercent = row.EVPercent;
      r.EVRows.push_back(row);
    }
  }
  if (A >= 2) {
    std::vector<std::pair<int, std::string>> means;
    for (const auto& ap : mx.Appraisers) means.push_back({ap.FirstSummary, ap.Label});
    PairsOf(mx.M, means, n, scale, r.MeanPairs, reference);
    // Appraiser 0 is paired with every other appraiser first, so the first pair's two means plus
    // every later M2 cover all appraisers. Each mean is over the items the pair shares.
    double low = 0, high = 0;
    for (std::size_t k = 0; k < r.MeanPairs.size(); ++k) {
      const auto& c = r.MeanPairs[k].C;
      if (k == 0) {
        low = std::min(c.M1, c.M2);
        high = std::max(c.M1, c.M2);
      } else {
        low = std::min(low, c.M2);
        high = std::max(high, c.M2);
      }
    }
    r.Range = high - low;
    r.SigmaAV = r.Range / ConstD2Star(1, A, reference);
    r.NTAV = in.Sigmas * r.SigmaAV;
    r.AVPercent = percent(r.SigmaAV);
  }
  // The appraiser variation enters uncorrected here; the corrected value appears only in the
  // components.
  r.NTE = in.Sigmas * std::hypot(r.SigmaE, r.SigmaAV);
  r.RR = std::hypot(r.EVPercent, r.AVPercent);
  AddComponents(mx, scale, r);
  return r;
}

int PairLabelWidth(const TMSAMatrix& mx, bool standard) {
  std::size_t longest = 0;
  for (const auto& ap : mx.Appraisers) longest = std::max(longest, ap.Label.size());
  // Pair labels are "X vs Y", so twice the longest name plus the separator must fit; a label
  // beside the standard needs the longest name plus 8. Example: a longest name of 5 gives max(7,
  // 10) + 4 = 14.
  std::size_t w = std::max<std::size_t>(7, 2 * longest);
  if (standard) w = std::max(w, longest + 8);
  return static_cast<int>(w) + 4;
}

// ---- Report ----

namespace {

std::string Dash(int width) { return PadLeft("--", width); }

// A number right-aligned in its column, with at least one blank before it: a cell wider
// than its column ("-3,000.000" under t(Means)) never runs into the one before.
std::string Right(double x, int width, int decimals) {
  const std::string text = FormatReal(x, decimals);
  return PadLeft(text, std::max(width, DisplayWidth(text) + 1));
}
std::string IntRight(long long n, int width) {
  const std::string text = std::to_string(n);
  return PadLeft(text, std::max(width, DisplayWidth(text) + 1));
}

std::string PCell(double p, double alpha, int width) {
  return PadLeft(PValueCell(p, alpha), width);
}

std::string Percent(double x, int width) { return Right(x, width, 1) + "%"; }
// A share of the tolerance, or "--" without one (0 % would read as a perfect gauge).
std::string TolerancePercent(double x, int width, bool hasTolerance) {
  // The dash takes one column more, standing in for the "%" sign that Percent appends.
  return hasTolerance ? Percent(x, width) : Dash(width + 1);
}

// The trial-pair and mean-pair layout.
std::string PairHeading(int first) {
  return PadRight("Trials", first) + PadLeft("n", 6) + PadLeft("r", 8) + PadLeft("p(r)", 7) +
         PadLeft("t(Var)", 9) + PadLeft("p(Var)", 8) + PadLeft("Diff", 10) +
         PadLeft("t(Means)", 10) + PadLeft("p(Means)", 10);
}

std::string PairRow(const TMSAPairRow& row, int first, int decimals, double alpha) {
  const auto& c = row.C;
  std::string s = PadRight(row.Label, first) + IntRight(c.N, 6);
  s += c.HasR ? Right(c.R, 8, 3) : Dash(8);
  // A correlation of exactly ±1 with three or more items shows its p of 0 although no t test ran.
  s += c.HasRTest || (c.RIsOne && c.N >= 3) ? PCell(c.PR, alpha, 8) : Dash(8);
  s += c.HasVarTest ? Right(c.TVar, 8, 3) : Dash(8);
  s += c.HasVarTest ? PCell(c.PVar, alpha, 8) : Dash(8);
  s += c.N >= 1 ? Right(c.M1 - c.M2, 10, decimals) : Dash(10);
  s += c.HasMeansTest ? Right(c.TMeans, 9, 3) : Dash(9);
  s += c.HasMeansTest ? PCell(c.PMeans, alpha, 11) : Dash(11);
  return s;
}

std::string SpreadHeading(int w) {
  return PadRight("Appraisers", w) + PadLeft("n", 6) + PadLeft("r(R)", 8) + PadLeft("p(r)", 7) +
         PadLeft("t(Var R)", 10) + PadLeft("p(Var R)", 10) + PadLeft("Rmin/Rmax", 10) +
         PadLeft("t(Ranges)", 11) + PadLeft("p(Ranges)", 11);
}

std::string SpreadRow(const TMSAPairRow& row, int w, double alpha) {
  const auto& c = row.C;
  std::string s = PadRight(row.Label, w) + IntRight(c.N, 6);
  s += c.HasR ? Right(c.R, 8, 3) : Dash(8);
  s += c.HasRTest || (c.RIsOne && c.N >= 3) ? PCell(c.PR, alpha, 8) : Dash(8);
  s += c.HasVarTest ? Right(c.TVar, 8, 3) : Dash(8);
  s += c.HasVarTest ? PCell(c.PVar, alpha, 11) : Dash(11);
  // Rmin/Rmax compares the two appraisers' mean spreads. A non-positive sum (both 0) shows 0
  // rather than dividing by zero.
  const double ratio = c.M1 + c.M2 <= 0 ? 0 : std::min(c.M1, c.M2) / std::max(c.M1, c.M2);
  s += c.N >= 1 ? Right(ratio, 10, 3) : Dash(10);
  s += c.HasMeansTest ? Right(c.TMeans, 10, 3) : Dash(10);
  s += c.HasMeansTest ? PCell(c.PMeans, alpha, 12) : Dash(12);
  return s;
}

// The style is switched for the heading and body style restored after it, so the following rows
// print normally.
void SubHeading(const std::string& text, int bodySize) {
  WriteText("\t");
  TitleStyle(bodySize + 1);
  WriteLine(text);
  BodyStyle(bodySize);
}

void TableHeading(const std::string& text, int bodySize) {
  WriteText("\t\t");
  UnderlineStyle();
  WriteLine(text);
  BodyStyle(bodySize);
}

}  // namespace

namespace {

void WriteMSAComponents(const TMSAInputs& in, const TMSAResult& r, int body) {
  using A = TReportTable::TAlign;
  const int dec = in.Decimals;
  WriteBlankLine();
  WriteBlankLine();
  TitleStyle(in.TitleSize);
  WriteLine("System - Components of Variation");
  BodyStyle(body);
  WriteBlankLine();
  TReportTable t;
  t.AddColumn("Source", A::Left);
  t.AddColumn("Std Dev", A::Right);
  t.AddColumn("Study Var", A::Right);
  t.AddColumn("%Study Var", A::Right);
  auto pct = [](double x) {
    return std::isnan(x) ? TReportCell("--") : TReportCell::Percent(x, 2);
  };
  const std::vector<std::tuple<const char*, double, double>> rows = {
      {"EV (Repeatability)", r.SigmaE, r.PctEV},
      {"AV (Reproducibility)", r.SigmaAVCorrected, r.PctAV},
      {"GRR", r.SigmaGRR, r.PctGRR},
      {"PV (Part Variation)", r.SigmaPV, r.PctPV},
      {"TV (Total Variation)", r.SigmaTV, std::isnan(r.PctGRR) ? r.PctGRR : 100.0}};
  for (const auto& [label, sigma, percent] : rows) {
    // With one appraiser there is no reproducibility, so the AV row prints dashes rather than a 0
    // that would look measured.
    const bool none = std::string_view(label).starts_with("AV") && !r.HasAV;
    t.AddRow({label, none ? TReportCell("--") : TReportCell::Real(sigma, dec + 1),
              none ? TReportCell("--") : TReportCell::Real(in.Sigmas * sigma, dec + 1),
              pct(percent)});
  }
  for (const std::string& line : t.Lines()) WriteLine("\t\t" + line);
  WriteBlankLine();
  if (r.HasAV)
    WriteLine("\tAV corrected for repeatability: sqrt(AV^2 - EV^2 / (n r)); uncorrected " +
              FormatReal(r.SigmaAV, dec + 1) + " as above");
  else
    WriteLine("\tOne appraiser: no reproducibility to estimate, GRR = EV");
  WriteLine("\tPV = part averages' range " + FormatReal(r.PartRange, dec) + " / d2*(1, n)");
  WriteLine("\tNumber of Distinct Categories = " +
            (r.Ndc > 0 ? FormatReal(r.Ndc, 0) : std::string("--")));
  WriteLine(
      "\tGRR = " + (std::isnan(r.PctGRR) ? std::string("--") : FormatReal(r.PctGRR, 2) + "%") +
      " of total variation: " + GaugeVerdictText(GaugeVerdictOf(r.PctGRR)));
}

}  // namespace

void WriteMSAHeading(const TMSAInputs& in) {
  const bool nominal = in.Level == TMSADataLevel::Nominal;
  TitleStyle(in.TitleSize + 2);
  WriteLine(std::string("Measurement Systems Analysis - ") +
            (nominal ? "Nominal" : "Interval/Ratio") + " Data");
  BodyStyle(in.BodySize);
  WriteBlankLine();
  if (!in.FileName.empty()) WriteLine("\tFile: " + in.FileName);
  for (const auto& m : in.Modifications) WriteLine("\t" + m);
  WriteLine("\tConfidence Level = " + FormatReal(100 * in.Conf, 2) + "%");
  WriteBlankLine();
  TitleStyle(in.TitleSize);
  WriteLine("Variables");
  BodyStyle(in.BodySize);
  WriteBlankLine();
  for (const auto& row : in.Study.Rows) {
    std::string names;
    for (std::size_t k = 0; k < row.Names.size(); ++k) names += (k ? "," : "") + row.Names[k];
    WriteLine("\t" + row.Label + " [" + names + "]");
  }
  const TMSASpecs& s = in.Specs;
  double usl = 0, lsl = 0;
  // A given Range hides USL and LSL here, as it replaces them in MSATolerance.
  const bool hasUsl = s.Range.empty() && NumberOf(s.Usl, usl);
  const bool hasLsl = s.Range.empty() && NumberOf(s.Lsl, lsl);
  const bool any = nominal ? !s.Ok.empty() : (!s.Range.empty() || hasUsl || hasLsl);
  if (!any) return;
  WriteBlankLine();
  TitleStyle(in.TitleSize);
  WriteLine("Specifications");
  BodyStyle(in.BodySize);
  WriteBlankLine();
  if (nominal) {
    WriteLine("\tAcceptable Code = " + s.Ok);
  } else if (!s.Range.empty()) {
    WriteLine("\tRange = " + s.Range);
  } else {
    const std::string u = hasUsl ? FormatReal(usl, in.Decimals) : "";
    const std::string l = hasLsl ? FormatReal(lsl, in.Decimals) : "";
    // The limits are padded to a common width so their digits line up.
    const int w = static_cast<int>(std::max(u.size(), l.size()));
    if (hasUsl) WriteLine("\t  USL = " + PadLeft(u, w));
    if (hasLsl) WriteLine("\t  LSL = " + PadLeft(l, w));
    // Limits at or past each other make no tolerance: no range to print.
    if (hasUsl && hasLsl)
      WriteLine("\tRange = " + PadLeft(usl > lsl ? FormatReal(usl - lsl, in.Decimals) : "--", w));
  }
}

void WriteMSAReport(const TMSAInputs& in, const TMSAMatrix& mx, const TMSAResult& r) {
  WriteMSAHeading(in);
  const int body = in.BodySize, dec = in.Decimals;
  const double alpha = 1 - in.Conf;
  const bool rangeCalc = in.Calculation == TMSACalculation::Range;
  const int A = static_cast<int>(mx.Appraisers.size());
  if (r.Repeatability) {
    WriteBlankLine();
    WriteBlankLine();
    TitleStyle(in.TitleSize);
    WriteLine("Repeatability (Within Appraiser)");
    for (std::size_t k = 0; k < r.TrialPairs.size(); ++k) {
      WriteBlankLine();
      RegularStyle();
      SubHeading(mx.Appraisers[r.TrialPairAppraisers[k]].Label + " - Repeatability Analysis", body);
      WriteBlankLine();
      TableHeading(PairHeading(10), body);
      for (const auto& row : r.TrialPairs[k]) WriteLine("\t\t" + PairRow(row, 10, dec, alpha));
    }
    WriteBlankLine();
    SubHeading("System - Repeatability Analysis", body);
    if (A > 1) {
      const int w = PairLabelWidth(mx, in.Study.HasStandard());
      WriteBlankLine();
      TableHeading(SpreadHeading(w), body);
      for (const auto& row : r.SpreadPairs) WriteLine("\t\t" + SpreadRow(row, w, alpha));
    }
    WriteBlankLine();
    TableHeading(rangeCalc
                     ? "Appraiser      Measures        n    Avg(R)   Std Dev(E)    NT(EV)      EV"
                     : "Appraiser      Measures        n    Avg(s)   Std Dev(E)    NT(EV)      EV",
                 body);
    for (const auto& row : r.EVRows) {
      // Only the last row labelled "Overall" is the pooled row. Its trial count is a mean and
      // prints with two decimals; an appraiser of that name keeps an integer count.
      const bool overall = row.Label == "Overall" && &row == &r.EVRows.back();
      std::string s =
          PadRight(row.Label, 15) +
          (overall ? Right(row.Trials, 8, 2) : IntRight(static_cast<long long>(row.Trials), 8)) +
          IntRight(row.G, 9);
      if (row.HasAvg)
        s += Right(row.Avg, 10, dec) + Right(row.SigmaE, 12, dec) + Right(row.NT, 10, dec) +
             TolerancePercent(row.EVPercent, 9, r.HasTolerance);
      else
        s += Dash(10) + Dash(12) + Dash(10) + Dash(9);
      WriteLine("\t\t" + s);
    }
  }
  if (A >= 2) {
    WriteBlankLine();
    WriteBlankLine();
    TitleStyle(in.TitleSize);
    WriteLine("Reproducibility (Between Appraisers)");
    BodyStyle(body);
    WriteBlankLine();
    WriteBlankLine();
    SubHeading("Appraiser vs Appraiser - Reproducibility Analysis", body);
    WriteBlankLine();
    std::string heading = PairHeading(15);
    // The first 15 characters hold the label column, which reads "Appraisers" here instead of
    // "Trials".
    heading.replace(0, 15, PadRight("Appraisers", 15));
    TableHeading(heading, body);
    for (const auto& row : r.MeanPairs) WriteLine("\t\t" + PairRow(row, 15, dec, alpha));
    WriteBlankLine();
    SubHeading("System - Reproducibility Analysis", body);
    WriteBlankLine();
    TableHeading("Group        Range     Std Dev     NT(AV)      AV", body);
    WriteLine("\t\t" + PadRight("Overall", 8) + Right(r.Range, 10, dec) +
              Right(r.SigmaAV, 12, dec) + Right(r.NTAV, 10, dec) +
              TolerancePercent(r.AVPercent, 9, r.HasTolerance));
  }
  WriteBlankLine();
  WriteBlankLine();
  TitleStyle(in.TitleSize);
  WriteLine("System - Measurement Error");
  BodyStyle(body);
  WriteBlankLine();
  TableHeading("Group         EV         AV       NT(E)      %R&R", body);
  const bool t = r.HasTolerance;
  WriteLine("\t\t" + PadRight("Overall", 8) + TolerancePercent(r.EVPercent, 8, t) +
            TolerancePercent(r.AVPercent, 10, t) + Right(r.NTE, 10, dec) +
            TolerancePercent(r.RR, 11, t));
  if (!t) {
    WriteBlankLine();
    WriteLine("\tNo tolerance: USL and LSL needed");
  }
  if (r.HasComponents) WriteMSAComponents(in, r, body);
}

TTextGrid MSAItemGrid(const TMSAInputs& in, const TMSAMatrix& mx) {
  const int cols = static_cast<int>(mx.M.size()) + 1;
  // Column 0 holds the item's grid row, rows 1..N the items and the last row the column means.
  // Missing values stay blank. Nominal data leaves the mean row empty.
  TTextGrid g(cols, mx.N + 2);
  g.SetCell(0, 0, "Item");
  for (int c = 1; c < cols; ++c) g.SetCell(c, 0, mx.Headings[c - 1]);
  const bool nominal = in.Level == TMSADataLevel::Nominal;
  for (int i = 1; i <= mx.N; ++i) {
    g.SetCell(0, i, std::to_string(in.Study.Cases[i - 1]));
    for (int c = 1; c < cols; ++c) {
      const double v = mx.M[c - 1][i];
      if (IsPresent(v)) g.SetCell(c, i, FormatReal(v, in.Decimals));
    }
  }
  g.SetCell(0, mx.N + 1, "Mean");
  if (!nominal)
    for (int c = 1; c < cols; ++c) {
      const double v = mx.M[c - 1][mx.N + 1];
      if (IsPresent(v)) g.SetCell(c, mx.N + 1, FormatReal(v, in.Decimals));
    }
  return g;
}

// ---- Registration ----

TGaugeAnovaInputs GaugeAnovaInputs(const TMSAInputs& in) {
  TGaugeAnovaInputs g;
  g.Trials = in.Study.Trials;
  g.Sigmas = in.Sigmas;
  g.InteractionAlpha = in.InteractionAlpha;
  g.Nested = in.Method == TMSAMethod::NestedAnova;
  g.Alpha = 1 - in.Conf;
  const double tolerance = MSATolerance(in.Specs);
  // Tolerance and process sigma are passed only when positive, leaving the ANOVA inputs' own
  // values otherwise.
  if (IsPresent(tolerance) && tolerance > 0) g.Tolerance = tolerance;
  if (in.ProcessSigma > 0) g.ProcessSigma = in.ProcessSigma;
  return g;
}

namespace {

std::vector<TGaugeBar> AnovaBars(const TGaugeAnovaResult& r) {
  std::vector<TGaugeBar> bars;
  // Components the ANOVA did not produce are left out, and the rest keep this fixed order.
  for (auto [c, label] : {std::pair{TGaugeComponent::TotalGRR, "Gauge R&R"},
                          std::pair{TGaugeComponent::Repeatability, "Repeat"},
                          std::pair{TGaugeComponent::Reproducibility, "Reprod"},
                          std::pair{TGaugeComponent::PartToPart, "Part-to-Part"}})
    if (const TGaugeVariance* g = r.Find(c))
      bars.push_back({label, g->PctContribution, g->PctStudyVar, g->PctTolerance});
  return bars;
}

// The average-and-range components: % study variation of TV, its square as the share of
// the variance, and the share of the tolerance.
std::vector<TGaugeBar> AverageRangeBars(const TMSAInputs& in, const TMSAResult& r) {
  std::vector<TGaugeBar> bars;
  if (!r.HasComponents) return bars;
  const double tol = MSATolerance(in.Specs);
  const bool hasTol = IsPresent(tol) && tol > 0;
  for (auto [label, sigma, pct] :
       {std::tuple{"Gauge R&R", r.SigmaGRR, r.PctGRR}, std::tuple{"Repeat", r.SigmaE, r.PctEV},
        std::tuple{"Reprod", r.SigmaAVCorrected, r.PctAV},
        std::tuple{"Part-to-Part", r.SigmaPV, r.PctPV}})
    bars.push_back(
        {label, pct * pct / 100, pct, hasTol ? 100 * in.Sigmas * sigma / tol : std::nan("")});
  return bars;
}

TGaugeChartInputs GaugeChartInputs(const TMSAInputs& in, std::vector<TGaugeBar> bars) {
  TGaugeChartInputs c;
  // This stores a pointer to the study's trials, so the TMSAInputs must outlive the chart inputs.
  c.Trials = &in.Study.Trials;
  c.Appraisers = in.Study.Labels;
  c.Bars = std::move(bars);
  c.Method = in.Method == TMSAMethod::AverageAndRange ? "Average and Range"
             : in.Method == TMSAMethod::Anova         ? "ANOVA"
                                                      : "Nested ANOVA";
  c.Decimals = in.Decimals;
  return c;
}

// A run of the command: the study's inputs, with the load's refusal and transformation
// error where the road looks for them.
struct TMSARun {
  TMSAInputs Inputs;
  std::string Refusal, TransformError;
};

// The page's numbers: the matrix, and the agreement study (nominal data) or the gauge study.
struct TMSARunResult {
  TMSAMatrix Matrix;
  TMsaNominalInputs Nominal;
  TMsaNominalResult Agreement;
  TAttributeAgreement AllTrials;  // the agreement by every trial
  TMSAResult Gauge;
  TGaugeAnovaInputs Anova;  // the ANOVA methods
  TGaugeAnovaResult AnovaResult;
  std::string Error;
};

TMSARun MSARunFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  TMSARun run{MSAInputsFrom(o, data, rules), "", ""};
  run.Refusal = run.Inputs.Refusal;
  run.TransformError = run.Inputs.Study.TransformError;
  return run;
}

TMSARunResult ComputeMSARun(const TMSARun& run) {
  const TMSAInputs& in = run.Inputs;
  TMSARunResult res;
  // The matrix is built for every page; the item page needs nothing else.
  res.Matrix = BuildMSAMatrix(in.Study, in.Level, in.Calculation);
  if (in.Page == TMSAPage::ItemAnalysis) return res;
  if (in.Level == TMSADataLevel::Nominal) {
    res.Nominal = MSANominalInputs(in);
    res.Error = MsaNominalRefusal(res.Nominal);
    // A refusal from the nominal study stops the computation and is returned in Error.
    if (!res.Error.empty()) return res;
    if (in.Agreement == TMSAAgreement::AllTrials)
      res.AllTrials = ComputeAttributeAgreement(res.Nominal, in.Ordinal);
    else
      res.Agreement = ComputeMsaNominal(res.Nominal);
  } else if (in.Method != TMSAMethod::AverageAndRange) {
    res.Anova = GaugeAnovaInputs(in);
    res.AnovaResult = ComputeGaugeAnova(res.Anova);
    res.Error = res.AnovaResult.Error;
  } else {
    res.Gauge = ComputeMSA(in, res.Matrix);
  }
  return res;
}

void WriteMSARun(const TMSARun& run, const TMSARunResult& res) {
  const TMSAInputs& in = run.Inputs;
  if (in.Page == TMSAPage::ItemAnalysis) {
    const TTextGrid g = MSAItemGrid(in, res.Matrix);
    BodyStyle(in.BodySize);
    // The item page is written as tab-separated text, one grid row per line.
    for (int r = 0; r < g.RowCount(); ++r) {
      std::string line;
      for (int c = 0; c < g.ColCount(); ++c) line += (c ? "\t" : "") + g.Cell(c, r);
      WriteLine(line);
    }
  } else if (in.Level == TMSADataLevel::Nominal) {
    // The heading is this report's; the agreement study writes the body.
    WriteMSAHeading(in);
    if (in.Agreement == TMSAAgreement::AllTrials)
      WriteAttributeAgreementReport(res.Nominal, res.AllTrials, in.Study.CodeTexts);
    else
      WriteMsaNominalReport(res.Nominal, res.Agreement);
  } else if (in.Method != TMSAMethod::AverageAndRange) {
    WriteMSAHeading(in);
    WriteGaugeAnovaReport(res.Anova, res.AnovaResult, in.Decimals);
  } else {
    WriteMSAReport(in, res.Matrix, res.Gauge);
  }
}

// The gauge study's chart (interval data, the system page); none otherwise.
std::optional<TChart> MSAChart(const TMSARun& run, const TMSARunResult& res) {
  const TMSAInputs& in = run.Inputs;
  // The nominal study and the item page draw nothing. The chart kind is stored as the option's
  // integer and cast back here.
  if (in.Page == TMSAPage::ItemAnalysis || in.Level == TMSADataLevel::Nominal) return {};
  const std::vector<TGaugeBar> bars = in.Method == TMSAMethod::AverageAndRange
                                          ? AverageRangeBars(in, res.Gauge)
                                          : AnovaBars(res.AnovaResult);
  return GaugeChart(static_cast<TGaugeChart>(in.GaugeChart), GaugeChartInputs(in, bars));
}

}  // namespace

TAnalysis MeasurementSystemsAnalysis() {
  TAnalysis a;
  a.Name = MeasurementSystemsAnalysisCommand;
  a.Summary =
      "Gauge repeatability and reproducibility: appraisers (--appraisers, one group of trial "
      "columns per appraiser) measure the same items (cases); paired comparisons of trials "
      "and appraisers, the within-appraiser (EV) and between-appraiser (AV) spreads and %R&R "
      "of the tolerance, or the item grid.";
  a.Options = {
      TextOption("appraisers", "Appraiser", "",
                 "the trial columns of each appraiser: columns by ',', appraisers by ';'")
          .WithHint("COLUMNS;COLUMNS"),
      ColumnOption("standard", "Set Standard", "the reference value of each item"),
      WholeOption("standard-row", "Standard", "0", 0, 99,
                  "the standard's row in the setup grid; 0: after the appraisers"),
      ChoiceOption("data-level", "Data Level", "interval-ratio", "the data level",
                   {ChoiceOf(TMSADataLevel::IntervalRatio, "interval-ratio", "Interval/Ratio"),
                    ChoiceOf(TMSADataLevel::Nominal, "nominal", "Nominal")}),
      ChoiceOption("method", "Method", "average-and-range",
                   "the gauge study's method (interval/ratio data)",
                   {ChoiceOf(TMSAMethod::AverageAndRange, "average-and-range", "Average and Range"),
                    ChoiceOf(TMSAMethod::Anova, "anova", "ANOVA"),
                    ChoiceOf(TMSAMethod::NestedAnova, "nested-anova", "Nested ANOVA")}),
      ProbabilityOption("interaction-alpha", "Alpha to remove interaction", "0.05",
                        "ANOVA: the part x appraiser interaction is pooled into repeatability "
                        "when its p exceeds this"),
      TextOption("process-sigma", "Process Std Dev", "",
                 "ANOVA: a historical process standard deviation in place of the part "
                 "variation"),
      ChoiceOption("gauge-chart", "Chart", "components",
                   "interval/ratio data: the chart --chart draws",
                   {ChoiceOf(TGaugeChart::Components, "components", "Components of Variation"),
                    ChoiceOf(TGaugeChart::Interaction, "interaction", "Part * Appraiser"),
                    ChoiceOf(TGaugeChart::ByPart, "by-part", "Readings by Part"),
                    ChoiceOf(TGaugeChart::ByAppraiser, "by-appraiser", "Readings by Appraiser"),
                    ChoiceOf(TGaugeChart::XbarR, "xbar-r", "X-bar and R by Appraiser")}),
      ChoiceOption("agreement", "Agreement", "modal-rating",
                   "nominal data: each appraiser's modal rating, or every trial",
                   {ChoiceOf(TMSAAgreement::ModalRating, "modal-rating", "Modal Rating"),
                    ChoiceOf(TMSAAgreement::AllTrials, "all-trials", "All Trials")}),
      FlagOption("ordinal", "Ordinal",
                 "all-trials agreement: the codes are ordered ratings (adds Kendall's W)"),
      ChoiceOption("calculation", "Calculation", "r", "within-appraiser spread by ranges or s",
                   {ChoiceOf(TMSACalculation::Range, "r", "R"),
                    ChoiceOf(TMSACalculation::StdDev, "s", "s")}),
      ChoiceOption("sigmas", "Sigmas", "6", "the natural tolerance multiplier",
                   {{"6", "6", 600}, {"5-15", "5.15", 515}}),
      ChoiceOption("conf", "Conf", "95", "confidence level of the p-value stars",
                   {{"90", "90", 90}, {"95", "95", 95}, {"99", "99", 99}}),
      TextOption("range", "Range", "", "the tolerance given directly (replaces USL - LSL)"),
      TextOption("usl", "USL", "", "upper specification limit"),
      TextOption("lsl", "LSL", "", "lower specification limit"),
      TextOption("ok", "OK", "", "the acceptable code (nominal data)"),
      ChoiceOption("page", "Page", "system-analysis", "the report or the item grid",
                   {ChoiceOf(TMSAPage::SystemAnalysis, "system-analysis", "System Analysis"),
                    ChoiceOf(TMSAPage::ItemAnalysis, "item-analysis", "Item Analysis")}),
      DecimalsOption(2),
  };
  // Road chains the four run functions in the order run, compute, write and chart.
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Run = Road(MSARunFrom, ComputeMSARun, WriteMSARun, MSAChart);
  return a;
}

}  // namespace sorvel
