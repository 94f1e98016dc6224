#include "distributions/probability_tables.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "numerics/discrete.h"
#include "numerics/format.h"
#include "numerics/specfunc.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

constexpr double Negligible = 1e-10;
constexpr double AllButNegligible = 0.9999999999;
// Counts up to 2^53 are exact in a double.
constexpr double LargestCount = 9007199254740992.0;

// P(X = k), X ~ Binomial(n, p), to full relative precision in constant time (Loader's
// saddle-point form through x^a y^b / B(a, b)).
double BinomialDensity(double k, double n, double p, double q) {
  if (k < 0 || k > n) return 0;
  if (k == 0) return std::exp(n * std::log1p(-p));
  if (k == n) return std::exp(n * std::log(p));
  return n / (k * (n - k)) * BetaPowerTerm(k, n - k, p, q);
}

// The first count in [lo, hi] whose probability is above 1e-10, for a probability rising
// over that range (the left side of a unimodal distribution); hi when none before it is.
template <class F>
double FirstAbove(double lo, double hi, F prob) {
  if (prob(lo) > Negligible) return lo;
  // Invariant: prob(lo) <= 1e-10 < prob(hi), or hi is the mode.
  for (int i = 0; i < 200 && hi - lo > 1; ++i) {
    const double mid = std::floor(lo + (hi - lo) / 2);
    if (mid <= lo || mid >= hi) break;
    (prob(mid) > Negligible ? hi : lo) = mid;
  }
  return hi;
}

// The last count in [lo, hi] whose probability is above 1e-10, for a falling probability.
template <class F>
double LastAbove(double lo, double hi, F prob) {
  if (prob(hi) > Negligible) return hi;
  for (int i = 0; i < 200 && hi - lo > 1; ++i) {
    const double mid = std::floor(lo + (hi - lo) / 2);
    if (mid <= lo || mid >= hi) break;
    (prob(mid) > Negligible ? lo : hi) = mid;
  }
  return lo;
}

TTableRow Row(double count, double p, double below, double scale) {
  TTableRow r;
  r.Count = count;
  r.P = p;
  r.Above = std::fabs(1 - below);
  r.Below = below + p;
  r.Bar = static_cast<int>(std::lround(std::clamp(scale * p, 0.0, 35.0)));
  return r;
}

TTableRow Omission() {
  TTableRow r;
  r.Kind = TTableRow::TKind::Omission;
  return r;
}

std::string OmissionLine(int labelWidth) {
  return std::string(static_cast<std::size_t>(labelWidth - 1), ' ') + "\\" + std::string(10, ' ') +
         "\\" + std::string(11, ' ') + "\\" + std::string(11, ' ') + "\\";
}

// A row with its bar, built in one string: tables run to 100,000 rows.
std::string RowLine(const std::string& label, const TTableRow& r, int d) {
  std::string line;
  line.reserve(label.size() + 42 + static_cast<std::size_t>(r.Bar));
  line += label;
  line += FormatRight(r.P, 12, d);
  line += FormatRight(r.Above, 12, d);
  line += FormatRight(r.Below, 12, d);
  line += " |";
  line.append(static_cast<std::size_t>(r.Bar), '-');
  return line;
}

void WriteHeadings(int labelWidth, const std::string& label, const std::string& at,
                   int labelDashes) {
  WriteLine(PadLeft("Prob", labelWidth + 12) + PadLeft("Equal &", 12) + PadLeft("Equal &", 12));
  WriteLine(label + PadLeft(at, 12) + PadLeft("Above", 12) + PadLeft("Below", 12));
  WriteLine(PadLeft(Dashes(labelDashes), labelWidth) + PadLeft(Dashes(4), 12) +
            PadLeft(Dashes(5), 12) + PadLeft(Dashes(5), 12));
}

// Row labels are plain counts, without thousands separators.
std::string CountText(double count) { return std::to_string(static_cast<std::int64_t>(count)); }

TTableRow ClosingRow(double count) {
  TTableRow r;
  r.Kind = TTableRow::TKind::Closing;
  r.Count = count;
  r.Below = 1;
  return r;
}

