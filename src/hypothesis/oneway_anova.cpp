#include "hypothesis/oneway_anova.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "analysis/road.h"
#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/grid_edit.h"
#include "data/group_codes.h"
#include "data/loads.h"
#include "hypothesis/mean_dispersion_tests.h"
#include "hypothesis/nonparametric.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/text.h"
#include "output/report_writer.h"
#include "stats/stats_engine.h"

namespace sorvel {

namespace {

constexpr int HeadingSize = 10;
constexpr int BodySize = 8;

// ---------------------------------------------------------------- exact decimal centring

// A decimal text as its significant digits times 10^Exponent.
struct TDecimalText {
  bool Negative = false;
  std::string Digits;  // no leading zeros; empty for zero
  int Exponent = 0;
};

bool ParseDecimalText(std::string_view s, TDecimalText& d) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  d = TDecimalText();
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.Negative = s[i++] == '-';
  int fraction = 0;
  bool any = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any = true;
    if (point) ++fraction;
    if (d.Digits.empty() && c == '0') continue;
    d.Digits += c;
  }
  if (!any || d.Digits.size() > 40) return false;
  int exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    const char* first = s.data() + i + 1;
    if (first < s.data() + s.size() && *first == '+') ++first;
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), exponent);
    if (ec != std::errc() || p != s.data() + s.size() || std::abs(exponent) > 300) return false;
    i = s.size();
  }
  if (i != s.size()) return false;
  d.Exponent = exponent - fraction;
  return true;
}

