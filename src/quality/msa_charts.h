// The gauge study's charts, for the average-and-range and the ANOVA methods alike: the
// components of variation as bars, the part x appraiser interaction, the readings by part
// and by appraiser, and the X-bar and R charts of the appraisers' cells.
#pragma once

#include <string>
#include <vector>

#include "output/chart.h"

namespace sorvel {

enum class TGaugeChart { Components = 0, Interaction = 1, ByPart = 2, ByAppraiser = 3, XbarR = 4 };

// One bar group of the components chart; NaN percents are left out.
struct TGaugeBar {
  std::string Source;
  double Contribution = 0, StudyVar = 0, Tolerance = 0;
};

struct TGaugeChartInputs {
  // Trials[a][k][i]: appraiser a's trial k on part i (MissingValue where none).
  const std::vector<std::vector<std::vector<double>>>* Trials = nullptr;
  std::vector<std::string> Appraisers;
  std::vector<TGaugeBar> Bars;
  std::string Method;  // for the foot: "Average and Range", "ANOVA", ...
  int Decimals = 2;
};

TChart GaugeChart(TGaugeChart kind, const TGaugeChartInputs& in);

}  // namespace sorvel