std::string ClosingLine(const std::string& label, int d) {
  return label + FormatRight(0, 12, d) + FormatRight(0, 12, d) + FormatRight(1, 12, d) + " |";
}

// The number of occurrences r in a sample of n drawn without replacement from a lot of N
// holding D occurrences.
class THyperTable {
 public:
  THyperTable(double D, double n, double N) : D_(D), n_(n), N_(N) {
    Lo = std::max(0.0, n - (N - D));
    Hi = std::min(n, D);
    p_ = n / N;
    q_ = (N - n) / N;
    // With all of the lot sampled, or no occurrences or only occurrences in it, one count
    // is certain.
    single_ = n == N || D == 0 || D == N;
    if (!single_) scale_ = BinomialDensity(n, N, p_, q_);
  }

  // P(X = r) in constant time as dbinom(r; D, p) dbinom(n - r; N - D, p) / dbinom(n; N, p)
  // with p = n/N (Loader 2000), so ln C never sums logarithms.
  double operator()(double r) const {
    if (r < Lo || r > Hi) return 0;
    if (single_) return 1;
    return BinomialDensity(r, D_, p_, q_) * BinomialDensity(n_ - r, N_ - D_, p_, q_) / scale_;
  }

  // The most probable count, floor((n + 1)(D + 1)/(N + 2)), in exact integers.
  double Mode() const {
    const auto n = static_cast<std::int64_t>(n_), D = static_cast<std::int64_t>(D_),
               N = static_cast<std::int64_t>(N_);
    return std::clamp(static_cast<double>((n + 1) * (D + 1) / (N + 2)), Lo, Hi);
  }

  // P(X <= r) for r left of the mode: terms summed downwards by their ratio
  // P(j - 1)/P(j) = j (N - D - n + j) / ((D - j + 1)(n - j + 1)), which only fall there.
  double LowerTail(double r) const {
    if (r < Lo) return 0;
    double term = (*this)(r), sum = term;
    for (double j = r; j > Lo && term > sum * 1e-17; --j) {
      term *= j * (N_ - D_ - n_ + j) / ((D_ - j + 1) * (n_ - j + 1));
      sum += term;
    }
    return std::min(1.0, sum);
  }

  double Lo = 0, Hi = 0;

 private:
  double D_, n_, N_, p_ = 0, q_ = 1, scale_ = 1;
  bool single_ = false;
};

}  // namespace

TProbTableResult ComputeBinomialTable(const TBinomialTableInputs& in) {
  TProbTableResult res;
  const double pi = in.Pi;
  if (pi >= 1) {
    res.Error = "\xCF\x80 must be < 1.0!";
    return res;
  }
  // A negative π (typed on the command line) is no probability either.
  if (pi <= 0) {
    res.Error = "\xCF\x80 must be > 0!";
    return res;
  }
  if (in.NAsRead <= 0) {
    res.Error = "n must be > 0!";
    return res;
  }
  const double n = std::round(in.NAsRead);
  if (n > LargestCount) {
    res.Error = TableTooLongMessage;
    return res;
  }
  res.N = static_cast<std::int64_t>(n);
  const double q = 1 - pi;
  auto prob = [&](double r) { return BinomialDensity(r, n, pi, q); };

  // Only counts above 1e-10 are written: find them around the mode without walking there.
  const double mode = std::min(n, std::floor((n + 1) * pi));
  const double first = FirstAbove(0, mode, prob), last = LastAbove(mode, n, prob);
  if (last - first + 1 > MaxTableRows) {
    res.Error = TableTooLongMessage;
    return res;
  }

  const double m = std::floor(n * pi);
  const double pm = prob(m);
  if (!std::isfinite(pm)) {
    res.Overflow = true;
    return res;
  }
  const double scale = pm > 0 ? 35 / std::max(pm, prob(m + 1)) : 0;

  double below = 0;
  double r = 0;
  for (; r <= n && below <= AllButNegligible; ++r) {
    // Past the first rows, the counts below the first one above 1e-10 write nothing: jump
    // to it with the exact lower tail P(X <= first - 1) = I_q(n - first + 1, first).
    if (r == 2 && first > 3) {
      r = first;
      below = IncompleteBeta(r, n - r + 1, pi, q).Upper;
    }
    const double p = prob(r);
    if (r == 1 && n > 2 && p < Negligible && prob(3) < Negligible) res.Rows.push_back(Omission());
    if (p + below <= AllButNegligible) {
      if (p > Negligible || r == 0) res.Rows.push_back(Row(r, p, below, scale));
      below += p;
    } else {
      // The rest of the distribution is negligible: close with the row for n. A count up to
      // the mode still holds most of the probability (all of it at n = 10, π = 1e-300):
      // its row comes first (the closing row is its own at r = n).
      if (r <= mode && r < n && p > Negligible) res.Rows.push_back(Row(r, p, below, scale));
      if (r < n) res.Rows.push_back(Omission());
      const double pn = prob(n);
      TTableRow closing = Row(n, pn, 0, scale);
      closing.Above = pn;
      closing.Below = 1;
      res.Rows.push_back(closing);
      below = 1;
    }
  }
  return res;
}

