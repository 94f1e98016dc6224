#include "quality/msa_nominal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

#include "numerics/discrete.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/text.h"
#include "output/report_writer.h"
#include "stats/agreement.h"

namespace sorvel {

namespace {

// Exact sums of products of counts: N^2 times a sum of squared counts passes 2^63 at
// 100,000 items.
__extension__ typedef __int128 TWide;

constexpr int NoCode = -1;  // a missing rating, or an excluded code that no rater gave

// Codes as indices into the study's ascending list of distinct values, so that every
// table and share below counts integers.
using TCodes = std::vector<int>;

struct TCoding {
  std::vector<double> Values;  // ascending, distinct
  bool TooMany = false;        // more than MsaNominalMaxCodes
  int Index(double v) const {
    const auto it = std::lower_bound(Values.begin(), Values.end(), v);
    return it != Values.end() && *it == v ? static_cast<int>(it - Values.begin()) : NoCode;
  }
};

// Values to provisional codes in order of first appearance: an open-addressing table on the
// values' bits, large enough for the limit at half load.
class TCodeTable {
 public:
  TCodeTable() : key_(Slots), code_(Slots, NoCode) {}
  // NoCode once more than MsaNominalMaxCodes values are known.
  int Find(double v) {
    if (v == 0) v = 0;  // -0 is 0
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::size_t h = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - Bits));
    for (;; h = (h + 1) & (Slots - 1)) {  // bounded: the table is never full
      if (code_[h] == NoCode) break;
      if (key_[h] == bits) return code_[h];
    }
    if (static_cast<int>(Values.size()) >= MsaNominalMaxCodes) return NoCode;
    key_[h] = bits;
    code_[h] = static_cast<int>(Values.size());
    Values.push_back(v);
    return code_[h];
  }
  std::vector<double> Values;  // in order of first appearance

 private:
  static constexpr int Bits = 12;
  static constexpr std::size_t Slots = std::size_t{1} << Bits;
  static_assert(Slots >= 2 * MsaNominalMaxCodes);
  std::vector<std::uint64_t> key_;
  std::vector<int> code_;
};

// The raters' distinct values, ascending, and (with `codes`) each rater's codes.
TCoding CodeRaters(const std::vector<TRater>& raters, std::vector<TCodes>* codes) {
  TCoding c;
  TCodeTable table;
  if (codes) codes->assign(raters.size(), {});
  for (std::size_t r = 0; r < raters.size(); ++r) {
    TCodes* out = codes ? &(*codes)[r] : nullptr;
    if (out) out->assign(raters[r].size(), NoCode);
    for (std::size_t i = 0; i < raters[r].size(); ++i) {
      const double v = raters[r][i];
      if (!IsPresent(v)) continue;
      const int k = table.Find(v);
      if (k == NoCode) {
        c.TooMany = true;
        if (codes) codes->clear();
        return c;
      }
      if (out) (*out)[i] = k;
    }
  }
  // Provisional codes to ranks, so that codes compare as their values do.
  std::vector<int> order(table.Values.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int x, int y) { return table.Values[x] < table.Values[y]; });
  std::vector<int> rank(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    rank[order[k]] = static_cast<int>(k);
    c.Values.push_back(table.Values[order[k]]);
  }
  if (codes)
    for (TCodes& col : *codes)
      for (int& k : col)
        if (k >= 0) k = rank[k];
  return c;
}

TCoding DistinctValues(const std::vector<TRater>& raters) { return CodeRaters(raters, nullptr); }

// DistinctAndMode's mode of the present values in trial order (reordered): the first value,
// unless a run of equal values is longer than 1 and every earlier run (ascending order).
template <class T>
T ModeInPlace(std::vector<T>& x) {
  T mode = x[0];
  if (x.size() <= 2) return mode;
  std::sort(x.begin(), x.end());
  std::size_t best = 1;
  for (std::size_t i = 0; i < x.size();) {
    std::size_t j = i + 1;
    while (j < x.size() && x[j] == x[i]) ++j;
    if (j - i > best) {
      best = j - i;
      mode = x[i];
    }
    i = j;
  }
  return mode;
}

std::size_t Items(const std::vector<const TCodes*>& cols) {
  std::size_t n = cols.empty() ? 0 : cols[0]->size();
  for (const TCodes* c : cols) n = std::min(n, c->size());
  return n;
}

// ------------------------------------------------------------------ two raters

// The joint counts of two raters over the items both rated, [code of first][code of second].
struct TJoint {
  int K = 0;
  std::vector<std::int64_t> Count;
  std::vector<char> InFirst, InSecond;  // codes each rater gave anywhere
  std::int64_t At(int u, int v) const { return Count[static_cast<std::size_t>(u) * K + v]; }
};

