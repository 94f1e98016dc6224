// Crossed gauge R&R by two-way ANOVA with random parts and appraisers, as the automotive
// MSA manual computes it: the ANOVA table with the part x appraiser interaction (part and
// appraiser tested against the interaction), the table without it when the interaction's
// p exceeds the level the user sets (its sum of squares pooled into repeatability), and
// the variance components from the expected mean squares.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace sorvel {

inline constexpr double GaugeUndefined = std::numeric_limits<double>::quiet_NaN();

struct TGaugeAnovaInputs {
  // Trials[a][k][i]: appraiser a's trial k on part i, as the study loads them.
  std::vector<std::vector<std::vector<double>>> Trials;
  double Sigmas = 6;               // the study variation is this multiple of the SD
  double InteractionAlpha = 0.05;  // the interaction is pooled when its p exceeds this
  double Alpha = 0.05;             // the report stars p-values at or below this
  // Parts nested within appraisers (destructive tests): part i of appraiser a is its own
  // part, measured only by a.
  bool Nested = false;
  double Tolerance = GaugeUndefined;     // % tolerance only when positive
  double ProcessSigma = GaugeUndefined;  // a historical SD in place of the part variation
};

enum class TGaugeSource { Part, Appraiser, Interaction, Repeatability, Total, PartInAppraiser };

// One line of an ANOVA table; F and P are NaN where the table has none (repeatability,
// total) or where the mean square tested against is zero.
struct TGaugeAnovaRow {
  TGaugeSource Source = TGaugeSource::Part;
  double Df = 0, SS = 0, MS = 0;
  double F = GaugeUndefined, P = GaugeUndefined;
};

enum class TGaugeComponent {
  TotalGRR,
  Repeatability,
  Reproducibility,
  Appraiser,
  Interaction,
  PartToPart,
  Total
};

// One variance component. The percents are NaN where undefined (no total variation, no
// tolerance).
struct TGaugeVariance {
  TGaugeComponent Component = TGaugeComponent::Total;
  double Variance = 0, StdDev = 0, StudyVar = 0;
  double PctContribution = GaugeUndefined, PctStudyVar = GaugeUndefined,
         PctTolerance = GaugeUndefined;
  bool SetToZero = false;  // its estimate was negative
};

// The manual's bands for the gauge's % study variation.
enum class TGaugeVerdict { None, Acceptable, Conditional, Unacceptable };

struct TGaugeAnovaResult {
  std::string Error;  // the message shown instead of a report
  int Parts = 0, Appraisers = 0, Trials = 0;
  std::vector<TGaugeAnovaRow> Full;  // with the interaction (none with one appraiser)
  double InteractionP = GaugeUndefined;
  bool Pooled = false;                     // the interaction was pooled into repeatability
  std::vector<TGaugeAnovaRow> Reduced;     // the table without it, when pooled
  std::vector<TGaugeVariance> Components;  // in TGaugeComponent's order, Interaction only
                                           // when kept
  bool Historical = false;                 // the part variation is the historical process SD
  double Ndc = 0;                          // distinct categories; 0: undefined (no gauge variation)
  TGaugeVerdict Verdict = TGaugeVerdict::None;

  const TGaugeVariance* Find(TGaugeComponent c) const;
};

TGaugeAnovaResult ComputeGaugeAnova(const TGaugeAnovaInputs& in);

// The verdict of a gauge's % study variation: under 10 acceptable, 10 to 30 conditional,
// over 30 unacceptable.
TGaugeVerdict GaugeVerdictOf(double pctStudyVar);
const char* GaugeVerdictText(TGaugeVerdict v);
const char* GaugeSourceText(TGaugeSource s);
const char* GaugeComponentText(TGaugeComponent c);

// The ANOVA tables, the variance components and the verdict, into the current report.
void WriteGaugeAnovaReport(const TGaugeAnovaInputs& in, const TGaugeAnovaResult& r, int decimals);

}  // namespace sorvel
