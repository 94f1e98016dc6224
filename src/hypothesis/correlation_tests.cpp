/*
 * Runs the correlation tests from input to report. CorrelationInputsFrom reads the options, and
 * when any column option is given it loads the columns through ComputeCorrFileData and writes the
 * coefficients into the inputs with ApplyCorrFileData. ComputeCorrelationTests checks the inputs
 * and forms the intervals, statistic and p-value, and WriteCorrelationTestsReport prints them.
 * Both of these steps first pass the inputs through EffectiveCorr, so the dependent test's second
 * count equals its first. The R34 slot holds r34 for the independent test and r23 for the
 * dependent one, where r12 and r13 share variable 1.
 */
#include "hypothesis/correlation_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "data/column_selection.h"
#include "data/loads.h"
#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "numerics/specfunc.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

const std::string Rho = "\xCF\x81";
const std::string Squared = "\xC2\xB2";
const char* const Operators[] = {" = ", " \xE2\x89\xA5 ", " \xE2\x89\xA4 "};

// Four decimals, the precision of the coefficient boxes, the squared coefficients and the interval
// limits.
std::string F4(double x) { return FormatReal(x, 4); }

// The p-value of an unbounded statistic of sign `sign`: the limit of the tails.
double LimitP(double sign, int alt) {
  // A two-sided alternative with an infinite statistic gets p = 0 whatever its sign.
  if (alt == 0) return 0;
  // Lower-tail alternative (item 1): a statistic at -inf gives 0, at +inf 1.
  return (alt == 1) == (sign < 0) ? 0 : 1;
}

// The alternative code's side: 0 both tails, 1 the lower, 2 the upper.
TTails Side(int alt) { return alt == 1 ? TTails::Lower : alt == 2 ? TTails::Upper : TTails::Two; }
// Both map the alternative code through Side, so codes 0, 1 and 2 give two-tailed, lower-tail and
// upper-tail p-values of t with df and of the standard normal.
double TP(double t, double df, int alt) { return TTail(t, df, Side(alt)); }
double ZP(double z, int alt) { return NormalTailExact(z, Side(alt)); }

}  // namespace

// Returns a changed copy. For the dependent test, n2 and its text are overwritten by n1, so
// compute and report agree on one count. Other tests keep N2 as typed, including the one-sample
// test, which ignores it.
TCorrInputs EffectiveCorr(const TCorrInputs& input) {
  TCorrInputs in = input;
  if (in.Test == TCorrTest::TwoDependent) {
    in.N2 = in.N1;
    in.N2Text = in.N1Text;
  }
  return in;
}

