/*
 * Turns one nonparametric test chosen as an option into a report, using the engine's loaders and
 * tests. NPInputsFrom reads the options and the Variable Selection groups into TNPInputs.
 * ComputeNonparametric passes them through Effective and runs the one engine routine the test
 * calls for. WriteNonparametricReport prints the title, the source line, the test's table and its
 * p-value. NonparametricTestsAnalysis joins the three through Road. The three name tables are
 * indexed by the test's integer value, so their order must match TNPTest and the choice values
 * 0..6 set in NonparametricTestsAnalysis.
 */
#include "hypothesis/nonparametric_tests.h"

#include <cmath>

#include "analysis/road.h"
#include "data/column_selection.h"
#include "data/data_list.h"
#include "data/grid_edit.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

// clang-format off
const char* const Captions[] = {
    "Sign Test for Location", "Wilcoxon Test for Location", "Wilcoxon-Mann-Whitney",
    "Two-Sample Median",      "Sign Test",                  "Wilcoxon Signed Ranks",
    "Spearman Rank Correlation"};
// Titles head the report. Captions label the "test" choice.
const char* const Titles[] = {
    "Sign Test for Location", "Wilcoxon Test for Location", "Wilcoxon-Mann-Whitney Test",
    "Two-Sample Median Test", "Sign Test",                  "Wilcoxon Signed Ranks Test",
    "Spearman Rank Correlation"};
// The option values of the "test" choice, in the same order as Captions and Titles.
const char* const Values[] = {
    "sign-test-for-location", "wilcoxon-test-for-location", "wilcoxon-mann-whitney",
    "two-sample-median",      "sign-test",                  "wilcoxon-signed-ranks",
    "spearman-rank-correlation"};
// clang-format on

int Index(TNPTest t) { return static_cast<int>(t); }

// Counts are right-aligned integers in a field of the given width.
std::string Count(std::int64_t n, int width) { return FormatIntRight(n, width); }
// Mean ranks take a field of 15 with two decimals, the width the tables' "Mean Rank" column pads
// to.
std::string Rank(double x) { return FormatRight(x, 15, 2); }

// Only this one line is underlined: the style goes back to regular, so the lines after it print
// plain. The tables use this for the header and for the last row above the totals.
void Underlined(const std::string& line) {
  UnderlineStyle();
  WriteLine(line);
  RegularStyle();
}

}  // namespace

const char* NPTestCaption(TNPTest test) { return Captions[Index(test)]; }
const char* NPTestTitle(TNPTest test) { return Titles[Index(test)]; }
const char* NPTestValue(TNPTest test) { return Values[Index(test)]; }

// Location tests compare M1 with "Loc", the others with "M2". Any alternative other than 1 or 2
// gives the two-sided "=" text.
std::string NPHypothesisText(TNPTest test, int alternative) {
  const std::string other = NPUsesLocation(test) ? "Loc" : "M2";
  if (alternative == 1) return "M1 \xE2\x89\xA5 " + other;
  if (alternative == 2) return "M1 \xE2\x89\xA4 " + other;
  return "M1  =  " + other;
}

// These predicates depend on the enum order: indices 0 and 1 are the location tests, 2 and up take
// a second group, and only 2 and 3 (Mann-Whitney and the median test) accept a grouping column.
bool NPUsesLocation(TNPTest t) { return Index(t) <= 1; }
bool NPUsesSecondGroup(TNPTest t) { return Index(t) >= 2; }
bool NPOffersReference(TNPTest t) { return Index(t) == 2 || Index(t) == 3; }
bool NPUsesHypothesis(TNPTest t) { return t != TNPTest::SpearmanRankCorrelation; }
// Include-equal only makes sense one-sided, because the engine then counts the tied values against
// the hypothesis.
bool NPOffersIncludeEqual(TNPTest t, int alternative) {
  return t == TNPTest::SignTestForLocation && alternative != 0;
}

