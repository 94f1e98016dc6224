#include "distributions/omega_squared.h"

#include <algorithm>
#include <cmath>

#include "analysis/road.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

TOmegaSquaredResult ComputeOmegaSquared(const TOmegaSquaredInputs& in) {
  TOmegaSquaredResult res;
  if (!(in.SsEffect > 0) || !(in.SsTotal > 0)) {
    // Zero as the window refuses it; a negative sum of squares (only from a script) too.
    res.Error = SsPositiveMessage;
  } else if (in.SsEffect > in.SsTotal) {
    res.Error = SstAboveSseMessage;
  } else if (in.DfEffect < 0) {
    // The window's boxes take no sign; from a script SST + MSE could reach zero.
    res.Error = DfNotNegativeMessage;
  } else if (in.Mse < 0) {
    res.Error = MseNotNegativeMessage;
  }
  if (!res.Error.empty()) return res;
  // In units of a power of two near the larger of SST and MSE: exact, and the denominator
  // stays below 4 while SSE (<= SST) stays below 2; a numerator beyond the doubles can only
  // be negative, which reads as 0.
  const int e = std::ilogb(std::max(in.SsTotal, in.Mse));
  const double sse = std::ldexp(in.SsEffect, -e), sst = std::ldexp(in.SsTotal, -e),
               mse = std::ldexp(in.Mse, -e);
  const double omega = 100 * std::fma(-in.DfEffect, mse, sse) / (sst + mse);
  // A negative estimate means no effect worth the name.
  res.Percent = omega > 0 ? omega : 0;
  return res;
}

void WriteOmegaSquaredReport(const TOmegaSquaredInputs& in, const TOmegaSquaredResult& res) {
  TitleStyle(10);
  WriteLine("Omega-Squared - Importance");
  BodyStyle(8);
  WriteBlankLine();
  WriteLine("   SS(Effect) = " + in.SsEffectText);
  WriteLine("   df(Effect) = " + in.DfEffectText);
  WriteLine("    SS(Total) = " + in.SsTotalText);
  WriteLine("          MSE = " + in.MseText);
  WriteBlankLine();
  WriteLine("           \xCF\x89\xC2\xB2 = " + FormatReal(res.Percent, 1) + "%");
}

TOmegaSquaredInputs OmegaSquaredInputsFrom(const TOptionValues& o) {
  TOmegaSquaredInputs in;
  in.SsEffect = o.Number("ss-effect");
  in.DfEffect = o.Number("df-effect");
  in.SsTotal = o.Number("ss-total");
  in.Mse = o.Number("mse");
  // The window regroups each box's thousands when it is left; the report quotes the box.
  in.SsEffectText = GroupThousands(o.Text("ss-effect"));
  in.DfEffectText = GroupThousands(o.Text("df-effect"));
  in.SsTotalText = GroupThousands(o.Text("ss-total"));
  in.MseText = GroupThousands(o.Text("mse"));
  return in;
}

TAnalysis OmegaSquaredAnalysis() {
  TAnalysis a;
  a.Name = OmegaSquaredCommand;
  a.Summary =
      "Omega-squared, the percentage of the total variation an effect explains, from the "
      "effect's sum of squares and df, the total sum of squares and the error mean square.";
  a.HasDecimals = false;
  a.Options = {
      NumberOption("ss-effect", "SS(Effect)", "0", "sum of squares of the effect"),
      NumberOption("df-effect", "df(Effect)", "0", "degrees of freedom of the effect"),
      NumberOption("ss-total", "SS(Total)", "0", "total sum of squares"),
      NumberOption("mse", "MSE", "0", "mean-square residual"),
  };
  a.Run = Road(OmegaSquaredInputsFrom, ComputeOmegaSquared, WriteOmegaSquaredReport);
  return a;
}

}  // namespace sorvel
