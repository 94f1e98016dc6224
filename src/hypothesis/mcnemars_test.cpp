/*
 * Runs McNemar's test on the two discordant cells of a paired pass/fail table and, if asked,
 * measures the agreement of the two occasions. McNemarInputsFrom reads the option values into
 * TMcNemarInputs. ComputeMcNemar turns them into a TMcNemarResult, using either the exact
 * sign-test p-value or a continuity-corrected z. WriteMcNemarReport prints both structures.
 * McNemarAnalysis declares the options and wires the three stages together through Road, in that
 * order.
 */
#include "hypothesis/mcnemars_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "hypothesis/typed_tests.h"
#include "numerics/discrete.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// Marks agreement figures that cannot be computed; the report prints these as "Undefined".
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Prints any infinite or not-a-number value as "Undefined", so an empty table never shows a NaN.
std::string Agreement(double x) { return std::isfinite(x) ? FormatReal(x, 3) : "Undefined"; }

}  // namespace

TMcNemarResult ComputeMcNemar(const TMcNemarInputs& in) {
  TMcNemarResult res;
  // Conf arrives in percent, so 95 gives Alpha 0.05.
  res.Alpha = (100 - in.Conf) / 100;
  const int alt = in.Hyp;
  if (in.Exact) {
    // The exact path uses only the discordant counts B and C; A and D never enter the p-value.
    res.P = SignTestP(in.B, in.C, alt);
  } else {
    const double n = static_cast<double>(in.B + in.C);
    // When B equals C, Z stays 0. This also covers B = C = 0, so n is never 0 in the division
    // below. Example: B = 3, C = 7, two-sided gives n = 10, h = 0.158, m = 0.7 and z = (0.7 - 0.05
    // - 0.5) / 0.158 = 0.949. With alt 2 the correction is added instead, giving 1.581.
    if (in.B != in.C) {
      const double h = std::sqrt(0.25 / n), m = static_cast<double>(in.C) / n;
      res.Z = alt == 1   ? (m - 0.5 / n - 0.5) / h
              : alt == 2 ? (m + 0.5 / n - 0.5) / h
                         : (m - SignOf(m - 0.5) * 0.5 / n - 0.5) / h;
    }
    // z grows with the share of F1P2, which speaks against "P1F2 >= F1P2": that
    // hypothesis takes the upper tail and "P1F2 <= F1P2" the lower, as the exact test does.
    const int side = alt == 1 ? 2 : alt == 2 ? 1 : 0;
    res.P = ZPValueExact(res.Z, side);
  }
  // Agreement from the cells' shares, so no product of counts leaves the doubles.
  const double total = static_cast<double>(in.A + in.B + in.C + in.D);
  // With all four cells zero there are no units, so every agreement figure is not a number.
  if (total > 0) {
    const double a = in.A / total, b = in.B / total, c = in.C / total, d = in.D / total;
    res.Po = a + d;
    // Example: a = 40, b = 10, c = 5, d = 45 (total 100) gives Po = 0.85 and Pc = 0.5·0.45 +
    // 0.5·0.55 = 0.5, so Kappa = 0.7 and KappaMax = (0.45 + 0.5 - 0.5) / 0.5 = 0.9.
    res.Pc = (a + b) * (a + c) + (c + d) * (b + d);
    const double chanceLeft = 1 - res.Pc;
    // Pc reaches 1 when every unit falls in one cell, for example only a. Kappa then has a zero
    // denominator, so it stays not a number.
    if (chanceLeft > 0) {
      res.Kappa = (res.Po - res.Pc) / chanceLeft;
      res.KappaMax = (std::min(a + c, a + b) + std::min(b + d, c + d) - res.Pc) / chanceLeft;
    } else {
      res.Kappa = res.KappaMax = NaN;
    }
  } else {
    res.Po = res.Pc = res.Kappa = res.KappaMax = NaN;
  }
  return res;
}