TJoint JointCounts(const TCodes& a, const TCodes& b, int K) {
  TJoint j;
  j.K = K;
  j.Count.assign(static_cast<std::size_t>(K) * K, 0);
  j.InFirst.assign(K, 0);
  j.InSecond.assign(K, 0);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int u = a[i], v = b[i];
    if (u >= 0) j.InFirst[u] = 1;
    if (v >= 0) j.InSecond[v] = 1;
    if (u >= 0 && v >= 0) ++j.Count[static_cast<std::size_t>(u) * K + v];
  }
  for (std::size_t i = n; i < a.size(); ++i)
    if (a[i] >= 0) j.InFirst[a[i]] = 1;
  for (std::size_t i = n; i < b.size(); ++i)
    if (b[i] >= 0) j.InSecond[b[i]] = 1;
  return j;
}

void SizeTable(TCountTable& tab, int I, int J) {
  tab.C1IndexLength = I;
  tab.C2IndexLength = J;
  tab.C1Index.assign(I + 1, 0);
  tab.C2Index.assign(J + 1, 0);
  tab.C1Index[0] = I;
  tab.C2Index[0] = J;
  tab.FreqArray.assign(I + 1, std::vector<std::int64_t>(J + 1, 0));
}

// The full table: each rater's distinct codes are its categories.
void FillFullTable(TCountTable& tab, const TJoint& j, const std::vector<double>& values) {
  std::vector<int> cols, rows;
  for (int k = 0; k < j.K; ++k) {
    if (j.InFirst[k]) cols.push_back(k);
    if (j.InSecond[k]) rows.push_back(k);
  }
  const int I = static_cast<int>(cols.size()), J = static_cast<int>(rows.size());
  SizeTable(tab, I, J);
  for (int i = 1; i <= I; ++i) tab.C1Index[i] = values[cols[i - 1]];
  for (int r = 1; r <= J; ++r) tab.C2Index[r] = values[rows[r - 1]];
  for (int i = 1; i <= I; ++i)
    for (int r = 1; r <= J; ++r) {
      const std::int64_t c = j.At(cols[i - 1], rows[r - 1]);
      tab.FreqArray[i][r] = c;
      tab.FreqArray[i][0] += c;
      tab.FreqArray[0][r] += c;
      tab.FreqArray[0][0] += c;
    }
}

// A category's 2 x 2 table (index 1: the code is x, 2: it is not) from totals that already
// leave the excluded code out.
struct TMargins {
  std::vector<std::int64_t> First, Second;  // per code
  std::int64_t N = 0;
};

TMargins MarginsWithout(const TJoint& j, int excluded) {
  TMargins m;
  m.First.assign(j.K, 0);
  m.Second.assign(j.K, 0);
  for (int u = 0; u < j.K; ++u) {
    if (u == excluded) continue;
    for (int v = 0; v < j.K; ++v) {
      if (v == excluded) continue;
      const std::int64_t c = j.At(u, v);
      m.First[u] += c;
      m.Second[v] += c;
      m.N += c;
    }
  }
  return m;
}

void FillCategoryTable(TCountTable& tab, const TJoint& j, const TMargins& m, int x) {
  SizeTable(tab, 2, 2);
  tab.C1Index[1] = tab.C2Index[1] = 1;
  tab.C1Index[2] = tab.C2Index[2] = 2;
  const std::int64_t both = x >= 0 ? j.At(x, x) : 0;
  const std::int64_t first = x >= 0 ? m.First[x] : 0, second = x >= 0 ? m.Second[x] : 0;
  tab.FreqArray[1][1] = both;
  tab.FreqArray[1][2] = first - both;
  tab.FreqArray[2][1] = second - both;
  tab.FreqArray[2][2] = m.N - first - second + both;
  for (int i = 1; i <= 2; ++i)
    for (int r = 1; r <= 2; ++r) {
      tab.FreqArray[i][0] += tab.FreqArray[i][r];
      tab.FreqArray[0][r] += tab.FreqArray[i][r];
    }
  tab.FreqArray[0][0] = m.N;
}

// ------------------------------------------------------------------ more raters

// One pass over the items that every rater rated and none gave the excluded code: each
// rater's counts per code and, per code, the sum over items of the squared number of raters
// who gave it. Every kappa of the set, by category or overall, follows from these.
struct TRaterCounts {
  int B = 0, K = 0;
  std::int64_t N = 0;
  std::vector<std::int64_t> Count;   // [rater * K + code]
  std::vector<std::int64_t> Pooled;  // [code]: over the raters
  std::vector<std::int64_t> SumSq;   // [code]
  double Share(int j, int k) const {
    return static_cast<double>(Count[static_cast<std::size_t>(j) * K + k]) / static_cast<double>(N);
  }
};

