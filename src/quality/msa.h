// "Measurement Systems Analysis": how much of the observed variation comes from the
// measuring process. Items are the cases, each appraiser measures every item in one or
// more trials (one data column per trial), and an optional standard column holds each
// item's reference value. Interval/ratio data get a gauge repeatability and
// reproducibility study by the average-and-range (or average-and-s) method with paired
// comparisons of trials and appraisers; nominal data an agreement study by kappa.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "data/text_grid.h"
#include "stats/stats_engine.h"

namespace sorvel {

class TDataList;

inline constexpr const char* MeasurementSystemsAnalysisCommand = "measurement-systems-analysis";

enum class TMSADataLevel { IntervalRatio = 1, Nominal = 2 };
enum class TMSACalculation { Range = 0, StdDev = 1 };  // "R", "s"
enum class TMSAPage { SystemAnalysis = 0, ItemAnalysis = 1 };
enum class TMSAMethod { AverageAndRange = 0, Anova = 1, NestedAnova = 2 };
// Nominal data: each appraiser's modal rating (the kappa study), or every trial (the manual's
// tables).
enum class TMSAAgreement { ModalRating = 0, AllTrials = 1 };

// One row of the setup grid: its label and the data columns of its measures (ascending).
struct TMSARow {
  std::string Label;
  std::vector<int> Columns;
  std::vector<std::string> Names;  // the columns' names, for the report's "Variables"
};

// The study as loaded from the data set: values per item (cases passing Process If, in
// case order); MissingValue where a cell holds no valid number.
struct TMsaNominalInputs;

struct TMSAStudy {
  std::vector<TMSARow> Rows;        // grid order, the standard row included
  int StandardRow = -1;             // index into Rows; -1: none
  std::vector<std::int32_t> Cases;  // the case number of each item
  // Appraisers in grid order (the standard row left out): Trials[a][k][i] is trial k of
  // appraiser a on item i (0-based).
  std::vector<std::string> Labels;
  std::vector<std::vector<std::vector<double>>> Trials;
  std::vector<double> Standard;  // empty without a standard
  std::string TransformError;
  // Set when nominal ratings were coded by their texts (CodeRatingsByText): the text of
  // code k + 1.
  std::vector<std::string> CodeTexts;

