/*
 * Estimates gauge repeatability and reproducibility by analysis of variance over a balanced design
 * of parts, appraisers and trials, and writes the report. ComputeGaugeAnova checks the readings
 * with Refusal and forms the centred sums of squares once. It then follows one of three paths:
 * crossed with interaction, one appraiser, or parts nested within appraisers. Each path builds its
 * ANOVA rows with Row and Test and turns mean squares into variance components clamped at zero.
 * FillComponents then derives standard deviations, percents, the number of distinct categories and
 * the verdict. WriteGaugeAnovaReport only reads a finished result, so it follows
 * ComputeGaugeAnova.
 */
#include "quality/msa_anova.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "numerics/common.h"
#include "numerics/distributions.h"
#include "numerics/format.h"
#include "output/report_table.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

using TTrials = std::vector<std::vector<std::vector<double>>>;

// True only when every appraiser has exactly `trials` trials of `parts` readings each, all present
// and finite. One bad reading rejects the design, because the sums of squares assume a full p x o
// x r layout.
bool Balanced(const TTrials& y, int parts, int trials) {
  for (const auto& appraiser : y) {
    if (static_cast<int>(appraiser.size()) != trials) return false;
    for (const auto& trial : appraiser) {
      if (static_cast<int>(trial.size()) != parts) return false;
      for (double v : trial)
        if (!IsPresent(v) || !std::isfinite(v)) return false;
    }
  }
  return true;
}

// The shape comes from the first appraiser's first trial, and Balanced holds every other appraiser
// to it. An empty text means the data can be analysed. The checks run in order, so 1 part with 1
// trial gets the parts message.
std::string Refusal(const TTrials& y) {
  const int o = static_cast<int>(y.size());
  if (o == 0 || y[0].empty()) return "There is no data to analyse!";
  const int r = static_cast<int>(y[0].size());
  const int p = static_cast<int>(y[0][0].size());
  if (p < 2) return "The ANOVA method needs at least two parts.";
  if (r < 2) return "The ANOVA method needs at least two trials by each appraiser.";
  if (!Balanced(y, p, r))
    return "The ANOVA method needs every appraiser to measure every part in the same number "
           "of trials: a reading is missing.";
  return {};
}

// The sums of squares of the crossed design, from deviations about the grand mean so that
// an offset of the readings (1e9 + x) costs no digits.
struct TSums {
  double Part = 0, Appraiser = 0, Interaction = 0, Error = 0, Total = 0;
  double Floor = 0;  // rounding: a sum of squares or variance below this is zero
  // The square of the rounding unit for one reading; Floor is this times the number of readings.
  double VarianceFloor = 0;
};

// Part, appraiser and cell means are all taken about the grand mean. Example, p=2, o=1, r=2, with
// readings 1,3 on part 1 and 5,7 on part 2: grand is 4, the part means are -2 and 2, and centre is
// 0. Part is 2*(4+4)=16, Error is 1+1+1+1=4 and Total is 9+1+1+9=20, which equals 16+4.
TSums SumsOfSquares(const TTrials& y, int p, int o, int r) {
  double grand = 0, largest = 0;
  for (const auto& a : y)
    for (const auto& t : a)
      for (double v : t) {
        grand += v;
        largest = std::max(largest, std::fabs(v));
      }
  // The product is taken in double so a large design cannot overflow int.
  const double n = static_cast<double>(p) * o * r;
  grand /= n;
  std::vector<double> cell(static_cast<std::size_t>(p) * o, 0), part(p, 0), appraiser(o, 0);
  for (int j = 0; j < o; ++j)
    for (int i = 0; i < p; ++i) {
      double s = 0;
      for (int k = 0; k < r; ++k) s += y[j][k][i] - grand;
      // The centred cell mean; each cell adds 1/o of itself to its part's mean and 1/p of itself
      // to its appraiser's mean.
      cell[j * p + i] = s / r;
      part[i] += s / r / o;
      appraiser[j] += s / r / p;
    }
  double centre = 0;
  for (double m : part) centre += m / p;
  TSums s;
  for (double m : part) s.Part += (m - centre) * (m - centre);
  s.Part *= static_cast<double>(o) * r;
  for (double m : appraiser) s.Appraiser += (m - centre) * (m - centre);
  s.Appraiser *= static_cast<double>(p) * r;
  for (int j = 0; j < o; ++j)
    for (int i = 0; i < p; ++i) {
      // The cell mean's departure from the additive part-plus-appraiser model, weighted by the r
      // readings behind it.
      const double d = cell[j * p + i] - part[i] - appraiser[j] + centre;
      s.Interaction += r * d * d;
      for (int k = 0; k < r; ++k) {
        // e is the reading's distance from its cell mean (error); t is its distance from the
        // overall centre (total).
        const double e = y[j][k][i] - grand - cell[j * p + i];
        const double t = y[j][k][i] - grand - centre;
        s.Error += e * e;
        s.Total += t * t;
      }
    }
  // Each deviation carries a rounding of a few units in the last place of the readings.
  const double unit = 16 * DBL_EPSILON * largest;
  s.VarianceFloor = unit * unit;
  s.Floor = n * s.VarianceFloor;
  // Sums under the floor become exactly zero, so the later tests `den > 0`, `total > 0` and `grr >
  // 0` see real zeros rather than rounding noise.
  for (double* x : {&s.Part, &s.Appraiser, &s.Interaction, &s.Error, &s.Total})
    if (*x < s.Floor) *x = 0;
  return s;
}