TRaterCounts CountRaters(const std::vector<const TCodes*>& cols, int excluded, int K) {
  TRaterCounts c;
  c.B = static_cast<int>(cols.size());
  c.K = K;
  c.Count.assign(static_cast<std::size_t>(c.B) * K, 0);
  c.Pooled.assign(K, 0);
  c.SumSq.assign(K, 0);
  const int b = c.B;
  std::vector<int> item(b);
  std::vector<std::int64_t> m(K, 0);  // many raters: per-item counts
  const std::size_t n = Items(cols);
  for (std::size_t i = 0; i < n; ++i) {
    bool valid = true;
    for (int j = 0; j < b && valid; ++j) {
      item[j] = (*cols[j])[i];
      valid = item[j] >= 0 && item[j] != excluded;
    }
    if (!valid) continue;
    ++c.N;
    for (int j = 0; j < b; ++j) ++c.Count[static_cast<std::size_t>(j) * K + item[j]];
    // sum over codes of m^2 = sum over raters of the m of their code.
    if (b <= 16) {
      for (int j = 0; j < b; ++j) {
        int same = 0;
        for (int h = 0; h < b; ++h) same += item[h] == item[j];
        c.SumSq[item[j]] += same;
      }
    } else {
      for (int j = 0; j < b; ++j) ++m[item[j]];
      for (int j = 0; j < b; ++j) c.SumSq[item[j]] += m[item[j]];
      for (int j = 0; j < b; ++j) m[item[j]] = 0;
    }
  }
  for (int j = 0; j < b; ++j)
    for (int k = 0; k < K; ++k) c.Pooled[k] += c.Count[static_cast<std::size_t>(j) * K + k];
  return c;
}

// Fleiss, Nee and Landis (1979): SE of kappa under no agreement beyond chance, and Fleiss
// (1971): SE of kappa, from the pooled class shares P.
void StandardErrors(TKappaRow& row, const std::vector<double>& P, int b, double N, bool overall) {
  double A = 0, B = 0, S2 = 0, S3 = 0;
  for (double p : P) {
    const double q = 1 - p;
    A += p * q;
    B += p * q * (q - p);
    S2 += p * p;
    S3 += p * p * p;
  }
  const double db = b;
  row.SE0 = 0;
  const bool se0 = overall ? (A > 0 && b > 1 && A > B) : true;
  if (se0 && A * A - B > 0)
    row.SE0 = std::sqrt(2.0) / A / std::sqrt(db * N * (db - 1)) * std::sqrt(A * A - B);
  if (row.SE0 > 0) {
    row.Z = row.Kappa / row.SE0;
    row.PKappa = NormalTailExact(row.Z, 1);
  } else {
    row.Z = 0;
    row.PKappa = 1;
  }
  row.SEk = 0;
  const bool sek = overall ? (S2 > 0 && S2 < 1 && b > 1) : S2 < 1;
  if (sek) {
    const double rad = (S2 - (2 * db - 3) * S2 * S2 + 2 * (db - 2) * S3) / ((1 - S2) * (1 - S2));
    if (rad > 0) row.SEk = std::sqrt(2 / (N * db * (db - 1)) * rad);
  }
}

// One category x against the others (x >= 0; NoCategory: a code no rater gave), or every
// code (Overall).
constexpr int Overall = -1, NoCategory = -2;

TKappaRow KappaOfCounts(const TRaterCounts& c, int x) {
  TKappaRow row;
  row.N = c.N;
  if (c.N == 0 || c.B < 2) return row;  // nothing to agree on: dashes
  const double N = static_cast<double>(c.N), b = c.B;
  const bool overall = x == Overall;
  // The classes' shares: every code, or x and "not x".
  std::vector<double> P;                    // pooled over the raters
  std::vector<std::vector<double>> shares;  // [class][rater]
  double pairs = 0;                         // agreeing ordered rater pairs summed over the items
  if (overall) {
    for (int k = 0; k < c.K; ++k) {
      P.push_back(static_cast<double>(c.Pooled[k]) / (N * b));
      shares.emplace_back();
      for (int j = 0; j < c.B; ++j) shares.back().push_back(c.Share(j, k));
      pairs += static_cast<double>(c.SumSq[k]) - static_cast<double>(c.Pooled[k]);  // m(m - 1)
    }
  } else {
    const double sq = x >= 0 ? static_cast<double>(c.SumSq[x]) : 0;
    const double sum = x >= 0 ? static_cast<double>(c.Pooled[x]) : 0;
    P = {sum / (N * b), 1 - sum / (N * b)};
    shares.assign(2, {});
    for (int j = 0; j < c.B; ++j) {
      const double s = x >= 0 ? c.Share(j, x) : 0;
      shares[0].push_back(s);
      shares[1].push_back(1 - s);
    }
    // m(m - 1) + (b - m)(b - m - 1) summed over the items.
    pairs = 2 * sq - 2 * b * sum + N * b * (b - 1);
  }
  row.Po = pairs / (N * b * (b - 1));
  if (c.B == 2) {
    // Cohen: chance agreement from each rater's own shares, and the largest kappa the
    // margins allow.
    double pc = 0, M = 0;
    for (const auto& s : shares) {
      pc += s[0] * s[1];
      M += std::min(s[0], s[1]);
    }
    row.Pc = pc;
    if (pc < 1) {
      row.Kmax = (M - pc) / (1 - pc);
      row.Kappa = (row.Po - pc) / (1 - pc);
    } else {
      row.Kmax = row.Kappa = 0;
    }
  } else {
    // Fleiss: chance agreement from the pooled shares; no attainable maximum is defined.
    double pc = 0;
    for (double p : P) pc += p * p;
    row.Pc = pc;
    row.Kappa = pc < 1 ? (row.Po - pc) / (1 - pc) : 0;
  }
  StandardErrors(row, P, c.B, N, overall);
  return row;
}