// Options a test does not offer are reset, so compute and report see the same inputs. For example,
// Wilcoxon Signed Ranks with Mode NPByReference runs by columns, and Spearman always gets
// alternative 0.
TNPInputs Effective(const TNPInputs& input) {
  TNPInputs in = input;
  if (!NPOffersIncludeEqual(in.Test, in.Alternative)) in.IncludeEqual = false;
  if (!NPOffersReference(in.Test)) in.Mode = NPByColumns;
  if (!NPUsesHypothesis(in.Test)) in.Alternative = 0;
  return in;
}

// Only the chosen test's result member is filled; the others keep their defaults, which is why the
// error scan below can read all of them.
TNPResult ComputeNonparametric(TDataList& data, const TDataRules& rules, const TNPInputs& input) {
  const TNPInputs in = Effective(input);
  TNPResult res;
  const int alt = in.Alternative;
  const bool byColumns = in.Mode == NPByColumns;
  // By columns, the groups passed to the two-sample tests are column numbers; by reference, they
  // are codes of GroupCol.
  const std::int64_t g1 = byColumns ? in.Col1 : in.Code1, g2 = byColumns ? in.Col2 : in.Code2;
  switch (in.Test) {
    case TNPTest::SignTestForLocation:
      res.SignLocation = SignTestLocation(data, rules, in.Col1, in.Location, alt, in.IncludeEqual);
      break;
    case TNPTest::WilcoxonTestForLocation:
      res.SignedRank = WilcoxonSignedRank(data, rules, in.Col1, 0, in.Location, alt);
      break;
    case TNPTest::WilcoxonMannWhitney:
      res.MannWhitney = MannWhitney(data, rules, in.Mode, in.GroupCol, g1, g2, in.MeasureCol, alt);
      break;
    case TNPTest::TwoSampleMedian:
      res.Median = MedianTest(data, rules, in.Mode, in.GroupCol, g1, g2, in.MeasureCol, alt);
      break;
    case TNPTest::SignTest:
      res.PairedSign = PairedSignTest(data, rules, in.Col1, in.Col2, alt);
      break;
    case TNPTest::WilcoxonSignedRanks:
      res.SignedRank = WilcoxonSignedRank(data, rules, in.Col1, in.Col2, 0, alt);
      break;
    case TNPTest::SpearmanRankCorrelation:
      res.Spearman = SpearmanRank(data, rules, in.Col1, in.Col2);
      break;
  }
  // By reference, the report names the two groups by their level names in the grouping column, and
  // the measure and grouping columns by their titles.
  if (byColumns) {
    res.Name1 = data.ColumnTitleOrName(in.Col1);
    res.Name2 = data.ColumnTitleOrName(in.Col2);
  } else {
    res.MeasureTitle = data.ColumnTitleOrName(in.MeasureCol);
    res.GroupLabel = data.ColumnTitleOrName(in.GroupCol);
    res.Name1 = data.GetLevelName(in.GroupCol, static_cast<int>(in.Code1));
    res.Name2 = data.GetLevelName(in.GroupCol, static_cast<int>(in.Code2));
  }
  // The first non-empty transform error is taken; the untouched results contribute empty strings.
  // Spearman has none, since it reads its pairs as stored.
  for (const std::string* error : {&res.SignLocation.TransformError, &res.SignedRank.TransformError,
                                   &res.MannWhitney.TransformError, &res.Median.TransformError,
                                   &res.PairedSign.TransformError})
    if (res.TransformError.empty()) res.TransformError = *error;
  // After a transform error the values stood untransformed, and the report says so.
  res.ModificationLine =
      (res.TransformError.empty() ? ReportSource() : ReportSource(TTransformRec{}))
          .ModificationLine;
  return res;
}