// A row with no degrees of freedom gets GaugeUndefined as its mean square instead of a division by
// zero.
TGaugeAnovaRow Row(TGaugeSource source, double df, double ss) {
  TGaugeAnovaRow row;
  row.Source = source;
  row.Df = df;
  row.SS = ss;
  row.MS = df > 0 ? ss / df : GaugeUndefined;
  return row;
}

// F of `row` against the mean square `den` on `dfDen` degrees of freedom.
void Test(TGaugeAnovaRow& row, double den, double dfDen) {
  // A zero, negative or NaN denominator leaves F and P as the row already holds them.
  if (!(den > 0)) return;
  row.F = row.MS / den;
  row.P = FTail(row.F, row.Df, dfDen, TTails::Upper);
}

struct TEstimates {
  double Repeatability = 0, Appraiser = 0, Interaction = 0, Part = 0;
  std::vector<TGaugeComponent> Negative;
};

// Estimates within `floor` of zero count as zero without a flag. A truly negative estimate also
// becomes 0, and its component is recorded so the report can name it.
double Clamp(double v, double floor, TGaugeComponent c, std::vector<TGaugeComponent>& negative) {
  if (std::fabs(v) < floor) return 0;
  if (v < 0) {
    negative.push_back(c);
    return 0;
  }
  return v;
}

// Reproducibility is appraiser plus interaction, and GRR is repeatability plus reproducibility. A
// positive ProcessSigma replaces the part-to-part variance with its square, which changes the
// total and every percent. TotalGRR is always added first, and the verdict and the report read it
// through front().
void FillComponents(const TGaugeAnovaInputs& in, const TEstimates& e, TGaugeAnovaResult& res) {
  const double reproducibility = e.Appraiser + e.Interaction;
  const double grr = e.Repeatability + reproducibility;
  res.Historical = in.ProcessSigma > 0;
  const double part = res.Historical ? in.ProcessSigma * in.ProcessSigma : e.Part;
  const double total = grr + part;
  std::vector<std::pair<TGaugeComponent, double>> parts = {
      {TGaugeComponent::TotalGRR, grr},
      {TGaugeComponent::Repeatability, e.Repeatability},
      {TGaugeComponent::Reproducibility, reproducibility}};
  // Appraiser and interaction rows exist only with several appraisers; the interaction row exists
  // only when it was kept.
  if (res.Appraisers > 1) {
    parts.push_back({TGaugeComponent::Appraiser, e.Appraiser});
    if (!res.Pooled) parts.push_back({TGaugeComponent::Interaction, e.Interaction});
  }
  parts.push_back({TGaugeComponent::PartToPart, part});
  parts.push_back({TGaugeComponent::Total, total});
  for (const auto& [c, v] : parts) {
    TGaugeVariance g;
    g.Component = c;
    g.Variance = v;
    g.StdDev = std::sqrt(v);
    g.StudyVar = in.Sigmas * g.StdDev;
    g.SetToZero = std::find(e.Negative.begin(), e.Negative.end(), c) != e.Negative.end();
    // With a zero total the percents stay as initialised.
    if (total > 0) {
      g.PctContribution = 100 * v / total;
      // The percent of study variation is a ratio of SDs, so its rows do not sum to 100. With GRR
      // variance 1 and part variance 3, GRR has 25% contribution but 50% study variation.
      g.PctStudyVar = 100 * g.StdDev / std::sqrt(total);
    }
    if (in.Tolerance > 0) g.PctTolerance = 100 * g.StudyVar / in.Tolerance;
    res.Components.push_back(g);
  }
  // With part variance 32 and GRR 1, sqrt(2)*sqrt(32) = 8 categories. A part variance of 0 still
  // gives 1. Ndc stays 0 when GRR is 0, and the report prints "--".
  if (grr > 0) res.Ndc = std::max(1.0, std::floor(std::sqrt(2.0) * std::sqrt(part / grr)));
  res.Verdict = GaugeVerdictOf(res.Components.front().PctStudyVar);
}

}  // namespace