TKappaRow RowOfJoint(const TJoint& j, const std::vector<double>& values, std::optional<int> x,
                     int excluded, TCountTable& tab) {
  if (x) {
    FillCategoryTable(tab, j, MarginsWithout(j, excluded), *x);
  } else {
    FillFullTable(tab, j, values);
  }
  return KappaRowOfTable(tab);
}

// ------------------------------------------------------------------ system validity

TSystemValidity ValidityOfCodes(const std::vector<const TCodes*>& modes, const TCodes& standard,
                                int K) {
  TSystemValidity s;
  s.Written = true;
  const int A = static_cast<int>(modes.size());
  std::vector<const TCodes*> all = modes;
  all.push_back(&standard);
  const std::size_t n = Items(all);
  // Per item m(c), the appraisers who gave c; s(c), the standard's counts.
  std::vector<std::int64_t> sc(K, 0), S(K, 0), m(K, 0);
  std::vector<int> touched;
  std::int64_t N = 0, O = 0;
  TWide sumSM2 = 0, sumSMsq = 0;  // sum_i sum_c s(c) m_i(c)^2 and sum_i (sum_c s(c) m_i(c))^2
  // First pass: the standard's counts over the valid items.
  std::vector<char> valid(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    bool ok = true;
    for (const TCodes* c : all)
      if ((*c)[i] < 0) {
        ok = false;
        break;
      }
    if (!ok) continue;
    valid[i] = 1;
    ++N;
    ++sc[standard[i]];
  }
  // Hoeffding's permutation variance of O = sum_i w(i, pi(i)), w(i, j) = the appraisers who
  // gave item i the standard's code of item j:
  // V = [sum w^2 - sum_i w(i.)^2/N - sum_j w(.j)^2/N + w(..)^2/N^2]/(N - 1), with
  // sum w^2 = sum_i sum_c s(c) m_i(c)^2, w(i.) = sum_c s(c) m_i(c), w(.j) = S(standard_j).
  for (std::size_t i = 0; i < n; ++i) {
    if (!valid[i]) continue;
    touched.clear();
    for (int a = 0; a < A; ++a) {
      const int k = (*modes[a])[i];
      if (m[k]++ == 0) touched.push_back(k);
      ++S[k];
    }
    O += m[standard[i]];
    TWide rowSum = 0;
    for (int k : touched) {
      sumSM2 += static_cast<TWide>(sc[k]) * m[k] * m[k];
      rowSum += static_cast<TWide>(sc[k]) * m[k];
      m[k] = 0;
    }
    sumSMsq += rowSum * rowSum;
  }
  TWide sS = 0, sSS = 0;
  for (int k = 0; k < K; ++k) {
    sS += static_cast<TWide>(sc[k]) * S[k];
    sSS += static_cast<TWide>(sc[k]) * S[k] * S[k];
  }
  s.N = N;
  s.O = static_cast<double>(O);
  if (N == 0) return s;
  const double dN = static_cast<double>(N);
  s.E = static_cast<double>(sS) / dN;
  s.PAgree = s.O / (dN * A);
  if (N < 2) return s;
  // N^2 (N - 1) V, exactly.
  const TWide wN = N;
  const TWide num = wN * wN * sumSM2 - wN * sumSMsq - wN * sSS + sS * sS;
  if (num <= 0) return s;  // the standard's permutations cannot move O
  s.V = static_cast<double>(num) / (dN * dN * (dN - 1));
  const double diff = static_cast<double>(wN * O - sS) / dN;
  s.G = diff / std::sqrt(s.V);
  s.P = NormalTailExact(s.G, 1);
  return s;
}

// ------------------------------------------------------------------ the study

class TStudy {
 public:
  TStudy(const TMsaNominalInputs& in, TMsaNominalResult& out) : in_(in), out_(out) {}
  void Run();

 private:
  const TMsaNominalInputs& in_;
  TMsaNominalResult& out_;
  TCoding coding_;
  int K_ = 0;
  std::vector<std::vector<TCodes>> trials_;  // [appraiser][trial]
  std::vector<TCodes> modes_;
  TCodes standard_;
  bool okGiven_ = false;
  int ok_ = NoCode;
  std::vector<int> list_;  // the category list in force
  TCountTable tab_;
  // The average accumulator.
  int accCount_ = 0;
  double accPo_ = 0, accPc_ = 0, accKmax_ = 0;
  std::int64_t lastN_ = 0;  // of the last row counted: the average's n

