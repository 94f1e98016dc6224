// z-scores and normal areas: a value of a normal population to its z-score and the areas
// above and below it, or an upper-tail area to the z-score and value that cut it off.
#pragma once

#include <string>

#include "analysis/analysis.h"
#include "numerics/picture.h"

namespace sorvel {

inline constexpr const char* ZScoreCommand = "z-score-normal";

// "Disp&lay": how areas are entered and shown.
enum class TZDisplay { Percent, Proportion, Ppm, Ppb };

struct TZScoreInputs {
  double Mean = 0, Std = 1;
  double Value = 0;        // X, the z-score ("&z only") or the upper-tail area
  bool WantValue = false;  // "&Want": false Area, true Value (given upper-tail area)
  TZDisplay Display = TZDisplay::Percent;
  bool ZOnly = false;
  // The texts as the boxes show them: the report quotes them.
  std::string MeanText = "0", StdText = "1", ValueText = "0";
  int Decimals = 4;
};

inline constexpr const char* AreaNotValidMessage = "Error: Area not valid";
inline constexpr const char* StdZeroMessage = "z-score is undefined, Standard deviation is zero!";

// Factor, suffix and name of a display scale ("%", "Proportion", "ppm", "ppb").
double ZDisplayFactor(TZDisplay d);
std::string ZDisplaySuffix(TZDisplay d);
std::string ZDisplayName(TZDisplay d);

struct TZScoreResult {
  // AreaNotValidMessage for an area outside (0, factor): written into the report, no
  // picture.
  std::string ReportError{};
  std::string Error;  // the message box's text (a standard deviation <= 0)
  double Zscore = 0;
  double X = 0;                 // Value wanted: the value that cuts off the area
  double Above = 0, Below = 0;  // Area wanted: the areas in the display scale
};

TZScoreResult ComputeZScore(const TZScoreInputs& in);
void WriteZScoreReport(const TZScoreInputs& in, const TZScoreResult& res);
// The normal curve (kind 1) with the z-score marked and labelled: z numbered along the axis
// with X under it, the value written at its arrow, and the tail beyond it shaded with its
// area as the report gives it.
void FillZScorePicture(const TZScoreInputs& in, const TZScoreResult& res, TPictureRecord& picture);

TZScoreInputs ZScoreInputsFrom(const TOptionValues& o);
TAnalysis ZScoreAnalysis();

}  // namespace sorvel