TProbTableResult ComputePoissonTable(const TPoissonTableInputs& in) {
  TProbTableResult res;
  const double lambda = in.Lambda;
  // No Poisson distribution has a mean of 0 or below: the table would hold zeros only.
  if (!(lambda > 0)) {
    res.Error = "\xCE\xBB must be > 0!";
    return res;
  }
  auto prob = [&](double x) { return PoissonProb(x, lambda); };
  const double mode = std::floor(lambda);
  if (mode > LargestCount) {
    res.Error = TableTooLongMessage;
    return res;
  }
  const double first = FirstAbove(0, mode, prob);
  const double last = LastAbove(mode, mode + 50 * std::sqrt(lambda) + 50, prob);
  if (last - first + 1 > MaxTableRows) {
    res.Error = TableTooLongMessage;
    return res;
  }
  const double pm = prob(mode);
  const double scale = pm > 0 ? 35 / pm : 1;

  double below = 0;
  // Bounded: past the last count above 1e-10 (and past λ) the loop stops.
  for (double x = 0; x <= last + 2; ++x) {
    if (x == 2 && first > 3) {
      x = first;
      below = PoissonCumulative(x - 1, lambda);
    }
    const double p = prob(x);
    if (x == 1 && p < Negligible && prob(3) < Negligible) res.Rows.push_back(Omission());
    // A count up to the mode is written even where it takes the sum past 1 - 1e-10: it
    // holds most of the probability (all of it at λ = 1e-11).
    if ((p + below <= AllButNegligible || x <= mode) && (p > Negligible || x == 0))
      res.Rows.push_back(Row(x, p, below, scale));
    below += p;
    if (below > AllButNegligible || (x > lambda && p < Negligible)) {
      res.Rows.push_back(Omission());
      TTableRow closing;
      closing.Kind = TTableRow::TKind::Closing;
      closing.Below = 1;
      res.Rows.push_back(closing);
      break;
    }
  }
  return res;
}

