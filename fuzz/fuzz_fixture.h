// What the fuzz targets of typed texts share: a small data set with a numeric, a grouping
// and a text column (levels a, b, c), read as a file would be, and the loads every rule
// must survive.
#pragma once

#include <string>
#include <string_view>

#include "data/data_list.h"
#include "data/io/data_file.h"
#include "data/loads.h"

namespace sorvel::fuzz {

inline constexpr std::string_view FixtureText =
    "X\tG\tLabel\tW\r\n"
    "1.5\t1\ta\t2\r\n"
    "-3\t2\tb\t0\r\n"
    "\t1\tc\t1\r\n"
    "1e300\t3\ta\t\r\n"
    "0\t2\tb\t-1\r\n"
    "-1e-300\t3\tc\t3\r\n";

// The fixture read into `list` (a failed read is a fault of the reader, not of the input).
inline void LoadFixture(TDataList& list) {
  if (!ReadDataBytes(FixtureText, list).Ok || list.MaxCol() != 4) __builtin_trap();
  list.UpdateData();
}

// Every column of `list` loaded under `rules`: no set may hold more values than there are
// cases, and a failed transformation says why.
inline void LoadEveryColumn(const TDataList& list, const TDataRules& rules) {
  for (int c = 1; c <= list.MaxCol(); ++c) {
    const TLoad load = LoadSets(list, rules, ColumnRequest(c));
    for (const TLoadedSet& set : load.Sets)
      if (set.Values.size() > static_cast<std::size_t>(list.Ncount)) __builtin_trap();
    if (rules.Transform.Error && load.TransformError.empty()) __builtin_trap();
  }
  if (CasesPassing(list, rules) > list.Ncount) __builtin_trap();
}

}  // namespace sorvel::fuzz
