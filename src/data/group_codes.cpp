/*
 * Counts the cases whose grouping value would be regrouped or dropped, and turns those counts into
 * report warnings. CheckGroupCodes loads the grouping column (and the measure, when one is given)
 * and counts each value once: beyond the code range, or not whole. GroupCodeWarnings then words
 * each nonzero count.
 */
#include "data/group_codes.h"

#include <cmath>

#include "data/loads.h"

namespace sorvel {

TGroupCodeCheck CheckGroupCodes(const TDataList& data, const TDataRules& rules, int groupColumn,
                                int measure, std::int64_t low, std::int64_t high) {
  TGroupCodeCheck check;
  // An invalid or text column returns both counts at 0.
  if (groupColumn < 1 || groupColumn > data.MaxCol() || groupColumn > MaxColumns ||
      data.StringVar[groupColumn])
    return check;
  std::vector<TCaseColumn> columns{{groupColumn, false, false}};
  if (measure >= 1) columns.push_back({measure, true, false});
  const TCaseLoad cases = LoadCases(data, rules, columns, true);
  for (const double x : cases.Values[0]) {
    const double nearest = std::nearbyint(x);  // halves to even, as the loads round
    // Written negated so a NaN is skipped too. Example: 0.7 rounds to 1 and counts only if 1 lies
    // in low..high; 3e9 counts as Beyond.
    if (!(nearest >= double(low) && nearest <= double(high))) continue;
    // Beyond is tested first, so a value counts in at most one tally.
    if (nearest < double(LowestGroupCode) || nearest > double(HighestGroupCode))
      ++check.Beyond;
    else if (nearest != x)
      ++check.NotWhole;
  }
  return check;
}

std::vector<std::string> GroupCodeWarnings(const TGroupCodeCheck& check,
                                           const std::string& groupName, bool beyondLeftOut) {
  std::vector<std::string> lines;
  // Gives "1 case of X has" or "2 cases of X have".
  auto cases = [&](std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " case of " : " cases of ") + groupName +
           (n == 1 ? " has" : " have");
  };
  if (check.NotWhole > 0)
    lines.push_back("Warning: " + cases(check.NotWhole) +
                    " a group code that is not a whole number; each counts in the group of "
                    "its nearest whole number.");
  if (beyondLeftOut && check.Beyond > 0)
    lines.push_back("Warning: " + cases(check.Beyond) + " a group code beyond " +
                    std::to_string(LowestGroupCode) + " to " + std::to_string(HighestGroupCode) +
                    (check.Beyond == 1 ? " and is left out." : " and are left out."));
  return lines;
}

}  // namespace sorvel