TCorrResult ComputeCorrelationTests(const TCorrInputs& input) {
  const TCorrInputs in = EffectiveCorr(input);
  TCorrResult res;
  const TCorrTest test = in.Test;
  const double r12 = in.R12, r34 = in.R34, r13 = in.R13, rho = in.Rho;
  const double n1 = in.N1, n2 = in.N2;
  // Only the boxes the test shows count (what a hidden box holds from another test does not).
  auto bad = [](double r) { return !(std::fabs(r) <= 1); };
  // The negated comparison in bad also catches a NaN coefficient, not just |r| > 1. rho is checked
  // only for the one-sample test, r34 for both two-sample tests and r13 only for the dependent
  // one.
  const bool badR = bad(r12) || (test == TCorrTest::OneSample && bad(rho)) ||
                    (test != TCorrTest::OneSample && bad(r34)) ||
                    (test == TCorrTest::TwoDependent && bad(r13));
  if (badR) {
    res.Error = CorrAbsMessage;
    return res;
  }
  // n below 4 is refused because Fisher's z variance 1/(n-3) and Hotelling's n-3 df need n-3 ≥ 1.
  // n2 is checked only for the independent test, since the dependent test's n2 already is n1.
  if (n1 < 4 || (test == TCorrTest::TwoIndependent && n2 < 4)) {
    res.Error = CorrNMessage;
    return res;
  }
  // Hotelling's t needs the determinant of the three correlations' matrix to be positive;
  // one within the rounding of its terms is taken as the 0 it stands for.
  const double det = 1 - r12 * r12 - r13 * r13 - r34 * r34 + 2 * r12 * r13 * r34;
  // Machine epsilon is scaled by the size of the determinant's terms. For r12 = r13 = r34 = 1 the
  // determinant is exactly 0 and the terms total 6, so the margin is 16·ε·6 ≈ 2.1e-14.
  const double detNoise = 16 * std::numeric_limits<double>::epsilon() *
                          (1 + r12 * r12 + r13 * r13 + r34 * r34 + std::fabs(2 * r12 * r13 * r34));
  // The negated test also refuses a NaN determinant. The other tests never look at det, so an r13
  // left in its box cannot block them.
  if (test == TCorrTest::TwoDependent && !(det > detNoise)) {
    res.Error = CorrCoexistMessage;
    return res;
  }

  // Conf is a fraction here: 95% gives alpha = 0.05 for each interval.
  const double alpha = 1 - in.Conf;
  auto interval = [&](TCorrInterval& ci, double r, double n) {
    ci.Shown = true;
    CorrInterval(r, n, alpha, ci.Lower, ci.Upper);
  };
  // An r12 of exactly 0 leaves Ci12 unshown, so the report drops its line. r34 and r13 get
  // intervals for any value, but only in the tests that use them.
  if (r12 != 0) interval(res.Ci12, r12, n1);
  if (test != TCorrTest::OneSample) interval(res.Ci34, r34, n2);
  if (test == TCorrTest::TwoDependent) interval(res.Ci13, r13, n1);

  const int alt = in.Hypothesis;
  switch (test) {
    case TCorrTest::OneSample:
      // With rho = 0 the t test with n-2 df applies. Any other rho goes through the Fisher z
      // difference, scaled by sqrt(n-3).
      if (rho == 0) {
        res.IsT = true;
        res.Df = n1 - 2;
        if (std::fabs(r12) == 1) {
          res.Undefined = true;
          res.P = LimitP(r12, alt);
        } else {
          // (1-r)(1+r) is 1-r² formed without cancellation near ±1. For example, r = 0.5 and n =
          // 27 give 0.5·sqrt(25/0.75) ≈ 2.887.
          res.Statistic = r12 * std::sqrt((n1 - 2) / ((1 - r12) * (1 + r12)));
          res.P = TP(res.Statistic, res.Df, alt);
        }
      } else {
        res.IsT = false;
        // When the bounds are unequal, the unbounded z's sign decides: r = +1 drives it to +inf,
        // and rho = +1 with |r| < 1 drives it to -inf, hence the argument -rho.
        if (std::fabs(r12) == 1 || std::fabs(rho) == 1) {
          res.Undefined = true;
          // Equal bounds (r = rho = +-1): nothing speaks against the hypothesis.
          res.P = r12 == rho ? 1 : LimitP(std::fabs(r12) == 1 ? r12 : -rho, alt);
        } else {
          res.Statistic = (FisherZ(r12) - FisherZ(rho)) * std::sqrt(n1 - 3);
          res.P = ZP(res.Statistic, alt);
        }
      }
      break;
    case TCorrTest::TwoIndependent:
      res.IsT = false;
      if (std::fabs(r12) == 1 || std::fabs(r34) == 1) {
        res.Undefined = true;
        // Same rule as the one-sample case, with r34 in rho's place: equal ±1 values give p = 1,
        // and otherwise the side r12 or -r34 pushes the statistic to decides.
        res.P = r12 == r34 ? 1 : LimitP(std::fabs(r12) == 1 ? r12 : -r34, alt);
      } else {
        // The standard error of two independent z values is sqrt(1/(n1-3)+1/(n2-3)). For example,
        // n1 = n2 = 28 give sqrt(0.08) ≈ 0.283.
        res.Statistic = (FisherZ(r12) - FisherZ(r34)) / std::sqrt(1 / (n1 - 3) + 1 / (n2 - 3));
        res.P = ZP(res.Statistic, alt);
      }
      break;
    case TCorrTest::TwoDependent:
      // Hotelling (1940): t with n - 3 df; the determinant is positive here.
      res.IsT = true;
      res.Df = n1 - 3;
      // With r12 = 0.5, r13 = 0.3, r23 = 0.4 and n = 53: det = 1-0.25-0.09-0.16+0.12 = 0.62, and t
      // = 0.2·sqrt(50·1.4/1.24) ≈ 1.503.
      res.Statistic = (r12 - r13) * std::sqrt((n1 - 3) * (1 + r34) / (2 * det));
      res.P = TP(res.Statistic, res.Df, alt);
      break;
  }
  return res;
}

