/*
 * Runs the capability calculator over a table of hand-checked cases, then compares the plain-text
 * report it writes. Each row goes through ComputeCapabilityCalc. When a row expects an error, only
 * the message is compared; otherwise every limit, fallout percentage and index is checked within a
 * tolerance. The report test computes a result first, writes it while a TReportScope is open over
 * a fresh TReport, and reads the text only after that scope has closed.
 */
#include "quality/capability_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "output/report_text.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

// Short aliases keep each table row on one line; M marks an absent specification value in the
// inputs.
constexpr double M = MissingValue;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr auto N = TCapabilityDist::Normal;
constexpr auto NN = TCapabilityDist::Nonnormal;
constexpr auto ST = TCapabilityStudy::ShortTerm;
constexpr auto LT = TCapabilityStudy::LongTerm;

// One table row, whose expected limits follow the study's spread. With mean 10 and σ 1, long term
// gives UPL 13, LPL 7, NT 6 and Cp = (13 - 7) / 6 = 1; short term gives 14, 6, 8 and Cp = 6 / 8 =
// 0.75.
struct TCalcCase {
  const char* Name;
  TCapabilityCalcInputs In;  // Mean, StdDev, USL, Target, LSL, Dist, Study, UPL, LPL, %USL, %LSL
  const char* Error;
  double UPL, LPL, NT, OutUSL, OutLSL, Cp, Cpk, Cpm;
};