// A linear search; returns nullptr for a component the study did not add, such as Interaction when
// pooled or with one appraiser.
const TGaugeVariance* TGaugeAnovaResult::Find(TGaugeComponent c) const {
  for (const TGaugeVariance& g : Components)
    if (g.Component == c) return &g;
  return nullptr;
}

namespace {

// Parts within appraisers: SS(appraiser) and SS(part within appraiser) from the crossed
// sums (the within-appraiser part sums are the crossed part, interaction sums together).
void NestedAnova(const TGaugeAnovaInputs& in, const TSums& s, int p, int o, int r,
                 TGaugeAnovaResult& res) {
  // Part within appraiser has o(p-1) df, which equals the crossed part df plus the interaction df,
  // matching its SS of Part + Interaction.
  const double dfO = o - 1, dfPO = o * (p - 1.0), dfE = p * o * (r - 1.0);
  const double dfT = p * o * static_cast<double>(r) - 1;
  TGaugeAnovaRow appraiser = Row(TGaugeSource::Appraiser, dfO, s.Appraiser);
  TGaugeAnovaRow part = Row(TGaugeSource::PartInAppraiser, dfPO, s.Part + s.Interaction);
  const TGaugeAnovaRow error = Row(TGaugeSource::Repeatability, dfE, s.Error);
  // Appraisers are tested against parts within appraisers, and parts against repeatability.
  Test(appraiser, part.MS, dfPO);
  Test(part, error.MS, dfE);
  res.Full = {appraiser, part, error, Row(TGaugeSource::Total, dfT, s.Total)};
  res.Pooled = true;  // no interaction in a nested design
  TEstimates e;
  const double vf = s.VarianceFloor;
  e.Repeatability = error.MS;
  // Expected mean squares of the nested model: part variance is (MS_PO - MS_E)/r, and appraiser
  // variance is (MS_O - MS_PO)/(p r).
  e.Part = Clamp((part.MS - error.MS) / r, vf, TGaugeComponent::PartToPart, e.Negative);
  e.Appraiser = Clamp((appraiser.MS - part.MS) / (static_cast<double>(p) * r), vf,
                      TGaugeComponent::Appraiser, e.Negative);
  FillComponents(in, e, res);
}

}  // namespace