// Effective is applied again so that hidden inputs, such as a leftover include-equal, never reach
// the printed lines.
void WriteNonparametricReport(const TNPInputs& input, const TNPResult& res) {
  const TNPInputs in = Effective(input);
  // alpha is what PValueText compares p with; conf 0.95 gives alpha 0.05, so a p of 0.05 or below
  // is starred.
  const double alpha = 1 - in.Conf;
  const std::string hypothesis = NPHypothesisText(in.Test, in.Alternative);
  // Each test's p lives in a different result member, so the p-value text is chosen per test once
  // and reused by the layouts below.
  const std::string pText = [&] {
    switch (in.Test) {
      case TNPTest::SignTestForLocation: return PValueText(res.SignLocation.P, alpha);
      case TNPTest::WilcoxonTestForLocation:
      case TNPTest::WilcoxonSignedRanks: return PValueText(res.SignedRank.P, alpha);
      case TNPTest::WilcoxonMannWhitney: return PValueText(res.MannWhitney.P, alpha);
      case TNPTest::TwoSampleMedian: return PValueText(res.Median.P, alpha);
      case TNPTest::SignTest: return PValueText(res.PairedSign.P, alpha);
      case TNPTest::SpearmanRankCorrelation: return PValueText(res.Spearman.P, alpha);
    }
    return std::string();
  }();

  HeadingStyle(NPTitleSize);
  WriteLine(NPTestTitle(in.Test));
  BodyStyle(NPBodySize);
  WriteBlankLine();
  // The subject line: the column against the typed location text, the two columns, or the measure
  // by the grouping column with its two level names.
  if (NPUsesLocation(in.Test))
    WriteLine("  " + res.Name1 + "  vs  Location = " + in.LocationText);
  else if (in.Mode == NPByColumns)
    WriteLine("  " + res.Name1 + "  vs  " + res.Name2);
  else
    WriteLine("  " + res.MeasureTitle + "  by  " + res.GroupLabel + " [" + res.Name1 + "," +
              res.Name2 + "]");
  if (!res.ModificationLine.empty()) WriteLine(res.ModificationLine);
  WriteBlankLine();

  // The signed-rank layout of tests 1 and 5.
  auto signedRanks = [&](const char* heading, const char* nLabel) {
    const TSignedRankResult& r = res.SignedRank;
    Underlined(std::string(heading) + PadLeft("Count", 11) + PadLeft("Mean Rank", 15));
    WriteLine("      >" + Count(r.Positive, 13) + Rank(r.MeanRankPositive));
    WriteLine("      <" + Count(r.Negative, 13) + Rank(r.MeanRankNegative));
    // The "=" row counts the cases whose values tie: N - Untied. For example, N = 10 with 3 ties
    // prints 3 here and 7 as "included".
    Underlined("      =" + Count(r.N - r.Untied, 13) + Blanks(15));
    WriteLine(std::string(nLabel) + Count(r.N, 10));
    WriteLine(" included " + Count(r.Untied, 10));
    WriteBlankLine();
    WriteLine("  Test for: " + hypothesis);
    WriteLine("  z = " + FormatReal(r.Z, 3) + pText);
  };
  // The group table of tests 2 and 3.
  auto groups = [&](const std::string& heading, double v1, double v2, bool ranks) {
    // The same table serves both tests: the ranks flag picks whether n comes from the Mann-Whitney
    // result or the median result.
    const std::int64_t n1 = ranks ? res.MannWhitney.N1 : res.Median.N1;
    const std::int64_t n2 = ranks ? res.MannWhitney.N2 : res.Median.N2;
    // The median test's counts are whole numbers and print as integers in the rank column's width
    // of 15.
    auto cell = [&](double v) { return ranks ? Rank(v) : Count(static_cast<std::int64_t>(v), 15); };
    Underlined(PadLeft(res.GroupLabel, 12) + PadLeft("n", 10) + PadLeft(heading, 15));
    WriteLine(PadLeft(res.Name1, 12) + Count(n1, 10) + cell(v1));
    Underlined(PadLeft(res.Name2, 12) + Count(n2, 10) + cell(v2));
    WriteBlankLine();
  };

  switch (in.Test) {
    case TNPTest::SignTestForLocation: {
      const TSignLocationResult& r = res.SignLocation;
      Underlined("   1 vs L" + PadLeft("Count", 11));
      WriteLine("      >" + Count(r.Above, 13));
      WriteLine("      <" + Count(r.Below, 13));
      // Values at the location are N - Above - Below. With include-equal they are marked
      // "included", and the included count is N rather than Above + Below. For example, N = 12,
      // Above 7, Below 3 gives "=" 2 and included 12 (10 without include-equal).
      Underlined("      =" + Count(r.N - r.Above - r.Below, 13) +
                 (in.IncludeEqual ? " included" : ""));
      WriteLine(" n (obs.) " + Count(r.N, 10));
      WriteLine(" included " + Count(in.IncludeEqual ? r.N : r.Above + r.Below, 10));
      WriteBlankLine();
      WriteLine("  Exact Test for: " + hypothesis);
      WriteLine("  Binomial" + pText);
      break;
    }
    case TNPTest::WilcoxonTestForLocation: signedRanks("   1 vs L", " n (obs.) "); break;
    case TNPTest::WilcoxonMannWhitney:
      groups("Mean Rank", res.MannWhitney.MeanRank1, res.MannWhitney.MeanRank2, true);
      WriteLine("  Test for: " + hypothesis);
      WriteLine("  z = " + FormatReal(res.MannWhitney.Z, 3) + pText);
      break;
    case TNPTest::TwoSampleMedian:
      // The heading says which side was counted: MedianTest counts below the median when no value
      // lies above it.
      groups(res.Median.Above ? "Above Median" : "Below Median",
             static_cast<double>(res.Median.Count1), static_cast<double>(res.Median.Count2), false);
      WriteLine("  Exact Test for: " + hypothesis);
      WriteLine("  Fisher Exact" + pText);
      break;
    case TNPTest::SignTest: {
      const TPairedSignResult& r = res.PairedSign;
      Underlined("   1 vs 2" + PadLeft("Count", 11));
      WriteLine("      >" + Count(r.Positive, 13));
      // Negative differences are derived: untied pairs minus positive ones.
      WriteLine("      <" + Count(r.Untied - r.Positive, 13));
      Underlined("      =" + Count(r.N - r.Untied, 13));
      WriteLine(" n (pairs)" + Count(r.N, 10));
      WriteLine(" included " + Count(r.Untied, 10));
      WriteBlankLine();
      WriteLine("  Exact Test for: " + hypothesis);
      WriteLine("  Binomial" + pText);
      break;
    }
    case TNPTest::WilcoxonSignedRanks: signedRanks("   1 vs 2", " n (pairs)"); break;
    // Spearman prints no table; t shows "Undefined" when |r(s)| is 1.
    case TNPTest::SpearmanRankCorrelation: {
      const TSpearmanResult& r = res.Spearman;
      WriteLine(" n (pairs) = " + std::to_string(r.N));
      WriteLine(" r(s) = " + FormatReal(r.Rs, 3) +
                "   t = " + (r.TUndefined ? std::string("Undefined") : FormatReal(r.T, 3)) + pText);
      break;
    }
  }
}