TProbTableResult ComputeHypergeometricTable(const THypergeometricTableInputs& in) {
  TProbTableResult res;
  const double N = in.LotN, n = in.SampleN;
  // A count of occurrences is a share of the lot; of an empty lot any count is too many.
  double pi = in.P;
  if (in.EnterCount) pi = N > 0 ? in.P / N : (in.P > 0 ? 1.0 : 0.0);
  res.Pi = pi;
  if (pi >= 1) {
    res.Error = "\xCF\x80 must be < 1.0!";
    return res;
  }
  // Also a negative share, or a count typed against an empty lot.
  if (!(pi > 0)) {
    res.Error = "\xCF\x80 must be > 0!";
    return res;
  }
  if (N < n) {
    res.Error = "\xCF\x80 must be <= N!";
    return res;
  }
  if (n <= 0) {
    res.Error = "\xCF\x80 must be > 0!";
    return res;
  }
  const double D = std::round(N * pi);
  const THyperTable prob(D, n, N);
  const double mode = prob.Mode();
  const double first = FirstAbove(prob.Lo, mode, prob), last = LastAbove(mode, prob.Hi, prob);
  if (last - first + 1 > MaxTableRows) {
    res.Error = TableTooLongMessage;
    return res;
  }
  const double m = std::floor(n * pi);
  const double pm = prob(m);
  const double scale = pm > 0 ? 35 / std::max(pm, prob(m + 1)) : 0;

  double below = 0;
  for (double r = 0; r <= n && below <= AllButNegligible; ++r) {
    // The counts between the first rows and the first count above 1e-10 write nothing:
    // jump to it with the exact lower tail.
    if (r == 2 && first > 3) {
      r = first;
      below = prob.LowerTail(r - 1);
    }
    double p = prob(r);
    // Past the last count above 1e-10 the terms only fall: once one cannot move `below`,
    // none after it can, and of the counts left only n may still be written.
    if (r > 3 && r > last && r < n && below + p == below) {
      r = n;
      p = prob(r);
    }
    if (r == 1 && n > 2 && p < Negligible && prob(3) < Negligible) res.Rows.push_back(Omission());
    if (p <= Negligible && p + below > AllButNegligible && r != D) {
      if (r < n) res.Rows.push_back(Omission());
      res.Rows.push_back(ClosingRow(n));
    } else if (p > Negligible || r == 0 || r == n) {
      res.Rows.push_back(Row(r, p, below, scale));
    }
    below += p;
  }
  return res;
}

TProbTableResult ComputeGeometricTable(const TGeometricTableInputs& in) {
  TProbTableResult res;
  const double pi = in.Pi;
  if (pi >= 1) {
    res.Error = "p must be < 1.0!";
    return res;
  }
  if (!(pi > 0)) {
    res.Error = "p must be > 0!";
    return res;
  }
  const double start = std::max(1.0, in.Start);
  // (1 - pi)^k as exp(k ln(1 - pi)): rounding 1 - pi first would cost k ulps.
  const double lnq = std::log1p(-pi);
  auto atLeast = [&](double x) { return x <= 1 ? 1.0 : std::exp((x - 1) * lnq); };
  auto prob = [&](double x) { return pi * atLeast(x); };
  const double scale = 35 / pi;
  double below = -std::expm1((start - 1) * lnq);  // P(X < start)
  for (double x = start; below <= AllButNegligible && x <= start + 1000; ++x) {
    const double p = prob(x);
    if (x == 1 && p < Negligible && prob(4) < Negligible) res.Rows.push_back(Omission());
    if (p + below > AllButNegligible) {
      res.Rows.push_back(Omission());
      res.Rows.push_back(ClosingRow(0));
    } else if (p > Negligible) {
      res.Rows.push_back(Row(x, p, below, scale));
    }
    below += p;
  }
  return res;
}

void WriteBinomialReport(const TBinomialTableInputs& in, const TProbTableResult& res, int titleSize,
                         int bodySize) {
  const int d = std::clamp(in.Decimals, 1, 9);
  const double n = static_cast<double>(res.N);
  TitleStyle(titleSize);
  WriteLine("Binomial Distribution");
  BodyStyle(bodySize);
  WriteLine("");
  WriteLine("   \xCF\x80 = " + FormatReal(in.Pi, d) + "     n = " + FormatReal(n, 0) +
            "     n\xCF\x80 = " + FormatReal(n * in.Pi, 3));
  WriteLine("");
  const int labelWidth = in.Proportion ? d + 3 : 4;
  WriteHeadings(labelWidth, in.Proportion ? PadLeft("Prop", labelWidth) : "   r", "at r",
                in.Proportion ? 4 : 1);
  if (res.Overflow) {
    WriteRedLine("**** Error: Values cannot be calculated for given n and \xCF\x80 ****");
    return;
  }
  for (const TTableRow& r : res.Rows) {
    if (r.Kind == TTableRow::TKind::Omission) {
      WriteLine(OmissionLine(labelWidth));
      continue;
    }
    const std::string label =
        in.Proportion ? FormatRight(r.Count / n, d + 3, d) : PadLeft(CountText(r.Count), 4);
    WriteLine(RowLine(label, r, d));
  }
}