  TKappaBlock& Block(TKappaBlockKind kind, const std::string& caption) {
    out_.Blocks.push_back({kind, caption, {}, 0, 0, 1});
    return out_.Blocks.back();
  }
  void Add(TKappaRow row, const std::string& label) {
    row.Label = label;
    out_.Blocks.back().Rows.push_back(std::move(row));
  }
  std::string Name(int code) const { return FormatGeneral(coding_.Values[code]); }
  void ResetAverage() { accCount_ = 0, accPo_ = accPc_ = accKmax_ = 0, lastN_ = 0; }
  // A two-rater full-table row, counted in the average.
  void PairRow(const TJoint& j, const std::string& label) {
    TKappaRow row = RowOfJoint(j, coding_.Values, std::nullopt, NoCode, tab_);
    if (IsPresent(row.Po)) {
      lastN_ = row.N;
      ++accCount_;
      accPo_ += row.Po;
      accPc_ += row.Pc;
      accKmax_ += row.Kmax;
    }
    Add(std::move(row), label);
  }
  void AverageRow() {
    TKappaRow row;
    row.N = lastN_;
    if (accCount_ > 0) {
      row.Po = accPo_ / accCount_;
      row.Pc = accPc_ / accCount_;
      row.Kmax = accKmax_ / accCount_;
      if (row.Pc < 1) row.Kappa = (row.Po - row.Pc) / (1 - row.Pc);
    }
    Add(std::move(row), "Average");
  }
  // One row per listed category (other than the excluded code) from the pair's category
  // tables.
  void CategoryRows(const TJoint& j, int excluded) {
    const TMargins m = MarginsWithout(j, excluded);
    for (int x : list_) {
      if (okGiven_ && excluded == ok_ && x == ok_) continue;
      FillCategoryTable(tab_, j, m, x);
      Add(KappaRowOfTable(tab_), Name(x) + " vs Not");
    }
  }
  // A set of raters is counted once for each excluded code, however often its rows appear.
  std::map<std::pair<std::vector<const TCodes*>, int>, TRaterCounts> counts_;
  const TRaterCounts& Counts(const std::vector<const TCodes*>& cols, int excluded) {
    auto [it, added] = counts_.try_emplace({cols, excluded});
    if (added) it->second = CountRaters(cols, excluded, K_);
    return it->second;
  }
  std::map<const TCodes*, std::vector<char>> present_;  // the codes each rater gave
  std::vector<int> ListOf(const std::vector<const TCodes*>& cols) {
    std::vector<char> any(K_, 0);
    for (const TCodes* col : cols) {
      auto [it, added] = present_.try_emplace(col);
      if (added) {
        it->second.assign(K_, 0);
        for (int k : *col)
          if (k >= 0) it->second[k] = 1;
      }
      for (int k = 0; k < K_; ++k) any[k] |= it->second[k];
    }
    std::vector<int> list;
    for (int k = 0; k < K_; ++k)
      if (any[k]) list.push_back(k);
    return list;
  }
  // MultiRaterKappa over every code: the list becomes the raters'.
  void OverallRow(const std::vector<const TCodes*>& cols, int excluded) {
    list_ = ListOf(cols);
    Add(KappaOfCounts(Counts(cols, excluded), Overall), "Overall");
  }
  void CategoryRowsOfSet(const std::vector<const TCodes*>& cols, int excluded) {
    const TRaterCounts& c = Counts(cols, excluded);
    for (int x : list_) {
      if (okGiven_ && excluded == ok_ && x == ok_) continue;
      Add(KappaOfCounts(c, x), Name(x) + " vs Not");
    }
  }
  // A set of raters compared pairwise and together, as the internal consistency and the
  // concordance sections do; `label(i)` names rater i.
  template <class Label>
  void RaterSet(const std::vector<const TCodes*>& cols, const std::string& allCaption, Label label,
                bool listFromFirstTwo);
  void Validity();
};

template <class Label>
void TStudy::RaterSet(const std::vector<const TCodes*>& cols, const std::string& allCaption,
                      Label label, bool listFromFirstTwo) {
  const int c = static_cast<int>(cols.size());
  // The pairs' tables are kept for the breakdowns while they are small, else counted again.
  const bool keep = static_cast<double>(c) * c * K_ * K_ <= 8e6;
  std::vector<std::vector<TJoint>> kept(keep ? c : 0);
  for (auto& row : kept) row.resize(c);
  TJoint scratch;
  auto joint = [&](int i, int j) -> const TJoint& {
    if (!keep) return scratch = JointCounts(*cols[i], *cols[j], K_);
    if (kept[i][j].K == 0) kept[i][j] = JointCounts(*cols[i], *cols[j], K_);
    return kept[i][j];
  };
  auto pairName = [&](int i, int j) { return label(i) + " vs " + label(j); };
  ResetAverage();
  for (int i = 0; i < c; ++i)
    for (int j = i + 1; j < c; ++j) PairRow(joint(i, j), pairName(i, j));
  if (c > 2) {
    AverageRow();
    OverallRow(cols, NoCode);
  }
  list_ = listFromFirstTwo ? ListOf({cols[0], cols[1]}) : ListOf(cols);
  if (list_.size() > 2) {
    for (int i = 0; i < c; ++i)
      for (int j = i + 1; j < c; ++j) {
        Block(TKappaBlockKind::SubSection, "Category Analysis (" + pairName(i, j) + ")");
        const TJoint& t = joint(i, j);
        CategoryRows(t, NoCode);
        PairRow(t, "Overall");
      }
    if (c > 2) {
      Block(TKappaBlockKind::SubSection, "Category Analysis (" + allCaption + ")");
      CategoryRowsOfSet(cols, NoCode);
      OverallRow(cols, NoCode);
    }
  }
  if (okGiven_ && list_.size() > 2) {
    const std::string tail = " - Nonconforming Only";
    for (int i = 0; i < c; ++i)
      for (int j = i + 1; j < c; ++j) {
        Block(TKappaBlockKind::SubSection, "Category Analysis (" + pairName(i, j) + ")" + tail);
        CategoryRows(joint(i, j), ok_);
        OverallRow({cols[i], cols[j]}, ok_);
      }
    if (c > 2) {
      Block(TKappaBlockKind::SubSection, "Category Analysis (" + allCaption + ")" + tail);
      CategoryRowsOfSet(cols, ok_);
      OverallRow(cols, ok_);
    }
  }
}