void WriteCorrelationTestsReport(const TCorrInputs& input, const TCorrResult& res) {
  // The report rebuilds the same effective inputs as the compute step. It echoes the boxes' texts
  // as typed but recomputes the squares from the stored numbers.
  const TCorrInputs in = EffectiveCorr(input);
  const TCorrTest test = in.Test;
  const bool one = test == TCorrTest::OneSample, two = test == TCorrTest::TwoIndependent;
  HeadingStyle(CorrTitleSize);
  WriteLine(one   ? "One-Sample Test for Correlation"
            : two ? "Two-Sample Independent Test for Correlations"
                  : "Hotelling's Two-Sample Dependent Test for Correlations");
  WriteBlankLine();
  BodyStyle(CorrBodySize);
  if (one) {
    WriteLine("   r = " + in.R12Text);
    WriteLine("  r" + Squared + " = " + F4(in.R12 * in.R12));
    WriteLine("   n = " + in.N1Text);
  } else {
    const std::string s2 = "r" + Squared;
    if (two) {
      WriteLine(PadRight("   r12 = " + in.R12Text, 25) + "r34 = " + in.R34Text);
      WriteLine(PadRight("  " + s2 + "12 = " + F4(in.R12 * in.R12), 24) + s2 +
                "34 = " + F4(in.R34 * in.R34));
      WriteLine(PadRight("    n1 = " + in.N1Text, 25) + " n2 = " + in.N2Text);
    } else {
      // In the dependent test the second box is labelled r23, because that test reads R34 as the
      // correlation of variables 2 and 3.
      WriteLine(PadRight("   r12 = " + in.R12Text, 25) + PadRight("r23 = " + in.R34Text, 22) +
                "r13 = " + in.R13Text);
      WriteLine(PadRight("  " + s2 + "12 = " + F4(in.R12 * in.R12), 24) +
                PadRight(s2 + "23 = " + F4(in.R34 * in.R34), 22) + s2 +
                "13 = " + F4(in.R13 * in.R13));
      WriteLine("   n = " + in.N1Text);
    }
  }
  WriteBlankLine();

  auto limits = [](const TCorrInterval& ci) { return F4(ci.Lower) + " to " + F4(ci.Upper); };
  const std::string conf = FormatReal(in.Conf * 100, 2);
  // Each interval line depends only on its Shown flag, which the compute step sets.
  if (res.Ci12.Shown)
    WriteLine("   " + conf + "% CI for " + Rho + (one ? "" : "12") + ": " + limits(res.Ci12));
  // The second box holds r23 in the dependent test.
  if (res.Ci34.Shown)
    WriteLine(std::string(17, ' ') + Rho + (two ? "34" : "23") + ": " + limits(res.Ci34));
  if (res.Ci13.Shown) WriteLine(std::string(17, ' ') + Rho + "13: " + limits(res.Ci13));
  WriteBlankLine();

  const double alpha = 1 - in.Conf;
  const std::string suffix = in.Hypothesis == 0 ? " (Two-sided)" : " (One-sided)";
  // The clamp keeps any alternative code within the three operators. The suffix above treats only
  // code 0 as two-sided.
  const std::string op = Operators[std::clamp(in.Hypothesis, 0, 2)];
  std::string hypothesis;
  // A rho of exactly 0 prints as "0" rather than its typed text.
  if (one)
    hypothesis = Rho + op + (in.Rho == 0 ? std::string("0") : in.RhoText);
  else
    hypothesis = Rho + "12" + op + Rho + (two ? "34" : "13");
  WriteLine("Test for:  " + hypothesis + suffix);
  // An undefined statistic prints as a word, but its p-value from LimitP (or 1) is still printed.
  const std::string value = res.Undefined ? std::string("Undefined") : FormatReal(res.Statistic, 3);
  std::string line = std::string("   ") + (res.IsT ? "t" : "z") + " = " + value;
  if (res.IsT) line += "   df = " + FormatReal(res.Df, 0);
  WriteLine(line + PValueText(res.P, alpha));
}

