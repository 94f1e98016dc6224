/*
 * Converts between a z, t, chi-square or F statistic and its tail area, in either direction.
 * TestStatInputsFrom reads the options, and ComputeTestStatistic fills a result. Its r and s feed
 * WriteTestStatReport, and its XValue, XLower and XUpper feed FillTestStatPicture.
 * TestStatisticsAnalysis joins the four steps through Road. A refusal leaves Error set, every
 * number at its default and the picture blank.
 */
#include "hypothesis/statistic_calculator.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

// Gives the caption for the report's first line. The empty return is reached only by a value
// outside the four pages.
std::string TestStatCaption(TStatPage page) {
  switch (page) {
    case TStatPage::Z: return "z (Normal)";
    case TStatPage::T: return "t";
    case TStatPage::ChiSq: return "X\xC2\xB2";
    case TStatPage::F: return "F";
  }
  return "";
}

TPictureKind PictureKindOf(TStatPage page) {
  switch (page) {
    case TStatPage::Z: return PictureNormal;
    case TStatPage::T: return PictureT;
    case TStatPage::ChiSq: return PictureChiSq;
    case TStatPage::F: return PictureF;
  }
  return PictureNormal;
}

namespace {

// Maps tails to the codes 0 two, 1 lower and 2 upper. The code is the index into the report's
// tailNames and the tail argument of SetPicture.
int TailTypeOf(TTails tail) {
  switch (tail) {
    case TTails::Two: return 0;
    case TTails::Lower: return 1;
    case TTails::Upper: return 2;
  }
  return 0;
}

}  // namespace

// With WantPV the entered value is a statistic, and r becomes its tail area. Otherwise the value
// is a probability, and r is the critical point, with s as well for chi-square and F.
TTestStatResult ComputeTestStatistic(const TTestStatInputs& in) {
  TTestStatResult res;
  const TStatPage page = in.Page;
  const bool hasDf = page != TStatPage::Z;
  const double a = in.Value, df1 = in.Df1, df2 = in.Df2;
  const TTails tail = in.Tail;

  // A probability must lie strictly inside 0..1, since 0 and 1 have no finite critical value. For
  // example, 0.05 passes while 1 is refused. An entered statistic skips this check.
  if (!in.WantPV && (a >= 1 || a <= 0)) {
    res.Error = PValueRangeMessage;
    return res;
  }
  // Negative degrees of freedom are refused with zero: no distribution has them.
  if ((hasDf && df1 <= 0) || (page == TStatPage::F && df2 <= 0)) {
    res.Error = DegreesOfFreedomMessage;
    return res;
  }

  double r = 0, s = 0;
  if (in.WantPV) {
    res.XValue = a;
    switch (page) {
      case TStatPage::Z:
        r = NormalTailExact(a, tail);
        res.XLower = -std::fabs(a);
        res.XUpper = std::fabs(a);
        break;
      case TStatPage::T:
        r = TTail(a, df1, tail);
        res.XLower = -std::fabs(a);
        res.XUpper = std::fabs(a);
        break;
      case TStatPage::ChiSq:
      case TStatPage::F: {
        // The picture shades equal tails of the two-tailed (or upper) area on both sides.
        const TTails folded = tail == TTails::Two ? TTails::Two : TTails::Upper;
        const double area =
            page == TStatPage::ChiSq ? ChiSqTail(a, df1, folded) : FTail(a, df1, df2, folded);
        // Halving the area puts equal parts in each tail. For chi-square with 1 df and 3.84 upper,
        // the area is about 0.05, so XLower is about 0.00098 and XUpper about 5.02.
        auto quantile = [&](double p, TTails side) {
          return page == TStatPage::ChiSq ? ChiSqQuantile(p, df1, side)
                                          : FQuantile(p, df1, df2, side);
        };
        res.XLower = quantile(area / 2, TTails::Lower);
        res.XUpper = quantile(area / 2, TTails::Upper);
        // For a lower-tail question the reported area is recomputed from the lower side. The
        // pictured bounds stay those of the upper area.
        r = tail != TTails::Lower      ? area
            : page == TStatPage::ChiSq ? ChiSqTail(a, df1, TTails::Lower)
                                       : FTail(a, df1, df2, TTails::Lower);
        break;
      }
    }
  } else if (page == TStatPage::Z || page == TStatPage::T) {
    // The quantile functions take the tail directly. For a = 0.05, z is 1.96 two-tailed, 1.645
    // upper and -1.645 lower. The picture bounds are the mirrored pair.
    r = page == TStatPage::Z ? NormalQuantileExact(a, tail) : TQuantile(a, df1, tail);
    res.XValue = r;
    res.XLower = -std::fabs(r);
    res.XUpper = std::fabs(r);
  } else {
    auto quantile = [&](double p, TTails side) {
      return page == TStatPage::ChiSq ? ChiSqQuantile(p, df1, side) : FQuantile(p, df1, df2, side);
    };
    // r is the point of the asked tail, and s is the opposite point at the same probability. For
    // chi-square, 1 df, a = 0.05 two-tailed, r is about 5.02 and s about 0.00098; min and max then
    // order them.
    switch (tail) {
      case TTails::Two:  // upper and lower points of equal tails
        r = quantile(a / 2, TTails::Upper);
        s = quantile(a / 2, TTails::Lower);
        break;
      case TTails::Lower:
        r = quantile(a, TTails::Lower);
        s = quantile(a, TTails::Upper);
        break;
      case TTails::Upper:
        r = quantile(a, TTails::Upper);
        s = quantile(a, TTails::Lower);
        break;
    }
    res.XValue = r;
    res.XLower = std::min(r, s);
    res.XUpper = std::max(r, s);
  }
  // s stays 0 except for chi-square and F critical values. The report reads s only in the
  // two-tailed case.
  res.r = r;
  res.s = s;
  return res;
}