// a - b, computed exactly in decimal and rounded once to double.
bool DecimalDifference(const TDecimalText& a, const TDecimalText& b, double& out) {
  const int e = std::min(a.Exponent, b.Exponent);
  if (std::max(a.Exponent, b.Exponent) - e > 60) return false;
  // Both as digit strings of one length at exponent e.
  std::string x = a.Digits + std::string(a.Digits.empty() ? 0 : a.Exponent - e, '0');
  std::string y = b.Digits + std::string(b.Digits.empty() ? 0 : b.Exponent - e, '0');
  const std::size_t width = std::max(x.size(), y.size());
  x.insert(0, width - x.size(), '0');
  y.insert(0, width - y.size(), '0');
  bool negative = false;
  std::string big = x, small = y;
  if (a.Negative == b.Negative) {
    // Same signs: the magnitudes subtract; the result's sign follows the larger.
    negative = a.Negative;
    if (x < y) {
      std::swap(big, small);
      negative = !negative;
    }
    int borrow = 0;
    for (std::size_t k = width; k-- > 0;) {
      int digit = (big[k] - '0') - (small[k] - '0') - borrow;
      borrow = digit < 0;
      big[k] = static_cast<char>('0' + digit + 10 * borrow);
    }
  } else {
    // Opposite signs: the magnitudes add, with a's sign.
    negative = a.Negative;
    int carry = 0;
    for (std::size_t k = width; k-- > 0;) {
      const int digit = (x[k] - '0') + (y[k] - '0') + carry;
      carry = digit / 10;
      big[k] = static_cast<char>('0' + digit % 10);
    }
    if (carry) big.insert(0, 1, '1');
  }
  const std::string text = (negative ? "-" : "") + big + "e" + std::to_string(e);
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

std::int64_t NearestCode(double x) {
  constexpr double lim = 9007199254740992.0;
  if (!(x > -lim)) return -static_cast<std::int64_t>(lim);
  if (!(x < lim)) return static_cast<std::int64_t>(lim);
  return static_cast<std::int64_t>(std::nearbyint(x));
}

// The delivered groups again, each value the exact difference of its cell's decimal text
// from the first one's. Doubles of values such as 1000000000000.4 keep only four of the
// digits that vary; their texts keep all. False (nothing changed) when the rows do not
// match the delivered groups or the first text is no plain decimal.
bool CentreOnDecimalTexts(TDataList& data, const TDataRules& rules, int measure, int groupColumn,
                          TAnovaSamples& s) {
  std::unordered_map<std::int64_t, std::size_t> byCode;
  for (std::size_t g = 0; g < s.Groups.size(); ++g) byCode[s.Groups[g].Code] = g;
  std::vector<std::vector<std::int32_t>> rows(s.Groups.size());
  const TCaseLoad cases =
      LoadCases(data, rules, {{groupColumn, false, false}, {measure, true, false}}, true);
  for (std::size_t i = 0; i < cases.Rows.size(); ++i) {
    auto it = byCode.find(NearestCode(cases.Values[0][i]));
    if (it != byCode.end()) rows[it->second].push_back(cases.Rows[i]);
  }
  for (std::size_t g = 0; g < rows.size(); ++g)
    if (rows[g].size() != s.Groups[g].Values.size()) return false;
  const int firstRow = rows[0][0];
  TDecimalText centre;
  if (!ParseDecimalText(data.DataGrid.View(measure, firstRow), centre)) return false;
  const double centreValue = data.CellArray[measure][firstRow];
  for (std::size_t g = 0; g < rows.size(); ++g) {
    auto& values = s.Groups[g].Values;
    for (std::size_t i = 0; i < rows[g].size(); ++i) {
      const int r = rows[g][i];
      const double x = data.CellArray[measure][r];
      const std::string_view text = data.DataGrid.View(measure, r);
      TDecimalText cell;
      double parsed = 0, exact = 0;
      // Only a text that reads back as the cell's very value stands for it.
      const bool plain = ParseDecimalText(text, cell) &&
                         std::from_chars(text.data() + (text.size() && text[0] == '+'),
                                         text.data() + text.size(), parsed)
                                 .ec == std::errc() &&
                         parsed == x && DecimalDifference(cell, centre, exact);
      values[i] = plain ? exact : x - centreValue;
    }
  }
  s.Centre = centreValue;
  s.ExactDecimal = true;
  return true;
}

// Mean and variance by the descriptive engine (it reads the values, never moves them).
void Summarise(const std::vector<double>& values, double& mean, double& variance) {
  TStatsEngine e(std::span<double>(const_cast<double*>(values.data()), values.size()));
  e.MeanAndVariance();
  mean = e.Stats.Mean;
  variance = values.size() > 1 ? e.Stats.Variance : 0;
}

// Steps 3 to 7 of the analysis of variance from the sums.
struct TAnovaSums {
  double N = 0, SSB = 0, SSW = 0, S2 = 0;
  std::int32_t DfB = -1, DfW = 0;
};
// `spreadless`: whether no spread within the groups and none between (SSW = SSB = 0 with
// degrees of freedom) is an error or no difference.
enum class TSpreadless { Error, NoDifference };
void FinishAnova(const TAnovaSums& s, TAnovaRec& rec, TSpreadless spreadless = TSpreadless::Error) {
  rec.N = s.N;
  rec.DfB = s.DfB;
  rec.DfW = s.DfW;
  rec.Error = AnovaNoError;
  if (s.DfB < 1) {
    rec.Error = AnovaSingleGroup;
    rec.MSB = 0;
    rec.N0 = 0;
  } else {
    rec.MSB = s.SSB / s.DfB;
    rec.N0 = (s.N - s.S2 / s.N) / s.DfB;
  }
  // No spread within the groups leaves nothing to compare the means with: F would be
  // infinite, not 0 with p = 1. Unless the means do not differ either: a dispersion test
  // whose absolute deviations are all alike shows no difference of dispersion (F 0, p 1).
  const bool alike = spreadless == TSpreadless::NoDifference && !(s.SSB > 0);
  if (s.DfW < 1 || (!(s.SSW > 0) && !alike)) {
    rec.MSW = 0;
    rec.Error = AnovaNoWithin;
  } else {
    rec.MSW = std::max(0.0, s.SSW / s.DfW);
  }
  rec.SSB = rec.MSB * rec.DfB;
  rec.SSW = rec.MSW * rec.DfW;
  rec.F = rec.MSW > 0 ? rec.MSB / rec.MSW : 0;
  rec.VarA = rec.VarTotal = rec.Icc = 0;
  if (rec.N0 > 0) {
    rec.VarA = std::max(0.0, (rec.MSB - rec.MSW) / rec.N0);
    rec.VarTotal = rec.VarA + rec.MSW;
    rec.Icc = rec.VarTotal > 0 ? rec.VarA / rec.VarTotal : 0;
  }
  if (rec.Error != AnovaNoError || !(rec.MSW > 0)) {
    rec.P = 1;
    rec.Omega2 = 0;
    return;
  }
  rec.P = FTail(rec.F, rec.DfB, rec.DfW, 1);
  const double denominator = rec.SSB + rec.SSW + rec.MSW;
  rec.Omega2 = denominator > 0 ? std::max(0.0, (rec.SSB - rec.DfB * rec.MSW) / denominator) : 0;
}

// The analysis of variance of absolute deviations, groups given by n, mean and variance
// (groups with n = 0 are left out).
struct TGroupSummary {
  double N = 0, Mean = 0, Variance = 0;
};
TAnovaRec AnovaOfSummaries(const std::vector<TGroupSummary>& groups) {
  TAnovaSums s;
  double weighted = 0;
  for (const auto& g : groups) {
    if (g.N <= 0) continue;
    s.N += g.N;
    weighted += g.N * g.Mean;
  }
  const double grand = s.N > 0 ? weighted / s.N : 0;
  for (const auto& g : groups) {
    if (g.N <= 0) continue;
    s.SSB += g.N * (g.Mean - grand) * (g.Mean - grand);
    s.DfB += 1;
    s.DfW += static_cast<std::int32_t>(g.N) - 1;
    if (g.N > 1) s.SSW += (g.N - 1) * g.Variance;
    s.S2 += g.N * g.N;
  }
  TAnovaRec rec;
  rec.GrandMean = grand;
  FinishAnova(s, rec, TSpreadless::NoDifference);
  return rec;
}

// Characters, not bytes (PadLeft and PadRight count them).
std::string Right(const std::string& s, int width) { return PadLeft(s, width); }
std::string Left(const std::string& s, int width) { return PadRight(s, width); }

// A column's width: the layout's, widened so that its widest cell still keeps a blank
// from its neighbour (wide sums of squares, nine decimals, long group names).
int ColumnWidth(int width, const std::vector<std::string>& cells) {
  for (const std::string& c : cells) width = std::max(width, DisplayWidth(c) + 1);
  return width;
}
// The widths of a table's columns, from the layout's and every row's cells.
std::vector<int> ColumnWidths(std::vector<int> widths,
                              const std::vector<std::vector<std::string>>& rows) {
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], DisplayWidth(row[c]) + 1);
  return widths;
}
std::string RightCells(const std::vector<std::string>& cells, const std::vector<int>& widths,
                       std::size_t first = 0) {
  std::string line;
  for (std::size_t c = first; c < cells.size(); ++c) line += Right(cells[c], widths[c]);
  return line;
}
// Degrees of freedom: whole, and never grouped ("1640", not "1,640").
std::string Df(double x) { return FormatFixedOrGeneral(std::nearbyint(x), 0); }

