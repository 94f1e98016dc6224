/*
 * Counts attribute agreement over every trial, scores it with Fleiss' kappa, Kendall's W and
 * Kendall's tau-b, and writes the tables. ComputeAttributeAgreement treats each trial column as
 * one rater and hands groups of columns to Agreement. Agreement skips any item missing a rating
 * (or the standard) and appends the kept items' ratings item by item, the layout that FleissKappas
 * and KendallW read at ratings[i * raters + j]. Pass/fail decisions are counted only when both a
 * standard and an OK code are given. WriteAttributeAgreementReport reads only the result, prints
 * each section only when its result was filled, and maps codes to texts through Response.
 */
#include "quality/msa_attribute.h"

#include <algorithm>
#include <cmath>

#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/msa_nominal.h"

namespace sorvel {

namespace {

// The rate of a decision table whose denominator is zero; the report shows it as "--" with no
// verdict.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// Percent and interval are filled only when something was inspected; with zero inspected they stay
// NaN, and the report prints "--". The interval comes back as shares at level 1 - conf and is
// scaled to percent: 18 matched of 20 gives 90, and both bounds are multiplied by 100.
TAgreementCount Count(std::string label, int inspected, int matched, double conf) {
  TAgreementCount c;
  c.Label = std::move(label);
  c.Inspected = inspected;
  c.Matched = matched;
  if (inspected > 0) {
    c.Percent = 100.0 * matched / inspected;
    ProportionInterval(static_cast<double>(matched) / inspected, inspected, 1 - conf, c.Lower,
                       c.Upper);
    c.Lower *= 100;
    c.Upper *= 100;
  }
  return c;
}

// The ratings of item i by the given raters (columns of codes); false when one is missing.
bool ItemRatings(const std::vector<const std::vector<double>*>& raters, std::size_t i,
                 std::vector<double>& out) {
  // Stops at the first missing rating, so `out` may hold only part of an item; a caller must
  // discard it whenever false is returned.
  out.clear();
  for (const auto* r : raters) {
    const double v = (*r)[i];
    if (!IsPresent(v)) return false;
    out.push_back(v);
  }
  return true;
}

// Compares doubles exactly, so equal codes must be stored identically; an empty vector counts as
// all equal.
bool AllEqual(const std::vector<double>& v, double to) {
  return std::all_of(v.begin(), v.end(), [&](double x) { return x == to; });
}

// Items inspected by every rater (and the standard when `standard`), those matched, and the
// items' ratings for Fleiss' kappa.
TAgreementCount Agreement(std::string label, const std::vector<const std::vector<double>*>& raters,
                          const std::vector<double>* standard, std::size_t items, double conf,
                          std::vector<double>* ratings) {
  // An item counts only when every rater (and the standard, when given) has it, so every rater
  // group is compared on the same items. Skipped items add nothing to `ratings`, which therefore
  // stays a whole number of items long.
  int inspected = 0, matched = 0;
  std::vector<double> item;
  for (std::size_t i = 0; i < items; ++i) {
    if (!ItemRatings(raters, i, item)) continue;
    if (standard && !IsPresent((*standard)[i])) continue;
    ++inspected;
    // Without a standard, the item matches when all its ratings equal the first one; with a
    // standard, every rating must equal the standard. Example: trials rating an item 2, 2, 2 match
    // among themselves but not against a standard of 1.
    matched += AllEqual(item, standard ? (*standard)[i] : item.front());
    // Appended in rater order, which gives the item-major layout that FleissKappas and KendallW
    // expect.
    if (ratings) ratings->insert(ratings->end(), item.begin(), item.end());
  }
  return Count(std::move(label), inspected, matched, conf);
}

}  // namespace

// Each distinct code is a response; its kappa compares how often raters of the same item split on
// it with what its overall share p would give by chance. Returns nothing when there are fewer than
// two raters or fewer ratings than raters. Example: two items rated 1,1 and 2,2 by two raters give
// pairs = 4, p = 0.5 for both codes, no disagreement, and every kappa equal to 1.
std::vector<TFleissKappa> FleissKappas(const std::vector<double>& ratings, std::size_t raters) {
  std::vector<TFleissKappa> out;
  if (raters < 2 || ratings.size() < raters) return out;
  // Integer division, so ratings beyond the last whole item are ignored.
  const std::size_t items = ratings.size() / raters;
  const double n = static_cast<double>(items);
  const double m = static_cast<double>(raters);
  // The responses, ascending, and n_ij: how often item i received response j.
  std::vector<double> codes;
  // Sorted insertion keeps `codes` ascending and unique, so lower_bound can later find each
  // rating's row.
  for (double code : ratings)
    if (auto at = std::lower_bound(codes.begin(), codes.end(), code);
        at == codes.end() || *at != code)
      codes.insert(at, code);
  std::vector<std::vector<double>> counts(codes.size(), std::vector<double>(items, 0));
  for (std::size_t i = 0; i < items * raters; ++i)
    counts[std::lower_bound(codes.begin(), codes.end(), ratings[i]) - codes.begin()][i / raters] +=
        1;
  // n·m·(m − 1) counts the ordered pairs of ratings within the same item. The per-response
  // standard error sqrt(2 / pairs) is therefore the same for every response.
  const double pairs = n * m * (m - 1);
  const double se = std::sqrt(2 / pairs);
  double pq = 0, pqqp = 0, agree = 0, chance = 0;
  for (std::size_t j = 0; j < codes.size(); ++j) {
    const std::vector<double>& column = counts[j];
    double total = 0, disagree = 0;
    for (double c : column) {
      total += c;
      // c·(m − c) counts the ordered rater pairs on this item that split on this response; c·(c −
      // 1), summed over all responses, counts the pairs that agree.
      disagree += c * (m - c);
      agree += c * (c - 1);
    }
    const double p = total / (n * m), q = 1 - p;
    pq += p * q;
    pqqp += p * q * (q - p);
    chance += p * p;
    TFleissKappa k;
    k.Response = codes[j];
    // p·q is zero only when every rating is this code, which leaves its kappa, SE, z and p as NaN.
    if (p * q > 0) {
      k.Kappa = 1 - disagree / (pairs * p * q);
      k.SE = se;
      k.Z = k.Kappa / se;
      k.P = NormalTailExact(k.Z, TTails::Upper);
    }
    out.push_back(k);
  }
  TFleissKappa all;
  all.Overall = true;
  // chance, the sum of squared shares, reaches 1 only when there is a single response; the overall
  // kappa then stays NaN.
  if (chance < 1) {
    const double observed = agree / pairs;
    all.Kappa = (observed - chance) / (1 - chance);
    // The overall standard error under no agreement beyond chance, built from Σpq and Σpq(q − p).
    all.SE = std::sqrt(2.0) / (pq * std::sqrt(pairs)) * std::sqrt(pq * pq - pqqp);
    all.Z = all.Kappa / all.SE;
    all.P = NormalTailExact(all.Z, TTails::Upper);
  }
  out.push_back(all);
  return out;
}

// Ranks the items within each rater's column and sums each item's ranks. W is 12·S / (m²(n³ − n) −
// m·T), where S is the squared deviation of the rank sums from m(n + 1)/2 and T is the tie total.
// It needs at least two raters and two items; otherwise every field stays NaN and Df stays 0.
TKendallW KendallW(const std::vector<double>& ratings, std::size_t raters) {
  TKendallW w;
  if (raters < 2 || ratings.size() < 2 * raters) return w;
  const std::size_t n = ratings.size() / raters;
  std::vector<double> sums(n, 0), column(n);
  std::vector<std::size_t> order(n);
  double ties = 0;
  for (std::size_t j = 0; j < raters; ++j) {
    for (std::size_t i = 0; i < n; ++i) column[i] = ratings[i * raters + j];
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // The sort need not be stable, because tied items receive the same average rank whatever their
    // order.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return column[a] < column[b]; });
    // Average ranks over ties; each tie of t adds t^3 - t.
    for (std::size_t k = 0; k < n;) {
      std::size_t e = k;
      while (e < n && column[order[e]] == column[order[k]]) ++e;
      // Positions k to e − 1 share the average of ranks k + 1 to e. Example: ratings 5, 3, 3 give
      // each 3 rank 1.5 (adding 6 to ties) and the 5 rank 3.
      const double t = static_cast<double>(e - k), rank = (k + 1 + e) / 2.0;
      for (std::size_t q = k; q < e; ++q) sums[order[q]] += rank;
      ties += t * t * t - t;
      k = e;
    }
  }
  const double m = static_cast<double>(raters), dn = static_cast<double>(n);
  const double mean = m * (dn + 1) / 2;
  double s = 0;
  for (double r : sums) s += (r - mean) * (r - mean);
  const double denominator = m * m * (dn * dn * dn - dn) - m * ties;
  if (!(denominator > 0)) return w;  // every rater gave every item the same rating
  w.W = 12 * s / denominator;
  w.Df = static_cast<int>(n) - 1;
  // Chi-square is m(n − 1)W on n − 1 degrees of freedom, tested in the upper tail.
  w.ChiSquare = m * (dn - 1) * w.W;
  w.P = ChiSqTail(w.ChiSquare, w.Df, TTails::Upper);
  return w;
}

// Counts concordant and discordant pairs from a table of code pairs instead of comparing every
// pair, then forms tau-b = S / sqrt((n0 − Tx)(n0 − Ty)), with S their difference and n0 = n(n −
// 1)/2. Only the first min(x, y) elements are paired; fewer than three leave every field NaN.
// Example: x = y = 1, 2, 3 gives three concordant pairs, none discordant, no ties, and tau 1.
TKendallTau KendallTau(const std::vector<double>& x, const std::vector<double>& y) {
  TKendallTau k;
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 3) return k;
  // The table of the pairs' codes: concordant and discordant pairs from its cells, so that
  // 300,000 ratings of a few codes cost a table, not n² comparisons.
  auto codes = [&](const std::vector<double>& v) {
    std::vector<double> c(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
  };
  const std::vector<double> cx = codes(x), cy = codes(y);
  const std::size_t rx = cx.size(), ry = cy.size();
  std::vector<double> table(rx * ry, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // Each value's index among its own side's sorted codes picks its table cell.
    const auto a = std::lower_bound(cx.begin(), cx.end(), x[i]) - cx.begin();
    const auto b = std::lower_bound(cy.begin(), cy.end(), y[i]) - cy.begin();
    table[static_cast<std::size_t>(a) * ry + static_cast<std::size_t>(b)] += 1;
  }
  // below[a][b]: the pairs with both codes greater (a suffix sum over the table).
  std::vector<double> above((rx + 1) * (ry + 1), 0);
  // With the extra zero row and column, at(a, b) counts observations whose x index is at least a
  // and whose y index is at least b, so at(a + 1, b + 1) counts those strictly greater on both.
  auto at = [&](std::size_t a, std::size_t b) -> double& { return above[a * (ry + 1) + b]; };
  for (std::size_t a = rx; a-- > 0;)
    for (std::size_t b = ry; b-- > 0;)
      at(a, b) = table[a * ry + b] + at(a + 1, b) + at(a, b + 1) - at(a + 1, b + 1);
  double concordant = 0, discordant = 0;
  for (std::size_t a = 0; a < rx; ++a)
    for (std::size_t b = 0; b < ry; ++b) {
      const double t = table[a * ry + b];
      if (t == 0) continue;
      // Each unordered pair is counted once, from the cell with the smaller x code; pairs tied on
      // either code land in neither sum.
      concordant += t * at(a + 1, b + 1);
      // Greater x, smaller y: the rows below minus those at b and beyond.
      discordant += t * (at(a + 1, 0) - at(a + 1, b));
    }
  const double dn = static_cast<double>(n), n0 = dn * (dn - 1) / 2;
  double tiesX = 0, tiesY = 0, vX = 0, vY = 0, v1X = 0, v1Y = 0, v2X = 0, v2Y = 0;
  // From each margin's tie sizes t, accumulates the tied pairs for tau-b's denominator and the
  // terms of the tie-corrected variance of S.
  auto ties = [](const std::vector<double>& margins, double& pairs, double& v, double& v1,
                 double& v2) {
    for (double t : margins) {
      pairs += t * (t - 1) / 2;
      v += t * (t - 1) * (2 * t + 5);
      v1 += t * (t - 1);
      v2 += t * (t - 1) * (t - 2);
    }
  };
  std::vector<double> mx(rx, 0), my(ry, 0);
  for (std::size_t a = 0; a < rx; ++a)
    for (std::size_t b = 0; b < ry; ++b) {
      mx[a] += table[a * ry + b];
      my[b] += table[a * ry + b];
    }
  ties(mx, tiesX, vX, v1X, v2X);
  ties(my, tiesY, vY, v1Y, v2Y);
  const double s = concordant - discordant;
  const double denominator = std::sqrt((n0 - tiesX) * (n0 - tiesY));
  if (!(denominator > 0)) return k;  // one side without two codes
  k.Tau = s / denominator;
  // The variance of S under independence, with both sides' ties taken out; z and the two-sided p
  // are set only when it is positive.
  const double variance = (dn * (dn - 1) * (2 * dn + 5) - vX - vY) / 18 +
                          v2X * v2Y / (9 * dn * (dn - 1) * (dn - 2)) +
                          v1X * v1Y / (2 * dn * (dn - 1));
  if (variance > 0) {
    k.Z = s / std::sqrt(variance);
    k.P = NormalTailExact(k.Z, TTails::Two);
  }
  return k;
}

// Every trial column is one rater: within an appraiser, its own trials; between appraisers, every
// trial of every appraiser. The item count comes from the first appraiser's first trial, so every
// column and the standard must be at least that long. Within, WithinKappa and WithinW get entries
// only for appraisers with two or more trials, so their indices may not match the appraisers'.
// VsStandard and VsStandardTau keep one entry per appraiser.
TAttributeAgreement ComputeAttributeAgreement(const TMsaNominalInputs& in, bool ordinal) {
  TAttributeAgreement r;
  if (in.Appraisers.empty() || in.Appraisers.front().Trials.empty()) {
    r.Error = "There is no data to analyse!";
    return r;
  }
  const std::size_t items = in.Appraisers.front().Trials.front().size();
  const std::vector<double>* standard = in.HasStandard() ? &in.Standard : nullptr;
  std::vector<const std::vector<double>*> everyone;
  for (const TMsaNominalAppraiser& a : in.Appraisers) {
    std::vector<const std::vector<double>*> trials;
    for (const auto& t : a.Trials) trials.push_back(&t);
    everyone.insert(everyone.end(), trials.begin(), trials.end());
    if (trials.size() >= 2) {
      std::vector<double> ratings;
      r.Within.push_back(Agreement(a.Label, trials, nullptr, items, in.Conf, &ratings));
      r.WithinKappa.push_back(FleissKappas(ratings, trials.size()));
      if (ordinal) r.WithinW.push_back(KendallW(ratings, trials.size()));
    }
    if (standard)
      r.VsStandard.push_back(Agreement(a.Label, trials, standard, items, in.Conf, nullptr));
  }
  if (in.Appraisers.size() >= 2) {
    std::vector<double> ratings;
    r.Between = Agreement("All", everyone, nullptr, items, in.Conf, &ratings);
    // Every trial counts as a separate rater here, so one appraiser's repeated trials act as
    // different raters.
    r.BetweenKappa = FleissKappas(ratings, everyone.size());
    if (ordinal) r.BetweenW = KendallW(ratings, everyone.size());
  }
  if (standard) r.AllVsStandard = Agreement("All", everyone, standard, items, in.Conf, nullptr);
  if (standard && ordinal) {
    // Every rating paired with its item's standard.
    std::vector<double> all, allStandard;
    for (const TMsaNominalAppraiser& a : in.Appraisers) {
      std::vector<double> ratings, against;
      for (const auto& trial : a.Trials)
        for (std::size_t i = 0; i < items; ++i)
          if (IsPresent(trial[i]) && IsPresent(in.Standard[i])) {
            ratings.push_back(trial[i]);
            against.push_back(in.Standard[i]);
          }
      // Pairs are kept only where both the rating and the standard are present; the pooled tau
      // concatenates every appraiser's pairs.
      r.VsStandardTau.push_back(KendallTau(ratings, against));
      all.insert(all.end(), ratings.begin(), ratings.end());
      allStandard.insert(allStandard.end(), against.begin(), against.end());
    }
    r.AllVsStandardTau = KendallTau(all, allStandard);
  }
  // Every trial's rating of an item with a standard is judged only as OK or not OK. With OK code
  // 1, a rating of 3 against a standard of 2 still counts as correct.
  if (standard && in.OkCode) {
    const double ok = *in.OkCode;
    for (const TMsaNominalAppraiser& a : in.Appraisers) {
      TAttributeDecisions d;
      d.Label = a.Label;
      for (const auto& trial : a.Trials)
        for (std::size_t i = 0; i < items; ++i) {
          if (!IsPresent(trial[i]) || !IsPresent(in.Standard[i])) continue;
          const bool good = in.Standard[i] == ok, calledGood = trial[i] == ok;
          ++d.Opportunities;
          d.Correct += good == calledGood;
          d.Conforming += good;
          d.Nonconforming += !good;
          d.Missed += !good && calledGood;
          d.FalseAlarms += good && !calledGood;
        }
      r.Decisions.push_back(d);
    }
  }
  return r;
}

// Lower bounds are inclusive: 90 is acceptable, 85 is marginal and 79.9 is unacceptable.
const char* EffectivenessVerdict(double percent) {
  return percent >= 90 ? "acceptable" : percent >= 80 ? "marginal" : "unacceptable";
}
// Upper bounds are inclusive: exactly 2 is acceptable, 4 is marginal and above 5 is unacceptable.
const char* MissRateVerdict(double percent) {
  return percent <= 2 ? "acceptable" : percent <= 5 ? "marginal" : "unacceptable";
}
// Exactly 5 is acceptable, 7.5 is marginal and above 10 is unacceptable.
const char* FalseAlarmVerdict(double percent) {
  return percent <= 5 ? "acceptable" : percent <= 10 ? "marginal" : "unacceptable";
}

namespace {

using A = TReportTable::TAlign;

// Codes are one-based indices into `texts`. With texts {"Good", "Bad"}, code 2 prints "Bad", while
// 2.5, 0 or 3 fall back to the formatted number.
std::string Response(double code, const std::vector<std::string>& texts) {
  const double k = code - 1;
  if (!texts.empty() && k >= 0 && k < static_cast<double>(texts.size()) && k == std::floor(k))
    return texts[static_cast<std::size_t>(k)];
  return FormatGeneral(code);
}

// Every table line is indented by a tab, and the table is followed by a blank line.
void WriteTable(const TReportTable& t) {
  for (const std::string& line : t.Lines()) WriteLine("\t" + line);
  WriteBlankLine();
}

void WriteCounts(const std::string& title, const std::vector<TAgreementCount>& rows, double conf) {
  WriteLine(title);
  WriteBlankLine();
  TReportTable t;
  t.AddColumn("Appraiser", A::Left);
  t.AddColumn("# Inspected", A::Right);
  t.AddColumn("# Matched", A::Right);
  t.AddColumn("Percent", A::Right);
  // The interval heading follows the confidence level, so conf 0.95 heads the column with 95.
  t.AddColumn(FormatGeneral(100 * conf) + "% CI", A::Left);
  for (const TAgreementCount& c : rows) {
    // Rows with nothing inspected show "--" for percent and interval instead of NaN.
    const bool any = c.Inspected > 0;
    t.AddRow(
        {c.Label, TReportCell::Count(c.Inspected), TReportCell::Count(c.Matched),
         any ? TReportCell::Percent(c.Percent, 2) : TReportCell("--"),
         any ? TReportCell("(" + FormatReal(c.Lower, 2) + "%, " + FormatReal(c.Upper, 2) + "%)")
             : TReportCell("--")});
  }
  WriteTable(t);
}

void WriteKendall(const std::vector<std::pair<std::string, TKendallW>>& rows, double alpha) {
  WriteLine("\tKendall's Coefficient of Concordance");
  WriteBlankLine();
  TReportTable t;
  t.AddColumn("Appraiser", A::Left);
  for (const char* h : {"Coef", "Chi-Sq", "DF", "P"}) t.AddColumn(h, A::Right);
  for (const auto& [label, w] : rows)
    t.AddRow({label, TReportCell::Figure(w.W, 4), TReportCell::Figure(w.ChiSquare, 4),
              std::isnan(w.W) ? TReportCell("--") : TReportCell::Count(w.Df),
              std::isnan(w.P) ? TReportCell("--") : TReportCell::PValue(w.P, alpha)});
  WriteTable(t);
}

void WriteTaus(const std::vector<std::pair<std::string, TKendallTau>>& rows, double alpha) {
  WriteLine("\tKendall's Correlation with the Standard (tau-b)");
  WriteBlankLine();
  TReportTable t;
  t.AddColumn("Appraiser", A::Left);
  for (const char* h : {"Coef", "Z", "P"}) t.AddColumn(h, A::Right);
  for (const auto& [label, k] : rows)
    t.AddRow({label, TReportCell::Figure(k.Tau, 4), TReportCell::Figure(k.Z, 4),
              std::isnan(k.P) ? TReportCell("--") : TReportCell::PValue(k.P, alpha)});
  WriteTable(t);
}

void WriteKappas(const std::vector<std::pair<std::string, const std::vector<TFleissKappa>*>>& sets,
                 const std::vector<std::string>& texts, double alpha) {
  WriteLine("\tFleiss' Kappa");
  WriteBlankLine();
  TReportTable t;
  t.AddColumn("Appraiser", A::Left);
  t.AddColumn("Response", A::Left);
  for (const char* h : {"Kappa", "SE Kappa", "Z"}) t.AddColumn(h, A::Right);
  t.AddColumn("P(vs > 0)", A::Right);
  for (const auto& [label, kappas] : sets) {
    bool first = true;
    for (const TFleissKappa& k : *kappas) {
      // The label goes only on each set's first row; the later rows of that set leave it blank.
      t.AddRow({first ? label : std::string(), k.Overall ? "Overall" : Response(k.Response, texts),
                TReportCell::Figure(k.Kappa, 4), TReportCell::Figure(k.SE, 4),
                TReportCell::Figure(k.Z, 4),
                std::isnan(k.P) ? TReportCell("--") : TReportCell::PValue(k.P, alpha)});
      first = false;
    }
  }
  WriteTable(t);
}

}  // namespace

void WriteAttributeAgreementReport(const TMsaNominalInputs& in, const TAttributeAgreement& r,
                                   const std::vector<std::string>& texts) {
  // P-values are judged at 1 − conf, the same level as the intervals.
  const double alpha = 1 - in.Conf;
  WriteBlankLine();
  WriteLine("Attribute Agreement (All Trials)");
  WriteBlankLine();
  if (!r.Within.empty()) {
    WriteCounts("Within Appraisers", r.Within, in.Conf);
    std::vector<std::pair<std::string, const std::vector<TFleissKappa>*>> sets;
    // Within and WithinKappa are pushed together, so index a pairs each count with its kappas.
    for (std::size_t a = 0; a < r.Within.size(); ++a)
      sets.push_back({r.Within[a].Label, &r.WithinKappa[a]});
    WriteKappas(sets, texts, alpha);
    if (!r.WithinW.empty()) {
      std::vector<std::pair<std::string, TKendallW>> rows;
      for (std::size_t a = 0; a < r.WithinW.size(); ++a)
        rows.push_back({r.Within[a].Label, r.WithinW[a]});
      WriteKendall(rows, alpha);
    }
  }
  if (!r.VsStandard.empty()) {
    WriteCounts("Each Appraiser vs Standard", r.VsStandard, in.Conf);
    if (!r.VsStandardTau.empty()) {
      std::vector<std::pair<std::string, TKendallTau>> rows;
      for (std::size_t a = 0; a < r.VsStandardTau.size(); ++a)
        rows.push_back({in.Appraisers[a].Label, r.VsStandardTau[a]});
      WriteTaus(rows, alpha);
    }
  }
  if (r.Between) {
    WriteCounts("Between Appraisers", {*r.Between}, in.Conf);
    WriteKappas({{"All", &r.BetweenKappa}}, texts, alpha);
    if (r.BetweenW) WriteKendall({{"All", *r.BetweenW}}, alpha);
  }
  if (r.AllVsStandard) {
    WriteCounts("All Appraisers vs Standard", {*r.AllVsStandard}, in.Conf);
    if (r.AllVsStandardTau) WriteTaus({{"All", *r.AllVsStandardTau}}, alpha);
  }
  if (!r.Decisions.empty()) {
    WriteLine("Pass/Fail Decisions against the Standard (OK = " + Response(*in.OkCode, texts) +
              ")");
    WriteBlankLine();
    TReportTable t;
    t.AddColumn("Appraiser", A::Left);
    for (const char* h : {"Effectiveness", "", "Miss Rate", "", "False Alarm Rate", ""})
      t.AddColumn(h, *h ? A::Right : A::Left);
    // A zero denominator gives NaN, shown as "--" with no verdict; for example, an appraiser who
    // never rated a bad part has no miss rate.
    auto rate = [](int x, int n) { return n > 0 ? 100.0 * x / n : Nan; };
    auto pct = [](double x) {
      return std::isnan(x) ? TReportCell("--") : TReportCell::Percent(x, 2);
    };
    for (const TAttributeDecisions& d : r.Decisions) {
      const double e = rate(d.Correct, d.Opportunities), m = rate(d.Missed, d.Nonconforming),
                   f = rate(d.FalseAlarms, d.Conforming);
      t.AddRow({d.Label, pct(e), std::isnan(e) ? "" : EffectivenessVerdict(e), pct(m),
                std::isnan(m) ? "" : MissRateVerdict(m), pct(f),
                std::isnan(f) ? "" : FalseAlarmVerdict(f)});
    }
    WriteTable(t);
    WriteLine("\tEffectiveness: correct decisions of all; miss rate: bad parts called OK of the");
    WriteLine(
        "\tbad parts' ratings; false alarm rate: good parts called not OK of the good parts'");
    WriteLine("\tratings (every trial counts). Bands: effectiveness at least 90% acceptable,");
    WriteLine("\t80% marginal; miss rate at most 2%, 5%; false alarm rate at most 5%, 10%.");
  }
}

}  // namespace sorvel
