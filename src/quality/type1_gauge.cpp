#include "quality/type1_gauge.h"

#include <cfloat>
#include <cmath>

#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {

TType1Result ComputeType1(const TType1Inputs& in) {
  TType1Result r;
  if (!(in.Tolerance > 0)) {
    r.Error = "The tolerance must be a positive number!";
    return r;
  }
  if (!(in.KPercent > 0 && in.KPercent <= 100) || !(in.Spread > 0)) {
    r.Error = "K must lie above 0 and at most 100, and L above 0!";
    return r;
  }
  r.N = static_cast<int>(in.Readings.size());
  if (r.N < 2) {
    r.Error = "The type-1 study needs at least two readings.";
    return r;
  }
  // Deviations from the reference, so that readings of 1e9 + x keep their digits.
  double sum = 0, largest = std::fabs(in.Reference);
  for (double x : in.Readings) {
    sum += x - in.Reference;
    largest = std::max(largest, std::fabs(x));
  }
  r.Bias = sum / r.N;
  r.Mean = in.Reference + r.Bias;
  double ss = 0;
  for (double x : in.Readings) ss += (x - in.Reference - r.Bias) * (x - in.Reference - r.Bias);
  r.StdDev = std::sqrt(ss / (r.N - 1));
  // A spread within the readings' rounding is none.
  if (r.StdDev <= 16 * DBL_EPSILON * largest) r.StdDev = 0;
  const double band = in.KPercent / 100 * in.Tolerance;
  r.LowLine = in.Reference - band / 2;
  r.HighLine = in.Reference + band / 2;
  if (r.StdDev > 0) {
    r.T = r.Bias / (r.StdDev / std::sqrt(static_cast<double>(r.N)));
    r.P = TTail(r.T, r.N - 1.0, TTails::Two);
    r.Cg = band / (in.Spread * r.StdDev);
    r.Cgk = (band / 2 - std::fabs(r.Bias)) / (in.Spread / 2 * r.StdDev);
  }
  if (in.Resolution > 0) r.ResolutionPercent = 100 * in.Resolution / in.Tolerance;
  return r;
}

namespace {

TReportCell Figure(double x, int decimals) {
  return std::isnan(x) ? TReportCell("--") : TReportCell::Real(x, decimals);
}

}  // namespace

void WriteType1Report(const TType1Inputs& in, const TType1Result& r, int decimals) {
  using A = TReportTable::TAlign;
  TReportTable t(2, 0);
  t.AddColumn("", A::Left);
  t.AddColumn("", A::Right);
  auto row = [&](const std::string& label, TReportCell value) { t.AddRow({label, value}); };
  row("n", TReportCell::Count(r.N));
  row("Reference", TReportCell::Real(in.Reference, decimals));
  row("Mean", TReportCell::Real(r.Mean, decimals + 1));
  row("Std Dev (s)", TReportCell::Real(r.StdDev, decimals + 1));
  row(FormatGeneral(in.Spread) + " * s", TReportCell::Real(in.Spread * r.StdDev, decimals + 1));
  row("Bias", TReportCell::Real(r.Bias, decimals + 1));
  row("t (Bias)", Figure(r.T, 3));
  row("p (Bias)", std::isnan(r.P) ? TReportCell("--") : TReportCell::PValue(r.P, in.Alpha));
  row("Tolerance", TReportCell::Real(in.Tolerance, decimals));
  row(FormatGeneral(in.KPercent) + "% of Tolerance",
      TReportCell::Real(in.KPercent / 100 * in.Tolerance, decimals));
  row("Cg", Figure(r.Cg, 2));
  row("Cgk", Figure(r.Cgk, 2));
  if (!std::isnan(r.ResolutionPercent)) {
    row("Resolution", TReportCell::Real(in.Resolution, decimals + 1));
    row("Resolution % of Tolerance", TReportCell::Percent(r.ResolutionPercent, 2));
  }
  WriteLine("Type-1 Gauge Study");
  WriteBlankLine();
  for (const std::string& line : t.Lines())
    if (line.find_first_not_of(' ') != std::string::npos) WriteLine("\t" + line);
  WriteBlankLine();
  WriteLine("\tCg = (K/100 * T) / (L * s), Cgk = (K/200 * T - |Bias|) / (L/2 * s), K = " +
            FormatGeneral(in.KPercent) + "%, L = " + FormatGeneral(in.Spread));
  if (std::isnan(r.Cg)) {
    WriteLine("\tThe readings do not vary: Cg and Cgk are undefined.");
    return;
  }
  const bool capable = r.Cg >= Type1MinimumIndex && r.Cgk >= Type1MinimumIndex;
  WriteLine(std::string("\tThe gauge is ") + (capable ? "capable" : "not capable") +
            " (Cg and Cgk at least 1.33)");
  if (!std::isnan(r.ResolutionPercent))
    WriteLine(std::string("\tResolution ") +
              (r.ResolutionPercent <= Type1MaximumResolution ? "adequate" : "too coarse") +
              " (at most 5% of the tolerance)");
}

}  // namespace sorvel
