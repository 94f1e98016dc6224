/*
 * Computes agreement statistics for a two-way count table. MatchedCells pairs each column with the
 * row of the same category value. CohenKappa sums observed and chance agreement over those pairs,
 * then derives the null-hypothesis SE for z and p, and the asymptotic SE for the interval.
 * SymmetryOf works over the union of column and row values: it maps each value to its column and
 * row positions, sign-tests every off-diagonal pair and sums their chi-square terms.
 */
#include "stats/agreement.h"

#include <algorithm>
#include <cmath>

#include "numerics/discrete.h"
#include "numerics/distributions.h"

namespace sorvel {

namespace {

// Matched categories of kappa and the symmetry test: values that are both a column and
// a row category, with their positions.
struct TMatch {
  int Col, Row;
  double Value;
};
// Takes the first row whose value equals the column's; a category that is only a column or only a
// row is left out, so it adds nothing to kappa.
std::vector<TMatch> MatchedCells(const TCountTable& t) {
  std::vector<TMatch> m;
  for (int i = 1; i <= t.I(); ++i)
    for (int j = 1; j <= t.J(); ++j)
      if (t.C1Index[i] == t.C2Index[j]) {
        m.push_back({i, j, t.C1Index[i]});
        break;
      }
  return m;
}

}  // namespace

TCohenKappa CohenKappa(const TCountTable& table) {
  TCohenKappa k;
  if (table.N() == 0) return k;
  const double n = static_cast<double>(table.N());
  const std::vector<TMatch> m = MatchedCells(table);
  // po is observed agreement, pc chance agreement, mm the most agreement the margins allow (for
  // KappaMax), and t the extra term of the null-hypothesis variance.
  double po = 0, pc = 0, mm = 0, t = 0;
  for (const TMatch& u : m) {
    const double R = static_cast<double>(table.FreqArray[u.Col][0]),
                 C = static_cast<double>(table.FreqArray[0][u.Row]);
    po += static_cast<double>(table.FreqArray[u.Col][u.Row]) / n;
    pc += R * C / (n * n);
    mm += std::min(R, C) / n;
    t += R * C / (n * n) * (R + C) / n;
  }
  k.Po = po;
  k.Pc = pc;
  // Every division below is by 1 - pc, so this case returns before any of them.
  if (pc >= 1) {
    k.Kappa = k.KappaMax = 1;
    k.SEk = 0;
    k.Z = 0;
    k.P = 1;
    return k;
  }
  const double rad = pc + pc * pc - t;
  // A negative radicand from rounding gives SE 0, which leads to z 0 and p 1.
  k.SE = rad > 0 ? std::sqrt(rad) / (1 - pc) / std::sqrt(n) : 0;
  k.Kappa = (po - pc) / (1 - pc);
  k.KappaMax = (mm - pc) / (1 - pc);
  if (k.SE > 0) {
    k.Z = k.Kappa / k.SE;
    k.P = NormalTailExact(k.Z, 1);
  } else {
    k.Z = 0;
    k.P = 1;
  }
  // Asymptotic SE of kappa (Fleiss, Cohen and Everitt 1969): an off-diagonal cell in row
  // category v and column category u weighs by (column total of v + row total of u).
  double A = 0, B = 0;
  for (const TMatch& u : m) {
    const double R = static_cast<double>(table.FreqArray[u.Col][0]),
                 C = static_cast<double>(table.FreqArray[0][u.Row]);
    const double w = 1 - (R + C) / n * (1 - k.Kappa);
    A += static_cast<double>(table.FreqArray[u.Col][u.Row]) / n * w * w;
  }
  for (const TMatch& u : m)
    for (const TMatch& v : m) {
      // Each column is matched once, so an equal column means u and v are the same pair; this
      // keeps B to the off-diagonal cells.
      if (u.Col == v.Col) continue;
      const double nuv = static_cast<double>(table.FreqArray[u.Col][v.Row]);
      if (nuv == 0) continue;
      const double w = (static_cast<double>(table.FreqArray[v.Col][0]) +
                        static_cast<double>(table.FreqArray[0][u.Row])) /
                       n;
      B += nuv / n * w * w;
    }
  const double d = k.Kappa - pc * (1 - k.Kappa);
  const double V = A + (1 - k.Kappa) * (1 - k.Kappa) * B - d * d;
  k.SEk = V > 0 ? std::sqrt(V) / (1 - pc) / std::sqrt(n) : 0;
  return k;
}

TSymmetryTest SymmetryOf(const TCountTable& table) {
  TSymmetryTest s;
  if (table.N() == 0) return s;
  // Index [0] holds the count, so the values start at 1.
  std::vector<double> values(table.C1Index.begin() + 1, table.C1Index.begin() + 1 + table.I());
  values.insert(values.end(), table.C2Index.begin() + 1, table.C2Index.begin() + 1 + table.J());
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  const int K = static_cast<int>(values.size());
  // Returns 0 for a value absent on that side; S then counts the cell as 0.
  auto position = [](const std::vector<double>& index, int count, double v) {
    for (int k = 1; k <= count; ++k)
      if (index[k] == v) return k;
    return 0;
  };
  std::vector<int> col(K), row(K);
  for (int a = 0; a < K; ++a) {
    col[a] = position(table.C1Index, table.I(), values[a]);
    row[a] = position(table.C2Index, table.J(), values[a]);
  }
  auto S = [&](int a, int b) -> std::int64_t {
    return col[a] && row[b] ? table.FreqArray[col[a]][row[b]] : 0;
  };
  // One degree of freedom per unordered pair: 3 categories give 3.
  s.Df = K * (K - 1) / 2;
  s.P = 1;
  for (int a = 1; a < K; ++a)
    for (int b = 0; b < a; ++b) {
      const std::int64_t f = S(a, b), g = S(b, a);
      const double q = SignTestP(f, g, 0);
      // The strict test keeps the first pair that reaches the smallest p.
      if (s.P > q) {
        s.Xmin = values[a];
        s.Ymin = values[b];
      }
      s.P = std::min(s.P, q);
      // A pair with both counts 0 is skipped, which avoids 0/0.
      if (f + g > 0) {
        const double d = static_cast<double>(f - g);
        s.ChiSq += d * d / static_cast<double>(f + g);
      }
    }
  s.HasPair = s.P < 1;
  // A single category leaves no pair and gives 999. With one pair, the exact sign-test p replaces
  // the chi-square tail.
  if (s.Df == 0)
    s.P1 = 999;
  else
    s.P1 = s.Df == 1 ? s.P : ChiSqTail(s.ChiSq, s.Df, 1);
  return s;
}

}  // namespace sorvel