// R: 100 * pnorm(-3) = 0.1349898, 100 * pnorm(-4) = 0.003167124
// clang-format off
const TCalcCase Cases[] = {
    {"normal long term", {10, 1, 13, M, 7, N, LT}, "", 13, 7, 6, 0.1349898, 0.1349898, 1, 1, 0},
    {"normal short term", {10, 1, 13, M, 7, N, ST}, "", 14, 6, 8, 0.1349898, 0.1349898, 0.75, 0.75, 0},
    {"upper only", {10, 1, 13, M, M, N, LT}, "", 13, 7, 6, 0.1349898, 0, 1, 1, 0},
    {"target", {10, 1, 13, 11, 7, N, LT}, "", 13, 7, 6, 0.1349898, 0.1349898, 1, 1, 1 / std::sqrt(2.0)},
    {"target short term", {10, 1, 13, 11, 7, N, ST}, "", 14, 6, 8, 0.1349898, 0.1349898, 0.75, 0.75, 0.75 / std::sqrt(2.0)},
    {"mean above USL", {14, 1, 13, M, 7, N, LT}, "", 17, 11, 6, 84.1344746, 0.0000000, 1, -1.0 / 3, 0},
    {"no spread", {10, 0, 13, 11, 7, N, LT}, "", 0, 0, 0, 0, 0, 0, 0, 0},
    {"no limits", {10, 1, M, M, M, N, LT}, "", 13, 7, 6, 0, 0, 0, 0, 0},
    {"reversed limits", {10, 1, 7, M, 13, N, LT}, UslNotAboveLslMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    {"equal limits", {10, 1, 7, M, 7, N, LT}, UslNotAboveLslMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    {"target below LSL", {10, 1, 13, 6, 7, N, LT}, TargetOutsideMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    {"target above USL", {10, 1, 13, 14, M, N, LT}, TargetOutsideMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    {"target alone anywhere", {10, 1, M, 100, M, N, LT}, "", 13, 7, 6, 0, 0, 0, 0, 0},
    // Nonnormal: the typed limits and percentages. R: qnorm(0.00135, lower.tail = FALSE) / c(3, 4)
    {"nonnormal", {10, 1, 13, M, 7, NN, LT, 14, 7, 0.135, 0.01}, "", 14, 7, 7, 0.135, 0.01, 6.0 / 7, 0.9999923309, 0},
    {"nonnormal short term", {10, 1, 13, M, 7, NN, ST, 14, 7, 0.135, 0.01}, "", 14, 7, 7, 0.135, 0.01, 6.0 / 7, 0.7499942482, 0},
    {"nonnormal upper only", {10, 1, 13, M, M, NN, LT, 14, 7, 0.135, 50}, "", 14, 7, 7, 0.135, 0, 6.0 / 7, 0.9999923309, 0},
    {"nonnormal target", {10, 1, 13, 11, 7, NN, LT, 14, 7, 0.135, 0.01}, "", 14, 7, 7, 0.135, 0.01, 6.0 / 7, 0.9999923309, 1 / std::sqrt(2.0)},
    {"UPL below mean", {10, 1, 13, M, 7, NN, LT, 9, 7, 0, 0}, UplBelowMeanMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    {"LPL above mean", {10, 1, 13, M, 7, NN, LT, 14, 11, 0, 0}, LplAboveMeanMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    // A zero fallout is used as zero, not pinned: the LSL's 0.135 % decides.
    {"zero above", {10, 1, 13, M, 7, NN, LT, 14, 7, 0, 0.135}, "", 14, 7, 7, 0, 0.135, 6.0 / 7, 0.9999923309, 0},
    {"no fallout", {10, 1, 13, M, 7, NN, LT, 14, 7, 0, 0}, "", 14, 7, 7, 0, 0, 6.0 / 7, Inf, 0},
    {"negative percentage", {10, 1, 13, M, 7, NN, LT, 14, 7, -5, 0}, EstOutNotValidMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    {"all out", {10, 1, 13, M, 7, NN, LT, 14, 7, 0, 100}, EstOutNotValidMessage, 0, 0, 0, 0, 0, 0, 0, 0},
    // The box of an absent limit is hidden: its value does not count.
    {"hidden percentage", {10, 1, 13, M, M, NN, LT, 14, 7, 0.135, -5}, "", 14, 7, 7, 0.135, 0, 6.0 / 7, 0.9999923309, 0},
    {"no tolerance", {10, 1, 13, 11, 7, NN, LT, 10, 10, 0.135, 0.135}, "", 10, 10, 0, 0.135, 0.135, 0, 0.9999923309, 0},
};
// clang-format on

TEST(CapabilityCalculator, Table) {
  for (const TCalcCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const TCapabilityCalcResult r = ComputeCapabilityCalc(c.In);
    EXPECT_EQ(r.Error, c.Error);
    // An error row stops after the message check, so the zeros it carries for the outputs are
    // never compared.
    if (!r.Error.empty()) continue;
    EXPECT_NEAR(r.UPL, c.UPL, 1e-12);
    EXPECT_NEAR(r.LPL, c.LPL, 1e-12);
    EXPECT_NEAR(r.NT, c.NT, 1e-12);
    // The fallout percentages get a looser tolerance because the table gives them to seven
    // decimals, e.g. 0.1349898.
    EXPECT_NEAR(r.EstOutUSL, c.OutUSL, 1e-7);
    EXPECT_NEAR(r.EstOutLSL, c.OutLSL, 1e-7);
    EXPECT_NEAR(r.Cp, c.Cp, 1e-12);
    // The "no fallout" row expects an infinite Cpk, so it is compared exactly: infinity minus
    // infinity is NaN, which no EXPECT_NEAR tolerance accepts.
    if (std::isinf(c.Cpk))
      EXPECT_EQ(r.Cpk, c.Cpk);
    else
      EXPECT_NEAR(r.Cpk, c.Cpk, 1e-7);
    EXPECT_NEAR(r.Cpm, c.Cpm, 1e-12);
  }
}

// The writer takes no report argument, so its output reaches report only through the TReportScope
// alive in the inner block; the braces end that scope before ReportPlainText reads the report.
std::string ReportFor(const TCapabilityCalcInputs& in) {
  const TCapabilityCalcResult r = ComputeCapabilityCalc(in);
  TReport report;
  {
    TReportScope scope(report);
    WriteCapabilityCalcReport(in, r);
  }
  return ReportPlainText(report);
}

TEST(CapabilityCalculator, ReportLayout) {
  // Target 11 with mean 10 and σ 1 gives Cpm = 6 / (6 √2) = 0.707. Decimals sets the input and
  // limit columns to 2 places while the indices keep three, and the two 0.1349898 % tails add to
  // 0.27%.
  TCapabilityCalcInputs in{10, 1, 13, 11, 7, N, LT};
  in.Decimals = 2;
  EXPECT_EQ(ReportFor(in),
            "Capability Study  -  Normal  -  Long-term\n"
            "\n"
            "    Mean:     10.00      USL:      13.00\n"
            " Std Dev:      1.00   Target:      11.00\n"
            "                         LSL:       7.00\n"
            "\n"
            "    UPL =     13.00          Est % Out USL = 0.13%\n"
            "    LPL =      7.00          Est % Out LSL = 0.13%\n"
            "     NT =      6.00        Total Est % Out = 0.27%\n"
            "\n"
            "                Cp = 1.000\n"
            "               Cpk = 1.000\n"
            "               Cpm = 0.707\n");
  // One limit, outside it, no target: no third spec line, no totals, the warning.
  TCapabilityCalcInputs out{14, 1, 13, M, M, N, LT};
  // Mean 14 against a lone USL of 13 gives a one-sided index of (13 - 14) / 3 = -0.333, and the
  // upper fallout of 84.1344746 % prints as 84.1% at one decimal.
  out.Decimals = 1;
  EXPECT_EQ(ReportFor(out),
            "Capability Study  -  Normal  -  Long-term\n"
            "\n"
            "    Mean:      14.0      USL:       13.0\n"
            " Std Dev:       1.0\n"
            "\n"
            "    UPL =      17.0          Est % Out USL = 84.1%\n"
            "    LPL =      11.0\n"
            "     NT =       6.0\n"
            "\n"
            "                Cp = -0.333  Warning: Mean outside Spec!\n"
            "               Cpk = -0.333\n");
  // No fallout at all in a nonnormal study.
  TCapabilityCalcInputs none{10, 1, 13, M, 7, NN, ST, 14, 7, 0, 0};
  // Both fallout percentages at zero make Cpk infinite; the text must show INF and contain no NAN
  // anywhere.
  const std::string text = ReportFor(none);
  EXPECT_NE(text.find("Capability Study  -  Nonnormal  -  Short-term\n"), std::string::npos);
  EXPECT_NE(text.find("               Cpk = INF\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("NAN"), std::string::npos);
}

}  // namespace
}  // namespace sorvel
