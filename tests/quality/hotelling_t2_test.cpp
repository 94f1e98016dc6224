#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/control_chart.h"
#include "quality/hotelling_t2.h"

using namespace sorvel;

namespace {

// R's trees: Girth, Height, Volume of 31 black cherry trees.
const std::vector<std::vector<double>> kTrees = {
    {8.3, 70, 10.3},  {8.6, 65, 10.3},  {8.8, 63, 10.2},  {10.5, 72, 16.4}, {10.7, 81, 18.8},
    {10.8, 83, 19.7}, {11, 66, 15.6},   {11, 75, 18.2},   {11.1, 80, 22.6}, {11.2, 75, 19.9},
    {11.3, 79, 24.2}, {11.4, 76, 21},   {11.4, 76, 21.4}, {11.7, 69, 21.3}, {12, 75, 19.1},
    {12.9, 74, 22.2}, {12.9, 85, 33.8}, {13.3, 86, 27.4}, {13.7, 71, 25.7}, {13.8, 64, 24.9},
    {14, 78, 34.5},   {14.2, 80, 31.7}, {14.5, 74, 36.3}, {16, 72, 38.3},   {16.3, 77, 42.6},
    {17.3, 81, 55.4}, {17.5, 82, 55.7}, {17.9, 80, 58.3}, {18, 80, 51.5},   {18, 80, 51},
    {20.6, 87, 77}};

// A reference of 0 leaves Reference empty. Otherwise it holds one flag per row, true for the first
// `reference` rows: Trees(20) gives 20 true flags followed by 11 false.
TT2Inputs Trees(std::size_t reference = 0) {
  TT2Inputs in;
  in.Names = {"Girth", "Height", "Volume"};
  // Values is row-major, with observation k's variable j at index 3k + j. The loops that step by 3
  // below depend on this layout.
  for (const auto& row : kTrees) in.Values.insert(in.Values.end(), row.begin(), row.end());
  if (reference > 0)
    for (std::size_t k = 0; k < kTrees.size(); ++k) in.Reference.push_back(k < reference);
  return in;
}

// With no reference, all 31 rows make up phase I, so no point is expected beyond the limit and
// Beyond is 0.
TEST(HotellingT2, AgreesWithR) {
  // tests/quality/r/hotelling_t2.R
  const TT2Result all = ComputeHotellingT2(Trees());
  ASSERT_EQ(all.Error, "");
  EXPECT_NEAR(all.PhaseOneLimit, 11.6909382631453, 1e-9);
  EXPECT_NEAR(all.PhaseTwoLimit, 19.9465797070844, 1e-9);
  EXPECT_NEAR(all.T2[0], 4.628643430328234, 1e-11);
  EXPECT_NEAR(all.T2[30], 10.962743864561855, 1e-11);
  EXPECT_EQ(all.Beyond, 0);

  const TT2Result ref = ComputeHotellingT2(Trees(20));
  ASSERT_EQ(ref.Error, "");
  EXPECT_EQ(ref.M, 20);
  EXPECT_NEAR(ref.PhaseOneLimit, 10.4154501379788, 1e-9);
  EXPECT_NEAR(ref.PhaseTwoLimit, 24.9420154319432, 1e-9);
  EXPECT_NEAR(ref.T2[30], 208.876624234579, 1e-9);
  EXPECT_EQ(ref.Limit[19], ref.PhaseOneLimit);
  EXPECT_EQ(ref.Limit[20], ref.PhaseTwoLimit);
  EXPECT_EQ(ref.Beyond, 7);
  // Signals must hold at least two entries. The second one, at point 25, is checked term by term:
  // Terms[j] holds variable j's unconditional and conditional contribution.
  ASSERT_GE(ref.Signals.size(), 2u);
  const TT2Signal& s = ref.Signals[1];
  ASSERT_EQ(s.Point, 25);
  const double uncond[] = {14.831214528944383, 0.977349703640982, 35.919313980555941};
  const double cond[] = {31.4941458365288, 35.5004158624031, 64.3792023073980};
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(s.Terms[j].Unconditional, uncond[j], 1e-9);
    EXPECT_NEAR(s.Terms[j].Conditional, cond[j], 1e-9);
  }
  EXPECT_NEAR(ref.UnconditionalLimit, 12.4773458593899, 1e-9);
  EXPECT_NEAR(ref.ConditionalLimit, 14.4371082316553, 1e-9);
}