  int Items() const { return static_cast<int>(Cases.size()); }
  int Appraisers() const { return static_cast<int>(Trials.size()); }
  bool HasStandard() const { return StandardRow >= 0; }
};

// The matrix of the item grid and the report: M[column][item], items 1..N, [N + 1] the
// column's mean (interval data) or MissingValue; [0] unused.
struct TMSAAppraiser {
  std::string Label;
  int FirstMeasure = 0;  // matrix column of its first trial
  int Trials = 0;
  int FirstSummary = 0;  // its Mean (or Mode) column; the spread column is FirstSummary + s - 1
};
struct TMSAMatrix {
  TMatrix M;
  int N = 0;
  int SummaryColumns = 2;  // s: 3 with a standard
  std::vector<TMSAAppraiser> Appraisers;
  int StandardColumn = -1;            // -1: none
  int AllMean = 0;                    // Mean(All) (or Mode(All)); then Diff(All), then the spread
  std::vector<std::string> Headings;  // row 0 of the item grid from column 1
  // Per column: 0 measure, 1 Mean/Mode, 2 Std Diff/Diff, 3 spread/Values, 4 standard.
  std::vector<int> Kinds;
};
TMSAMatrix BuildMSAMatrix(const TMSAStudy& study, TMSADataLevel level, TMSACalculation calc);

// PairedComparison of two matrix columns over the items where both hold values.
struct TPairedComparison {
  int N = 0;
  double M1 = 0, M2 = 0, S1 = 0, S2 = 0, SD = 0;
  bool HasR = false;  // both columns vary: r is defined
  double R = 0;
  bool HasRTest = false;  // n >= 3 and |r| < 1: t(r), p(r) (df n - 2)
  double TR = 0, PR = 999;
  bool RIsOne = false;      // |r| = 1: p(r) is 0, no variance test
  bool HasVarTest = false;  // n >= 3, both vary and |r| < 1 (Pitman-Morgan, df n - 2)
  double TVar = 0, PVar = 999;
  bool HasMeansTest = false;  // n >= 2 and the differences vary (paired t, df n - 1)
  double TMeans = 0, PMeans = 999;
};
// `measureScale`: the largest size of the measurements the columns were derived from (their
// ranges, means): a spread within their rounding counts as none.
TPairedComparison PairedComparison(const TMatrix& m, int column1, int column2, int n,
                                   double measureScale = 0);

// d2* of an average range of g samples of size m; `reference` is the n of the latest
// paired comparison (16 or more switches to d2, as g >= 15 does).
double ConstD2Star(int g, int m, int reference);

// The tolerance controls: "Range" (nominal "OK"), "USL", "LSL", each used only when
// given (an empty text is an unchecked box).
struct TMSASpecs {
  std::string Range, Usl, Lsl, Ok;
};

struct TMSAInputs {
  TMSAStudy Study;
  TMSADataLevel Level = TMSADataLevel::IntervalRatio;
  TMSACalculation Calculation = TMSACalculation::Range;
  TMSAMethod Method = TMSAMethod::AverageAndRange;
  TMSAAgreement Agreement = TMSAAgreement::ModalRating;
  int GaugeChart = 0;              // TGaugeChart: which chart --chart draws
  bool Ordinal = false;            // all-trials agreement: the codes are ordered (Kendall's W)
  double InteractionAlpha = 0.05;  // ANOVA: the interaction is pooled above this p
  double ProcessSigma = 0;         // ANOVA: a historical process SD; 0 none
  double Sigmas = 6;
  double Conf = 0.95;
  int Decimals = 2;
  int TitleSize = 10, BodySize = 8;
  TMSASpecs Specs;
  TMSAPage Page = TMSAPage::SystemAnalysis;
  std::string FileName;
  std::vector<std::string> Modifications;
  std::string Refusal;  // the message shown instead; empty when none
};

// The rows as the window's grid holds them (labels from the first measure's column) and
// the study loaded under `rules`.
TMSAStudy LoadMSAStudy(const TDataList& data, const TDataRules& rules,
                       const std::vector<std::vector<int>>& appraisers, int standardColumn,
                       int standardRow);

// Nominal ratings in text columns: every trial's and the standard's cells coded jointly by
// their texts (numbers by their values), 1, 2, ... in order of first appearance over the
// grid's rows, trials and items, so that a text is one category for every rater. Cells
// the load left missing stay missing. Does nothing when no study column holds text.
void CodeRatingsByText(const TDataList& data, TMSAStudy& study);

// --appraisers "C1,C2;C3,C4": one group of columns per grid row. False with `error` set
// on a column the data set does not have.
bool ParseAppraiserGroups(const TDataList& data, const std::string& text,
                          std::vector<std::vector<int>>& groups, std::string& error);

TMSAInputs MSAInputsFrom(const TOptionValues& options, const TDataList* data,
                         const TDataRules& rules);

// The agreement study's inputs: the appraisers' codes, the standard, the OK code (when a
// number), the level and the report's sizes.
TMsaNominalInputs MSANominalInputs(const TMSAInputs& in);

// The tolerance from the Range, USL and LSL controls (interval data); MissingValue when
// absent.
double MSATolerance(const TMSASpecs& specs);

// The numbers of the interval report.
struct TMSAPairRow {
  std::string Label;
  TPairedComparison C;
};
struct TMSAEVRow {
  std::string Label;
  double Trials = 0;  // "Overall": T
  int G = 0;          // the number of ranges d2* is taken over
  bool HasAvg = false;
  double Avg = 0, SigmaE = 0, NT = 0, EVPercent = 0;
};
struct TMSAResult {
  std::vector<std::vector<TMSAPairRow>> TrialPairs;  // per appraiser with more than one trial
  std::vector<int> TrialPairAppraisers;
  std::vector<TMSAPairRow> SpreadPairs;
  std::vector<TMSAEVRow> EVRows;  // appraisers with c > 1, then "Overall"
  bool Repeatability = false;
  std::vector<TMSAPairRow> MeanPairs;
  double Range = 0, SigmaAV = 0, NTAV = 0, AVPercent = 0;
  double SigmaE = 0, EVPercent = 0, NTE = 0, RR = 0;
  bool HasTolerance = false;  // a positive range, or USL above LSL: the percents mean something

  // The manual's components of variation, judged against the total variation (no tolerance
  // needed): AV corrected for the repeatability in the appraisers' means,
  // sqrt(AV^2 - EV^2 / (n r)) (0 when negative); PV from the range of the part averages by
  // d2*(1, n); TV = sqrt(GRR^2 + PV^2). Percents of TV; NaN where TV is 0.
  bool HasComponents = false;
  bool HasAV = false;  // two or more appraisers: one alone has no reproducibility to estimate
  double SigmaAVCorrected = 0, SigmaGRR = 0, PartRange = 0, SigmaPV = 0, SigmaTV = 0;
  double PctEV = 0, PctAV = 0, PctGRR = 0, PctPV = 0;
  double Ndc = 0;  // 0: undefined (GRR 0)
};
TMSAResult ComputeMSA(const TMSAInputs& in, const TMSAMatrix& matrix);

// 4 + the largest of 7, any two appraiser labels' lengths and (with a standard) a label + 8.
int PairLabelWidth(const TMSAMatrix& matrix, bool standard);

void WriteMSAHeading(const TMSAInputs& in);
void WriteMSAReport(const TMSAInputs& in, const TMSAMatrix& matrix, const TMSAResult& result);

// The "Item Analysis" grid: row 0 headings, column 0 the case numbers, "Mean" last.
TTextGrid MSAItemGrid(const TMSAInputs& in, const TMSAMatrix& matrix);

// The ANOVA study's inputs: the appraisers' trials, the multiple, the tolerance (when
// valid), the interaction's level and the stars' alpha.
struct TGaugeAnovaInputs;
TGaugeAnovaInputs GaugeAnovaInputs(const TMSAInputs& in);

TAnalysis MeasurementSystemsAnalysis();

}  // namespace sorvel
