#include "quality/capability_indices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/common.h"

namespace sorvel {
namespace {

constexpr double M = MissingValue;
constexpr double Inf = std::numeric_limits<double>::infinity();

struct TIndexCase {
  const char* Name;
  double LSL, Target, USL;
  double Mean, Sigma;
  int N;
  double Sigmas;
  double Cp, Cpk, Cpm;
};

// Hand values: mean 10, σ 1 against 7 .. 13 is the textbook Cp = Cpk = 1 process.
// clang-format off
const TIndexCase IndexCases[] = {
    {"both limits",          7,  M,  13, 10, 1, 30, 3, 1.0, 1.0, 0},
    {"short term",           7,  M,  13, 10, 1, 30, 4, 0.75, 0.75, 0},
    {"off centre",           7,  M,  13, 11, 1, 30, 3, 1.0, 2.0 / 3, 0},
    {"upper only",           M,  M,  13, 10, 1, 30, 3, 1.0, 1.0, 0},
    {"lower only",           7,  M,  M,  11, 2, 30, 3, 4.0 / 6, 4.0 / 6, 0},
    {"target, no n factor",  7,  11, 13, 10, 1, -1, 3, 1.0, 1.0, 1 / std::sqrt(2.0)},
    {"target, n 30",         7,  11, 13, 10, 1, 30, 3, 1.0, 1.0, 1 / std::sqrt(1 + 30.0 / 29)},
    {"target, n 2",          7,  11, 13, 10, 1, 2,  3, 1.0, 1.0, 1 / std::sqrt(3.0)},
    {"target, upper only",   M,  11, 13, 10, 1, -1, 3, 1.0, 1.0, 1 / std::sqrt(2.0)},
    {"target, short term",   7,  11, 13, 10, 1, -1, 4, 0.75, 0.75, 6 / (8 * std::sqrt(2.0))},
    {"target, n 1",          7,  11, 13, 10, 1, 1,  3, 1.0, 1.0, 0},
    {"target, n 0",          7,  11, 13, 10, 1, 0,  3, 1.0, 1.0, 0},
    {"target only",          M,  11, M,  10, 1, 30, 3, 0, 0, 0},
    {"no sigma",             7,  11, 13, 10, 0, 30, 3, 0, 0, 0},
    {"negative sigma",       7,  11, 13, 10, -1, 30, 3, 0, 0, 0},
    {"mean outside",         7,  M,  13, 14, 1, 30, 3, 1.0, -1.0 / 3, 0},
    // Limits near the largest double: the width overflows, the index does not.
    {"huge limits",          -1.5e308, M, 1.5e308, 0, 1e307, 30, 3, 5, 5, 0},
    // A spread past the doubles' reach below the limits: the largest double, not infinity;
    // Cpm's τ is then the offset from the target.
    {"subnormal sigma",      7,  11, 13, 10, 1e-320, -1, 3, 1.79769313486231571e308, 1.79769313486231571e308, 1},
    // A spread past the doubles' reach above: the offset and τ stay finite.
    {"huge sigma",           -1.7e308, 0, 1.7e308, -1e308, 1e308, -1, 3, 3.4 / 6, 0.7 / 3, 3.4 / (6 * std::sqrt(2.0))},
};
// clang-format on

TEST(CapabilityIndices, NormalModelTable) {
  for (const TIndexCase& c : IndexCases) {
    SCOPED_TRACE(c.Name);
    const TSpecLimits spec = MakeSpecLimits(c.LSL, c.Target, c.USL);
    EXPECT_NEAR(CpIndex(spec, c.Mean, c.Sigma, c.Sigmas), c.Cp, 1e-13 * std::fabs(c.Cp) + 1e-15);
    EXPECT_NEAR(CpkIndex(spec, c.Mean, c.Sigma, c.Sigmas), c.Cpk, 1e-13 * std::fabs(c.Cpk) + 1e-15);
    EXPECT_NEAR(CpmIndex(spec, c.Mean, c.Sigma, c.N, c.Sigmas), c.Cpm, 1e-13);
  }
}

TEST(CapabilityIndices, FittedTolerance) {
  const TSpecLimits both = MakeSpecLimits(7, M, 13), upper = MakeSpecLimits(M, M, 13);
  EXPECT_DOUBLE_EQ(CpIndexOfTolerance(both, 10, 4), 1.5);
  EXPECT_DOUBLE_EQ(CpIndexOfTolerance(upper, 10, 4), 1.5);
  EXPECT_EQ(CpIndexOfTolerance(both, 10, 0), 0);
  EXPECT_EQ(CpIndexOfTolerance(MakeSpecLimits(M, 10, M), 10, 4), 0);
}

struct TTailCase {
  const char* Name;
  double LSL, Target, USL;
  double PAbove, PBelow;
  double Sigmas;
  double Expected;
  const char* Text;  // at 3 decimals
};

// clang-format off
const TTailCase TailCases[] = {
    // R: qnorm(1e-4, lower.tail = FALSE) / 3
    {"upper tail",             M, M, 4,  1e-4, 0.3, 3, 1.2396721618, "1.240"},
    // R: qnorm(0.1418796, lower.tail = FALSE) / 3 (a fitted gamma's share below LSL)
    {"larger tail wins",       9.5, M, 11, 1e-6, 0.1418796, 3, 0.3573042670, "0.357"},
    // R: qnorm(1e-20, lower.tail = FALSE) / 3: far beyond a pinned area of 1e-9
    {"far tail",               1, M, 2,  1e-20, 0, 3, 3.0874466966, "3.087"},
    {"short term",             M, M, 4,  1e-4, 0, 4, 0.9297541214, "0.930"},
    {"half out",               1, M, 2,  0.5, 0, 3, 0, "0.000"},
    // No fallout at all: infinite rather than the pin's 1.999.
    {"no fallout",             1, M, 2,  0, 0, 3, Inf, "INF"},
    {"absent limit's area",    M, M, 4,  0, 0.2, 3, Inf, "INF"},
    {"everything out",         1, M, 2,  1, 0, 3, -Inf, "-INF"},
    // Only a target: no limit, no index (as the normal model).
    {"target only",            M, 3, M,  0, 0, 3, 0, "0.000"},
};
// clang-format on

TEST(CapabilityIndices, EquivalentFalloutTable) {
  for (const TTailCase& c : TailCases) {
    SCOPED_TRACE(c.Name);
    const double k =
        CpkIndexFromTails(MakeSpecLimits(c.LSL, c.Target, c.USL), c.PAbove, c.PBelow, c.Sigmas);
    if (std::isinf(c.Expected)) {
      EXPECT_EQ(k, c.Expected);
    } else {
      EXPECT_NEAR(k, c.Expected, 1e-9);
    }
    EXPECT_EQ(IndexText(k, 3), c.Text);
  }
}

struct TIntervalCase {
  const char* Name;
  int Kind;  // 0 Cp, 1 Cpk, 2 Cpm
  double Index;
  int N;
  double Mean, Target, S, Conf;
  bool Valid;
  double Low, High;
};

// clang-format off
const TIntervalCase IntervalCases[] = {
    // R: sqrt(qchisq(c(.025, .975), 29) / 29)
    {"Cp n 30",          0, 1,   30, 0, 0, 1, 0.95, true, 0.743873, 1.255639},
    // R: 1.3 * sqrt(qchisq(c(.05, .95), 9) / 9)
    {"Cp n 10 at 90%",   0, 1.3, 10, 0, 0, 1, 0.90, true, 0.790179, 1.782416},
    // R: 1 + c(-1, 1) * qnorm(.975) * sqrt(1 / 270 + 1 / 58)
    {"Cpk n 30",         1, 1,   30, 0, 0, 1, 0.95, true, 0.716346, 1.283654},
    // R: 1.2 + c(-1, 1) * qnorm(.95) * sqrt(1 / 90 + 1.2^2 / 18)
    {"Cpk n 10 at 90%",  1, 1.2, 10, 0, 0, 1, 0.90, true, 0.703507, 1.696493},
    // R: nu <- 30 * (1 + .25)^2 / (1 + .5); 0.9 * sqrt(qchisq(c(.025, .975), nu) / nu)
    {"Cpm n 30",         2, 0.9, 30, 10.5, 10, 1, 0.95, true, 0.677840, 1.121727},
    // On target ν = n. R: sqrt(qchisq(c(.025, .975), 30) / 30)
    {"Cpm on target",    2, 1,   30, 10, 10, 1, 0.95, true, 0.748126, 1.251389},
    {"Cp n 1",           0, 1,   1,  0, 0, 1, 0.95, false, 0, 0},
    {"Cpk n 1",          1, 1,   1,  0, 0, 1, 0.95, false, 0, 0},
    {"Cpm n 1",          2, 1,   1,  10, 10, 1, 0.95, false, 0, 0},
    {"Cpm no spread",    2, 1,   30, 10, 10, 0, 0.95, false, 0, 0},
    {"level 100%",       0, 1,   30, 0, 0, 1, 1.0, false, 0, 0},
    {"infinite Cpk(E)",  1, Inf, 30, 0, 0, 1, 0.95, false, 0, 0},
    // A mean that far off target leaves ν past the doubles: the ratio is 1.
    {"Cpm huge offset",  2, 0.5, 30, 1e300, -1e300, 1e-10, 0.95, true, 0.5, 0.5},
};
// clang-format on

TEST(CapabilityIndices, IntervalTable) {
  for (const TIntervalCase& c : IntervalCases) {
    SCOPED_TRACE(c.Name);
    TIndexInterval ci;
    if (c.Kind == 0) ci = CpInterval(c.Index, c.N, c.Conf);
    if (c.Kind == 1) ci = CpkInterval(c.Index, c.N, c.Conf);
    if (c.Kind == 2) ci = CpmInterval(c.Index, c.N, c.Mean, c.Target, c.S, c.Conf);
    EXPECT_EQ(ci.Valid, c.Valid);
    if (!c.Valid) continue;
    EXPECT_NEAR(ci.Low, c.Low, 1e-6);
    EXPECT_NEAR(ci.High, c.High, 1e-6);
  }
}

}  // namespace
}  // namespace sorvel