TGaugeAnovaResult ComputeGaugeAnova(const TGaugeAnovaInputs& in) {
  TGaugeAnovaResult res;
  res.Error = Refusal(in.Trials);
  if (!res.Error.empty()) return res;
  const int o = static_cast<int>(in.Trials.size());
  const int r = static_cast<int>(in.Trials[0].size());
  const int p = static_cast<int>(in.Trials[0][0].size());
  res.Parts = p;
  res.Appraisers = o;
  res.Trials = r;
  const TSums s = SumsOfSquares(in.Trials, p, o, r);
  // A nested request with one appraiser has nothing to nest and takes the one-way path below.
  if (in.Nested && o > 1) {
    NestedAnova(in, s, p, o, r, res);
    return res;
  }
  const double dfP = p - 1, dfO = o - 1, dfPO = dfP * dfO, dfE = p * o * (r - 1.0);
  const double dfT = p * o * static_cast<double>(r) - 1;

  TEstimates e;
  const double pr = static_cast<double>(p) * r, orr = static_cast<double>(o) * r;
  const double vf = s.VarianceFloor;
  // Repeatability is the error MS and part variance is (MS_P - MS_E)/r. Pooled is set so that
  // FillComponents adds no interaction row.
  if (o == 1) {
    // One appraiser: parts and repeatability only.
    TGaugeAnovaRow part = Row(TGaugeSource::Part, dfP, s.Part);
    const TGaugeAnovaRow error = Row(TGaugeSource::Repeatability, dfE, s.Error);
    Test(part, error.MS, dfE);
    res.Full = {part, error, Row(TGaugeSource::Total, dfT, s.Total)};
    res.Pooled = true;
    e.Repeatability = error.MS;
    e.Part = Clamp((part.MS - error.MS) / r, vf, TGaugeComponent::PartToPart, e.Negative);
    FillComponents(in, e, res);
    return res;
  }

  TGaugeAnovaRow part = Row(TGaugeSource::Part, dfP, s.Part);
  TGaugeAnovaRow appraiser = Row(TGaugeSource::Appraiser, dfO, s.Appraiser);
  TGaugeAnovaRow inter = Row(TGaugeSource::Interaction, dfPO, s.Interaction);
  const TGaugeAnovaRow error = Row(TGaugeSource::Repeatability, dfE, s.Error);
  // The manual's random-effects tests: parts and appraisers against the interaction.
  Test(part, inter.MS, dfPO);
  Test(appraiser, inter.MS, dfPO);
  Test(inter, error.MS, dfE);
  res.Full = {part, appraiser, inter, error, Row(TGaugeSource::Total, dfT, s.Total)};
  // Kept so the report can show the p that decided pooling.
  res.InteractionP = inter.P;
  // An untestable interaction (no repeatability and no interaction at all) carries nothing.
  res.Pooled = !(inter.P <= in.InteractionAlpha);

  if (!res.Pooled) {
    e.Repeatability = error.MS;
    // Expected mean squares of the crossed random model: interaction (MS_PO - MS_E)/r, appraiser
    // (MS_O - MS_PO)/(p r), part (MS_P - MS_PO)/(o r).
    e.Interaction = Clamp((inter.MS - error.MS) / r, vf, TGaugeComponent::Interaction, e.Negative);
    e.Appraiser = Clamp((appraiser.MS - inter.MS) / pr, vf, TGaugeComponent::Appraiser, e.Negative);
    e.Part = Clamp((part.MS - inter.MS) / orr, vf, TGaugeComponent::PartToPart, e.Negative);
  } else {
    // Reduced model: the interaction SS and df join the error, and parts and appraisers are
    // retested against the pooled MS, which becomes the repeatability.
    TGaugeAnovaRow partR = Row(TGaugeSource::Part, dfP, s.Part);
    TGaugeAnovaRow appraiserR = Row(TGaugeSource::Appraiser, dfO, s.Appraiser);
    const TGaugeAnovaRow pooled =
        Row(TGaugeSource::Repeatability, dfPO + dfE, s.Interaction + s.Error);
    Test(partR, pooled.MS, pooled.Df);
    Test(appraiserR, pooled.MS, pooled.Df);
    res.Reduced = {partR, appraiserR, pooled, Row(TGaugeSource::Total, dfT, s.Total)};
    e.Repeatability = pooled.MS;
    e.Appraiser =
        Clamp((appraiserR.MS - pooled.MS) / pr, vf, TGaugeComponent::Appraiser, e.Negative);
    e.Part = Clamp((partR.MS - pooled.MS) / orr, vf, TGaugeComponent::PartToPart, e.Negative);
  }
  FillComponents(in, e, res);
  return res;
}

