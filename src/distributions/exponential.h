// The exponential distribution shifted to a minimum theta with mean mu (mu > theta): the
// areas above and below an X value, or the X values that cut off an area in the upper and
// the lower tail, with the density picture and the upper area shaded.
#pragma once

#include <string>

#include "analysis/analysis.h"
#include "numerics/picture.h"

namespace sorvel {

inline constexpr const char* ExponentialCommand = "exponential";

inline constexpr const char* AreaTooLargeMessage = "Area must be < 1.0 or 100%";
inline constexpr const char* AreaNotPositiveMessage = "Area must be > 0";
inline constexpr const char* MeanNotAboveMinimumMessage = "Must have: Mean > Minimum";

struct TExponentialInputs {
  double Minimum = 0, Mean = 1;
  double X = 1;            // the X value, or the area in the Value mode
  bool WantValue = false;  // "&Want": false Area, true Value
  bool Percent = true;     // "Use Percent"
  // The texts as the boxes show them: the report quotes them.
  std::string MinimumText = "0", MeanText = "1", XText = "1";
  int Decimals = 4;
};

struct TExponentialResult {
  std::string Error;  // the window's message; empty when computed
  // Area mode: the areas above and below X in the display scale (percent or proportion).
  double Above = 0, Below = 0;
  // Value mode: the X values with the area above (Upper) or below (Lower) them.
  double UpperX = 0, LowerX = 0;
  double Marked = 0;  // the value the picture marks
};

TExponentialResult ComputeExponential(const TExponentialInputs& in);
void WriteExponentialReport(const TExponentialInputs& in, const TExponentialResult& res);
// The density from the minimum with the marked value and the area above it shaded.
void FillExponentialPicture(const TExponentialInputs& in, const TExponentialResult& res,
                            TPictureRecord& picture);

TExponentialInputs ExponentialInputsFrom(const TOptionValues& o);
TAnalysis ExponentialAnalysis();

}  // namespace sorvel