void WritePoissonReport(const TPoissonTableInputs& in, const TProbTableResult& res, int titleSize,
                        int bodySize) {
  const int d = std::clamp(in.Decimals, 0, 9);
  TitleStyle(titleSize);
  WriteLine("Poisson Distribution");
  BodyStyle(bodySize);
  WriteLine("");
  WriteLine("    \xCE\xBB = " + FormatReal(in.Lambda, d));
  WriteLine("");
  WriteHeadings(5, "    X", "at X", 1);
  for (const TTableRow& r : res.Rows) {
    switch (r.Kind) {
      case TTableRow::TKind::Omission: WriteLine(OmissionLine(5)); break;
      case TTableRow::TKind::Closing: WriteLine(ClosingLine("    \xE2\x88\x9E", d)); break;
      case TTableRow::TKind::Row: WriteLine(RowLine(PadLeft(CountText(r.Count), 5), r, d)); break;
    }
  }
}

void WriteHypergeometricReport(const THypergeometricTableInputs& in, const TProbTableResult& res,
                               int titleSize, int bodySize) {
  const int d = std::clamp(in.Decimals, 0, 9);
  const double pi = res.Pi;
  TitleStyle(titleSize);
  WriteLine("Hypergeometric Distribution");
  BodyStyle(bodySize);
  WriteLine("");
  WriteLine("     \xCF\x80 = " + FormatReal(pi, d) + "     n = " + FormatReal(in.SampleN, 0) +
            "     N = " + FormatReal(in.LotN, 0));
  WriteLine("    n\xCF\x80 = " + FormatReal(in.SampleN * pi, d) +
            "    N\xCF\x80 = " + FormatFixedOrGeneral(in.LotN * pi, d));
  WriteLine("");
  WriteHeadings(4, "   r", "at r", 1);
  for (const TTableRow& r : res.Rows) {
    switch (r.Kind) {
      case TTableRow::TKind::Omission: WriteLine(OmissionLine(4)); break;
      case TTableRow::TKind::Closing:
        WriteLine(ClosingLine(PadLeft(CountText(r.Count), 4), d));
        break;
      case TTableRow::TKind::Row: WriteLine(RowLine(PadLeft(CountText(r.Count), 4), r, d)); break;
    }
  }
}

void WriteGeometricReport(const TGeometricTableInputs& in, const TProbTableResult& res,
                          int titleSize, int bodySize) {
  const int d = std::clamp(in.Decimals, 0, 9);
  TitleStyle(titleSize);
  WriteLine("Geometric Distribution");
  BodyStyle(bodySize);
  WriteLine("");
  WriteLine("     \xCF\x80 = " + in.PiText + "  E(x)=" + FormatReal(1 / in.Pi, 2));
  WriteLine("");
  WriteHeadings(4, "   X", "at X", 1);
  for (const TTableRow& r : res.Rows) {
    switch (r.Kind) {
      case TTableRow::TKind::Omission: WriteLine(OmissionLine(4)); break;
      case TTableRow::TKind::Closing: WriteLine(ClosingLine("   \xE2\x88\x9E", d)); break;
      case TTableRow::TKind::Row: WriteLine(RowLine(PadLeft(CountText(r.Count), 4), r, d)); break;
    }
  }
}

TBinomialTableInputs BinomialTableInputsFrom(const TOptionValues& o) {
  TBinomialTableInputs in;
  in.Pi = o.Number("pi");
  in.NAsRead = o.Number("n");
  in.Proportion = o.Choice<int>("row-label") == 1;
  in.Decimals = o.Decimals();
  return in;
}

