// Attribute agreement by every trial, as the automotive MSA manual tabulates it: for each
// appraiser, the items on which all trials agree (within appraiser) and on which they all
// agree with the standard; the items on which every appraiser's every trial agrees (between
// appraisers) and agrees with the standard; each with its exact interval. Fleiss' kappa per
// response and overall treats every trial as a rater. For pass/fail ratings (an acceptable
// code given), each appraiser's effectiveness, miss rate and false alarm rate.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace sorvel {

struct TMsaNominalInputs;

// Items inspected and matched, with the exact (Clopper-Pearson) interval of the share.
struct TAgreementCount {
  std::string Label;
  int Inspected = 0, Matched = 0;
  double Percent = std::numeric_limits<double>::quiet_NaN();
  double Lower = std::numeric_limits<double>::quiet_NaN(), Upper = Lower;
};

// Fleiss' kappa of one response (or over all, Overall), its standard error under no
// agreement beyond chance, z and the upper-tail p.
struct TFleissKappa {
  double Response = 0;
  bool Overall = false;
  double Kappa = std::numeric_limits<double>::quiet_NaN(), SE = Kappa, Z = Kappa, P = Kappa;
};

// Kendall's coefficient of concordance of raters ranking the items (ordinal ratings), with
// the correction for ties, and its chi-square test (n - 1 df).
struct TKendallW {
  double W = std::numeric_limits<double>::quiet_NaN(), ChiSquare = W, P = W;
  int Df = 0;
};

// Kendall's tau-b of ratings against the standard (every trial's rating paired with the
// item's standard), with the normal approximation of its test corrected for ties, as R's
// cor.test(method = "kendall", exact = FALSE): z from Kendall's S, two-sided p.
struct TKendallTau {
  double Tau = std::numeric_limits<double>::quiet_NaN(), Z = Tau, P = Tau;
};
TKendallTau KendallTau(const std::vector<double>& x, const std::vector<double>& y);

// Decisions on pass/fail parts against the standard, counted over every trial.
struct TAttributeDecisions {
  std::string Label;
  int Opportunities = 0, Correct = 0;   // every rating of an item with a standard
  int Nonconforming = 0, Missed = 0;    // ratings of bad parts, those called good
  int Conforming = 0, FalseAlarms = 0;  // ratings of good parts, those called bad
};

struct TAttributeAgreement {
  std::string Error;
  std::vector<TAgreementCount> Within;      // appraisers with two or more trials
  std::vector<TAgreementCount> VsStandard;  // with a standard
  std::optional<TAgreementCount> Between;   // two or more appraisers
  std::optional<TAgreementCount> AllVsStandard;
  std::vector<std::vector<TFleissKappa>> WithinKappa;  // per appraiser in Within
  std::vector<TFleissKappa> BetweenKappa;
  std::vector<TAttributeDecisions> Decisions;  // pass/fail with a standard
  // Ordinal ratings: W of each appraiser's trials (as Within) and of every trial.
  std::vector<TKendallW> WithinW;
  std::optional<TKendallW> BetweenW;
  // Ordinal ratings with a standard: tau-b of each appraiser's ratings (as VsStandard) and of
  // all appraisers' against it.
  std::vector<TKendallTau> VsStandardTau;
  std::optional<TKendallTau> AllVsStandardTau;
};

// `ordinal`: the codes are ordered ratings, so Kendall's W is added.
TAttributeAgreement ComputeAttributeAgreement(const TMsaNominalInputs& in, bool ordinal = false);

// Kendall's W of the items' ratings, laid out as for FleissKappas.
TKendallW KendallW(const std::vector<double>& ratings, std::size_t raters);

// Fleiss' kappa of the items' ratings (item i's `raters` codes at ratings[i * raters], at
// least two raters), per response (ascending) then overall. Exposed for tests.
std::vector<TFleissKappa> FleissKappas(const std::vector<double>& ratings, std::size_t raters);

// The manual's bands for effectiveness (at least 90 % acceptable, 80 % marginal), miss rate
// (at most 2 %, 5 %) and false alarm rate (at most 5 %, 10 %).
const char* EffectivenessVerdict(double percent);
const char* MissRateVerdict(double percent);
const char* FalseAlarmVerdict(double percent);

// The tables into the current report (after the study's heading).
void WriteAttributeAgreementReport(const TMsaNominalInputs& in, const TAttributeAgreement& r,
                                   const std::vector<std::string>& codeTexts);

}  // namespace sorvel
