// The z-score picture with its labels: the normal curve of DrawCurvePicture with the z axis
// numbered, the measure's values under the numbers, the marked value written at its arrow
// and the tail beyond it shaded with its area.
#pragma once

#include <string>
#include <vector>

#include "numerics/picture.h"

namespace sorvel {

struct TCurvePictureLabels {
  std::vector<std::string> XAtTicks;     // X at z = -3 .. 3 (seven texts), or none
  std::vector<std::string> MarkerLines;  // "z = 1.000", "X = 11.0": over the arrow's place
  int TailDirection = 0;                 // +1 the upper tail, -1 the lower, 0 none
  std::string TailText;                  // "15.87%", in red by the tail
};

const TPicture& DrawLabelledCurvePicture(TPictureRecord& record, const TCurvePictureLabels& labels);

}  // namespace sorvel