void WriteMcNemarReport(const TMcNemarInputs& in, const TMcNemarResult& res) {
  // Indexed by Hyp, so Hyp must lie in 0..2.
  static const char* const tests[] = {"P1F2 = F1P2", "P1F2 >= F1P2", "P1F2 <= F1P2"};
  TitleStyle(10);
  WriteLine("McNemar's Test of Change");
  BodyStyle(8);
  WriteBlankLine();
  // With kappa the whole table is shown. Without it only the discordant cells, the only ones the
  // test uses, are shown.
  if (in.Kappa) {
    WriteLine("   P1P2 = " + PadRight(in.AText, 17) + " P1F2 = " + in.BText);
    WriteLine("   F1P2 = " + PadRight(in.CText, 17) + " F1F2 = " + in.DText);
  } else {
    WriteLine("   P1F2 = " + PadRight(in.BText, 17) + " F1P2 = " + in.CText);
  }
  WriteBlankLine();
  WriteLine(std::string(in.Exact ? "Exact" : "Approximate") + " Test for: " + tests[in.Hyp]);
  const std::string tail = TailText(in.Hyp), p = PValueStar(res.P, res.Alpha);
  if (in.Exact)
    WriteLine("   Exact Binomial p-value" + tail + " = " + p);
  else
    WriteLine("   z-value = " + FormatReal(res.Z, 2) + "  p-value" + tail + " = " + p);
  // The agreement block is written only on request, though ComputeMcNemar always computes it.
  if (!in.Kappa) return;
  WriteBlankLine();
  UnderlineStyle();
  WriteLine("Agreement");
  RegularStyle();
  WriteLine("  Proportion Agreement        = " + Agreement(res.Po));
  WriteLine("  Proportion Chance Agreement = " + Agreement(res.Pc));
  WriteLine("     Kappa (Max) = " + Agreement(res.KappaMax));
  WriteLine("           Kappa = " + Agreement(res.Kappa));
}

TMcNemarInputs McNemarInputsFrom(const TOptionValues& o) {
  TMcNemarInputs in;
  in.A = o.Whole("a");
  in.B = o.Whole("b");
  in.C = o.Whole("c");
  in.D = o.Whole("d");
  // The a box groups its thousands when left; the others show what was typed.
  in.AText = GroupThousands(o.Text("a"));
  in.BText = o.Text("b");
  in.CText = o.Text("c");
  in.DText = o.Text("d");
  in.Hyp = o.Choice<int>("hypotheses");
  in.Exact = !o.Flag("no-exact-test");
  in.Kappa = o.Flag("kappa");
  in.Conf = o.Number("conf");
  // Any refusal message travels with the inputs; the run stops on it.
  in.Refusal = ConfRefusal(o);
  return in;
}

TAnalysis McNemarAnalysis() {
  TAnalysis a;
  a.Name = McNemarCommand;
  a.Summary =
      "McNemar's test of change from the cells of a pass/fail table of units measured twice "
      "(exact sign test or continuity-corrected z), with Cohen's kappa and its maximum "
      "(--kappa).";
  a.HasDecimals = false;
  // Each count may run from 0 up to the largest int.
  const int most = std::numeric_limits<int>::max();
  a.Options = {
      WholeOption("a", "a", "0", 0, most, "P1P2: passed both times (kappa only)"),
      WholeOption("b", "b", "0", 0, most, "P1F2: passed first, failed second"),
      WholeOption("c", "c", "0", 0, most, "F1P2: failed first, passed second"),
      WholeOption("d", "d", "0", 0, most, "F1F2: failed both times (kappa only)"),
      HypothesesOption({"P1F2 = F1P2", "P1F2 \xE2\x89\xA5 F1P2", "P1F2 \xE2\x89\xA4 F1P2"}),
      FlagOption("no-exact-test", "Exact Test",
                 "the normal approximation instead of the exact test"),
      FlagOption("kappa", "Kappa", "also the agreement: kappa and its maximum"),
      ConfOption(),
  };
  // Road runs the reader, the computation and the writer in sequence.
  a.Run = Road(McNemarInputsFrom, ComputeMcNemar, WriteMcNemarReport);
  return a;
}

}  // namespace sorvel