// A part's heading: the heading style at the body's size.
void SectionHeading(const std::string& text) {
  HeadingStyle(BodySize);
  WriteLine(text);
  BodyStyle(BodySize);
}

}  // namespace

std::string AnovaErrorLine(int error) {
  switch (error) {
    case AnovaSingleGroup:
    case AnovaBartlettSingle: return "**** ERROR - Single or No Groups Found!";
    case AnovaNoWithin: return "**** ERROR - No Within Variation Found!";
    case AnovaZeroVariance: return "**** ERROR - Zero Variance Group Found!";
    default: return "";
  }
}

TAnovaSamples LoadAnovaGroups(TDataList& data, int measure, int groupColumn, std::int64_t low,
                              std::int64_t high, const TDataRules& rules) {
  TAnovaSamples s;
  if (data.DataChanged) data.UpdateData();
  if (measure < 1 || measure > data.MaxCol() || groupColumn < 1 || groupColumn > data.MaxCol())
    return s;
  TLoadRequest request;
  TRunInfo& ri = request.Run;
  ri.ColRefRun = LoadMeasureByLevel;
  ri.measure = measure;
  ri.index = groupColumn;
  auto int32 = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -2147483647, 2147483646));
  };
  ri.Afirst = int32(low);
  ri.Alast = int32(high);
  TLoad load = LoadSets(data, rules, request);
  s.TransformError = load.TransformError;
  double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
  bool centred = false;
  for (TLoadedSet& set : load.Sets) {
    TAnovaSample g;
    g.Code = set.v;
    g.Name = std::move(set.Name);
    if (!centred) {
      s.Centre = set.Values[0];
      centred = true;
    }
    // Centred where the load left them: no second copy of a million values.
    for (double& x : set.Values) {
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
      x -= s.Centre;
    }
    g.Values = std::move(set.Values);
    s.Groups.push_back(std::move(g));
  }
  // Values that share more than about five leading digits lose the ones that vary in the
  // conversion to double; the cells' texts still hold them.
  const bool transformed = rules.Transform.no != TransformNone && s.TransformError.empty();
  const double spread = highest - lowest;
  if (!s.Groups.empty() && !transformed && spread > 0 &&
      std::max(std::fabs(lowest), std::fabs(highest)) >= 1e5 * spread) {
    TAnovaSamples exact = s;
    if (CentreOnDecimalTexts(data, rules, measure, groupColumn, exact)) s = std::move(exact);
  }
  return s;
}