// NaN gives None; 9.99 is acceptable, 30.0 exactly is still conditional, and anything above 30 is
// unacceptable.
TGaugeVerdict GaugeVerdictOf(double pctStudyVar) {
  if (std::isnan(pctStudyVar)) return TGaugeVerdict::None;
  if (pctStudyVar < 10) return TGaugeVerdict::Acceptable;
  if (pctStudyVar <= 30) return TGaugeVerdict::Conditional;
  return TGaugeVerdict::Unacceptable;
}

const char* GaugeVerdictText(TGaugeVerdict v) {
  switch (v) {
    case TGaugeVerdict::Acceptable: return "acceptable";
    case TGaugeVerdict::Conditional: return "conditionally acceptable";
    case TGaugeVerdict::Unacceptable: return "unacceptable";
    case TGaugeVerdict::None: break;
  }
  return "--";
}

// Source names for the rows of the ANOVA tables.
const char* GaugeSourceText(TGaugeSource s) {
  switch (s) {
    case TGaugeSource::Part: return "Part";
    case TGaugeSource::Appraiser: return "Appraiser";
    case TGaugeSource::Interaction: return "Part * Appraiser";
    case TGaugeSource::Repeatability: return "Repeatability";
    case TGaugeSource::Total: return "Total";
    case TGaugeSource::PartInAppraiser: return "Part (Appraiser)";
  }
  return "";
}

// The leading spaces indent the sub-components under their parent in the tables; the note on
// negative estimates strips them.
const char* GaugeComponentText(TGaugeComponent c) {
  switch (c) {
    case TGaugeComponent::TotalGRR: return "Total Gauge R&R";
    case TGaugeComponent::Repeatability: return "  Repeatability";
    case TGaugeComponent::Reproducibility: return "  Reproducibility";
    case TGaugeComponent::Appraiser: return "    Appraiser";
    case TGaugeComponent::Interaction: return "    Part * Appraiser";
    case TGaugeComponent::PartToPart: return "Part-To-Part";
    case TGaugeComponent::Total: return "Total Variation";
  }
  return "";
}

namespace {

// "--" where a figure is undefined, never a number it is not.

TReportCell Percent(double x) {
  return std::isnan(x) ? TReportCell("--") : TReportCell::Percent(x, 2);
}

// Each table line is indented by a tab, as the report's other lines are.
void WriteTable(const TReportTable& t) {
  for (const std::string& line : t.Lines()) WriteLine("\t" + line);
}

// Sums and mean squares are in squared units, as the variance components: two decimals more.
void WriteAnovaTable(const std::string& title, const std::vector<TGaugeAnovaRow>& rows,
                     int decimals, double alpha) {
  using A = TReportTable::TAlign;
  WriteLine(title);
  WriteBlankLine();
  TReportTable t;
  t.AddColumn("Source", A::Left);
  for (const char* h : {"DF", "SS", "MS", "F"}) t.AddColumn(h, A::Right);
  t.AddColumn("P", A::Right);
  for (const TGaugeAnovaRow& row : rows) {
    // Repeatability and Total rows are denominators, so they get no F or P cell; Total also has no
    // MS cell.
    const bool tested =
        row.Source != TGaugeSource::Repeatability && row.Source != TGaugeSource::Total;
    t.AddRow({GaugeSourceText(row.Source), TReportCell::Count(row.Df),
              TReportCell::Real(row.SS, decimals + 2),
              row.Source == TGaugeSource::Total ? TReportCell()
                                                : TReportCell::Figure(row.MS, decimals + 2),
              tested ? TReportCell::Figure(row.F, decimals) : TReportCell(),
              !tested             ? TReportCell()
              : std::isnan(row.P) ? TReportCell("--")
                                  : TReportCell::PValue(row.P, alpha)});
  }
  WriteTable(t);
  WriteBlankLine();
}

}  // namespace

