// Grouping values that the level loads do not take as they stand: a group is the nearest
// whole number of its column's value (halves to even) as a 32-bit code, so 0.7 joins group
// 1 and 3e9 no group. Analyses that group by levels say so under their report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_list.h"
#include "data/rules.h"

namespace sorvel {

// The lowest and highest group code a level load takes.
inline constexpr std::int64_t LowestGroupCode = -2147483647;
inline constexpr std::int64_t HighestGroupCode = 2147483646;

struct TGroupCodeCheck {
  std::int64_t NotWhole = 0;  // counted in the group of their nearest whole number
  std::int64_t Beyond = 0;    // nearest whole number outside the group codes: left out
};

// Over the cases that pass Process If and hold a number in `groupColumn` (no missing-value
// rule: a grouping column's numbers are codes) and a valid value in `measure`, whose
// nearest whole number lies in low..high. A text column's level codes are whole.
TGroupCodeCheck CheckGroupCodes(const TDataList& data, const TDataRules& rules, int groupColumn,
                                int measure, std::int64_t low, std::int64_t high);

// "Warning: ..." lines naming the counts and the column; none when both are 0. With
// `beyondLeftOut` false the cases beyond the codes are not reported (a load that keeps
// 64-bit codes).
std::vector<std::string> GroupCodeWarnings(const TGroupCodeCheck& check,
                                           const std::string& groupName, bool beyondLeftOut = true);

}  // namespace sorvel
