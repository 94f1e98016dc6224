#include "quality/hotelling_t2.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "data/data_list.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/text.h"
#include "output/control_chart.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

using TMatrix = std::vector<std::vector<double>>;

// The lower Cholesky factor of s, false when s is not positive definite at the data's
// scale: a pivot that falls to rounding against its diagonal means a constant variable or
// one that is a combination of the others.
bool Cholesky(const TMatrix& s, TMatrix& l) {
  const std::size_t p = s.size();
  l.assign(p, std::vector<double>(p, 0));
  for (std::size_t j = 0; j < p; ++j) {
    double d = s[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= l[j][k] * l[j][k];
    // The pivot must exceed 1e-10 of its diagonal, and the negated tests also reject NaN. For
    // example, s = [[4,2],[2,1]] gives l00 = 2, l10 = 1 and a second pivot 1 - 1 = 0, so it fails:
    // the second variable is half the first.
    if (!(d > 1e-10 * s[j][j]) || !(s[j][j] > 0)) return false;
    l[j][j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < p; ++i) {
      double v = s[i][j];
      for (std::size_t k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      // This fills column j below the diagonal from the rows already factored.
      l[i][j] = v / l[j][j];
    }
  }
  return true;
}

// d' S^-1 d through the factor: the squared length of L^-1 d (y: scratch of d's size).
double Quadratic(const TMatrix& l, const double* d, std::size_t p, double* y) {
  // Forward substitution solves L y = d, so the sum of y² is d'(LL')⁻¹d. For example, p = 1, l =
  // [[2]] and d = [6] give y = 3 and sum 9 = 36/4.
  double sum = 0;
  for (std::size_t i = 0; i < p; ++i) {
    double v = d[i];
    for (std::size_t k = 0; k < i; ++k) v -= l[i][k] * y[k];
    y[i] = v / l[i][i];
    sum += y[i] * y[i];
  }
  return sum;
}

// Without variable j.
TMatrix Without(const TMatrix& s, std::size_t j) {
  // Row j and column j are skipped, leaving a (p-1)×(p-1) copy.
  TMatrix out;
  for (std::size_t r = 0; r < s.size(); ++r) {
    if (r == j) continue;
    std::vector<double> row;
    for (std::size_t c = 0; c < s.size(); ++c)
      if (c != j) row.push_back(s[r][c]);
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<double> Without(const std::vector<double>& v, std::size_t j) {
  std::vector<double> out(v);
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
  return out;
}

}  // namespace

// T² scores every point, but the mean and covariance come only from reference points. The limits
// depend on whether the points are individuals or subgroup means.
TT2Result ComputeHotellingT2(const TT2Inputs& in) {
  TT2Result r;
  const std::size_t p = in.Names.size();
  // A subgroup size below 1 is treated as 1, which means individuals.
  const int n = std::max(1, in.SubgroupSize);
  r.P = static_cast<int>(p);
  r.N = n;
  if (p < 2) {
    r.Error = "The T\xC2\xB2 chart needs at least two variables.";
    return r;
  }
  const std::size_t nu = static_cast<std::size_t>(n);
  // Integer division drops observations that do not fill a last subgroup. For example, 23 rows of
  // 2 variables with n 5 give 46/2/5 = 4 points.
  const std::size_t points = in.Values.size() / p / nu;
  // Each point's mean vector, in one block like the values (for individuals, the values
  // themselves).
  std::vector<double> means;
  if (n > 1) {
    means.assign(points * p, 0);
    for (std::size_t k = 0; k < points; ++k)
      for (std::size_t i = 0; i < nu; ++i)
        for (std::size_t j = 0; j < p; ++j) means[k * p + j] += in.Values[(k * nu + i) * p + j] / n;
  }
  // For individuals, the values block is used directly as each point's centre, with no copy.
  const double* centre = n > 1 ? means.data() : in.Values.data();
  auto at = [&](std::size_t k, std::size_t j) { return centre[k * p + j]; };
  // An empty Reference marks every point as reference.
  auto isReference = [&](std::size_t k) { return in.Reference.empty() || in.Reference[k]; };
  std::size_t m = 0;
  for (std::size_t k = 0; k < points; ++k) m += isReference(k);
  r.M = static_cast<int>(m);
  const double md = static_cast<double>(m), pd = static_cast<double>(p);
  // For subgroups the second degrees of freedom are m(n-1) - p + 1.
  const double df2 = n == 1 ? md - pd : md * n - md - pd + 1;
  // Individuals need m >= p + 2 so that m - p - 1 >= 1. Subgroups need m(n-1) >= p, which is why
  // the message gives ceil(p/(n-1)).
  if (m < 2 || !(df2 >= 1) || (n == 1 && !(md - pd - 1 >= 1))) {
    r.Error = "The reference holds too few " + std::string(n == 1 ? "observations" : "subgroups") +
              " for " + std::to_string(p) + " variables: at least " +
              std::to_string(n == 1 ? p + 2 : static_cast<std::size_t>(std::ceil(pd / (n - 1)))) +
              " are needed.";
    return r;
  }
  r.Mean.assign(p, 0);
  std::vector<double> scale(p, 0);  // the largest size of each variable's values
  for (std::size_t k = 0; k < points; ++k)
    if (isReference(k))
      for (std::size_t j = 0; j < p; ++j) {
        r.Mean[j] += at(k, j);
        scale[j] = std::max(scale[j], std::fabs(at(k, j)));
      }
  for (double& mean : r.Mean) mean /= md;
  TMatrix s(p, std::vector<double>(p, 0));
  // For individuals the sums are taken about the reference mean. Only the lower triangle (b <= a)
  // is accumulated and mirrored later.
  if (n == 1) {
    for (std::size_t k = 0; k < points; ++k) {
      if (!isReference(k)) continue;
      for (std::size_t a = 0; a < p; ++a)
        for (std::size_t b = 0; b <= a; ++b)
          s[a][b] += (at(k, a) - r.Mean[a]) * (at(k, b) - r.Mean[b]);
    }
  } else {
    // The pooled within-subgroup covariance: the average of the subgroups' own.
    for (std::size_t k = 0; k < points; ++k) {
      if (!isReference(k)) continue;
      for (std::size_t i = 0; i < nu; ++i) {
        // x points at observation i of subgroup k, and each deviation is taken from that
        // subgroup's own mean.
        const double* x = &in.Values[(k * nu + i) * p];
        for (std::size_t a = 0; a < p; ++a)
          for (std::size_t b = 0; b <= a; ++b) s[a][b] += (x[a] - at(k, a)) * (x[b] - at(k, b));
      }
    }
  }
  // Sums of squares and products to covariances.
  const double divisor = n == 1 ? md - 1 : (n - 1) * md;
  for (std::size_t a = 0; a < p; ++a)
    for (std::size_t b = 0; b <= a; ++b) {
      s[a][b] /= divisor;
      // The mirror copy fills the upper triangle, which the decomposition's Without submatrices
      // read.
      s[b][a] = s[a][b];
    }
  for (std::size_t j = 0; j < p; ++j) r.StdDev.push_back(std::sqrt(s[j][j]));
  // A variance within the rounding of the values is none: the variable is constant.
  bool constant = false;
  // A standard deviation below 1e-12 of the variable's largest magnitude counts as constant. NaN
  // counts as constant too. For example, a scale of 1000 needs a standard deviation above 1e-9.
  for (std::size_t j = 0; j < p; ++j) constant |= !(r.StdDev[j] > 1e-12 * scale[j]);
  TMatrix l;
  if (constant || !Cholesky(s, l)) {
    r.Error =
        "The covariance matrix is singular: a variable is constant or a combination of the "
        "others.";
    return r;
  }
  const double a = in.Alpha;
  if (n == 1) {
    // Beta(p/2, (m - p - 1)/2) through F(p, m - p - 1).
    const double f = FQuantile(a, pd, md - pd - 1, TTails::Upper);
    const double ratio = pd / (md - pd - 1) * f;
    r.PhaseOneLimit = (md - 1) * (md - 1) / md * ratio / (1 + ratio);
    r.PhaseTwoLimit =
        pd * (md + 1) * (md - 1) / (md * (md - pd)) * FQuantile(a, pd, md - pd, TTails::Upper);
    // The unconditional and conditional term limits are computed only for individuals.
    r.UnconditionalLimit = (md + 1) / md * FQuantile(a, 1, md - 1, TTails::Upper);
    r.ConditionalLimit =
        (md + 1) * (md - 1) / (md * (md - pd)) * FQuantile(a, 1, md - pd, TTails::Upper);
  } else {
    const double f = FQuantile(a, pd, df2, TTails::Upper);
    r.PhaseOneLimit = pd * (md - 1) * (n - 1) / df2 * f;
    r.PhaseTwoLimit = pd * (md + 1) * (n - 1) / df2 * f;
  }
  r.T2.resize(points);
  r.Limit.resize(points);
  std::vector<double> d(p), y(p);
  for (std::size_t k = 0; k < points; ++k) {
    for (std::size_t j = 0; j < p; ++j) d[j] = at(k, j) - r.Mean[j];
    // T² is n times d'S⁻¹d, where d is the point's centre minus the reference mean.
    r.T2[k] = n * Quadratic(l, d.data(), p, y.data());
    r.Limit[k] = isReference(k) ? r.PhaseOneLimit : r.PhaseTwoLimit;
    // The negated comparison leaves a NaN T² uncounted.
    if (!(r.T2[k] > r.Limit[k])) continue;
    ++r.Beyond;
    // Beyond counts every point above its limit, but only the first T2MaxDecomposed of them are
    // split into terms.
    if (r.Signals.size() >= static_cast<std::size_t>(T2MaxDecomposed)) continue;
    TT2Signal sig;
    sig.Point = static_cast<int>(k);
    sig.T2 = r.T2[k];
    sig.Limit = r.Limit[k];
    for (std::size_t j = 0; j < p; ++j) {
      TT2Term t;
      t.Value = at(k, j);
      t.Mean = r.Mean[j];
      // The unconditional term is the T² of variable j alone: n·d_j²/s_jj.
      t.Unconditional = n * d[j] * d[j] / s[j][j];
      TMatrix lj;
      // A submatrix of a positive definite matrix is positive definite.
      Cholesky(Without(s, j), lj);
      const std::vector<double> dj = Without(d, j);
      // The conditional term is the full T² minus the T² of the other p - 1 variables. y is reused
      // as scratch, being long enough.
      t.Conditional = r.T2[k] - n * Quadratic(lj, dj.data(), p - 1, y.data());
      sig.Terms.push_back(t);
    }
    r.Signals.push_back(std::move(sig));
  }
  return r;
}

namespace {

void WriteTable(const TReportTable& t) {
  for (const std::string& line : t.Lines()) WriteLine("\t" + line);
}

}  // namespace

void WriteHotellingT2Report(const TT2Inputs& in, const TT2Result& r, int decimals,
                            const std::vector<std::string>& about) {
  WriteLine("Hotelling T2 Chart");
  WriteBlankLine();
  for (const std::string& line : about) WriteLine("\t" + line);
  const std::size_t points = r.T2.size();
  // Fewer reference points than points overall means some points are phase II.
  const bool phaseTwo = static_cast<std::size_t>(r.M) < points;
  WriteLine(
      "\t" + std::to_string(points) +
      (r.N == 1 ? " observations" : " subgroups of " + std::to_string(r.N)) + ", " +
      std::to_string(r.P) + " variables; estimates from " +
      (phaseTwo ? "the reference set's " + std::to_string(r.M) : "all " + std::to_string(r.M)));
  WriteBlankLine();
  using A = TReportTable::TAlign;
  TReportTable vars(3, 0);
  vars.AddColumn("Variable", A::Left);
  vars.AddColumn("Mean", A::Right);
  vars.AddColumn(r.N == 1 ? "Std Dev" : "Std Dev (within)", A::Right);
  for (std::size_t j = 0; j < in.Names.size(); ++j)
    vars.AddRow({in.Names[j], TReportCell::Real(r.Mean[j], decimals),
                 TReportCell::Real(r.StdDev[j], decimals)});
  WriteTable(vars);
  WriteBlankLine();
  TReportTable limits(3, 0);
  limits.AddColumn("", A::Left);
  limits.AddColumn("UCL", A::Right);
  limits.AddColumn("Distribution", A::Left);
  limits.AddRow({"Phase I (the reference's own points)",
                 TReportCell::Figure(r.PhaseOneLimit, decimals), r.N == 1 ? "beta" : "F"});
  limits.AddRow({"Phase II (new points)", TReportCell::Figure(r.PhaseTwoLimit, decimals), "F"});
  WriteTable(limits);
  WriteLine("\tAlpha = " + FormatGeneral(in.Alpha));
  WriteBlankLine();
  const bool labelled = !in.Labels.empty();
  TReportTable table(3, 0);
  table.AddColumn(r.N == 1 ? "Point" : "Subgroup", A::Right);
  if (labelled) table.AddColumn("Set", A::Left);
  table.AddColumn("T2", A::Right);
  table.AddColumn("UCL", A::Right);
  table.AddColumn("", A::Left);
  for (std::size_t k = 0; k < points; ++k) {
    std::vector<TReportCell> row{TReportCell::Count(static_cast<double>(k + 1))};
    // Points beyond the end of the labels get a blank set.
    if (labelled) row.push_back(k < in.Labels.size() ? in.Labels[k] : "");
    row.push_back(TReportCell::Real(r.T2[k], decimals));
    row.push_back(TReportCell::Real(r.Limit[k], decimals));
    row.push_back(r.T2[k] > r.Limit[k] ? "above" : "");
    table.AddRow(std::move(row));
  }
  WriteTable(table);
  WriteBlankLine();
  // Without any signal, nothing is decomposed and the report ends here.
  if (r.Beyond == 0) {
    WriteLine("\tNo point above its UCL");
    return;
  }
  WriteLine("\tPoints above their UCL: " + std::to_string(r.Beyond));
  // This note appears only when some points above the limit were not decomposed.
  if (r.Beyond > static_cast<int>(r.Signals.size()))
    WriteLine("\tThe first " + std::to_string(r.Signals.size()) + " are taken apart below.");
  // The term critical values are printed only for individuals.
  if (r.N == 1)
    WriteLine("\tTerms marked * exceed their critical values: unconditional " +
              FormatReal(r.UnconditionalLimit, decimals) + ", given the others " +
              FormatReal(r.ConditionalLimit, decimals));
  for (const TT2Signal& sig : r.Signals) {
    WriteBlankLine();
    std::string head = "\tPoint " + std::to_string(sig.Point + 1);
    if (static_cast<std::size_t>(sig.Point) < in.Labels.size() &&
        !in.Labels[static_cast<std::size_t>(sig.Point)].empty())
      head += " (" + in.Labels[static_cast<std::size_t>(sig.Point)] + ")";
    WriteLine(head + ": T2 = " + FormatReal(sig.T2, decimals) + " > " +
              FormatReal(sig.Limit, decimals));
    TReportTable t(3, 0);
    t.AddColumn("Variable", A::Left);
    t.AddColumn(r.N == 1 ? "Value" : "Mean", A::Right);
    t.AddColumn("Centre", A::Right);
    t.AddColumn("Unconditional", A::Right);
    t.AddColumn("Given the others", A::Right);
    for (std::size_t j = 0; j < sig.Terms.size(); ++j) {
      const TT2Term& term = sig.Terms[j];
      // A term gets a * when it exceeds its limit; a NaN limit never marks it.
      auto marked = [&](double x, double limit) {
        std::string text = FormatReal(x, decimals);
        if (!std::isnan(limit) && x > limit) text += "*";
        return TReportCell(text);
      };
      t.AddRow({in.Names[j], TReportCell::Real(term.Value, decimals),
                TReportCell::Real(term.Mean, decimals),
                marked(term.Unconditional, r.UnconditionalLimit),
                marked(term.Conditional, r.ConditionalLimit)});
    }
    WriteTable(t);
  }
}

TChart HotellingT2Chart(const TT2Inputs& in, const TT2Result& r, int decimals) {
  TChart c;
  c.Title = {"Hotelling T\xC2\xB2 Chart"};
  std::string names;
  for (const std::string& name : in.Names) names += (names.empty() ? "" : ", ") + name;
  c.Foot = {"Variables: " + names};
  const std::size_t n = r.T2.size();
  TControlChartBuilder b(c, TChartValues::Counting(n), {}, 1);
  b.Panel(0, "T\xC2\xB2", "#,##0.###");
  b.PointAxis(r.N == 1 ? "Observation" : "Subgroup", false);
  // The UCL steps where the reference ends: phase I before, phase II after.
  b.Steps(TSeriesRole::UpperLimit, "UCL", 0,
          PointRuns(n, [&](std::size_t k) { return r.Limit[k]; }), ControlLimitColor);
  // flagged stays empty when no point is above its limit.
  std::vector<std::uint8_t> flagged(r.Beyond > 0 ? n : 0, 0);
  for (std::size_t k = 0; k < flagged.size(); ++k) flagged[k] = r.T2[k] > r.Limit[k];
  b.Statistic("T\xC2\xB2", 0, TChartValues(r.T2), flagged, 3, true);
  b.TagValue = [decimals](double y) { return FormatReal(y, decimals); };
  if (n > 0) {
    b.Tag(0, "UCL", r.Limit.back(), ControlLimitColor);
    // A second tag is added only when the first and last limits differ, that is, when the phases
    // give two levels.
    if (r.Limit.front() != r.Limit.back()) b.Tag(0, "UCL", r.Limit.front(), ControlLimitColor);
  }
  // Sets: a separator where the set changes, its name over its first point.
  if (!in.Labels.empty()) {
    std::vector<std::size_t> starts;
    // A separator starts at each point whose label differs from the one before it.
    for (std::size_t k = 1; k < n && k < in.Labels.size(); ++k)
      if (in.Labels[k] != in.Labels[k - 1]) starts.push_back(k);
    b.Separators(starts, [&](std::size_t k) { return k < in.Labels.size() ? in.Labels[k] : ""; });
  }
  TValueSpan span;
  // The axis span takes in all T² values and both limits, so the limit lines stay in view.
  for (double t : r.T2) span.Add(t);
  span.Add(r.PhaseOneLimit);
  span.Add(r.PhaseTwoLimit);
  b.FixAxis(0, span, 0.05, 1, true);
  return c;
}

TT2Options HotellingT2InputsFrom(const TOptionValues& o, const TDataList* data,
                                 const TDataRules& rules) {
  TT2Options t;
  TT2Inputs& in = t.Inputs;
  t.Decimals = o.Decimals();
  in.SubgroupSize = o.Whole("subgroup-size");
  in.Alpha = o.Number("alpha");
  if (!data || !data->HaveData()) {
    t.Refusal = "There is no data to analyse!";
    return t;
  }
  const std::vector<int>& columns = o.Columns("variables");
  if (columns.size() < 2) {
    t.Refusal = "Select at least two variables!";
    return t;
  }
  for (int c : columns)
    if (data->StringVar[c]) {
      t.Refusal = "Column " + data->ColumnName(c) + " holds text, not numbers!";
      return t;
    }
  const int sets = o.Column("sets");
  const std::string reference = o.Text("reference-set");
  std::vector<TCaseColumn> load;
  for (int c : columns) load.push_back({c, true, true});
  // Observations with a value in every variable; the sets column is a label.
  const TCaseLoad cases = LoadCases(*data, rules, load, true);
  t.TransformError = cases.TransformError;
  const std::size_t rows = cases.Rows.size(), p = columns.size();
  in.Values.resize(rows * p);
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < p; ++j) in.Values[i * p + j] = cases.Values[j][i];
  for (int c : columns) in.Names.push_back(data->ColumnName(c));
  const std::size_t n = static_cast<std::size_t>(std::max(1, in.SubgroupSize));
  // This is the same floor division as in ComputeHotellingT2, so the labels line up with the
  // points.
  const std::size_t points = rows / n;
  if (sets > 0) {
    // A point belongs to the set of its first observation; the reference set is named, or
    // the first set met.
    std::string name = Trim(reference);
    for (std::size_t k = 0; k < points; ++k) {
      // A subgroup's set is read from the grid row of its first loaded observation.
      const std::string label = Trim(data->DataGrid.Cell(sets, cases.Rows[k * n]));
      // With no name given, the first label met becomes the reference. For example, labels A, A, B
      // make A the reference.
      if (name.empty()) name = label;
      in.Reference.push_back(label == name);
      in.Labels.push_back(label);
    }
    // A named set that no point carries is refused.
    if (std::find(in.Reference.begin(), in.Reference.end(), true) == in.Reference.end()) {
      t.Refusal = "No point belongs to the reference set '" + name + "'!";
      return t;
    }
    t.About.push_back("Sets: " + data->ColumnName(sets) + ", reference set: " + name);
  } else if (!Trim(reference).empty()) {
    t.Refusal = "A reference set needs the column of sets!";
    return t;
  }
  const TReportSource src = ReportSource();
  std::vector<std::string> head;
  if (!src.FileName.empty()) head.push_back("File: " + src.FileName);
  for (const std::string& line : src.Modifications) head.push_back(line);
  std::string names;
  for (const std::string& name : in.Names) names += (names.empty() ? "" : ", ") + name;
  head.push_back("Variables: " + names);
  // The file, modification and variable lines go in front of any "Sets" line added above.
  t.About.insert(t.About.begin(), head.begin(), head.end());
  // The leftover count is rows % n; for example, 23 rows with subgroups of 5 leave 3.
  if (const std::size_t left = rows % n; left > 0)
    t.About.push_back("The last " + std::to_string(left) +
                      (left == 1 ? " observation does" : " observations do") +
                      " not fill a subgroup");
  return t;
}

TAnalysis HotellingT2Analysis() {
  TAnalysis a;
  a.Name = HotellingT2Command;
  a.Summary =
      "Several variables charted as one: Hotelling's T2 of individuals or subgroup means, with "
      "phase I and phase II limits and each variable's share of a signal.";
  a.Options = {
      ColumnsOption("variables", "Variables", "the variables watched together (two or more)"),
      WholeOption("subgroup-size", "Subgroup Size", "1", 1, 1000,
                  "consecutive observations forming one point"),
      ColumnOption("sets", "Sets", "a column naming each point's set (optional)"),
      TextOption("reference-set", "Reference Set", "",
                 "the set whose points give the estimates (default: the first set)"),
      ProbabilityOption("alpha", "Alpha", "0.0027", "the UCL's false alarm probability"),
      DecimalsOption(4),
  };
  // Only the variables option is required; the other options are optional or carry a default
  // value.
  a.Options.front().Required = true;
  a.NeedsData = true;
  a.DrawsPicture = true;
  a.Run = Road(
      HotellingT2InputsFrom, [](const TT2Options& t) { return ComputeHotellingT2(t.Inputs); },
      [](const TT2Options& t, const TT2Result& r) {
        WriteHotellingT2Report(t.Inputs, r, t.Decimals, t.About);
      },
      [](const TT2Options& t, const TT2Result& r) {
        return HotellingT2Chart(t.Inputs, r, t.Decimals);
      });
  return a;
}

}  // namespace sorvel