void TStudy::Validity() {
  Block(TKappaBlockKind::Section, "Validity Analysis (Concordance with Standard)");
  const int A = static_cast<int>(modes_.size());
  for (int a = 0; a < A; ++a) {
    const std::string& L = in_.Appraisers[a].Label;
    Block(TKappaBlockKind::Analysis, L + " - Validity Analysis");
    const TJoint j = JointCounts(modes_[a], standard_, K_);
    PairRow(j, L + " vs Standard");
    list_ = ListOf({&modes_[a], &standard_});
    if (list_.size() > 2) {
      Block(TKappaBlockKind::SubSection, "Category Analysis (" + L + " vs Standard)");
      CategoryRows(j, NoCode);
      PairRow(j, "Overall");
    }
    if (okGiven_) {
      TKappaBlock& b = Block(TKappaBlockKind::McNemar, "");
      FillCategoryTable(tab_, j, MarginsWithout(j, NoCode), ok_);
      b.OkRejected = tab_.FreqArray[2][1];
      b.NotOkAccepted = tab_.FreqArray[1][2];
      b.McNemarP = SignTestP(b.OkRejected, b.NotOkAccepted, 0);
      if (list_.size() > 2) {
        Block(TKappaBlockKind::SubSection,
              "Category Analysis (" + L + " vs Standard) - Nonconforming Only");
        CategoryRows(j, ok_);
        OverallRow({&modes_[a], &standard_}, ok_);
      }
    }
  }
  if (A > 1) {
    std::vector<const TCodes*> modes;
    for (const TCodes& m : modes_) modes.push_back(&m);
    out_.System = ValidityOfCodes(modes, standard_, K_);
  }
}

void TStudy::Run() {
  std::vector<std::string> labels;
  std::vector<TRater> raters;
  for (const TMsaNominalAppraiser& a : in_.Appraisers) {
    labels.push_back(a.Label);
    for (const auto& t : a.Trials) raters.emplace_back(t);
  }
  if (in_.HasStandard()) raters.emplace_back(in_.Standard);
  out_.PairWidth = MsaPairLabelWidth(labels, in_.HasStandard());
  std::vector<TCodes> codes;
  coding_ = CodeRaters(raters, &codes);
  if (coding_.TooMany) return;
  K_ = static_cast<int>(coding_.Values.size());
  if (in_.OkCode) {
    okGiven_ = true;
    ok_ = coding_.Index(*in_.OkCode);
  }
  std::size_t items = in_.Standard.size(), next = 0;
  for (const TCodes& c : codes) items = std::max(items, c.size());
  // Each appraiser's mode of an item, on the codes (which order as the values do).
  std::vector<int> buffer;
  for (const TMsaNominalAppraiser& a : in_.Appraisers) {
    trials_.emplace_back();
    for (std::size_t t = 0; t < a.Trials.size(); ++t)
      trials_.back().push_back(std::move(codes[next++]));
    TCodes mode(items, NoCode);
    for (std::size_t i = 0; i < items; ++i) {
      buffer.clear();
      for (const TCodes& t : trials_.back())
        if (i < t.size() && t[i] >= 0) buffer.push_back(t[i]);
      if (!buffer.empty()) mode[i] = ModeInPlace(buffer);
    }
    modes_.push_back(std::move(mode));
  }
  if (in_.HasStandard()) standard_ = std::move(codes[next]);

  const int A = static_cast<int>(in_.Appraisers.size());
  bool repeated = false;
  for (const auto& t : trials_) repeated = repeated || t.size() > 1;
  if (repeated) {
    Block(TKappaBlockKind::Section, "Internal Consistency (Within Appraiser)");
    for (int a = 0; a < A; ++a) {
      if (trials_[a].size() < 2) continue;
      Block(TKappaBlockKind::Analysis,
            in_.Appraisers[a].Label + " - Internal Consistency Analysis");
      std::vector<const TCodes*> cols;
      for (const TCodes& t : trials_[a]) cols.push_back(&t);
      RaterSet(
          cols, "All Measures", [](int i) { return "m" + std::to_string(i + 1); }, true);
    }
  }
  if (A > 1) {
    Block(TKappaBlockKind::Section, "Concordance Analysis (Between Appraisers)");
    Block(TKappaBlockKind::Table, "");
    std::vector<const TCodes*> cols;
    for (const TCodes& m : modes_) cols.push_back(&m);
    RaterSet(
        cols, "All Appraisers", [&](int i) { return in_.Appraisers[i].Label; }, false);
  }
  if (in_.HasStandard()) Validity();
}