TAnovaRec ComputeAnova(const TAnovaSamples& samples) {
  TAnovaSums s;
  TAnovaRec rec;
  std::vector<TGroupSummary> groups;
  double weighted = 0;
  for (const auto& g : samples.Groups) {
    TGroupSummary sum;
    sum.N = static_cast<double>(g.Values.size());
    Summarise(g.Values, sum.Mean, sum.Variance);
    groups.push_back(sum);
    s.N += sum.N;
    weighted += sum.N * sum.Mean;
  }
  // The grand mean of the groups delivered: a case outside them never enters it.
  const double grand = s.N > 0 ? weighted / s.N : 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const TGroupSummary& g = groups[i];
    s.SSB += g.N * (g.Mean - grand) * (g.Mean - grand);
    s.DfB += 1;
    s.DfW += static_cast<std::int32_t>(g.N) - 1;
    s.SSW += (g.N - 1) * g.Variance;
    s.S2 += g.N * g.N;
    TAnovaGroupStats st;
    st.N = static_cast<std::int32_t>(g.N);
    st.Mean = samples.Centre + g.Mean;
    st.CentredMean = g.Mean;
    st.Variance = g.Variance;
    st.Name = samples.Groups[i].Name;
    rec.Groups.push_back(std::move(st));
  }
  rec.GrandMean = samples.Centre + grand;
  FinishAnova(s, rec);
  return rec;
}

std::vector<TDispersionLine> DispersionTests(TAnovaSamples& samples) {
  std::vector<TDispersionLine> lines;
  std::vector<TGroupSummary> adm, levene;
  for (auto& g : samples.Groups) {
    double mean = 0, variance = 0;
    Summarise(g.Values, mean, variance);
    TDeviationSummary lev, ad;
    DeviationSummaries(g.Values, mean, lev, ad);
    const double n = static_cast<double>(g.Values.size());
    levene.push_back({n, lev.Mean, lev.Variance});
    // One value dropped: a one-case group has none left and takes no part.
    adm.push_back({n - 1, ad.Mean, ad.Variance});
  }
  auto anovaLine = [&](const char* name, const std::vector<TGroupSummary>& groups) {
    const TAnovaRec r = AnovaOfSummaries(groups);
    TDispersionLine line;
    line.Name = name;
    line.Error = r.Error;
    line.DfB = r.DfB;
    line.Df2 = r.DfW;
    line.F = r.F;
    line.P = r.P;
    return line;
  };
  lines.push_back(anovaLine("ADM(n-1)", adm));
  lines.push_back(anovaLine("Levene", levene));

  // Bartlett-Box F (Box 1949, as in Winer's tables).
  TDispersionLine box;
  box.Name = "Bartlett-Box F";
  double dfW = 0, ssw = 0, a = 0, l = 0;
  int k = 0;
  for (auto& g : samples.Groups) {
    double mean = 0, variance = 0;
    Summarise(g.Values, mean, variance);
    if (!(variance > 0)) {
      box.Error = AnovaZeroVariance;
      break;
    }
    const double nu = static_cast<double>(g.Values.size()) - 1;
    dfW += nu;
    ssw += nu * variance;
    a += 1 / nu;
    l += nu * std::log(variance);
    ++k;
  }
  if (box.Error == AnovaNoError && k <= 1) box.Error = AnovaBartlettSingle;
  if (box.Error == AnovaNoError) {
    const double m = dfW * std::log(ssw / dfW) - l;
    const double c = (a - 1 / dfW) / (3.0 * (k - 1));
    const double nu2 = (k + 1) / (c * c);
    const double denominator = nu2 / (1 - c + 2 / nu2) - m;
    box.DfB = k - 1;
    if (denominator > 0) {
      box.Df2 = nu2;
      box.F = nu2 * m / ((k - 1) * denominator);
      box.P = FTail(box.F, k - 1, nu2, 1);
    } else {
      // Box's F has no positive value here; Bartlett's chi-square still holds.
      box.ChiSquare = true;
      box.F = m / (1 + c);
      box.P = ChiSqTail(box.F, k - 1, 1);
    }
  }
  lines.push_back(box);
  return lines;
}