// The ANOVA table's title follows the design. The table without interaction appears only when the
// interaction was pooled.
void WriteGaugeAnovaReport(const TGaugeAnovaInputs& in, const TGaugeAnovaResult& r, int decimals) {
  using A = TReportTable::TAlign;
  const double alpha = in.Alpha;
  WriteBlankLine();
  WriteLine(in.Nested ? "Gauge R&R - Nested ANOVA Method" : "Gauge R&R - ANOVA Method");
  WriteBlankLine();
  WriteLine("\tParts = " + std::to_string(r.Parts) + ", Appraisers = " +
            std::to_string(r.Appraisers) + ", Trials = " + std::to_string(r.Trials));
  WriteBlankLine();
  if (r.Appraisers == 1) {
    WriteAnovaTable("One-Way ANOVA Table", r.Full, decimals, alpha);
  } else if (in.Nested) {
    WriteAnovaTable("Nested ANOVA Table (Parts within Appraisers)", r.Full, decimals, alpha);
  } else {
    WriteAnovaTable("Two-Way ANOVA Table With Interaction", r.Full, decimals, alpha);
    WriteLine("\tAlpha to remove interaction term = " + FormatReal(in.InteractionAlpha, 2) +
              (r.Pooled ? ": removed (p = " : ": kept (p = ") +
              (std::isnan(r.InteractionP) ? std::string("--") : FormatReal(r.InteractionP, 3)) +
              ")");
    WriteBlankLine();
    if (r.Pooled)
      WriteAnovaTable("Two-Way ANOVA Table Without Interaction", r.Reduced, decimals, alpha);
  }

  WriteLine("Variance Components");
  WriteBlankLine();
  TReportTable v;
  v.AddColumn("Source", A::Left);
  v.AddColumn("VarComp", A::Right);
  v.AddColumn("%Contribution", A::Right);
  for (const TGaugeVariance& g : r.Components)
    v.AddRow({GaugeComponentText(g.Component), TReportCell::Real(g.Variance, decimals + 2),
              Percent(g.PctContribution)});
  WriteTable(v);
  WriteBlankLine();

  TReportTable sv;
  sv.AddColumn("Source", A::Left);
  sv.AddColumn("StdDev (SD)", A::Right);
  sv.AddColumn("Study Var (" + FormatGeneral(in.Sigmas) + " * SD)", A::Right);
  sv.AddColumn("%Study Var", A::Right);
  // The %Tolerance column appears only with a positive tolerance, matching FillComponents, which
  // fills that percent only then.
  const bool tolerance = in.Tolerance > 0;
  if (tolerance) sv.AddColumn("%Tolerance", A::Right);
  for (const TGaugeVariance& g : r.Components) {
    std::vector<TReportCell> row = {
        GaugeComponentText(g.Component), TReportCell::Real(g.StdDev, decimals + 1),
        TReportCell::Real(g.StudyVar, decimals + 1), Percent(g.PctStudyVar)};
    if (tolerance) row.push_back(Percent(g.PctTolerance));
    sv.AddRow(std::move(row));
  }
  WriteTable(sv);
  WriteBlankLine();
  if (r.Historical)
    WriteLine("\tPart-To-Part is the historical process standard deviation " +
              FormatGeneral(in.ProcessSigma) + ".");
  std::string negative;
  for (const TGaugeVariance& g : r.Components)
    if (g.SetToZero) {
      std::string name = GaugeComponentText(g.Component);
      // Strips the indentation so names read plainly inside the sentence.
      name.erase(0, name.find_first_not_of(' '));
      negative += (negative.empty() ? "" : ", ") + name;
    }
  if (!negative.empty()) WriteLine("\tNegative variance estimates set to 0: " + negative + ".");
  WriteLine("\tNumber of Distinct Categories = " +
            (r.Ndc > 0 ? FormatReal(r.Ndc, 0) : std::string("--")));
  // The first component is always Total GRR, so its percent of study variation drives the verdict
  // line.
  const TGaugeVariance& grr = r.Components.front();
  WriteLine(
      "\tGauge R&R = " +
      (std::isnan(grr.PctStudyVar) ? std::string("--") : FormatReal(grr.PctStudyVar, 2) + "%") +
      " of study variation: " + GaugeVerdictText(r.Verdict));
  WriteLine("\t(under 10% acceptable, 10% to 30% conditionally acceptable, over 30% unacceptable)");
}

}  // namespace sorvel