TCorrFileData ComputeCorrFileData(const TDataList& data, const TDataRules& rules, TCorrTest test,
                                  const TCorrFileChoice& c) {
  TCorrFileData f;
  // Indices 0 and 1 are the two variables. Index 2 is variable 3 in the dependent test, or the
  // grouping column that pearson reads when byCode is set.
  std::vector<TCaseColumn> columns = {{c.Variable1}, {c.Variable2}};
  if (test == TCorrTest::TwoDependent) columns.push_back({c.Variable3});
  // The grouping column's codes are compared as stored: no missing-value rule, no transform.
  if (test == TCorrTest::TwoIndependent) columns.push_back({c.Reference, false, false});
  const TCaseLoad load = LoadCases(data, rules, columns, false);
  f.TransformError = load.TransformError;
  bool undefined = false;
  // r is free of the unit: each column divided by a power of two of its largest size
  // (exact) keeps the sums of squares finite for values near the doubles' ends.
  std::vector<double> unit(load.Values.size(), 1.0);
  for (std::size_t k = 0; k < load.Values.size(); ++k) {
    double big = 0;
    for (double v : load.Values[k])
      if (std::isfinite(v) && IsPresent(v)) big = std::max(big, std::fabs(v));
    // For example, the largest size 1000 has ilogb 9, so the unit is 2^-9 and 1000 becomes
    // 1.953125. Only exponents change, so r stays the same.
    if (big > 0) unit[k] = std::ldexp(1.0, -std::ilogb(big));
  }
  auto pearson = [&](std::size_t a, std::size_t b, double& n, double code, bool byCode) {
    TCorr corr;
    for (std::size_t i = 0; i < load.Rows.size(); ++i) {
      const double x = load.Values[a][i], y = load.Values[b][i];
      // A non-finite value drops the whole row. Missing markers pass on to TCorr, which leaves
      // them out.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      // In the independent test, only rows whose grouping value equals the group's code count. The
      // negated equality makes a NaN value match no group.
      if (byCode && !(load.Values[2][i] == code)) continue;
      // Missing values stay the marker TCorr leaves out.
      corr.AddPair(IsPresent(x) ? x * unit[a] : x, IsPresent(y) ? y * unit[b] : y);
    }
    // The kept pair count becomes the box's n, so it can differ from the number of rows.
    n = corr.n;
    const double r = corr.PearsonR();
    // Fewer than two pairs fail the count check of the test itself.
    if (corr.Error && corr.n >= 2) undefined = true;
    return r;
  };
  // The dependent test's second and third correlations write their counts here; the report uses N1
  // for all three.
  double unused = 0;
  switch (test) {
    case TCorrTest::OneSample: f.R12 = pearson(0, 1, f.N1, 0, false); break;
    case TCorrTest::TwoIndependent:
      // Both groups correlate columns 0 and 1, split only by matching Level1 or Level2 in the
      // grouping column.
      f.R12 = pearson(0, 1, f.N1, c.Level1, true);
      f.R34 = pearson(0, 1, f.N2, c.Level2, true);
      break;
    case TCorrTest::TwoDependent:
      f.R12 = pearson(0, 1, f.N1, 0, false);
      f.R34 = pearson(1, 2, unused, 0, false);
      f.R13 = pearson(0, 2, unused, 0, false);
      f.N2 = f.N1;
      break;
  }
  if (undefined) {
    f.Error = CorrUndefinedMessage;
  } else if (test == TCorrTest::TwoDependent) {
    // Correlations of one sample carry rounding of a few units in their last digits; a
    // third column that is an exact combination of the other two leaves only that.
    const double det =
        1 - f.R12 * f.R12 - f.R13 * f.R13 - f.R34 * f.R34 + 2 * f.R12 * f.R13 * f.R34;
    // This fixed margin is checked on the unrounded correlations. After the boxes round them to 4
    // decimals, ComputeCorrelationTests checks again with its epsilon-based margin.
    if (!(det > 1e-10)) f.Error = CorrCoexistMessage;
  }
  return f;
}