// Girth becomes 1e6·x + 1e9 and Volume becomes 1e-6·x. A Mahalanobis-type distance is unchanged by
// such per-variable affine maps, so each T² must match the unscaled run within a relative 1e-6
// despite the huge offset.
TEST(HotellingT2, ScaleAndOffsetLeaveT2Alone) {
  TT2Inputs in = Trees();
  for (std::size_t i = 0; i < in.Values.size(); i += 3) {
    in.Values[i] = 1e6 * in.Values[i] + 1e9;
    in.Values[i + 2] = 1e-6 * in.Values[i + 2];
  }
  const TT2Result base = ComputeHotellingT2(Trees()), moved = ComputeHotellingT2(in);
  ASSERT_EQ(moved.Error, "");
  for (std::size_t k = 0; k < base.T2.size(); ++k)
    EXPECT_NEAR(moved.T2[k], base.T2[k], 1e-6 * base.T2[k]) << k;
}

TEST(HotellingT2, Refusals) {
  // A constant variable, a variable that is a multiple of another (at a large scale),
  // too few observations for the variables, and one variable.
  TT2Inputs constant = Trees();
  // Index 1 is Height, set to 75 in every row, so the covariance has a zero variance.
  for (std::size_t i = 0; i < constant.Values.size(); i += 3) constant.Values[i + 1] = 75;
  TT2Inputs collinear = Trees();
  // Volume becomes an exact linear function of Girth, with a factor of 1e6 that makes the
  // singularity hard to detect numerically.
  for (std::size_t i = 0; i < collinear.Values.size(); i += 3)
    collinear.Values[i + 2] = 1e6 * collinear.Values[i] + 3;
  for (const TT2Inputs& in : {constant, collinear})
    EXPECT_EQ(ComputeHotellingT2(in).Error,
              "The covariance matrix is singular: a variable is constant or a combination of "
              "the others.");
  TT2Inputs few = Trees();
  // Four rows of three variables give m = 4, one below p + 2, so some error text is expected.
  few.Values.resize(4 * 3);
  EXPECT_NE(ComputeHotellingT2(few).Error, "");
  few = Trees();
  few.Values.resize(5 * 3);  // m = p + 2: the least the phase I limit allows
  EXPECT_EQ(ComputeHotellingT2(few).Error, "");
  // A single variable is refused, even with all 31 rows.
  TT2Inputs one;
  one.Names = {"Girth"};
  for (const auto& row : kTrees) one.Values.push_back(row[0]);
  EXPECT_NE(ComputeHotellingT2(one).Error, "");
}

}  // namespace

namespace {

TEST(HotellingT2, ChartStepsTheLimitWhereTheReferenceEnds) {
  const TT2Inputs in = Trees(20);
  const TT2Result r = ComputeHotellingT2(in);
  const TChart c = HotellingT2Chart(in, r, 4);
  const TChartSeries* ucl = FindRole(c, TSeriesRole::UpperLimit, TSeriesKind::Segments);
  ASSERT_NE(ucl, nullptr);
  EXPECT_EQ(ucl->Y[19], r.PhaseOneLimit);
  EXPECT_EQ(ucl->Y[20], r.PhaseTwoLimit);
  const TChartSeries* points = FindRole(c, TSeriesRole::Statistic, TSeriesKind::Points);
  ASSERT_NE(points, nullptr);
  // Counts the statistic points drawn in the flag colour. The chart must flag exactly the points
  // the result counts as Beyond.
  int red = 0;
  for (std::size_t k = 0; k < points->Count(); ++k)
    red += points->PointColor(k).Color == ControlFlagColor.Color;
  EXPECT_EQ(red, r.Beyond);
  EXPECT_EQ(c.Tags.size(), 2u);  // phase I's and phase II's UCL
}

}  // namespace