TPoissonTableInputs PoissonTableInputsFrom(const TOptionValues& o) {
  TPoissonTableInputs in;
  in.Lambda = o.Number("lambda");
  in.Decimals = o.Decimals();
  return in;
}

THypergeometricTableInputs HypergeometricTableInputsFrom(const TOptionValues& o) {
  THypergeometricTableInputs in;
  in.P = o.Number("pi");
  in.SampleN = o.Whole("n");
  in.LotN = o.Whole("lot-n");
  in.EnterCount = o.Flag("enter-count");
  in.Decimals = o.Decimals();
  return in;
}

TGeometricTableInputs GeometricTableInputsFrom(const TOptionValues& o) {
  TGeometricTableInputs in;
  in.Pi = o.Number("pi");
  in.PiText = o.Text("pi");
  in.Start = o.Whole("start");
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis BinomialTableAnalysis() {
  TAnalysis a;
  a.Name = BinomialCommand;
  a.Summary =
      "Tabulates the binomial distribution of n trials with probability of occurrence pi: "
      "for each count the probability of exactly r, of r or more and of r or fewer.";
  a.Options = {
      NumberOption("pi", "\xCF\x80", "0", "probability of occurrence"),
      NumberOption("n", "n", "1", "number of trials (rounded to a whole number)"),
      ChoiceOption("row-label", "Rows", "r", "label the rows by the count r or by r/n",
                   {{"r", "r", 0}, {"proportion", "Proportion", 1}}),
      WholeOption("decimals", "Decimals", "4", 1, 9, "decimals of every probability"),
  };
  a.Run = Road(BinomialTableInputsFrom, ComputeBinomialTable,
               [](const TBinomialTableInputs& in, const TProbTableResult& res) {
                 WriteBinomialReport(in, res);
               });
  return a;
}

TAnalysis PoissonTableAnalysis() {
  TAnalysis a;
  a.Name = PoissonCommand;
  a.Summary =
      "Tabulates the Poisson distribution with mean lambda: for each count the probability "
      "of exactly X, of X or more and of X or fewer.";
  a.Options = {
      NumberOption("lambda", "\xCE\xBB", "0", "the mean"),
  };
  a.Run = Road(PoissonTableInputsFrom, ComputePoissonTable,
               [](const TPoissonTableInputs& in, const TProbTableResult& res) {
                 WritePoissonReport(in, res);
               });
  return a;
}

TAnalysis HypergeometricTableAnalysis() {
  TAnalysis a;
  a.Name = HypergeometricCommand;
  a.Summary =
      "Tabulates the occurrences r in a sample of n drawn without replacement from a lot of N "
      "with a share pi of occurrences: the probability of exactly r, of r or more and of r or "
      "fewer.";
  a.Options = {
      NumberOption("pi", "\xCF\x80", "0",
                   "share of occurrences in the lot (with --enter-count their number)"),
      WholeOption("n", "n", "1", 0, 2147483647, "sample size"),
      WholeOption("lot-n", "N", "1", 0, 2147483647, "lot size"),
      FlagOption("enter-count", "Enter Count", "--pi is the number of occurrences in the lot"),
  };
  a.Run = Road(HypergeometricTableInputsFrom, ComputeHypergeometricTable,
               [](const THypergeometricTableInputs& in, const TProbTableResult& res) {
                 WriteHypergeometricReport(in, res);
               });
  return a;
}

TAnalysis GeometricTableAnalysis() {
  TAnalysis a;
  a.Name = GeometricCommand;
  a.Summary =
      "Tabulates the trial X of the first occurrence for a probability of occurrence pi, from "
      "a chosen X: the probability of exactly X, of X or more and of X or fewer.";
  a.Options = {
      NumberOption("pi", "\xCF\x80", "0", "probability of occurrence"),
      WholeOption("start", "Start", "1", 1, 2147483647, "the first X tabulated"),
  };
  a.Run = Road(GeometricTableInputsFrom, ComputeGeometricTable,
               [](const TGeometricTableInputs& in, const TProbTableResult& res) {
                 WriteGeometricReport(in, res);
               });
  return a;
}

}  // namespace sorvel