void ApplyCorrFileData(TCorrInputs& in, const TCorrFileData& file) {
  // The boxes show 4 decimals, and "&Action" reads the boxes.
  auto put = [](double r, double& value, std::string& text) {
    text = FormatReal(r, 4);
    // Reading the formatted text back makes value and text agree, so the test runs on the same
    // 4-decimal coefficient the report echoes.
    ReadPlainNumber(text, value);
  };
  put(file.R12, in.R12, in.R12Text);
  in.N1 = file.N1;
  in.N1Text = FormatReal(file.N1, 0);
  // The one-sample test leaves R34 and N2 as they were typed.
  if (in.Test != TCorrTest::OneSample) {
    put(file.R34, in.R34, in.R34Text);
    in.N2 = file.N2;
    in.N2Text = FormatReal(file.N2, 0);
  }
  if (in.Test == TCorrTest::TwoDependent) put(file.R13, in.R13, in.R13Text);
}

namespace {

// The file choice from --variable1.. options; false with `error` (a usage fault) when the
// test's columns are incomplete.
bool FileChoiceFrom(const TOptionValues& o, TDataList& data, TCorrTest test, TCorrFileChoice& c,
                    std::string& error) {
  c.Variable1 = o.Column("variable1");
  c.Variable2 = o.Column("variable2");
  c.Variable3 = o.Column("variable3");
  c.Reference = o.Column("reference");
  // Any level text counts here, so a level given to another test is refused below.
  const bool level = !o.Text("level1").empty() || !o.Text("level2").empty();
  if (c.Variable1 == 0 || c.Variable2 == 0) {
    error = "--variable1 and --variable2 name the columns of a correlation";
    return false;
  }
  if (test == TCorrTest::TwoDependent && c.Variable3 == 0) {
    error = "the dependent test also takes --variable3";
    return false;
  }
  if (test != TCorrTest::TwoDependent && c.Variable3 != 0) {
    error = "--variable3 is for the dependent test";
    return false;
  }
  if (test != TCorrTest::TwoIndependent) {
    if (c.Reference != 0 || level) {
      error = "--reference, --level1 and --level2 are for the independent test";
      return false;
    }
    return true;
  }
  if (c.Reference == 0) {
    error = "the independent test takes --reference with --level1 and --level2";
    return false;
  }
  // The dialog starts group 1 at the reference's low code and group 2 at its high one (0
  // for a column without numbers: no case matches, and the counts say so).
  const TLevelRange range = ReferenceLevelRange(data, c.Reference);
  // An empty level takes the fallback. A given one goes through the two-independent column
  // selection, so a text column's code resolves to its number there.
  auto takeLevel = [&](const char* name, double fallback, double& out) {
    const std::string text = o.Text(name);
    if (text.empty()) {
      out = fallback;
      return true;
    }
    TColumnSelectionTexts t;
    t.Reference = std::to_string(c.Reference);
    t.Data = std::to_string(c.Variable1);
    t.Level1 = t.Level2 = text;
    TColumnSelection sel;
    TRunInfo ri;
    if (!ColumnSelectionFromTexts(data, t, ColSelTwoIndependent, sel, ri, error)) {
      // The selection names the fault --level1, and replacing those 8 characters names --level2
      // when that level failed.
      if (error.starts_with("--level1")) error.replace(0, 8, std::string("--") + name);
      return false;
    }
    out = sel.Reference1;
    return true;
  };
  // Level1 is read first, and a failure stops the chain, so error holds the first bad level's
  // message.
  return takeLevel("level1", range.Known ? range.Low : 0, c.Level1) &&
         takeLevel("level2", range.Known ? range.High : 0, c.Level2);
}

}  // namespace

