/*
 * Turns a typed mean and standard deviation, or for a nonnormal process typed process limits and
 * percentages out, into process limits, natural tolerance, estimated percentages out of
 * specification and Cp, Cpk and Cpm. CapabilityCalcInputsFrom reads the command-line options into
 * inputs. ComputeCapabilityCalc checks them and fills a result, and WriteCapabilityCalcReport
 * prints both. CapabilityCalculatorAnalysis joins the three through Road. A failed check returns a
 * result with only Error and Spec filled.
 */
#include "quality/capability_calculator.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/report_writer.h"
#include "quality/capability_indices.h"

namespace sorvel {

namespace {

constexpr int TitleSize = 10, BodySize = 8;

const char* DistCaption(TCapabilityDist d) {
  return d == TCapabilityDist::Normal ? "Normal" : "Nonnormal";
}
const char* StudyCaption(TCapabilityStudy s) {
  return s == TCapabilityStudy::ShortTerm ? "Short-term" : "Long-term";
}

// A typed fraction out of specification is a share of the output: 100 % or more, or
// a negative one, is no estimate at all.
bool ValidPercent(double p) { return p >= 0 && p < 100; }

// (a − b)/s without overflowing the difference.
double Deviates(double a, double b, double s) {
  // Opposite limits near the largest double overflow a − b to infinity; dividing each term first
  // keeps a finite ratio when s >= 1.
  const double diff = a - b;
  return std::isfinite(diff) ? diff / s : a / s - b / s;
}

// The percentage of a normal process beyond a limit z standard deviations away.
double PercentBeyond(double z) {
  // An infinite z comes from a spread far below the limit's distance: +∞ puts nothing beyond the
  // limit, −∞ puts everything (100 %).
  if (std::isinf(z)) return z > 0 ? 0 : 100;
  return 100 * NormalTailExact(z, TTails::Upper);
}

}  // namespace

TCapabilityCalcResult ComputeCapabilityCalc(const TCapabilityCalcInputs& in) {
  TCapabilityCalcResult r;
  r.Spec = MakeSpecLimits(in.LSL, in.Target, in.USL);
  const TSpecLimits& sp = r.Spec;
  const bool normal = in.Dist == TCapabilityDist::Normal;
  // The checks run in this order, so when several fail, only the first message is shown; the two
  // process-limit checks apply to nonnormal input only.
  if (!normal && in.Mean > in.UPL) {
    r.Error = UplBelowMeanMessage;
    return r;
  }
  if (!normal && in.Mean < in.LPL) {
    r.Error = LplAboveMeanMessage;
    return r;
  }
  if (sp.TwoSided && in.LSL >= in.USL) {
    r.Error = UslNotAboveLslMessage;
    return r;
  }
  if (sp.HasTarget && ((sp.HasLSL && in.Target < in.LSL) || (sp.HasUSL && in.Target > in.USL))) {
    r.Error = TargetOutsideMessage;
    return r;
  }
  // Only the nonnormal path uses typed percentages; the normal path derives them, so it ignores
  // whatever was typed.
  if (!normal &&
      ((sp.HasUSL && !ValidPercent(in.EstOutUSL)) || (sp.HasLSL && !ValidPercent(in.EstOutLSL)))) {
    r.Error = EstOutNotValidMessage;
    return r;
  }

  // g is half the natural tolerance in sigmas, so short-term spans 8 s and long-term 6 s; mean 10,
  // s 0.5 and long-term give UPL 11.5, LPL 8.5 and NT 3.
  r.Sigmas = in.Study == TCapabilityStudy::ShortTerm ? 4 : 3;
  const double g = r.Sigmas, m = in.Mean, s = in.StdDev;
  if (normal) {
    // A zero or negative standard deviation leaves limits, tolerance, percentages and indices at
    // 0, with no error.
    if (s > 0) {
      r.UPL = m + g * s;
      r.LPL = m - g * s;
      r.NT = 2 * g * s;  // not UPL − LPL, which loses the spread far from 0
      r.Cp = CpIndex(sp, m, s, g);
      r.Cpk = CpkIndex(sp, m, s, g);
      r.Cpm = CpmIndex(sp, m, s, -1, g);
      // USL 11.5, mean 10 and s 0.5 give z = 3, about 0.135 % above the USL.
      if (sp.HasUSL) r.EstOutUSL = PercentBeyond(Deviates(in.USL, m, s));
      if (sp.HasLSL) r.EstOutLSL = PercentBeyond(Deviates(m, in.LSL, s));
    }
  } else {
    r.UPL = in.UPL;
    r.LPL = in.LPL;
    r.NT = r.UPL - r.LPL;
    // A limit that is absent contributes 0 %, so it cannot raise the larger tail that sets Cpk.
    r.EstOutUSL = sp.HasUSL ? in.EstOutUSL : 0;
    r.EstOutLSL = sp.HasLSL ? in.EstOutLSL : 0;
    // The larger tail fraction, converted to a normal quantile and divided by g, gives Cpk: 0.135
    // % out and long-term give z ≈ 3, so Cpk ≈ 1; no fallout on either side gives an infinite Cpk.
    r.Cpk = CpkIndexFromTails(sp, r.EstOutUSL / 100, r.EstOutLSL / 100, g);
    // UPL at or below LPL leaves Cp and Cpm at 0.
    if (r.NT > 0) {
      r.Cp = CpIndexOfTolerance(sp, m, r.NT);
      // NT·Cp/(2g·τ) with τ = √(s² + (mean − T)²): the tolerance cancels.
      r.Cpm = CpmIndex(sp, m, s, -1, g);
    }
  }
  r.MeanOutside = (sp.HasLSL && m < in.LSL) || (sp.HasUSL && m > in.USL);
  return r;
}

void WriteCapabilityCalcReport(const TCapabilityCalcInputs& in, const TCapabilityCalcResult& r) {
  // Decimals outside 0 to 9 are pinned to that range before formatting.
  const int d = std::clamp(in.Decimals, 0, 9);
  const TSpecLimits& sp = r.Spec;
  auto right = [&](double x) { return FormatRight(x, 10, d); };
  TitleStyle(TitleSize);
  WriteLine(std::string("Capability Study  -  ") + DistCaption(in.Dist) + "  -  " +
            StudyCaption(in.Study));
  BodyStyle(BodySize);
  WriteBlankLine();
  std::vector<std::string> specs;
  if (sp.HasUSL) specs.push_back("      USL: " + right(in.USL));
  if (sp.HasTarget) specs.push_back("   Target: " + right(in.Target));
  if (sp.HasLSL) specs.push_back("      LSL: " + right(in.LSL));
  // The specification lines fill the right-hand column beside Mean and Std Dev; with all three
  // present, the LSL gets its own line, padded by 19 blanks to the width of the label and the
  // 10-wide value.
  auto spec = [&](std::size_t i) { return i < specs.size() ? specs[i] : std::string(); };
  WriteLine("    Mean:" + right(in.Mean) + spec(0));
  WriteLine(" Std Dev:" + right(in.StdDev) + spec(1));
  if (specs.size() > 2) WriteLine(Blanks(19) + spec(2));
  WriteBlankLine();
  WriteLine("    UPL =" + right(r.UPL) +
            (sp.HasUSL ? Blanks(10) + "Est % Out USL = " + FormatReal(r.EstOutUSL, d) + "%" : ""));
  WriteLine("    LPL =" + right(r.LPL) +
            (sp.HasLSL ? Blanks(10) + "Est % Out LSL = " + FormatReal(r.EstOutLSL, d) + "%" : ""));
  // The total percentage out is printed only when both limits are present.
  WriteLine("     NT =" + right(r.NT) +
            (sp.TwoSided
                 ? Blanks(8) + "Total Est % Out = " + FormatReal(r.EstOutUSL + r.EstOutLSL, d) + "%"
                 : ""));
  // Without any specification limit, the report ends before the index lines.
  if (!sp.HasLimit) return;
  WriteBlankLine();
  WriteLine(Blanks(15) + " Cp = " + IndexText(r.Cp, 3) +
            (r.MeanOutside ? "  Warning: Mean outside Spec!" : ""));
  WriteLine(Blanks(15) + "Cpk = " + IndexText(r.Cpk, 3));
  if (sp.HasTarget) WriteLine(Blanks(15) + "Cpm = " + IndexText(r.Cpm, 3));
}

TCapabilityCalcInputs CapabilityCalcInputsFrom(const TOptionValues& o) {
  TCapabilityCalcInputs in;
  in.Mean = o.Number("mean");
  in.StdDev = o.Number("std-dev");
  // Limits are read as text so that an absent option leaves MissingValue, the unticked state,
  // instead of a number.
  auto limit = [&](const char* name, double& value) {
    const std::string& text = o.Text(name);
    if (text.empty()) return;
    // Only the first limit that is not a number sets the refusal text; later bad limits still mark
    // nothing new.
    if (!ReadPlainNumber(text, value) && in.Refusal.empty()) {
      in.Refusal = "--" + std::string(name) + " takes a number, not '" + text + "'";
      in.UsageFault = true;
    }
  };
  limit("usl", in.USL);
  limit("target", in.Target);
  limit("lsl", in.LSL);
  in.Dist = o.Choice<TCapabilityDist>("distribution");
  in.Study = o.Choice<TCapabilityStudy>("study");
  in.UPL = o.Number("upl");
  in.LPL = o.Number("lpl");
  in.EstOutUSL = o.Number("est-out-usl");
  in.EstOutLSL = o.Number("est-out-lsl");
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis CapabilityCalculatorAnalysis() {
  TAnalysis a;
  a.Name = CapabilityCommand;
  a.Summary =
      "Process limits, natural tolerance, estimated percentages out of specification and Cp, "
      "Cpk and Cpm from a typed mean and standard deviation (or, nonnormal, typed process "
      "limits and percentages out).";
  a.Details =
      "A specification limit or target takes part when its option is given (its box ticked).";
  a.Options = {
      NumberOption("mean", "Mean", "0", "the process mean"),
      NumberOption("std-dev", "Std Dev", "0", "the process standard deviation"),
      TextOption("usl", "USL", "", "the upper specification limit (none when not given)")
          .WithHint("VALUE"),
      TextOption("target", "Target", "", "the target (none when not given)").WithHint("VALUE"),
      TextOption("lsl", "LSL", "", "the lower specification limit (none when not given)")
          .WithHint("VALUE"),
      ChoiceOption("distribution", "Distribution", "normal", "the process's distribution",
                   {ChoiceOf(TCapabilityDist::Normal, "normal", "Normal"),
                    ChoiceOf(TCapabilityDist::Nonnormal, "nonnormal", "Nonnormal")}),
      ChoiceOption("study", "Study", "long-term", "short-term: 8 sigma tolerance; long-term: 6",
                   {ChoiceOf(TCapabilityStudy::ShortTerm, "short-term", "Short-term"),
                    ChoiceOf(TCapabilityStudy::LongTerm, "long-term", "Long-term")}),
      NumberOption("upl", "UPL", "0", "nonnormal: the upper process limit"),
      NumberOption("lpl", "LPL", "0", "nonnormal: the lower process limit"),
      NumberOption("est-out-usl", "Est % Out USL", "0",
                   "nonnormal: the estimated percentage above the USL (0 up to 100)"),
      NumberOption("est-out-lsl", "Est % Out LSL", "0",
                   "nonnormal: the estimated percentage below the LSL (0 up to 100)"),
  };
  // The analysis runs the options through CapabilityCalcInputsFrom, then ComputeCapabilityCalc,
  // then WriteCapabilityCalcReport.
  a.Run = Road(CapabilityCalcInputsFrom, ComputeCapabilityCalc, WriteCapabilityCalcReport);
  return a;
}

}  // namespace sorvel