void WriteTestStatReport(const TTestStatInputs& in, const TTestStatResult& res) {
  const int d = std::clamp(in.Decimals, 0, 9);
  const TStatPage page = in.Page;
  std::string valueText = in.ValueText;
  // The typed text is quoted as entered, except that a leading point gets a zero: .05 becomes
  // 0.05.
  if (!valueText.empty() && valueText[0] == '.') valueText = "0" + valueText;

  // The first line names what was entered and the df texts as typed. What was entered is a
  // statistic under WantPV and a p-value otherwise. The second line names what was computed.
  std::string line1 =
      "For " + TestStatCaption(page) + (in.WantPV ? " Value = " : " p-Value = ") + valueText;
  if (page != TStatPage::Z) {
    line1 += "  with " + in.Df1Text;
    if (page == TStatPage::F) line1 += ", " + in.Df2Text;
    line1 += " df";
  }
  line1 += ":";

  static const char* tailNames[] = {"Two", "Lower", "Upper"};
  std::string line2 = std::string("\t") + tailNames[TailTypeOf(in.Tail)] + "-tail " +
                      (in.WantPV ? " p-Value = " : " Value = ");
  // Only a two-tailed critical value has two points. Z and t print r once after a sign mark.
  // Chi-square and F print s, then r.
  const bool twoPoints = in.Tail == TTails::Two && !in.WantPV;
  if (twoPoints && (page == TStatPage::Z || page == TStatPage::T))
    line2 += " \xC2\xB1 " + FormatFixedOrGeneral(res.r, d);
  else if (twoPoints)
    line2 += FormatFixedOrGeneral(res.s, d) + ", " + FormatFixedOrGeneral(res.r, d);
  else
    line2 += FormatFixedOrGeneral(res.r, d);

  BodyStyle(TestStatBodySize);
  WriteLine(line1);
  WriteLine(line2);
}

void FillTestStatPicture(const TTestStatInputs& in, const TTestStatResult& res,
                         TPictureRecord& picture) {
  // A refused input gets a blank graphic instead of a curve drawn with default bounds.
  if (!res.Error.empty()) {
    BlankPicture(picture.graphic);
    return;
  }
  SetPicture(picture, PictureKindOf(in.Page), res.XValue, res.XLower, res.XUpper, in.Df1, in.Df2,
             in.WantPV, TailTypeOf(in.Tail));
  DrawTestPicture(picture);
}

TTestStatInputs TestStatInputsFrom(const TOptionValues& o) {
  TTestStatInputs in;
  in.Page = o.Choice<TStatPage>("distribution");
  // Choice 0 of want means a p-value is wanted, so the entered value is a statistic.
  in.WantPV = o.Choice<int>("want") == 0;
  in.Tail = o.Choice<TTails>("tails");
  in.Value = o.Number("value");
  in.ValueText = o.Text("value");
  // The F page reads df1 and the other pages read df. Df2 is read on every page, but only F uses
  // it.
  const bool f = in.Page == TStatPage::F;
  in.Df1 = o.Number(f ? "df1" : "df");
  in.Df1Text = o.Text(f ? "df1" : "df");
  in.Df2 = o.Number("df2");
  in.Df2Text = o.Text("df2");
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis TestStatisticsAnalysis() {
  TAnalysis a;
  a.Name = TestStatisticsCommand;
  a.Summary =
      "Converts a z, t, chi-square or F statistic into its p-value (--want p-value), or a "
      "p-value into the critical value of the statistic (--want value).";
  a.DrawsPicture = true;
  a.Options = {
      ChoiceOption("distribution", "Distribution", "z", "the page",
                   {ChoiceOf(TStatPage::Z, "z", "z (Normal)"), ChoiceOf(TStatPage::T, "t", "t"),
                    ChoiceOf(TStatPage::ChiSq, "chi-square", "X\xC2\xB2"),
                    ChoiceOf(TStatPage::F, "f", "F")}),
      ChoiceOption("want", "Want", "p-value",
                   "p-value: a statistic is entered; value: a p-value is entered",
                   {{"p-value", "p-Value", 0}, {"value", "Value", 1}}),
      ChoiceOption("tails", "Tails", "two", "the question's tails",
                   {ChoiceOf(TTails::Two, "two", "Two"), ChoiceOf(TTails::Lower, "lower", "Lower"),
                    ChoiceOf(TTails::Upper, "upper", "Upper")}),
      NumberOption("value", "Value", "0", "the statistic, or the p-value (between 0 and 1)"),
      NumberOption("df", "df", "0", "degrees of freedom of t and chi-square"),
      NumberOption("df1", "df1", "0", "first degrees of freedom of F"),
      NumberOption("df2", "df2", "0", "second degrees of freedom of F"),
  };
  // Road wires together input, compute, report and picture. The picture is built even for a
  // refused input, and FillTestStatPicture leaves it blank.
  a.Run = Road(TestStatInputsFrom, ComputeTestStatistic, WriteTestStatReport,
               [](const TTestStatInputs& in, const TTestStatResult& res) {
                 TPictureRecord picture;
                 FillTestStatPicture(in, res, picture);
                 return picture.graphic;
               });
  return a;
}

}  // namespace sorvel