namespace {

// The groups of the Variable Selection choice into `in`; the refusal when the test cannot
// take them.
std::string NPGroupsFrom(const TColumnSelection& sel, TNPInputs& in) {
  // Reference mode is accepted only for the two tests that offer it, and it needs a grouping
  // column distinct from the measure.
  if (sel.LoadMode == ColSelByReference) {
    if (!NPOffersReference(in.Test))
      return "--reference is for the Wilcoxon-Mann-Whitney and Two-Sample Median tests";
    if (sel.ReferenceCol == sel.DataCol) return NPSameReferenceMessage;
    in.Mode = NPByReference;
    in.GroupCol = sel.ReferenceCol;
    in.MeasureCol = sel.DataCol;
    in.Code1 = sel.Reference1;
    in.Code2 = sel.Reference2;
    return "";
  }
  // By columns, the exclude-incomplete-pairs flag is refused rather than ignored.
  if (sel.ExcludeIncompletePairs)
    return "--exclude-incomplete-pairs does not apply: the paired tests take complete pairs, "
           "the others every value";
  // Only the two-group tests need distinct columns; the location tests read Col1 alone.
  if (NPUsesSecondGroup(in.Test) && sel.SelectedCol1 == sel.SelectedCol2)
    return NPSameColumnsMessage;
  in.Mode = NPByColumns;
  in.Col1 = sel.SelectedCol1;
  in.Col2 = sel.SelectedCol2;
  return "";
}

}  // namespace

