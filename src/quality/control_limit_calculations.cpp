/*
 * Maps the ten chart types to pages of sigma sources or methods, turns command options into
 * calculator inputs, checks them, and passes the chosen item's number to CalcControlLimits as its
 * source or method code. LimitCalcInputsFrom resolves option text to a 1-based item on the page.
 * ComputeLimitCalc validates and computes, and WriteLimitCalcReport prints the limits or the
 * status text. All lookups go through one static page table, so its item order fixes the codes
 * passed on.
 */
#include "quality/control_limit_calculations.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "analysis/road.h"
#include "numerics/format.h"
#include "output/report_writer.h"
#include "quality/chart_constants.h"

namespace sorvel {

namespace {

constexpr int TitleSize = 10;
constexpr int BodySize = 8;

// A page: its displayed caption, its command-line value and its items, whose 1-based positions are
// the codes passed to the calculation.
struct TPage {
  const char* Caption;
  const char* Value;
  std::vector<TLimitItem> Items;
};

// These are the first five items of the X-Bar, Median, R, s and s² pages, so codes 1 to 5 name the
// same statistic on each of them.
const std::vector<TLimitItem> DispersionItems = {{"average-range", "Average Range"},
                                                 {"median-range", "Median Range"},
                                                 {"average-std-dev", "Average Std Dev"},
                                                 {"median-std-dev", "Median Std Dev"},
                                                 {"average-variance", "Average Variance"}};

std::vector<TLimitItem> With(std::vector<TLimitItem> items, std::vector<TLimitItem> more) {
  items.insert(items.end(), more.begin(), more.end());
  return items;
}

// Built once on the first call. The entries must follow the chart type codes, since PageOf indexes
// by code minus one. The known-sigma item ends each variable page, so its number differs: 9 on
// X-Bar and Median, 4 on X, and 6 on R, s and s².
const std::array<TPage, 10>& Pages() {
  static const TLimitItem known = {"known-std-dev", "Known Std Dev"};
  static const std::array<TPage, 10> pages = {{
      {"X-Bar", "x-bar",
       With(DispersionItems, {{"avg-mr-of-x-bars", "Avg MR of X-bars"},
                              {"median-mr-of-x-bars", "Median MR of X-bars"},
                              {"std-dev-of-x-bars", "Std Dev of X-bars"},
                              known})},
      {"Median", "median",
       With(DispersionItems, {{"avg-mr-of-medians", "Avg MR of Medians"},
                              {"med-mr-of-medians", "Med MR of Medians"},
                              {"std-dev-of-medians", "Std Dev of Medians"},
                              known})},
      {"X",
       "x",
       {{"average-mr", "Average MR"},
        {"median-mr", "Median MR"},
        {"std-dev-k-values", "Std Dev (k values)"},
        known}},
      {"R", "r", With(DispersionItems, {known})},
      {"s", "s", With(DispersionItems, {known})},
      {"s\xC2\xB2", "s2", With(DispersionItems, {known})},
      {"p", "p", {{"approximate", "Approximate"}, {"exact-binomial", "Exact Binomial"}}},
      {"np", "np", {{"approximate", "Approximate"}, {"exact-binomial", "Exact Binomial"}}},
      {"c", "c", {{"approximate", "Approximate"}, {"exact-poisson", "Exact Poisson"}}},
      {"u", "u", {{"approximate", "Approximate"}, {"exact-poisson", "Exact Poisson"}}},
  }};
  return pages;
}

const TPage& PageOf(TChartType chart) {
  // Codes below 1 fall to the X-Bar page and codes above 10 to the u page, so any value indexes
  // inside the array.
  return Pages()[static_cast<std::size_t>(std::clamp(static_cast<int>(chart), 1, 10) - 1)];
}

}  // namespace

const char* ChartPageCaption(TChartType chart) { return PageOf(chart).Caption; }
const char* ChartPageValue(TChartType chart) { return PageOf(chart).Value; }
const std::vector<TLimitItem>& ChartPageItems(TChartType chart) { return PageOf(chart).Items; }
// Codes 7 to 10 are p, np, c and u, the pages whose list is a method rather than a statistic.
bool IsAttributePage(TChartType chart) { return static_cast<int>(chart) >= 7; }
bool HasCentreEdit(TChartType chart) { return static_cast<int>(chart) <= 3; }
bool HasSizeEdit(TChartType chart) { return chart != TChartType::C; }

TLimitCalcResult ComputeLimitCalc(const TLimitCalcInputs& in) {
  TLimitCalcResult res;
  // Negative values cannot be typed in the window; the command line gets the same answer.
  if (!(in.Statistic > 0)) {
    res.Error = StatisticNotPositiveMessage;
    return res;
  }
  // Only the X page's known-sigma item needs no size, so only it skips the n check.
  const bool knownX = in.Chart == TChartType::X && in.Item == KnownSigmaSourceX;
  // The c page has no n edit: n is fixed at 1 whatever was typed, so the check below always passes
  // there.
  res.N = in.Chart == TChartType::C ? 1 : in.N;
  if (!knownX && !(res.N > 0)) {
    res.Error = SizeNotPositiveMessage;
    return res;
  }
  // Pages without a centre edit pass 0; the limit calculation sets the centre for those charts
  // itself.
  res.Limits.Centre = HasCentreEdit(in.Chart) ? in.Centre : 0;
  res.Status = CalcControlLimits(in.Chart, in.Item, in.Statistic, in.K, res.N, res.Limits);
  return res;
}

void WriteLimitCalcReport(const TLimitCalcInputs& in, const TLimitCalcResult& res) {
  const int d = std::clamp(in.Decimals, 0, 9);
  const std::vector<TLimitItem>& items = ChartPageItems(in.Chart);
  // Item must run from 1 to the page's item count; LimitCalcInputsFrom always leaves it there.
  const std::string item = items[static_cast<std::size_t>(in.Item - 1)].Caption;
  TitleStyle(TitleSize);
  WriteLine(std::string("Control Limit Calculations:  ") + ChartPageCaption(in.Chart) + " Chart");
  WriteBlankLine();
  BodyStyle(BodySize);
  if (IsAttributePage(in.Chart))
    WriteLine("Method used: " + item);
  else
    WriteLine("Statistic used: " + item + " = " + in.StatisticText);
  WriteLine("Standard Errors = " + in.KText);
  WriteBlankLine();
  if (res.Status > 0) {
    WriteLine(ControlStatusText(res.Status));
    return;
  }
  const TControlLimits& l = res.Limits;
  // Both branches pad to 15 characters, so the sigma column lines up whether or not an upper limit
  // exists.
  const std::string ucl =
      res.Status == NoUpperLimit ? PadLeft("none", 15) : PadRight(FormatReal(l.UCL, d), 15);
  // "   SE" has the width of "sigma", so the line keeps its layout on attribute pages.
  const char* sigmaName = IsAttributePage(in.Chart) ? "   SE" : "sigma";
  WriteLine("       UCL = " + ucl + sigmaName + " = " + FormatReal(l.Sigma, d));
  // Only the u page's n can be a fraction of a unit, so only it shows decimals; other sizes print
  // as whole numbers.
  const std::string n = FormatReal(res.N, in.Chart == TChartType::U ? d : 0);
  WriteLine("Centerline = " + PadRight(FormatReal(l.Centre, d), 19) + "n = " + n);
  WriteLine("       LCL = " +
            (res.Status == NoLowerLimit ? std::string("none") : FormatReal(l.LCL, d)));
}

bool LimitCalcReportFailed(const std::string& plainText) {
  std::istringstream lines(plainText);
  std::string line;
  while (std::getline(lines, line)) {
    // Dropping a trailing carriage return lets text with CR-LF line ends still match a status line
    // exactly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line must equal the whole status text of code 1, 2, 5, 6 or 10; other statuses or partial
    // matches do not count.
    for (int status : {1, 2, 5, 6, 10})
      if (line == ControlStatusText(status)) return true;
  }
  return false;
}

TLimitCalcInputs LimitCalcInputsFrom(const TOptionValues& o) {
  TLimitCalcInputs in;
  in.Chart = o.Choice<TChartType>("chart-type");
  const bool attribute = IsAttributePage(in.Chart);
  // Attribute pages map the method choice 0, 1 or 2 to an item value. Example: choice 2 on the p
  // page gives "exact-poisson", which p does not list, so it is refused below.
  const std::string wanted = attribute ? o.Choice<int>("method") == 0   ? "approximate"
                                         : o.Choice<int>("method") == 1 ? "exact-binomial"
                                                                        : "exact-poisson"
                                       : o.Text("statistic-used");
  const std::vector<TLimitItem>& items = ChartPageItems(in.Chart);
  in.Item = 0;
  if (wanted.empty()) in.Item = 1;  // the page's first item
  for (std::size_t i = 0; i < items.size() && in.Item == 0; ++i)
    if (wanted == items[i].Value) in.Item = static_cast<int>(i) + 1;
  // Example Refusal: "'exact-poisson' is not offered on the p page (approximate, exact-binomial)".
  // Item falls back to 1, so later indexing stays in range.
  if (in.Item == 0) {
    in.Refusal = "'" + wanted + "' is not offered on the " + ChartPageCaption(in.Chart) + " page (";
    for (std::size_t i = 0; i < items.size(); ++i)
      in.Refusal += (i ? ", " : "") + std::string(items[i].Value);
    in.Refusal += ")";
    in.Item = 1;
  }
  in.Centre = o.Number("centerline");
  in.Statistic = o.Number("statistic");
  // The raw text is kept beside the number so the report quotes it as typed.
  in.StatisticText = o.Text("statistic");
  in.N = o.Number("n");
  in.K = o.Number("std-err");
  in.KText = o.Text("std-err");
  in.Decimals = o.Decimals();
  return in;
}

TAnalysis ControlLimitCalculationsAnalysis() {
  TAnalysis a;
  a.Name = ControlLimitCalculationsCommand;
  a.Summary =
      "Centre line, control limits and sigma of an X-Bar, Median, X, R, s, s², p, np, c or u "
      "chart from a typed statistic.";
  std::vector<TChoice> pages;
  // The choices come from the page table, so option values and captions match the pages.
  for (int c = 1; c <= 10; ++c) {
    const auto type = static_cast<TChartType>(c);
    pages.push_back(ChoiceOf(type, ChartPageValue(type), ChartPageCaption(type)));
  }
  a.Options = {
      ChoiceOption("chart-type", "", "x-bar", "the page", std::move(pages)),
      TextOption("statistic-used", "Statistic Used", "",
                 "X-Bar .. s² pages: the item (average-range, median-range, average-std-dev, "
                 "median-std-dev, average-variance, avg-mr-of-x-bars, median-mr-of-x-bars, "
                 "std-dev-of-x-bars, avg-mr-of-medians, med-mr-of-medians, std-dev-of-medians, "
                 "average-mr, median-mr, std-dev-k-values, known-std-dev); the page's first when "
                 "empty"),
      ChoiceOption("method", "", "approximate",
                   "p, np, c, u pages: normal approximation or exact limits",
                   {{"approximate", "Approximate", 0},
                    {"exact-binomial", "Exact Binomial", 1},
                    {"exact-poisson", "Exact Poisson", 2}}),
      NumberOption("centerline", "Centerline", "0", "the centre (X-Bar, Median and X pages)"),
      NumberOption("statistic", "Statistic", "0", "the statistic, p, np, c or u"),
      NumberOption("n", "n", "0", "subgroup size, span of the moving range, k values or units"),
      NumberOption("std-err", "Std Err", "3", "the number of standard errors k"),
  };
  a.Run = Road(LimitCalcInputsFrom, ComputeLimitCalc, WriteLimitCalcReport);
  return a;
}

}  // namespace sorvel
