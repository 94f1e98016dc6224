// Distribution models for nonnormal capability: eleven models fitted to a sample (or set
// from fixed parameters), their distribution function F, quantile Q and density f, the
// process limits (the 0.135 % and 99.865 % points) and the fit measure (R² of F at the
// sorted values against the plotting positions).
//
// Estimates are the method of moments and rank regression, not maximum likelihood. A fit
// whose estimates leave the model (a shape, scale or spread that is not finite and
// positive, a Johnson fit that fails both methods, a sample without spread) is marked
// failed: F and f then give 0 and Q the sample mean, and the caller shows `Message`.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "quality/johnson.h"

namespace sorvel {

struct TStatsRecord;

// The items of the distribution list; the code is the item's index.
enum TDistCode : int {
  DistNone = 0,
  DistNormal = 1,
  DistExponential0 = 2,
  DistExponentialLow = 3,
  DistWeibull = 4,
  DistUniform = 5,
  DistJohnson = 6,
  DistGamma0 = 7,
  DistGammaLow = 8,
  DistBeta = 9,
  DistRayleigh0 = 10,
  DistRayleighLow = 11,
};
inline constexpr int DistCodeCount = 12;

// "None", "Normal", "Exponential (0)", ... "Rayleigh(Low)"; "" outside 0..11.
const char* DistributionItem(int code);
// All twelve items in code order (for the distribution list).
std::span<const char* const> DistributionItems();

// The fixed-parameter dialog's distribution types, in its list's order.
enum class TFixedDistType : int {
  None = 0,
  Normal,
  Exponential,
  Weibull,
  Uniform,
  JohnsonSu,
  JohnsonSb,
  JohnsonSL,
  Gamma,
  Beta,
  Rayleigh,
};
inline constexpr int FixedDistTypeCount = 11;

// Parameters the user fixed: the type and its fields in the dialog's order (Normal: mean,
// sd; Exponential: low, mean; Weibull: beta, eta; Uniform: low, high; Johnson Su/Sb: nu,
// gamma, lambda, epsilon; Johnson SL: nu, gamma, epsilon; Gamma: min, lambda (rate), nu;
// Beta: min, max, gamma, nu; Rayleigh: min, beta). Unused fields are ignored.
struct TFixedDistParams {
  TFixedDistType Type = TFixedDistType::None;
  std::array<double, 4> Values{};
  bool Active() const { return Type != TFixedDistType::None; }
};

// "None", "Normal", "Exponential", "Weibull (2 Param)", "Uniform", "Johnson Su",
// "Johnson Sb", "Johnson SL", "Gamma", "Beta", "Rayleigh".
const char* FixedDistItem(TFixedDistType type);
std::span<const char* const> FixedDistItems();
// The dialog's field labels for a type ("Mean:", "Std Deviation:", ...); empty for None.
std::vector<std::string> FixedDistFieldLabels(TFixedDistType type);
// The dialog's check: "" when the values are acceptable, else the message of the last
// failing check in the dialog's order.
std::string CheckFixedDistParams(const TFixedDistParams& fixed);
// The distribution code the list switches to after "Set" (Exponential, Gamma and Rayleigh:
// the (0) model when the low/min field is 0, else the (Low) model; Johnson types: 6).
int FixedDistModelCode(const TFixedDistParams& fixed);
// Whether fixed parameters replace the estimates of `code` (same family; exponential,
// gamma and Rayleigh fixed values serve both their (0) and (Low) codes).
bool FixedAppliesTo(const TFixedDistParams& fixed, int code);

// One parameter as the grid shows it.
struct TDistParam {
  std::string Name;
  double Value = 0;
};

// A fitted model. Fields below "model" are what F, Q and f use.
struct TDistFit {
  int Code = DistNone;
  // The sample at fitting time.
  int N = 0;
  double Low = 0, High = 0, Range = 0, Mean = 0, StdDev = 0;
  // Parameters in the grid's order with their shown names.
  std::vector<TDistParam> Params;
  // The model: location/threshold Mu, normal mean/sd (MeanUsed, SdUsed), exponential mean,
  // Weibull Beta/Eta, gamma rate Lambda and shape Nu, beta shapes ShapeA (Gamma) and
  // ShapeB (Nu) on [Mu, Mu + Width], Rayleigh scale Beta, uniform [Mu, Mu + Width].
  double Mu = 0, Width = 0, MeanUsed = 0, SdUsed = 0;
  double Beta = 0, Eta = 0, Lambda = 0, Nu = 0, ShapeA = 0, ShapeB = 0;
  TJohnsonFit Johnson;
  // Limits and fit.
  double LPL = 0, UPL = 0, NT = 0;
  double FitR2 = 0;
  bool HasFitMeasure = false;
  double WeibullMode = 0;
  // 0 = fitted, 99 = failed (the model is unusable; Message says why).
  int FailCode = 0;
  std::string Message;
  bool Fixed = false;  // parameters came from TFixedDistParams
  bool Failed() const { return FailCode != 0; }
  // The name of the fitted model for labels ("Johnson" carries its type: "Johnson Su").
  std::string Name() const;
};

// Fits `code` to `sample` (any order; not modified) or applies `fixed` when it applies to
// the code; then the process limits and, except for "None" and "Johnson" (which chose by
// it already), the fit measure. A failure sets FailCode 99 and Message (item +
// " Distribution Fit Failed", or "Johnson Distribution Fit Failed").
TDistFit FitDistribution(int code, std::span<const double> sample,
                         const TFixedDistParams* fixed = nullptr);

// What a caller that already holds the sorted sample may skip or reuse.
struct TDistFitOptions {
  const TFixedDistParams* Fixed = nullptr;
  // The fit measure costs a distribution function per value: a caller that does not show
  // it turns it off (HasFitMeasure stays false, except for Johnson, whose R² chose its
  // type and costs nothing more).
  bool FitMeasure = true;
  // The statistics carry Skewness and Kurtosis (TStatsEngine::Moments ran); else a
  // Johnson fit computes them.
  bool HasMoments = false;
};

// FitDistribution on a sample already sorted ascending whose statistics the caller holds
// (Low, High, Range, Mean, StdDev as TStatsEngine::SortAndQuartiles then MeanAndVariance
// left them on that order): no copy, second sort or second pass; the same numbers.
TDistFit FitDistributionSorted(int code, std::span<const double> sorted, const TStatsRecord& stats,
                               const TDistFitOptions& options = {});

// F, Q and f of the model; 0 (Q: the sample mean) when the fit failed. Q of 0 or 1 is the
// end of the support, which may be infinite: callers ask for 0 < p < 1.
double DistCDF(const TDistFit& fit, double x);
double DistQuantile(const TDistFit& fit, double p);
// The value with the proportion q of the model above it, from q itself: a q below the
// doubles' spacing near 1 keeps its digits, as 1 - (1 - q) would not.
double DistQuantileUpper(const TDistFit& fit, double q);
double DistDensity(const TDistFit& fit, double x);
// Upper tail 1 - F(x), computed directly where the model allows (far tails keep digits).
double DistUpper(const TDistFit& fit, double x);

// Sets LPL, UPL and NT of a fitted model (0 when it failed).
void ProcessLimits(TDistFit& fit);
// R² of the straight line through (F(x_(i)), (i - 0.3)/(n + 0.4)) of the sorted sample;
// 0 for fewer than 3 values or a failed fit.
double FitMeasure(const TDistFit& fit, std::span<const double> sorted);

// The 0.135 % tail of the process limits.
inline constexpr double ProcessLimitTail = 0.00135;

}  // namespace sorvel
