// Kappa and the symmetry test on tables of counts. Reference values:
// tests/hypothesis/r/crosstabs.R (R 4.2, vcd 1.4); each call is named beside its value.
#include "stats/agreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sorvel {
namespace {

using TRows = std::vector<std::vector<std::int64_t>>;

// The table typed as its rows (rows[j][i]: row j, column i), categories 1..I and 1..J.
TCountTable Table(const TRows& rows) {
  TCountTable t;
  std::size_t columns = 0;
  for (const auto& r : rows) columns = std::max(columns, r.size());
  t.C1IndexLength = static_cast<int>(columns);
  t.C2IndexLength = static_cast<int>(rows.size());
  t.C1Index.assign(columns + 1, 0);
  t.C2Index.assign(rows.size() + 1, 0);
  t.C1Index[0] = t.I();
  t.C2Index[0] = t.J();
  for (int i = 1; i <= t.I(); ++i) t.C1Index[i] = i;
  for (int j = 1; j <= t.J(); ++j) t.C2Index[j] = j;
  t.FreqArray.assign(columns + 1, std::vector<std::int64_t>(rows.size() + 1, 0));
  for (std::size_t j = 0; j < rows.size(); ++j)
    for (std::size_t i = 0; i < rows[j].size(); ++i) {
      const std::int64_t c = rows[j][i];
      t.FreqArray[i + 1][j + 1] = c;
      t.FreqArray[i + 1][0] += c;
      t.FreqArray[0][j + 1] += c;
      t.FreqArray[0][0] += c;
    }
  return t;
}

TEST(AgreementSymmetry, AgainstMcNemarTest) {
  // mcnemar.test(rbind(c(20,5,3), c(10,15,2), c(8,6,25))): 5.9393939393939394, df 3,
  // 0.11459636135948945
  const TSymmetryTest s = SymmetryOf(Table({{20, 5, 3}, {10, 15, 2}, {8, 6, 25}}));
  EXPECT_NEAR(s.ChiSq, 5.9393939393939394, 1e-12);
  EXPECT_EQ(s.Df, 3);
  EXPECT_NEAR(s.P1, 0.11459636135948945, 1e-9);
  // The smallest pair p: 10 against 5 at column 1, row 2 (binom.test(5, 15)$p.value 0.3017578125)
  // or 8 against 3 (binom.test(3, 11) 0.2265625): column 1, row 3.
  EXPECT_TRUE(s.HasPair);
  EXPECT_EQ(s.Xmin, 3);
  EXPECT_EQ(s.Ymin, 1);
  EXPECT_NEAR(s.P, 0.2265625, 1e-7);
  // Fault 15: a symmetric table has no pair to name (mcnemar.test: 0, df 3, p 1).
  const TSymmetryTest sym = SymmetryOf(Table({{10, 3, 2}, {3, 10, 4}, {2, 4, 10}}));
  EXPECT_FALSE(sym.HasPair);
  EXPECT_EQ(sym.ChiSq, 0);
  EXPECT_NEAR(sym.P1, 1, 1e-12);
}

TEST(AgreementKappa, MatchesOnlyValuesOnBothSides) {
  // Columns 1, 2, 3 by rows 2, 3, 4: values 2 and 3 form the matched cells. The script's
  // last case: po 0.425, pc 0.25125, kappa 0.23205342237061771.
  TCountTable t = Table({{4, 9, 2}, {1, 3, 8}, {5, 2, 6}});
  t.C2Index = {3, 2, 3, 4};
  const TCohenKappa k = CohenKappa(t);
  EXPECT_NEAR(k.Po, 0.425, 1e-12);
  EXPECT_NEAR(k.Pc, 0.25125, 1e-12);
  EXPECT_NEAR(k.Kappa, 0.23205342237061771, 1e-12);
}

}  // namespace
}  // namespace sorvel