std::vector<TPairwiseLine> PairwiseComparisons(const TAnovaRec& anova) {
  std::vector<TPairwiseLine> pairs;
  const auto& g = anova.Groups;
  const int k = static_cast<int>(g.size());
  const double msw = anova.MSW;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      if (i == j) continue;
      TPairwiseLine line;
      line.I = i;
      line.J = j;
      const double ni = g[i].N, nj = g[j].N;
      const double d = g[i].CentredMean - g[j].CentredMean;
      // Fisher's least significant difference.
      TPValue(d / std::sqrt(msw / ni + msw / nj), anova.DfW, 0, line.Lsd);
      // Tukey-Kramer: the studentized range of the k means (AS 190).
      line.Tukey = RangeTail(std::fabs(d) / std::sqrt(msw / 2 * (1 / ni + 1 / nj)), anova.DfW, k);
      // Games-Howell: each pair's own variances and Welch's degrees of freedom. A pair
      // without spread, or with a one-case group, has neither.
      const double vi = g[i].Variance / ni, vj = g[j].Variance / nj;
      if (ni < 2 || nj < 2 || !(vi + vj > 0)) {
        line.GamesHowell = NotAvailable;
      } else {
        const double q = std::fabs(d) / std::sqrt((vi + vj) / 2);
        const double nu =
            std::nearbyint((vi + vj) * (vi + vj) / (vi * vi / (ni - 1) + vj * vj / (nj - 1)));
        line.GamesHowell = RangeTail(q, nu, k);
      }
      pairs.push_back(line);
    }
  return pairs;
}

TKruskalResult KruskalWallisGroups(TDataList& data, const TDataRules& rules, int groupColumn,
                                   std::int64_t low, std::int64_t high, int measure) {
  TKruskalResult res;
  const TKruskalWallisResult kw = KruskalWallis(data, rules, groupColumn, low, high, measure);
  res.H = kw.H;
  res.P = kw.P;
  res.TransformError = kw.TransformError;
  // The work matrix now holds each case's code and rank; only the codes present count.
  std::unordered_map<std::int64_t, std::size_t> byCode;
  const TNPWork& w = NPWork();
  for (std::int64_t i = 1; i <= w.N; ++i) {
    const std::int64_t code = NearestCode(w.Rows[i][0]);
    auto [it, added] = byCode.try_emplace(code, res.Groups.size());
    if (added) res.Groups.push_back({code, 0, 0});
    TKruskalGroup& g = res.Groups[it->second];
    ++g.Count;
    g.MeanRank += w.Rows[i][1];
  }
  for (TKruskalGroup& g : res.Groups) g.MeanRank /= g.Count;
  std::sort(res.Groups.begin(), res.Groups.end(),
            [](const TKruskalGroup& a, const TKruskalGroup& b) { return a.Code < b.Code; });
  return res;
}

