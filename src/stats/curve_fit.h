// The least-squares curve-fitting accumulator: thirteen curves, each a straight line or a
// polynomial fitted to working coordinates (u, v) made from the pairs (X, Y) (logarithms,
// reciprocals). The scatter plot draws its fitted curves with it and the distribution
// analysis its straight-line fits, so it lives below both subsystems.
//
// The pairs are kept and fitted on centred, scaled coordinates (t = (u - mean)/spread),
// and the normal equations are solved with the largest pivot: sums of raw powers lose
// every digit once the values sit far from 0 (times near 1.7e9, years near 2015). The
// curve is evaluated in the centred form; the coefficients A..F are those of the equation
// in X, which is how the equation text is written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sorvel {

class TDataList;
struct TDataRules;

// The fit code: the index of the curve in the "&Curve Fit" list.
enum TCurveFitCode : int {
  FitNone = 0,
  FitLinear = 1,
  FitExponential = 2,
  FitLogarithmic = 3,
  FitPower = 4,
  FitInverse = 5,
  FitCompound = 6,
  FitGrowth = 7,
  FitS = 8,
  FitQuadratic = 9,
  FitCubic = 10,
  Fit4thOrder = 11,
  Fit5thOrder = 12,
  FitProportional = 13,
};
inline constexpr int CurveFitCount = 14;

// The list text of a fit ("None", "Linear", ..., "4th Order", "Proportional").
const char* CurveFitName(int fit);

// The pair cannot be fitted: Y <= 0 where v = ln Y (fits 2, 4 and 6 to 8), X <= 0 for the
// fits from 3 on.
bool FailsValueCheck(int fit, double x, double y);
// "Values ≤ 0 found." + line break + "Cannot perform " + the fit's name + " Curve Fit."
std::string ValueCheckMessage(int fit);

class TCurveFit {
 public:
  std::uint32_t n = 0;  // pairs added
  // Coefficients of the equation in X (constant first); fits 2 to 8 give A and B on the
  // working scale (ln Y = A + B X, ...), as the equation text uses them.
  double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
  std::uint16_t Fit = 0;

  // StatError := 0, the fit chosen, every pair and coefficient forgotten.
  void Init(int fit);
  // Room for this many pairs (a caller that knows the count saves the regrowth).
  void Reserve(std::size_t pairs);
  // One pair, untransformed; its working coordinates are kept.
  void AddPair(double x, double y);
  // The coefficients. StatError 2 for fewer than two pairs (nothing else changes), 1 when
  // the system has no solution (all u equal; fewer distinct u than a polynomial's
  // coefficients; an equation beyond the doubles).
  void Solve();
  // The fitted curve at X (after a successful Solve).
  double GetY(double x) const;
  // r² on the working coordinates (fits 1 to 8): the squared correlation of u and v.
  // StatError 1 and 0 for fewer than two pairs or a constant u or v.
  double R2();
  // r² of the curve against the untransformed Y: 1 - SSE/SST over the pairs given (fits 9
  // to 13). StatError 1 and 0 for fewer than two pairs or a constant Y.
  double R2Columns(std::span<const double> x, std::span<const double> y);
  // The same over two data set columns, read as GetColumnInfo reads them.
  double R2Columns(const TDataList& list, const TDataRules& rules, int xcol, int ycol);
  // The equation with `decimals` decimals (-1: general style); empty for fit 0.
  std::string RegressionString(int decimals) const;
  // Init(fit), then the pairs of two columns: rows Process If passes, both cells valid
  // under the missing-value rule, both transformed. At the first pair that fails the value
  // check: Fit := 0, StatError := 1, and the loading stops. Returns a transformation error
  // (the pairs then stand untransformed), else empty.
  std::string GetColumnInfo(const TDataList& list, const TDataRules& rules, int xcol, int ycol,
                            int fit);

 private:
  void Centre();
  void LinearSums();
  std::vector<double> u_, v_;
  bool centred_ = false;
  // Centres and spreads of u and v, and the sums of the centred, scaled coordinates.
  double cu_ = 0, su_ = 1, cv_ = 0, sv_ = 1;
  double stt_ = 0, ste_ = 0, see_ = 0;
  // The fitted curve in t = (u - cu)/su: v = cv + sv * (a0 + a1 t + ...).
  std::vector<double> a_;
  bool solved_ = false;
};

}  // namespace sorvel
