/*
 * Computes the critical mean difference. CmdInputsFrom reads the options, taking alpha from free
 * text through LeadingNumber and keeping the boxes' texts for the report.
 * ComputeCriticalMeanDifference runs its checks in a fixed order and then scales the chosen
 * method's q, t or F point by the group sizes and MSE. WriteCriticalMeanDifferenceReport echoes
 * the texts and prints the result to the chosen decimals.
 */
#include "hypothesis/critical_mean_difference.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "analysis/road.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "numerics/studentized_range.h"
#include "output/report_writer.h"

namespace sorvel {

std::string CmdMethodCaption(TCmdMethod method) {
  switch (method) {
    case TCmdMethod::Tukey: return "Tukey";
    case TCmdMethod::Bonferroni: return "Bonferroni";
    case TCmdMethod::Scheffe: return "Scheffe";
    case TCmdMethod::TTest: return "t-test";
  }
  return "";
}

// Scans the sign, digits, fraction and exponent by hand, then converts only that span with
// from_chars. For example, " 0.05abc" gives 0.05, and "1e" gives 1 because an exponent without
// digits stays out of the span.
double LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool any = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    any = digits() || any;
  }
  // A lone sign or a lone "." has no digits and gives 0.
  if (!any) return 0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    i = j;
    if (digits()) end = i;
  }
  std::string number = text.substr(start, end - start);
  // from_chars does not accept a leading '+', so it is dropped.
  if (number[0] == '+') number.erase(0, 1);
  double value = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond a double: as large as a double goes, or zero, with the number's sign.
    const bool tiny =
        number.find_first_of("eE") != std::string::npos && number.find("e-") != std::string::npos;
    value = tiny ? 0 : std::numeric_limits<double>::max();
    if (number[0] == '-') value = -value;
  }
  return value;
}

TCmdResult ComputeCriticalMeanDifference(const TCmdInputs& in) {
  TCmdResult res;
  const TCmdMethod m = in.Method;
  // The else-if chain keeps only the first failing check's message. An alpha of 0 from text
  // without a number is refused as well.
  if (in.Alpha >= 1) {
    res.Error = AlphaBelowOneMessage;
  } else if (in.Alpha <= 0) {
    // Zero (or a text with no number) has no critical difference: refuse it too.
    res.Error = AlphaAboveZeroMessage;
  } else if (m == TCmdMethod::Bonferroni && in.Groups < 1) {
    res.Error = OneTestMessage;
  } else if ((m == TCmdMethod::Tukey || m == TCmdMethod::Scheffe) && in.Groups < 2) {
    res.Error = MoreGroupsMessage;
  } else if (!(in.Mse > 0)) {
    res.Error = MsePositiveMessage;
  } else if (in.N1 < 1 || in.N2 < 1) {
    res.Error = NPositiveMessage;
  } else if (in.Df <= 0) {
    res.Error = DfMsePositiveMessage;
  }
  if (!res.Error.empty()) return res;

  // For example, n1 = 10 and n2 = 15 give h = 1/10 + 1/15 = 1/6.
  const double h = 1.0 / in.N1 + 1.0 / in.N2;
  const double df = in.Df, g = in.Groups;
  // √(a·MSE), as two roots when the product leaves the doubles (an MSE of 1e308).
  auto root = [&](double a) {
    const double product = a * in.Mse;
    // The single root is used when the product is finite and normal. Otherwise, separate roots
    // avoid overflow or underflow of the product.
    if (std::isfinite(product) && product >= std::numeric_limits<double>::min())
      return std::sqrt(product);
    return std::sqrt(a) * std::sqrt(in.Mse);
  };
  switch (m) {
    case TCmdMethod::Tukey:
      res.Quantile = StudentizedRangeQuantile(in.Alpha, g, df);
      // Tukey's q already contains sqrt 2, hence h/2. For example, q = 3.5, MSE = 12 and h = 1/6
      // give 3.5·sqrt(1) = 3.5.
      res.Cmd = res.Quantile * root(h / 2);
      break;
    case TCmdMethod::Bonferroni: {
      // Sidak's per-test level 1 - (1 - alpha)^(1/k), formed without cancellation.
      const double perTest = -std::expm1(std::log1p(-in.Alpha) / g);
      res.Quantile = TQuantile(perTest, df, TTails::Two);
      res.Cmd = res.Quantile * root(h);
      break;
    }
    case TCmdMethod::Scheffe:
      res.Quantile = FQuantile(in.Alpha, g - 1, df, TTails::Upper);
      // Scheffe's F point sits inside the root, sqrt((g-1)·F·h·MSE), unlike the q and t points,
      // which multiply it.
      res.Cmd = root((g - 1) * res.Quantile * h);
      break;
    case TCmdMethod::TTest:
      res.Quantile = TQuantile(in.Alpha, df, TTails::Two);
      res.Cmd = res.Quantile * root(h);
      break;
  }
  return res;
}