TCorrInputs CorrelationInputsFrom(const TOptionValues& o, TDataList* data,
                                  const TDataRules& rules) {
  TCorrInputs in;
  // A conf of 100 or more is refused before anything else is read, and the inputs return with
  // defaults and the refusal.
  if (!(o.Number("conf") < 100)) {
    in.Refusal = "Conf must be greater than 0 and less than 100!";
    return in;
  }
  in.Test = o.Choice<TCorrTest>("test");
  in.Hypothesis = o.Choice<int>("hypotheses");
  in.R12 = o.Number("r12");
  in.R34 = o.Number("r34");
  in.R13 = o.Number("r13");
  in.Rho = o.Number("rho");
  in.N1 = o.Whole("n1");
  in.N2 = o.Whole("n2");
  in.R12Text = o.Text("r12");
  in.R34Text = o.Text("r34");
  in.R13Text = o.Text("r13");
  in.RhoText = o.Text("rho");
  in.N1Text = o.Text("n1");
  in.N2Text = o.Text("n2");
  in.Conf = o.Number("conf") / 100;
  // Any column or level option selects file mode, even a lone level, so FileChoiceFrom can refuse
  // an incomplete set as a usage fault.
  const bool fromFile = o.Column("variable1") != 0 || o.Column("variable2") != 0 ||
                        o.Column("variable3") != 0 || o.Column("reference") != 0 ||
                        !o.Text("level1").empty() || !o.Text("level2").empty();
  if (!fromFile) return in;
  TCorrFileChoice choice;
  if (!data)
    in.Refusal = "the columns need a data file";
  else
    FileChoiceFrom(o, *data, in.Test, choice, in.Refusal);
  if (!in.Refusal.empty()) {
    in.UsageFault = true;  // the columns given do not make the test's choice
    return in;
  }
  // data is non-null here, because a null data set set Refusal and returned above.
  const TCorrFileData file = ComputeCorrFileData(*data, rules, in.Test, choice);
  in.TransformError = file.TransformError;
  in.Refusal = file.Error;
  // A file error leaves the typed values in place, and its refusal stops the run.
  if (in.Refusal.empty()) ApplyCorrFileData(in, file);
  return in;
}

TAnalysis CorrelationTestsAnalysis() {
  TAnalysis a;
  a.Name = CorrelationTestsCommand;
  a.Summary =
      "Tests one correlation against rho, two independent correlations (Fisher z) or two "
      "dependent ones sharing a variable (Hotelling's t), with Fisher-z intervals; the "
      "coefficients typed, or computed from a data file's --variable1/--variable2 "
      "(--variable3; --reference with --level1/--level2 for two independent groups).";
  const std::string ge = "\xE2\x89\xA5", le = "\xE2\x89\xA4";
  auto corr = [](const char* name, const char* label, const char* help) {
    return NumberOption(name, label, "0", help);
  };
  auto count = [](const char* name, const char* label, const char* help) {
    // Counts accept 0 upward here; the compute step refuses those below 4.
    return WholeOption(name, label, "0", 0, std::numeric_limits<int>::max(), help);
  };
  a.Options = {
      ChoiceOption("test", "Test", "one-sample", "the test",
                   {ChoiceOf(TCorrTest::OneSample, "one-sample", "One-Sample"),
                    ChoiceOf(TCorrTest::TwoIndependent, "two-ind", "Two-Ind."),
                    ChoiceOf(TCorrTest::TwoDependent, "two-dep", "Two-Dep.")}),
      ChoiceOption("hypotheses", "Hypotheses", "=", "the null hypothesis (= two-sided)",
                   {{"=", Rho + " = 0", 0},
                    {">=", Rho + " " + ge + " 0", 1},
                    {"<=", Rho + " " + le + " 0", 2}}),
      corr("r12", "r12", "r (one sample) or r12"),
      corr("r34", "r34", "r34 (independent test) or r23 (dependent test)"),
      corr("r13", "r13", "r13 (dependent test)"),
      corr("rho", "rho", "the hypothesised correlation (one sample)"),
      count("n1", "n1", "n (one sample, dependent test) or n1"),
      count("n2", "n2", "n2 (independent test)"),
      PositiveNumberOption("conf", "Conf", "95",
                           "confidence level in percent (90, 95, 99 or any between 0 and 100)"),
      ColumnOption("variable1", "Variable 1", "with a data file: the first column"),
      ColumnOption("variable2", "Variable 2", "with a data file: the second column"),
      ColumnOption("variable3", "Variable 3", "with a data file: the third column (dependent)"),
      ColumnOption("reference", "Reference",
                   "with a data file: the grouping column of the independent test"),
      TextOption("level1", "Group 1", "",
                 "with --reference: group 1's code (its text in a text column); default the "
                 "lowest"),
      TextOption("level2", "Group 2", "", "with --reference: group 2's code; default the highest"),
  };
  a.NeedsData = true;
  // Together with NeedsData, this lets typed coefficients run without a file while the column
  // options can read one.
  a.DataOptional = true;
  a.HasDecimals = false;
  // Road joins the input, compute and report steps in that order.
  a.Run = Road(CorrelationInputsFrom, ComputeCorrelationTests, WriteCorrelationTestsReport);
  return a;
}

}  // namespace sorvel