TOnewayResult ComputeOneway(TDataList& data, const TOnewayInputs& in, const TDataRules& rules) {
  TOnewayResult res;
  StatError = 0;
  // The rank test keeps 64-bit codes; the analysis of variance loads 32-bit levels.
  res.Warnings =
      GroupCodeWarnings(CheckGroupCodes(data, rules, in.GroupColumn, in.Measure, in.Low, in.High),
                        in.GroupName, in.Type != TAnovaType::KruskalWallis);
  if (in.Type == TAnovaType::KruskalWallis) {
    res.Kruskal = KruskalWallisGroups(data, rules, in.GroupColumn, in.Low, in.High, in.Measure);
    res.TransformError = res.Kruskal.TransformError;
    return res;
  }
  TAnovaSamples samples = LoadAnovaGroups(data, in.Measure, in.GroupColumn, in.Low, in.High, rules);
  res.TransformError = samples.TransformError;
  // The analysis runs on the values scaled by a power of two near the largest (exact, so
  // the sums are the plain sums' bit for bit): values near 1e308 would overflow the sums
  // of squares, values near 1e-300 underflow them. F, p and the ratios are free of the
  // scale; the sums, squares and means are scaled back for the report.
  double big = 0;
  for (const auto& g : samples.Groups)
    for (double x : g.Values) big = std::max(big, std::fabs(x));
  const int k = big > 0 && std::isfinite(big) ? std::ilogb(big) : 0;
  for (auto& g : samples.Groups)
    for (double& x : g.Values) x = std::ldexp(x, -k);
  samples.Centre = std::ldexp(samples.Centre, -k);
  auto scaledBack = [k](TOnewayResult r) {
    TAnovaRec& a = r.Anova;
    for (double* x : {&a.MSB, &a.MSW, &a.SSB, &a.SSW, &a.VarA, &a.VarTotal})
      *x = std::ldexp(*x, 2 * k);
    a.GrandMean = std::ldexp(a.GrandMean, k);
    for (TAnovaGroupStats& g : a.Groups) {
      g.Mean = std::ldexp(g.Mean, k);
      g.CentredMean = std::ldexp(g.CentredMean, k);
      g.Variance = std::ldexp(g.Variance, 2 * k);
    }
    return r;
  };
  res.Anova = ComputeAnova(samples);
  StatError = res.Anova.Error;
  if (res.Anova.Error != AnovaNoError) return scaledBack(std::move(res));
  int pending = AnovaNoError;
  if (in.Dispersion) {
    res.DispersionRun = true;
    res.Dispersion = DispersionTests(samples);
    pending = res.Dispersion.back().Error;
    StatError = pending;
  }
  if (in.Pairwise && pending == AnovaNoError) {
    res.PairwiseRun = true;
    res.Pairs = PairwiseComparisons(res.Anova);
  }
  return scaledBack(std::move(res));
}

