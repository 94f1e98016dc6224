// The foot line that tells a chart's reader that a Process If filter leaves cases out:
// charts carry it whether or not they show the file's other modifications.
#pragma once

#include <string>

#include "data/grid_edit.h"

namespace sorvel {

// "Process If: ..." (both conditions, two blanks apart); empty while every case counts.
inline std::string ProcessIfFootLine() {
  std::string line;
  for (const std::string& item : ReportSource().Modifications)
    if (item.rfind("Process If: ", 0) == 0) line += (line.empty() ? "" : "  ") + item;
  return line;
}

}  // namespace sorvel
