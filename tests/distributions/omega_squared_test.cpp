/*
 * Tests the omega-squared calculation and its report. One table checks the percentage, including
 * its floor at zero and inputs at the ends of the doubles. A second table checks that each invalid
 * input is refused with its own message. The last test checks that the report prints the typed
 * texts. Inputs builds each record from the four numbers.
 */
#include "distributions/omega_squared.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/report.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

// Only the numeric fields are filled; the text fields keep their defaults, so the report test sets
// them itself.
TOmegaSquaredInputs Inputs(double sse, double df, double sst, double mse) {
  TOmegaSquaredInputs in;
  in.SsEffect = sse;
  in.DfEffect = df;
  in.SsTotal = sst;
  in.Mse = mse;
  return in;
}

// Values from R 4.2.2: 100 * (sse - df * mse) / (sst + mse), floored at 0.
TEST(OmegaSquared, PercentAgreesWithR) {
  // clang-format off
  const struct { double Sse, Df, Sst, Mse, Percent; } cases[] = {
      {20, 2, 100, 2, 15.686274509803921},
      {1234.5, 3, 5000, 10.25, 24.025747218202685},
      {20, 0, 20, 0, 100},                       // SSE equal to SST is accepted
      {3, 2, 100, 2, 0},                         // negative estimate shown as 0
      {4, 2, 100, 2, 0},                         // exactly zero
      {1e-320, 0, 1e-320, 0, 100},               // subnormal sums of squares
      {1e308, 1.7e308, 1.7e308, 1.7e308, 0},     // df MSE beyond the doubles
      {1.7e308, 1, 1.7e308, 1e-300, 100},        // SST + MSE at the top of the doubles
  };
  // clang-format on
  for (const auto& c : cases) {
    // First case traced: (20 - 2·2) / (100 + 2) = 16/102, times 100 gives 15.686…%.
    const TOmegaSquaredResult res = ComputeOmegaSquared(Inputs(c.Sse, c.Df, c.Sst, c.Mse));
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    // The tolerance scales with the expected value, so the cases floored at 0 must come back
    // exactly 0.
    EXPECT_NEAR(res.Percent, c.Percent, 1e-13 * c.Percent) << c.Sse << " " << c.Sst;
  }
}

// When several checks fail, the earlier one wins: {20, 2, 0, 2} also has SSE above SST, yet
// reports the sums-of-squares message.
TEST(OmegaSquared, RefusalsInOrder) {
  // clang-format off
  const struct { double Sse, Df, Sst, Mse; const char* Message; } cases[] = {
      {0, 0, 0, 0, SsPositiveMessage},
      {20, 2, 0, 2, SsPositiveMessage},
      {0, 2, 100, 2, SsPositiveMessage},
      {-5, 2, 100, 2, SsPositiveMessage},
      {101, 2, 100, 2, SstAboveSseMessage},
      {20, -2, 100, 2, DfNotNegativeMessage},
      {20, 2, 100, -2, MseNotNegativeMessage},  // SST + MSE could be 0
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(ComputeOmegaSquared(Inputs(c.Sse, c.Df, c.Sst, c.Mse)).Error, c.Message)
        << c.Sse << " " << c.Df << " " << c.Sst << " " << c.Mse;
}

TEST(OmegaSquared, ReportQuotesTheTexts) {
  TOmegaSquaredInputs in = Inputs(20, 2, 100, 2);
  in.SsEffectText = "20";
  in.DfEffectText = "2";
  in.SsTotalText = "100.00";
  in.MseText = "2";
  TReport report;
  {
    // The report lines are read only after this block has closed the scope.
    TReportScope scope(report);
    WriteOmegaSquaredReport(in, ComputeOmegaSquared(in));
  }
  std::vector<std::string> lines;
  for (const TReportLine& line : report.Lines) lines.push_back(line.Text());
  // SS(Total) appears as "100.00", quoted from its text rather than reformatted; 15.686% prints
  // rounded to one place.
  const std::vector<std::string> expected = {"Omega-Squared - Importance",
                                             "",
                                             "   SS(Effect) = 20",
                                             "   df(Effect) = 2",
                                             "    SS(Total) = 100.00",
                                             "          MSE = 2",
                                             "",
                                             "           \xCF\x89\xC2\xB2 = 15.7%"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace sorvel