// ------------------------------------------------------------------ writing

const std::string Dash = "-- ";

std::string Cell(double x, int width, int decimals) {
  return IsPresent(x) ? FormatRight(x, width, decimals) : PadLeft(Dash, width);
}

std::string PCell(double p, double alpha, int width) {
  return PadLeft(IsPresent(p) ? PValueCell(p, alpha) : "--  ", width);
}

void Heading(int width, int body) {
  WriteText("\t");
  UnderlineStyle();
  WriteLine(PadRight("Group", width) + PadLeft("n", 6) + PadLeft("Agree", 7) +
            PadLeft("Disagree", 10) + PadLeft("P(Agree)", 10) + PadLeft("P(Disagree)", 13) +
            PadLeft("P(Chance)", 11) + PadLeft("Kmax", 6) + PadLeft("Kappa", 7) +
            PadLeft("CI(low)", 9) + PadLeft("CI(high)", 9) + PadLeft("p(Kappa)", 9) +
            PadLeft("p(Sym)", 8));
  BodyStyle(body);
}

void WriteRow(const TKappaRow& r, int width, double alpha, double z) {
  const bool po = IsPresent(r.Po);
  const double n = static_cast<double>(r.N);
  std::string low = PadLeft(Dash, 8), high = PadLeft(Dash, 8);
  if (IsPresent(r.SEk) && IsPresent(r.Kappa)) {
    low = FormatRight(r.Kappa - z * r.SEk, 8, 3);
    high = FormatRight(std::min(1.0, r.Kappa + z * r.SEk), 8, 3);
  }
  WriteLine("\t" + PadRight(r.Label, width) + PadLeft(std::to_string(r.N), 6) +
            Cell(po ? r.Po * n : MissingValue, 7, 0) +
            Cell(po ? n * (1 - r.Po) : MissingValue, 10, 0) + Cell(r.Po, 9, 3) + " " +
            Cell(po ? 1 - r.Po : MissingValue, 12, 3) + " " + Cell(r.Pc, 10, 3) + " " +
            Cell(r.Kmax, 6, 3) + Cell(r.Kappa, 7, 3) + low + " " + high + " " +
            PCell(r.PKappa, alpha, 9) + PCell(r.PSym, alpha, 8));
}

}  // namespace

// ------------------------------------------------------------------ public

std::string MsaNominalRefusal(const TMsaNominalInputs& in) {
  std::vector<TRater> raters;
  for (const TMsaNominalAppraiser& a : in.Appraisers)
    for (const auto& t : a.Trials) raters.emplace_back(t);
  if (in.HasStandard()) raters.emplace_back(in.Standard);
  const TCoding c = DistinctValues(raters);
  if (c.TooMany)
    return "Nominal data hold more than " + FormatNumber(MsaNominalMaxCodes, 0) +
           " different codes: choose Interval/Ratio for measurements!";
  // Every pair of raters gets a row per code in each breakdown and a pass over the items:
  // hundreds of trials of many codes would write millions of rows.
  double pairs = 0, items = static_cast<double>(in.Standard.size());
  const double A = static_cast<double>(in.Appraisers.size()), K = c.Values.size();
  for (const TMsaNominalAppraiser& a : in.Appraisers) {
    const double t = static_cast<double>(a.Trials.size());
    pairs += t * (t - 1) / 2;
    for (const auto& col : a.Trials) items = std::max(items, static_cast<double>(col.size()));
  }
  pairs += A * (A - 1) / 2 + (in.HasStandard() ? A : 0);
  if (pairs * (K + 2) > 1e6 || pairs * (items + K * K) > 4e9)
    return "A nominal report of " + FormatNumber(pairs, 0) + " pairs of raters over " +
           FormatNumber(items, 0) + " items and " + FormatNumber(K, 0) +
           " codes would be too large: use fewer trials or codes!";
  return "";
}

int MsaPairLabelWidth(const std::vector<std::string>& labels, bool hasStandard) {
  int longest = 0;
  for (const std::string& l : labels) longest = std::max(longest, DisplayWidth(l));
  int w = std::max(7, 2 * longest);
  if (hasStandard) w = std::max(w, longest + 8);
  return 4 + w;
}

double NominalMode(std::span<const double> codes) {
  std::vector<double> x;
  x.reserve(codes.size());
  for (double v : codes)
    if (IsPresent(v)) x.push_back(v);
  return x.empty() ? MissingValue : ModeInPlace(x);
}

std::vector<double> CategoryList(const std::vector<TRater>& raters) {
  return DistinctValues(raters).Values;
}

TKappaRow KappaRowOfTable(const TCountTable& tab) {
  TKappaRow row;
  row.N = tab.N();
  if (row.N <= 0) return row;
  const TCohenKappa k = CohenKappa(tab);
  row.Po = k.Po;
  row.Pc = k.Pc;
  row.Kmax = k.KappaMax;
  row.Kappa = k.Kappa;
  row.SE0 = k.SE;
  row.SEk = k.SEk;
  row.Z = k.Z;
  row.PKappa = k.P;
  const TSymmetryTest s = SymmetryOf(tab);
  if (s.Df > 0 && s.P1 <= 1) row.PSym = s.P1;
  return row;
}