void WriteOnewayReport(const TOnewayInputs& in, const TOnewayResult& res) {
  const int dec = std::clamp(in.Decimals, 0, 9);
  const double alpha = 1 - in.Conf;
  const TAnovaRec& a = res.Anova;
  auto underlined = [](const std::string& text) {
    UnderlineStyle();
    WriteLine(text);
    RegularStyle();
  };
  if (in.Type == TAnovaType::KruskalWallis) {
    HeadingStyle(HeadingSize);
    WriteLine("KRUSKAL-WALLIS ONEWAY ANOVA");
    BodyStyle(BodySize);
    WriteLine(in.MeasureName + " by " + in.GroupName + ",   " + std::to_string(in.Low) + " to " +
              std::to_string(in.High));
    if (!in.ModificationLine.empty()) WriteLine(in.ModificationLine);
    for (const std::string& w : res.Warnings) WriteLine(w);
    WriteBlankLine();
    const std::vector<std::string> heading = {"Group", "Count", "Mean Rank"};
    std::vector<std::vector<std::string>> rows = {heading};
    for (const TKruskalGroup& g : res.Kruskal.Groups)
      rows.push_back(
          {std::to_string(g.Code), std::to_string(g.Count), FormatReal(g.MeanRank, dec)});
    const std::vector<int> widths = ColumnWidths({10, 10, 15}, rows);
    // Only the heading's words are underlined, not the blanks before "Group".
    WriteText(Blanks(widths[0] - 5));
    underlined(heading[0] + RightCells(heading, widths, 1));
    for (std::size_t r = 1; r < rows.size(); ++r) WriteLine(RightCells(rows[r], widths));
    WriteBlankLine();
    WriteLine("\tH = " + FormatReal(res.Kruskal.H, 3) + PValueText(res.Kruskal.P, alpha));
    return;
  }
  HeadingStyle(HeadingSize);
  WriteLine("ONEWAY ANOVA");
  BodyStyle(BodySize);
  WriteLine(in.MeasureLabel + " by " + in.GroupLabel + "[" + std::to_string(in.Low) + " to " +
            std::to_string(in.High) + "]");
  if (!in.ModificationLine.empty()) WriteLine(in.ModificationLine);
  for (const std::string& w : res.Warnings) WriteLine(w);
  WriteBlankLine();

  const std::vector<std::vector<std::string>> table = {
      {"Source", "df", "SS", "MS", "F", "p"},
      {"Between", Df(a.DfB), FormatReal(a.SSB, dec), FormatReal(a.MSB, dec), FormatReal(a.F, 3),
       PValueStar(a.P, alpha)},
      {"Within", Df(a.DfW), FormatReal(a.SSW, dec), FormatReal(a.MSW, dec)},
      {"Total", Df(double(a.DfB) + a.DfW), FormatReal(a.SSB + a.SSW, dec)}};
  const std::vector<int> widths = ColumnWidths({10, 10, 12, 12, 10, 10}, table);
  underlined(RightCells(table[0], widths));
  for (std::size_t r = 1; r < table.size(); ++r) WriteLine(RightCells(table[r], widths));
  WriteBlankLine();
  if (a.Error != AnovaNoError) {
    WriteLine(AnovaErrorLine(a.Error));
    return;
  }
  if (in.Type == TAnovaType::Random) {
    WriteLine("Random Effects Analysis:");
    const int width = ColumnWidth(
        15, {FormatReal(a.VarA, dec), FormatReal(a.MSW, dec), FormatReal(a.VarTotal, dec)});
    auto component = [&](const char* label, double v) {
      WriteLine(std::string(label) + Left(FormatReal(v, dec), width) +
                "Std Dev = " + FormatReal(std::sqrt(std::max(0.0, v)), dec));
    };
    component("      Treatment Variance = ", a.VarA);
    component("         Within Variance = ", a.MSW);
    component("          Total Variance = ", a.VarTotal);
    WriteLine("  Intraclass Correlation = " + FormatReal(100 * a.Icc, 2) + "%");
  } else {
    WriteLine("Fixed Effects Analysis:");
    WriteLine("    \xCF\x89\xC2\xB2 = " + FormatReal(100 * a.Omega2, 2) + "%");
  }

  if (res.DispersionRun) {
    WriteBlankLine();
    SectionHeading("Dispersion Analysis");
    std::vector<std::string> stats;
    for (const TDispersionLine& d : res.Dispersion)
      stats.push_back(d.ChiSquare
                          ? "\xCF\x87\xC2\xB2(" + Df(d.DfB) + ") = " + FormatReal(d.F, 3)
                          : "F(" + Df(d.DfB) + "," + Df(d.Df2) + ") = " + FormatReal(d.F, 3));
    const int width = ColumnWidth(22, stats);
    for (std::size_t t = 0; t < res.Dispersion.size(); ++t) {
      const TDispersionLine& d = res.Dispersion[t];
      if (d.Error == AnovaZeroVariance || d.Error == AnovaBartlettSingle) {
        WriteLine(AnovaErrorLine(d.Error));
        continue;
      }
      if (d.Error != AnovaNoError) continue;
      WriteLine(Left(d.Name, 18) + Left(stats[t], width) + "p = " + PValueStar(d.P, alpha));
    }
  }

  if (res.PairwiseRun) {
    WriteBlankLine();
    SectionHeading("Pairwise Comparisons");
    std::vector<std::string> names;
    for (const TPairwiseLine& p : res.Pairs)
      names.push_back(a.Groups[p.I].Name + " vs " + a.Groups[p.J].Name);
    const int width = ColumnWidth(20, names);
    underlined(Left("Comparison", width) + Right("t(LSD)", 10) + Right("Tukey(HSD)", 15) +
               Right("Games-Howell", 15));
    const int k = static_cast<int>(a.Groups.size());
    for (std::size_t n = 0; n < res.Pairs.size(); ++n) {
      const TPairwiseLine& p = res.Pairs[n];
      const std::string line = Left(names[n], width) + Right(PValueCell(p.Lsd, alpha), 10) +
                               Right(PValueCell(p.Tukey, alpha), 15) +
                               Right(PValueCell(p.GamesHowell, alpha), 15);
      // The last comparison of a group's block closes it.
      if (p.J == k - 1)
        underlined(line);
      else
        WriteLine(line);
    }
  }
}

