/*
 * Checks the studentized range upper tail in q, the number of means G and the degrees of freedom
 * against reference values, each case naming its source expression. The quantile is checked by
 * putting it back into the tail over a grid of alpha, G and df. The edge test covers q at or below
 * 0, huge q, invalid G or df, NaN, alpha of 0 or 1, and infinite df.
 */
#include "numerics/studentized_range.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sorvel {
namespace {

struct TTailCase {
  double Q, G, Df, Upper;
  const char* Source;
};

// clang-format off
const TTailCase TailCases[] = {
  {5, 2, 3, 0.0384864448532507, "2 * pt(-5/sqrt(2), 3): two means are a t"},
  {40, 2, 1, 0.0224985366364149, "2 * pt(-40/sqrt(2), 1)"},
  {8, 2, INFINITY, 1.54172579002801e-08, "2 * pnorm(-8/sqrt(2))"},
  {3.5, 5, INFINITY, 0.09633846396542678, "scipy studentized_range.sf(3.5, 5, 1e12)"},
  {5, 20, 20, 0.13036373181488736, "scipy studentized_range.sf(5, 20, 20)"},
  {30, 3, 2, 0.004043456977294246, "scipy studentized_range.sf(30, 3, 2)"},
  {6, 10, 1e4, 0.0009293140762298702, "scipy studentized_range.sf(6, 10, 1e4)"},
};
// clang-format on

TEST(StudentizedRange, UpperTail) {
  // The tolerance is 1e-8 of the expected tail, so far-tail values are held to the same relative
  // precision as large ones.
  for (const TTailCase& c : TailCases)
    EXPECT_NEAR(StudentizedRangeUpper(c.Q, c.G, c.Df), c.Upper, 1e-8 * c.Upper) << c.Source;
}

TEST(StudentizedRange, QuantileInvertsTheTail) {
  for (double alpha : {0.5, 0.05, 1e-3, 1e-6})
    for (double g : {2.0, 3.0, 17.0, 100.0})
      for (double df : {1.0, 4.0, 121.0, 1e5}) {
        const double q = StudentizedRangeQuantile(alpha, g, df);
        ASSERT_TRUE(std::isfinite(q)) << alpha << " " << g << " " << df;
        // Relative to alpha again, so 1e-6 is checked as closely as 0.5.
        EXPECT_NEAR(StudentizedRangeUpper(q, g, df), alpha, 1e-7 * alpha)
            << alpha << " " << g << " " << df;
      }
}

TEST(StudentizedRange, EdgesAndRefusals) {
  EXPECT_EQ(StudentizedRangeUpper(0, 3, 5), 1);
  EXPECT_EQ(StudentizedRangeUpper(-1, 3, 5), 1);
  EXPECT_EQ(StudentizedRangeUpper(1e300, 3, 5), 0);
  EXPECT_TRUE(std::isnan(StudentizedRangeUpper(3, 1, 5)));
  EXPECT_TRUE(std::isnan(StudentizedRangeUpper(3, 3, 0)));
  EXPECT_TRUE(std::isnan(StudentizedRangeUpper(NAN, 3, 5)));
  EXPECT_TRUE(std::isnan(StudentizedRangeQuantile(0, 3, 5)));
  EXPECT_TRUE(std::isnan(StudentizedRangeQuantile(1, 3, 5)));
  // Many degrees of freedom approach the normal range smoothly.
  const double inf = StudentizedRangeQuantile(0.05, 10, INFINITY);
  EXPECT_NEAR(inf, 4.474124221725907, 1e-8);  // scipy studentized_range.isf(0.05, 10, 1e12)
  EXPECT_GT(StudentizedRangeQuantile(0.05, 10, 1e5), inf);
  // Fewer df give a larger quantile, so large df approach the infinite-df value from above.
  EXPECT_LT(StudentizedRangeQuantile(0.05, 10, 1e5), StudentizedRangeQuantile(0.05, 10, 1e4));
}

}  // namespace
}  // namespace sorvel