TKappaRow TwoRaterKappa(TRater first, TRater second, std::optional<double> category,
                        std::optional<double> excluded, TCountTable& tab) {
  std::vector<TCodes> codes;
  const TCoding c = CodeRaters({first, second}, &codes);
  if (c.TooMany) return {};
  const int K = static_cast<int>(c.Values.size());
  const TJoint j = JointCounts(codes[0], codes[1], K);
  const int e = excluded ? c.Index(*excluded) : NoCode;
  std::optional<int> x;
  if (category) x = c.Index(*category);
  return RowOfJoint(j, c.Values, x, e, tab);
}

TKappaRow MultiRaterKappa(const std::vector<TRater>& raters, std::optional<double> category,
                          std::optional<double> excluded) {
  std::vector<TCodes> codes;
  const TCoding c = CodeRaters(raters, &codes);
  if (c.TooMany) return {};
  const int K = static_cast<int>(c.Values.size());
  std::vector<const TCodes*> cols;
  for (const TCodes& t : codes) cols.push_back(&t);
  const TRaterCounts counts = CountRaters(cols, excluded ? c.Index(*excluded) : NoCode, K);
  if (category) {
    const int x = c.Index(*category);
    return KappaOfCounts(counts, x >= 0 ? x : NoCategory);
  }
  return KappaOfCounts(counts, Overall);
}

TSystemValidity SystemValidity(const std::vector<TRater>& modes, TRater standard) {
  std::vector<TRater> all = modes;
  all.push_back(standard);
  std::vector<TCodes> codes;
  const TCoding c = CodeRaters(all, &codes);
  if (c.TooMany) return {};
  const int K = static_cast<int>(c.Values.size());
  std::vector<const TCodes*> cols;
  for (std::size_t a = 0; a < modes.size(); ++a) cols.push_back(&codes[a]);
  return ValidityOfCodes(cols, codes.back(), K);
}

TMsaNominalResult ComputeMsaNominal(const TMsaNominalInputs& in) {
  TMsaNominalResult r;
  TStudy(in, r).Run();
  return r;
}

void WriteMsaNominalReport(const TMsaNominalInputs& in, const TMsaNominalResult& r) {
  const double alpha = 1 - in.Conf;
  const double z = NormalQuantileExact(alpha / 2, 1);
  const int W = r.PairWidth, body = in.BodySize;
  for (const TKappaBlock& b : r.Blocks) {
    switch (b.Kind) {
      case TKappaBlockKind::Section:
        WriteBlankLine();
        WriteBlankLine();
        TitleStyle(in.TitleSize);
        WriteLine(b.Caption);
        break;
      case TKappaBlockKind::Analysis:
        WriteBlankLine();
        RegularStyle();
        WriteText("\t");
        TitleStyle(body + 1);
        WriteLine(b.Caption);
        BodyStyle(body);
        WriteBlankLine();
        Heading(W, body);
        break;
      case TKappaBlockKind::Table:
        BodyStyle(body);
        WriteBlankLine();
        Heading(W, body);
        break;
      case TKappaBlockKind::SubSection:
        WriteBlankLine();
        WriteText("\t");
        UnderlineStyle();
        WriteLine(b.Caption);
        RegularStyle();
        break;
      case TKappaBlockKind::McNemar:
        WriteBlankLine();
        WriteLine("\t    OK Rejected = " + PadRight(std::to_string(b.OkRejected), 10) +
                  "McNemar's Test" + PValueText(b.McNemarP, alpha));
        WriteLine("\tNot OK Accepted = " + std::to_string(b.NotOkAccepted));
        break;
    }
    for (const TKappaRow& row : b.Rows) WriteRow(row, W, alpha, z);
  }
  const TSystemValidity& s = r.System;
  if (s.Written) {
    WriteBlankLine();
    WriteText("\t");
    TitleStyle(in.TitleSize);
    WriteLine("System Validity");
    BodyStyle(body);
    WriteBlankLine();
    WriteText("\t");
    UnderlineStyle();
    WriteLine(PadRight("n", 6) + PadLeft("P(Agree)", 12) + PadLeft("P(Disagree)", 14) +
              PadLeft("G", 8) + PadLeft("p-value", 10));
    RegularStyle();
    WriteLine("\t" + PadRight(std::to_string(s.N), 6) + Cell(s.PAgree, 11, 3) +
              Cell(IsPresent(s.PAgree) ? 1 - s.PAgree : MissingValue, 14, 3) + Cell(s.G, 9, 3) +
              PadLeft(IsPresent(s.P) ? PValueCell(s.P, alpha) : "--  ", 10));
  }
}

TReport MsaNominalReport(const TMsaNominalInputs& in) {
  TReport report;
  TReportScope scope(report);
  WriteMsaNominalReport(in, ComputeMsaNominal(in));
  return report;
}

}  // namespace sorvel