namespace {

// The window's checks, in its order; empty when the run may go on.
std::string OnewayRefusal(const TOptionValues& o) {
  for (const char* name : {"low-group", "high-group"}) {
    double x = 0;
    const std::string& t = o.Text(name);
    if (!t.empty() && (!ReadPlainNumber(t, x) || x != std::trunc(x) || std::fabs(x) > 2147483647))
      return "'" + t + "' is not a valid group code!";
  }
  if (o.Column("measure") == 0) return "Choose the measure column!";
  if (o.Column("groups") == 0) return "Choose the groups column!";
  if (o.Column("groups") == o.Column("measure")) return OnewaySameColumnMessage;
  return "";
}

}  // namespace

TOnewayInputs OnewayInputsFrom(const TOptionValues& o, TDataList* dataSet,
                               const TDataRules& rules) {
  TOnewayInputs in;
  in.Refusal = OnewayRefusal(o);
  if (!in.Refusal.empty()) return in;
  in.Data = dataSet;
  in.Rules = rules;
  TDataList& data = *dataSet;
  in.Measure = o.Column("measure");
  in.GroupColumn = o.Column("groups");
  in.Type = o.Choice<TAnovaType>("type");
  in.Dispersion = o.Flag("dispersion-tests") && in.Type != TAnovaType::KruskalWallis;
  in.Pairwise = o.Flag("pairwise-comparisons");
  in.Conf = o.Choice<int>("conf") / 100.0;
  in.Decimals = o.Decimals();
  if (data.DataChanged) data.UpdateData();
  const int g = in.GroupColumn;
  const bool haveRange = g >= 1 && g <= data.MaxCol() && data.Highlow[g];
  in.Low = haveRange ? NearestCode(data.ColumnLow[g]) : 0;
  in.High = haveRange ? NearestCode(data.ColumnHigh[g]) : 0;
  auto code = [&](const char* name, std::int64_t& out) {
    double x = 0;
    if (!o.Text(name).empty() && ReadPlainNumber(o.Text(name), x)) out = NearestCode(x);
  };
  code("low-group", in.Low);
  code("high-group", in.High);
  if (in.Measure >= 1 && in.Measure <= data.MaxCol()) {
    in.MeasureLabel = data.ColumnTitleOrName(in.Measure);
    in.MeasureName = data.ColumnName(in.Measure);
  }
  if (g >= 1 && g <= data.MaxCol()) {
    in.GroupLabel = data.ColumnTitleOrName(g);
    in.GroupName = data.ColumnName(g);
  }
  in.ModificationLine = ReportSource().ModificationLine;
  return in;
}

TAnalysis OnewayAnovaAnalysis() {
  TAnalysis a;
  a.Name = OnewayAnovaCommand;
  a.Summary =
      "One-way analysis of variance of a measure by the integer codes of a grouping column: "
      "fixed or random effects, with tests of equal dispersion and pairwise comparisons, or "
      "the Kruskal-Wallis rank test.";
  a.NeedsData = true;
  a.Options = {
      ColumnOption("measure", "Measure", "the measured column"),
      ColumnOption("groups", "Groups", "the column of integer group codes"),
      TextOption("low-group", "Low Group", "", "first group code (default: the column's lowest)"),
      TextOption("high-group", "High Group", "", "last group code (default: the column's highest)"),
      ChoiceOption("type", "Type", "fixed",
                   "fixed effects (omega squared), random effects (variance components) or the "
                   "Kruskal-Wallis rank test",
                   {ChoiceOf(TAnovaType::Fixed, "fixed", "Fixed"),
                    ChoiceOf(TAnovaType::Random, "random", "Random"),
                    ChoiceOf(TAnovaType::KruskalWallis, "kruskal-wallis", "Kruskal-Wallis")}),
      FlagOption(
          "dispersion-tests", "Dispersion Tests",
          "ADM(n-1), Levene and Bartlett-Box F tests of equal dispersion (fixed and random)"),
      FlagOption("pairwise-comparisons", "Pairwise Comparisons",
                 "t(LSD), Tukey(HSD) and Games-Howell p-values of every pair of groups"),
      ChoiceOption("conf", "Conf", "95",
                   "confidence level in percent: a p-value at or below 1 - conf is marked \"*\"",
                   {{"90", "90", 90}, {"95", "95", 95}, {"99", "99", 99}}),
  };
  a.Run = Road(
      OnewayInputsFrom,
      [](const TOnewayInputs& in) { return ComputeOneway(*in.Data, in, in.Rules); },
      WriteOnewayReport);
  return a;
}

}  // namespace sorvel