void WriteCriticalMeanDifferenceReport(const TCmdInputs& in, const TCmdResult& res) {
  TitleStyle(10);
  WriteLine("Critical Mean Difference - " + CmdMethodCaption(in.Method));
  BodyStyle(8);
  WriteBlankLine();
  const std::string alpha = "    \xCE\xB1 = " + PadRight(in.AlphaText, 13);
  switch (in.Method) {
    case TCmdMethod::Tukey:
    case TCmdMethod::Scheffe: WriteLine(alpha + " Groups = " + in.GroupsText); break;
    case TCmdMethod::Bonferroni: WriteLine(alpha + "  Tests = " + in.GroupsText); break;
    case TCmdMethod::TTest: WriteLine(alpha); break;
  }
  WriteLine("  MSE = " + PadRight(in.MseText, 13) + "df(MSE) = " + in.DfText);
  WriteLine("   n1 = " + PadRight(in.N1Text, 13) + "     n2 = " + in.N2Text);
  WriteBlankLine();
  // The decimals are clamped to 0..9 before formatting.
  WriteLine(std::string(12, ' ') + "CMD = " + FormatReal(res.Cmd, std::clamp(in.Decimals, 0, 9)));
}

TCmdInputs CmdInputsFrom(const TOptionValues& o) {
  TCmdInputs in;
  in.Method = o.Choice<TCmdMethod>("method");
  in.AlphaText = o.Text("alpha");
  // Alpha is read from text rather than a number option, so a text with trailing words still gives
  // its leading value.
  in.Alpha = LeadingNumber(in.AlphaText);
  in.Groups = o.Whole("groups");
  in.Mse = o.Number("mse");
  in.Df = o.Whole("df-mse");
  in.N1 = o.Whole("n1");
  in.N2 = o.Whole("n2");
  // The window regroups these boxes' thousands when they are left.
  in.GroupsText = GroupThousands(o.Text("groups"));
  in.MseText = GroupThousands(o.Text("mse"));
  in.DfText = GroupThousands(o.Text("df-mse"));
  in.N1Text = GroupThousands(o.Text("n1"));
  in.N2Text = GroupThousands(o.Text("n2"));
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis CriticalMeanDifferenceAnalysis() {
  TAnalysis a;
  a.Name = CriticalMeanDifferenceCommand;
  a.Summary =
      "The smallest difference of two group means a multiple comparison declares significant "
      "(Tukey, Bonferroni at Sidak's level, Scheffe or t), from alpha, the number of groups "
      "(tests for Bonferroni), MSE with its df and the two group sizes.";
  // Counts accept any int, negatives included, so the compute step's checks give the window's
  // messages.
  const int most = std::numeric_limits<int>::max();
  a.Options = {
      TextOption("alpha", "\xCE\xB1", "0.05", "the significance level (its leading number)"),
      WholeOption("groups", "Groups", "0", -most, most,
                  "g groups (Tukey, Scheffe) or k tests (Bonferroni)"),
      NumberOption("mse", "MSE", "0", "the error mean square"),
      WholeOption("df-mse", "df(MSE)", "0", -most, most, "degrees of freedom of MSE"),
      WholeOption("n1", "n1", "0", -most, most, "size of the first group"),
      WholeOption("n2", "n2", "0", -most, most, "size of the second group"),
      ChoiceOption("method", "Method", "tukey", "the multiple-comparison procedure",
                   {ChoiceOf(TCmdMethod::Tukey, "tukey", "Tukey"),
                    ChoiceOf(TCmdMethod::Bonferroni, "bonferroni", "Bonferroni"),
                    ChoiceOf(TCmdMethod::Scheffe, "scheffe", "Scheffe"),
                    ChoiceOf(TCmdMethod::TTest, "t-test", "t-test")}),
      DecimalsOption(2),
  };
  a.Run = Road(CmdInputsFrom, ComputeCriticalMeanDifference, WriteCriticalMeanDifferenceReport);
  return a;
}

}  // namespace sorvel
