// Sample size and power: how many observations a test at level alpha needs to reach power
// 1 - beta, what power a given n reaches, and how many estimate a quantity within a margin,
// for means, variances, proportions, rates, one-way ANOVA and correlations. One page of the
// window per kind; each page writes its own report. The Proportions and Rates pages live in
// sample_size_discrete.cpp (exact binomial and Poisson searches).
#pragma once

#include <string>

#include "analysis/analysis.h"
#include "output/report.h"

namespace sorvel {

inline constexpr const char* SampleSizeCommand = "sample-size";

// The window's pages, in tab order (page number = index + 1).
enum class TSampleSizePage { Means, Variances, Proportions, Rates, Anova, Correlations };
// The "&Sample" group's items, in order.
enum class TSampleKind { Estimation, OneSample, TwoSample };
// The "Tai&ls" group's items, in order.
enum class TSampleTails { OneTail, TwoTail };

// Everything the window's pages hold. Each number is kept both as typed (the report quotes
// the texts) and as read; a page uses only its own fields.
struct TSampleSizeInputs {
  TSampleSizePage Page = TSampleSizePage::Means;
  TSampleKind Sample = TSampleKind::OneSample;  // not used by the ANOVA page
  TSampleTails Tails = TSampleTails::TwoTail;   // not used by the ANOVA page
  bool Power = false;                           // "&Power": power for a given n

  std::string AlphaText = "0.05", BetaText = "0.10", NText = "0";
  double Alpha = 0.05, Beta = 0.10, N = 0;
  // Means and ANOVA.
  std::string SigmaText = "1", DeltaText = "1";
  double Sigma = 1, Delta = 1;
  // Variances: sigma ratio.
  std::string RatioText = "1.5";
  double Ratio = 1.5;
  // Proportions: pi(0) / pi(1) (pi(1) / pi(2) for two samples; true pi / bound P to estimate).
  std::string Pi0Text = "0.5", Pi1Text = "0.1";
  double Pi0 = 0.5, Pi1 = 0.1;
  // Rates: lambda(0) / lambda(1) per unit (two rates; true lambda / bound u to estimate).
  std::string Lambda0Text = "10", Lambda1Text = "20";
  double Lambda0 = 10, Lambda1 = 20;
  // ANOVA: "&Effect df+1:", the number of levels.
  std::string LevelsText = "4";
  double Levels = 4;
  // Correlations: rho(0) / rho(1) (rho(1) / rho(2) for two samples).
  std::string Rho0Text = "0", Rho1Text = "0.5";
  double Rho0 = 0, Rho1 = 0.5;
  // Hears the exact binomial walks of the Proportions page, which may take long, and stops
  // them when it answers false; may be empty.
  TProgress Progress;
};

// The computation state every page's Action sets from its inputs.
struct TSampleSizeFlow {
  bool Estimation = false;
  bool OneSample = true;
  bool PowerMode = false;     // "&Power" checked and not estimation
  int Tails = 2;              // 1 or 2
  double AlphaPrime = 0.025;  // alpha / tails (alpha itself on the ANOVA page)
  double Beta = 0.10;         // 0.5 in estimation
  std::string TailsText;      // "Tails = 2"; empty in estimation
  std::string SampleText;     // the chosen "&Sample" caption
};
// Inline so that each page's file can use it on its own.
inline TSampleSizeFlow SampleSizeFlowOf(const TSampleSizeInputs& in) {
  static const char* const captions[] = {"Estimation", "One-Sample", "Two-Sample"};
  TSampleSizeFlow f;
  const bool anova = in.Page == TSampleSizePage::Anova;
  f.Estimation = !anova && in.Sample == TSampleKind::Estimation;
  f.OneSample = anova || in.Sample != TSampleKind::TwoSample;
  f.Tails = anova || f.Estimation || in.Tails == TSampleTails::TwoTail ? 2 : 1;
  f.TailsText = anova || f.Estimation ? "" : "Tails = " + std::to_string(f.Tails);
  f.SampleText = captions[static_cast<int>(in.Sample)];
  f.PowerMode = in.Power && !f.Estimation;
  f.AlphaPrime = anova ? in.Alpha : in.Alpha / f.Tails;
  f.Beta = f.Estimation ? 0.5 : in.Beta;
  return f;
}

// Messages shared by the pages (a page with its own wording has its own constant).
inline constexpr const char* SampleAlphaMessage = "\xCE\xB1 must be between Zero and One!";
inline constexpr const char* SampleBetaMessage = "\xCE\xB2 must be between Zero and One!";
inline constexpr const char* SampleNOneMessage = "n must be greater than One!";
// The searches stop where the answer passes any count of observations worth printing.
inline constexpr const char* SampleTooLargeMessage = "Sample size too large to compute!";
// Alpha refused when >= 1 or 0 (a negative alpha cannot be typed into the window; the
// command line refuses it too, by the same test's sound form: not inside (0, 1)).
inline std::string CheckSampleAlpha(const TSampleSizeInputs& in) {
  return in.Alpha > 0 && in.Alpha < 1 ? "" : SampleAlphaMessage;
}
// Beta is read only when neither power mode nor estimation; then refused outside (0, 1).
inline std::string CheckSampleBeta(const TSampleSizeInputs& in, const TSampleSizeFlow& flow) {
  if (flow.PowerMode || flow.Estimation) return "";
  return in.Beta > 0 && in.Beta < 1 ? "" : SampleBetaMessage;
}

// "Sample Size Calculations - Means", "Power Calculations - Rates", ...
std::string SampleSizeTitle(const TSampleSizeInputs& in);
std::string SampleSizePageCaption(TSampleSizePage page);

// A page writer appends the page's lines (after the title, in the body style) to the current
// report (the caller holds a TReportScope), and returns the window's message when it refuses
// its inputs, having then written nothing. Means, Variances, ANOVA and Correlations are in
// sample_size.cpp; Proportions and Rates in sample_size_discrete.cpp.
std::string WriteMeansPage(const TSampleSizeInputs& in);
std::string WriteVariancesPage(const TSampleSizeInputs& in);
std::string WriteProportionsPage(const TSampleSizeInputs& in);
std::string WriteRatesPage(const TSampleSizeInputs& in);
std::string WriteAnovaPage(const TSampleSizeInputs& in);
std::string WriteCorrelationsPage(const TSampleSizeInputs& in);

// One Action's page. The page writers still work out and write their lines together, so
// the result is the page as written (a blank line, then the page); a refusal leaves it
// empty, and the report then holds the title alone beside the message.
struct TSampleSizeResult {
  TReport Page;
  std::string RefusalAfterReport;  // the window's message
  bool Stopped = false;            // the progress asked to stop a search
};
// The page of `in` (its searches hear `progress`, which may be empty).
TSampleSizeResult ComputeSampleSize(const TSampleSizeInputs& in, const TProgress& progress);
// The title, then the page.
void WriteSampleSizeRun(const TSampleSizeInputs& in, const TSampleSizeResult& res);

// The whole report of one Action into `report`: the title, a blank line and the page. On a
// refusal the report holds the title alone and the message is returned.
std::string WriteSampleSizeReport(const TSampleSizeInputs& in, TReport& report);

// Reads validated options into inputs (the analysis's Run and the tests).
TSampleSizeInputs SampleSizeInputsFrom(const TOptionValues& o);

// The registration of "sample-size" (register.cpp).
TAnalysis SampleSizeAnalysis();

}  // namespace sorvel