// The conf choice is in percent, so "95" becomes 0.95. Without a column selection or data, the run
// is refused with NPNoGroupsMessage; otherwise the refusal is NPGroupsFrom's message, empty when
// the groups are accepted.
TNPInputs NPInputsFrom(const TOptionValues& o, TDataList* data, const TDataRules& rules) {
  TNPInputs in;
  in.Test = o.Choice<TNPTest>("test");
  in.Alternative = o.Choice<int>("hypothesis");
  in.Location = o.Number("location");
  in.LocationText = o.Text("location");
  in.IncludeEqual = o.Flag("include-equal");
  in.Conf = o.Choice<int>("conf") / 100.0;
  in.Data = data;
  in.Rules = rules;
  const TColumnSelection* sel = o.ColumnSelection();
  in.Refusal = sel && data ? NPGroupsFrom(*sel, in) : NPNoGroupsMessage;
  return in;
}

TAnalysis NonparametricTestsAnalysis() {
  TAnalysis a;
  a.Name = NonparametricTestsCommand;
  // Counts, mean ranks (2), z, r(s), t and p (3) have decimals of their own.
  a.HasDecimals = false;
  a.Summary =
      "Sign and rank tests of a data file's columns: sign and Wilcoxon tests against a "
      "location, Wilcoxon-Mann-Whitney and the two-sample median test (two columns, or "
      "two levels of a grouping column), and the paired sign, Wilcoxon signed-ranks and "
      "Spearman rank correlation tests.";
  std::vector<TChoice> tests;
  // Choice value i equals Index of the test, which is what Choice<TNPTest> turns back into the
  // enum.
  for (int i = 0; i < 7; ++i) tests.push_back({Values[i], Captions[i], i});
  a.Options = {
      ChoiceOption("test", "Test", Values[Index(TNPTest::WilcoxonMannWhitney)], "the test",
                   std::move(tests)),
      ChoiceOption("hypothesis", "Hypothesis", "two",
                   "two-sided, or one-sided: lower tests M1 >= M2 (or Loc), upper M1 <= M2",
                   {{"two", NPHypothesisText(TNPTest::WilcoxonMannWhitney, 0), 0},
                    {"lower", NPHypothesisText(TNPTest::WilcoxonMannWhitney, 1), 1},
                    {"upper", NPHypothesisText(TNPTest::WilcoxonMannWhitney, 2), 2}}),
      NumberOption("location", "Location", "0", "the location of the one-sample tests"),
      FlagOption(
          "include-equal", "Include equal",
          "sign test for location, one-sided: values at the location count against the hypothesis"),
      ChoiceOption("conf", "Conf", "95",
                   "confidence level in percent: a p-value at or below 1 - conf is starred",
                   {{"90", "90", 90}, {"95", "95", 95}, {"99", "99", 99}}),
  };
  a.NeedsData = true;
  // Groups come from Variable Selection's options: --group1/--group2 ("Define Columns"),
  // or --reference (the "Groups:" column), --data ("Measure:"), --level1 and --level2.
  a.ColumnSelectionTest = [](const TOptionValues& o) {
    // Variable Selection's test kind follows the test: the location tests take one column, the
    // reference-capable tests two independent groups, and the rest two dependent columns.
    const auto t = o.Choice<TNPTest>("test");
    if (NPUsesLocation(t)) return static_cast<int>(ColSelOneMean);
    return static_cast<int>(NPOffersReference(t) ? ColSelTwoIndependent : ColSelTwoDependent);
  };
  // Road runs the three steps in order: read the options, compute on the chosen data and rules,
  // then write the report.
  a.Run = Road(
      NPInputsFrom,
      [](const TNPInputs& in) { return ComputeNonparametric(*in.Data, in.Rules, in); },
      WriteNonparametricReport);
  return a;
}

}  // namespace sorvel
