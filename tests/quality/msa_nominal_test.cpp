#include "quality/msa_nominal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numerics/distributions.h"
#include "stats/agreement.h"
#include "stats/stats_engine.h"

using namespace sorvel;

namespace {

constexpr double NA = MissingValue;
using TCol = std::vector<double>;

// The references come from tests/quality/r/msa_nominal.R (vcd::Kappa and confint for two
// raters; Fleiss' kappa, SE0 and SE by hand for more; the system validity by brute force).

// The crosstab's check: the table 7,0 / 21,19 (C by R) as two raters.
TCol Rep(std::vector<std::pair<double, int>> runs) {
  TCol v;
  for (auto [value, n] : runs) v.insert(v.end(), n, value);
  return v;
}
const TCol T1 = Rep({{1, 28}, {2, 19}}), T2 = Rep({{1, 7}, {2, 40}});
const TCol R1 = {1, 2, 3, 1, 2, 3, 1, 1, 2, 3, 2, 2, NA, 1};
const TCol R2 = {1, 2, 3, 2, 2, 3, 1, 3, 2, 1, 2, 1, 3, 1};
const TCol F1 = {1, 2, 3, 1, 2, 3, 1, 1, 2, 3}, F2 = {1, 2, 3, 2, 2, 3, 1, 3, 2, 1},
           F3 = {1, 2, 2, 1, 2, 3, 1, 1, 3, 3};
const TCol Ones = {1, 1, 1}, OnesMissing = {1, 1, NA};

struct TTwoCase {
  const char* Name;
  TCol First, Second;
  std::optional<double> Category, Excluded;
  std::int64_t N;
  double Po, Pc, Kmax, Kappa, SEk, Low, High;  // two(...) in the script
};

TEST(MsaNominalKappa, TwoRatersAgainstVcdKappa) {
  // clang-format off
  const TTwoCase cases[] = {
    // two(a, b): confint(vcd::Kappa(matrix(c(7, 21, 0, 19), 2))) 0.0579..0.3667
    {"7,0 / 21,19", T1, T2, {}, {}, 47, 0.55319148936170204, 0.43277501131733809,
     0.21229050279329603, 0.21229050279329614, 0.078760404115599911, 0.057922947318900103,
     0.36665805826769216},
    // three codes, one missing rating
    {"r1 r2", R1, R2, {}, {}, 13, 0.69230769230769229, 0.34911242603550297, 1,
     0.52727272727272723, 0.19722908040248549, 0.14071083297990117, 0.91383462156555328},
    // category 2 against the others: the interval's top is capped at 1
    {"r1 r2, 2 vs Not", R1, R2, 2.0, {}, 13, 0.84615384615384615, 0.52662721893491127, 1,
     0.67499999999999993, 0.21069036448660869, 0.26205447371663015, 1},
    // category 3 without the items either rater called 1
    {"r1 r2, 3 vs Not, 1 excluded", R1, R2, 3.0, 1.0, 6, 1, 0.55555555555555558, 1, 1, 0, 1, 1},
  };
  // clang-format on
  const double z = NormalQuantileExact(0.025, 1);
  for (const TTwoCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCountTable tab;
    const TKappaRow r = TwoRaterKappa(c.First, c.Second, c.Category, c.Excluded, tab);
    EXPECT_EQ(r.N, c.N);
    EXPECT_NEAR(r.Po, c.Po, 1e-12);
    EXPECT_NEAR(r.Pc, c.Pc, 1e-12);
    EXPECT_NEAR(r.Kmax, c.Kmax, 1e-12);
    EXPECT_NEAR(r.Kappa, c.Kappa, 1e-9);
    EXPECT_NEAR(r.SEk, c.SEk, 1e-9);
    EXPECT_NEAR(r.Kappa - z * r.SEk, c.Low, 1e-9);
    EXPECT_NEAR(std::min(1.0, r.Kappa + z * r.SEk), c.High, 1e-9);
  }
}

TEST(MsaNominalKappa, SymmetryPOfTheRow) {
  // 2 x 2: the exact sign test of the discordant cells 21 and 0 (binom.test(0, 21)).
  TCountTable tab;
  EXPECT_NEAR(TwoRaterKappa(T1, T2, {}, {}, tab).PSym, 9.5367431640624947e-07, 1e-12);
  // One code on both sides: no pair of cells, no test.
  EXPECT_EQ(TwoRaterKappa(TCol{1, 1, 1}, TCol{1, 1, 1}, {}, {}, tab).PSym, MissingValue);
}

struct TMultiCase {
  const char* Name;
  std::vector<TRater> Raters;
  std::optional<double> Category, Excluded;
  std::int64_t N;
  double Po, Pc, Kmax, Kappa, SE0, Z, P, SEk;
};

TEST(MsaNominalKappa, MultiRaterRows) {
  // clang-format off
  const TMultiCase cases[] = {
    // Fleiss' kappa of three raters (the fault's example: 0.4376, p 0.00036 before).
    {"fleiss all", {F1, F2, F3}, {}, {}, 10, 0.66666666666666663, 0.3355555555555555, NA,
     0.49832775919732442, 0.12931659166040063, 3.8535485106658784, 5.8209092206958253e-05,
     0.13017296422531693},
    {"fleiss 1 vs Not", {F1, F2, F3}, 1.0, {}, 10, 0.8, 0.53555555555555556, NA,
     0.56937799043062209, 0.18257418583505539, 3.1186116910581232, 0.00090852629119692106,
     0.20866401188623618},
    {"fleiss 3 vs Not", {F1, F2, F3}, 3.0, {}, 10, 0.73333333333333328, 0.58, NA,
     0.365079365079365, 0.18257418583505539, 1.9996220353363201, 0.022770546340139829,
     0.24234305999998987},
    {"fleiss all, 1 excluded", {F1, F2, F3}, {}, 1.0, 5, 0.73333333333333328, 0.52, NA,
     0.44444444444444431, 0.2581988897471611, 1.7213259316477405, 0.042595848217939769,
     0.27888667551135843},
    {"fleiss 2 vs Not, 1 excluded", {F1, F2, F3}, 2.0, 1.0, 5, 0.73333333333333328, 0.52, NA,
     0.44444444444444431, 0.2581988897471611, 1.7213259316477405, 0.042595848217939769,
     0.27888667551135843},
    // Two raters keep Cohen's kappa and Kmax; SE0 and SE from the pooled shares.
    {"two raters, 3 excluded", {F2, F3}, {}, 3.0, 5, 0.8, 0.48000000000000009,
     0.61538461538461542, 0.61538461538461553, 0.44721359549995793, 1.3760418323075629,
     0.084404341212722889, 0.44721359549995793},
    // Every rating one code: kappa cannot be formed and is 0; no SE, z 0, p 1.
    {"one code", {Ones, Ones, OnesMissing}, {}, {}, 2, 1, 1, NA, 0, 0, 0,
     1, 0},
  };
  // clang-format on
  for (const TMultiCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TKappaRow r = MultiRaterKappa(c.Raters, c.Category, c.Excluded);
    EXPECT_EQ(r.N, c.N);
    EXPECT_NEAR(r.Po, c.Po, 1e-12);
    EXPECT_NEAR(r.Pc, c.Pc, 1e-12);
    if (c.Kmax == NA)
      EXPECT_EQ(r.Kmax, NA);
    else
      EXPECT_NEAR(r.Kmax, c.Kmax, 1e-12);
    EXPECT_NEAR(r.Kappa, c.Kappa, 1e-12);
    EXPECT_NEAR(r.SE0, c.SE0, 1e-12);
    EXPECT_NEAR(r.Z, c.Z, 1e-9);
    EXPECT_NEAR(r.PKappa, c.P, 1e-12 + 1e-9 * c.P);
    EXPECT_NEAR(r.SEk, c.SEk, 1e-12);
    EXPECT_EQ(r.PSym, NA);
  }
}

TEST(MsaNominalKappa, RowsWithoutRatingsAreDashes) {
  const TCol empty = {NA, NA, NA};
  TCountTable tab;
  const TKappaRow two = TwoRaterKappa(TCol{1, 2, 1}, empty, {}, {}, tab);
  const TKappaRow three = MultiRaterKappa({TCol{1, 2, 1}, TCol{1, 2, 2}, empty}, {}, {});
  const TKappaRow excluded = MultiRaterKappa({TCol{1, 1}, TCol{1, 2}}, {}, 1.0);
  for (const TKappaRow& r : {two, three, excluded}) {
    EXPECT_EQ(r.N, 0);
    for (double v : {r.Po, r.Pc, r.Kmax, r.Kappa, r.SEk, r.PKappa, r.PSym}) EXPECT_EQ(v, NA);
  }
}

TEST(MsaNominalMode, AsTheDescriptiveEngine) {
  const std::vector<TCol> cases = {{3},       {2, 1},       {1, 1},          {2, 1, 1}, {1, 2, 2},
                                   {3, 1, 2}, {2, 2, 1, 1}, {3, 3, 1, 2, 2}, {5, 4}};
  for (const TCol& c : cases) {
    TCol copy = c;
    TStatsEngine e(copy);
    e.DistinctAndMode();
    EXPECT_EQ(NominalMode(c), e.Stats.Mode) << c.size();
  }
  EXPECT_EQ(NominalMode(TCol{NA, 2, 3, 3}), 3);  // missing trials skipped
  EXPECT_EQ(NominalMode(TCol{NA, NA}), NA);
}

TEST(MsaNominalSystemValidity, PermutationVarianceOfTheStandard) {
  struct TCase {
    std::vector<TRater> Modes;
    TCol Standard;
    double O, E, V, PAgree, G, P;  // sysval(ap, std): every order of the 6 standard codes
  };
  const TCol a1 = {1, 2, 3, 1, 2, 2}, a2 = {1, 2, 3, 2, 2, 3}, a3 = {1, 1, 3, 1, 2, 3};
  const TCol b1 = {1, 2, 1, 1, 2, 2}, b2 = {2, 2, 1, 1, 1, 2};
  // clang-format off
  const TCase cases[] = {
    {{a1, a2, a3}, {1, 2, 3, 1, 3, 3}, 12, 5.666666666666667, 9.0888888888888886,
     0.66666666666666663, 2.1007624649125205, 0.017830911451559864},
    {{b1, b2}, {1, 2, 1, 2, 2, 2}, 8, 6, 4.2666666666666666, 0.66666666666666663,
     0.96824583655185437, 0.16646080403278293},
  };
  // clang-format on
  for (const TCase& c : cases) {
    const TSystemValidity s = SystemValidity(c.Modes, c.Standard);
    EXPECT_EQ(s.N, 6);
    EXPECT_EQ(s.O, c.O);
    EXPECT_NEAR(s.E, c.E, 1e-12);
    EXPECT_NEAR(s.V, c.V, 1e-12);
    EXPECT_NEAR(s.PAgree, c.PAgree, 1e-12);
    EXPECT_NEAR(s.G, c.G, 1e-12);
    EXPECT_NEAR(s.P, c.P, 1e-12);
  }
}

TEST(MsaNominalSystemValidity, UndefinedWithoutSpread) {
  // One valid item: no variance to form (was V 0/0, p 0.500).
  TSystemValidity s = SystemValidity({TCol{1, NA, 2}, TCol{1, 2, NA}}, TCol{1, 1, 2});
  EXPECT_EQ(s.N, 1);
  EXPECT_EQ(s.PAgree, 1);
  EXPECT_EQ(s.G, NA);
  EXPECT_EQ(s.P, NA);
  // A standard of one code: every order of it gives the same O.
  s = SystemValidity({TCol{1, 2, 1, 2}, TCol{1, 1, 2, 2}}, TCol{1, 1, 1, 1});
  EXPECT_EQ(s.N, 4);
  EXPECT_EQ(s.G, NA);
  // No valid item at all.
  s = SystemValidity({TCol{1, NA}, TCol{NA, 2}}, TCol{1, 1});
  EXPECT_EQ(s.N, 0);
  EXPECT_EQ(s.PAgree, NA);
}

TEST(MsaNominalLayout, PairLabelWidth) {
  EXPECT_EQ(MsaPairLabelWidth({"A", "B"}, false), 11);
  EXPECT_EQ(MsaPairLabelWidth({"A", "B"}, true), 13);
  EXPECT_EQ(MsaPairLabelWidth({"Anne", "Bob"}, false), 12);
  EXPECT_EQ(MsaPairLabelWidth({"Inspector", "B"}, true), 22);
}

// The blocks of a study as "caption: row, row, ..." lines.
std::vector<std::string> Outline(const TMsaNominalResult& r) {
  std::vector<std::string> out;
  for (const TKappaBlock& b : r.Blocks) {
    std::string line = b.Caption;
    if (b.Kind == TKappaBlockKind::McNemar)
      line = "McNemar " + std::to_string(b.OkRejected) + "/" + std::to_string(b.NotOkAccepted);
    for (std::size_t k = 0; k < b.Rows.size(); ++k) line += (k ? ", " : ": ") + b.Rows[k].Label;
    out.push_back(line);
  }
  return out;
}

std::string Text(const TReport& r) {
  std::string s;
  for (const TReportLine& l : r.Lines) s += l.Text() + "\n";
  return s;
}

TEST(MsaNominalReport, CategoryListsFollowTheOrderOfTheSteps) {
  // Trial 3 brings code 4. The pair breakdowns list the codes of trials 1 and 2; the
  // overall row over all trials brings 4 into the list; each nonconforming pair's overall
  // row leaves its own pair's codes for the next breakdown.
  TMsaNominalInputs in;
  in.Appraisers = {{"A", {{1, 2, 3, 1, 2, 3}, {1, 2, 3, 2, 2, 1}, {1, 2, 4, 1, 3, 3}}}};
  in.OkCode = 1;
  const std::vector<std::string> expected = {
      "Internal Consistency (Within Appraiser)",
      "A - Internal Consistency Analysis: m1 vs m2, m1 vs m3, m2 vs m3, Average, Overall",
      "Category Analysis (m1 vs m2): 1 vs Not, 2 vs Not, 3 vs Not, Overall",
      "Category Analysis (m1 vs m3): 1 vs Not, 2 vs Not, 3 vs Not, Overall",
      "Category Analysis (m2 vs m3): 1 vs Not, 2 vs Not, 3 vs Not, Overall",
      "Category Analysis (All Measures): 1 vs Not, 2 vs Not, 3 vs Not, Overall",
      "Category Analysis (m1 vs m2) - Nonconforming Only: 2 vs Not, 3 vs Not, 4 vs Not, Overall",
      "Category Analysis (m1 vs m3) - Nonconforming Only: 2 vs Not, 3 vs Not, Overall",
      "Category Analysis (m2 vs m3) - Nonconforming Only: 2 vs Not, 3 vs Not, 4 vs Not, Overall",
      "Category Analysis (All Measures) - Nonconforming Only: 2 vs Not, 3 vs Not, 4 vs Not, "
      "Overall",
  };
  EXPECT_EQ(Outline(ComputeMsaNominal(in)), expected);
}

TEST(MsaNominalReport, SectionsByStudyShape) {
  struct TCase {
    const char* Name;
    TMsaNominalInputs In;
    std::vector<std::string> Outline;
    bool System;
  };
  TMsaNominalInputs pair;  // two appraisers, one trial each, two codes
  pair.Appraisers = {{"A", {T1}}, {"B", {T2}}};
  TMsaNominalInputs standard;  // and a standard with three codes and an acceptable code
  standard.Appraisers = {{"A", {{1, 2, 3, 1, 2, 3}}}, {"B", {{1, 2, 2, 2, 2, 3}}}};
  standard.Standard = {1, 2, 3, 2, 2, 3};
  standard.OkCode = 2;
  const TCase cases[] = {
      {"one pair", pair, {"Concordance Analysis (Between Appraisers)", ": A vs B"}, false},
      {"standard and OK",
       standard,
       {"Concordance Analysis (Between Appraisers)", ": A vs B",
        "Category Analysis (A vs B): 1 vs Not, 2 vs Not, 3 vs Not, Overall",
        "Category Analysis (A vs B) - Nonconforming Only: 1 vs Not, 3 vs Not, Overall",
        "Validity Analysis (Concordance with Standard)", "A - Validity Analysis: A vs Standard",
        "Category Analysis (A vs Standard): 1 vs Not, 2 vs Not, 3 vs Not, Overall",
        // the standard's 2 called 1 by A once; no other code taken for 2
        "McNemar 1/0",
        "Category Analysis (A vs Standard) - Nonconforming Only: 1 vs Not, 3 vs Not, Overall",
        "B - Validity Analysis: B vs Standard",
        "Category Analysis (B vs Standard): 1 vs Not, 2 vs Not, 3 vs Not, Overall",
        "McNemar 0/1",  // B's 2 given to a standard 3
        "Category Analysis (B vs Standard) - Nonconforming Only: 1 vs Not, 3 vs Not, Overall"},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMsaNominalResult r = ComputeMsaNominal(c.In);
    EXPECT_EQ(Outline(r), c.Outline);
    EXPECT_EQ(r.System.Written, c.System);
  }
}

TEST(MsaNominalReport, TwoRaterRowAsPrinted) {
  // The crosstab's check end to end: kappa 0.212, interval 0.058..0.367 at 95%.
  TMsaNominalInputs in;
  in.Appraisers = {{"A", {T1}}, {"B", {T2}}};
  const std::string expected =
      "\n\nConcordance Analysis (Between Appraisers)\n\n"
      "\tGroup           n  Agree  Disagree  P(Agree)  P(Disagree)  P(Chance)  Kmax  Kappa"
      "  CI(low) CI(high) p(Kappa)  p(Sym)\n"
      "\tA vs B         47     26        21    0.553        0.447      0.433  0.212  0.212"
      "   0.058    0.367    0.009*  0.000*\n";
  EXPECT_EQ(Text(MsaNominalReport(in)), expected);
}

TEST(MsaNominalReport, UndefinedRowsPrintDashes) {
  // Every item coded 1: the average's kappa is 0/0; the Fleiss row's kappa is 0 with z 0.
  TMsaNominalInputs ones;
  ones.Appraisers = {{"A", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}}};
  TMsaNominalResult r = ComputeMsaNominal(ones);
  const std::vector<TKappaRow>& rows = r.Blocks.at(1).Rows;
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3].Label, "Average");
  EXPECT_EQ(rows[3].Po, 1);
  EXPECT_EQ(rows[3].Kappa, NA);
  EXPECT_EQ(rows[4].Kappa, 0);
  EXPECT_EQ(rows[4].PKappa, 1);
  std::string text = Text(MsaNominalReport(ones));
  EXPECT_NE(text.find("\tAverage         4      4         0    1.000        0.000      "
                      "1.000  1.000    --      --       --       --      --  "),
            std::string::npos)
      << text;
  // An empty trial: its pairs have n 0 and dashes, and the average (its n too) is that of
  // the rest.
  TMsaNominalInputs gap;
  gap.Appraisers = {{"A", {{1, 2, 1, 2}, {NA, NA, NA, NA}, {1, 2, 2, 2}}}};
  r = ComputeMsaNominal(gap);
  const std::vector<TKappaRow>& g = r.Blocks.at(1).Rows;
  EXPECT_EQ(g[0].N, 0);
  EXPECT_EQ(g[0].Po, NA);
  EXPECT_EQ(g[0].PSym, NA);
  EXPECT_EQ(g[3].Po, g[1].Po);
  EXPECT_EQ(g[3].Pc, g[1].Pc);
  EXPECT_EQ(g[3].N, 4);
  text = Text(MsaNominalReport(gap));
  EXPECT_NE(
      text.find("\tm1 vs m2        0    --        --       --           --         --     --  "
                "   --      --       --       --      --  "),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("2147483647"), std::string::npos);
  EXPECT_EQ(text.find("999"), std::string::npos);
}

TEST(MsaNominalReport, SystemValidityLine) {
  TMsaNominalInputs in;
  in.Appraisers = {
      {"A", {{1, 2, 3, 1, 2, 2}}}, {"B", {{1, 2, 3, 2, 2, 3}}}, {"C", {{1, 1, 3, 1, 2, 3}}}};
  in.Standard = {1, 2, 3, 1, 3, 3};
  const std::string text = Text(MsaNominalReport(in));
  EXPECT_NE(text.find("\tSystem Validity\n\n"
                      "\tn         P(Agree)   P(Disagree)       G   p-value\n"
                      "\t6           0.667         0.333    2.101    0.018*\n"),
            std::string::npos)
      << text;
  // One item rated by all: no G.
  in.Standard = {1, NA, NA, NA, NA, NA};
  EXPECT_NE(Text(MsaNominalReport(in)).find("\t1           1.000         0.000      --       --  "),
            std::string::npos);
}

TEST(MsaNominalReport, TooManyCodesAreRefused) {
  TMsaNominalInputs in;
  TCol many(MsaNominalMaxCodes + 1);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = 0.5 * static_cast<double>(i);
  in.Appraisers = {{"A", {many, many}}};
  EXPECT_EQ(MsaNominalRefusal(in),
            "Nominal data hold more than 1,000 different codes: choose Interval/Ratio for "
            "measurements!");
  EXPECT_TRUE(ComputeMsaNominal(in).Blocks.empty());
  many.pop_back();
  in.Appraisers = {{"A", {many, many}}};
  EXPECT_EQ(MsaNominalRefusal(in), "");
  // 100 trials of 1000 codes: 4950 pairs, a thousand rows each in every breakdown.
  in.Appraisers = {{"A", std::vector<TCol>(100, many)}};
  EXPECT_EQ(MsaNominalRefusal(in),
            "A nominal report of 4,950 pairs of raters over 1,000 items and 1,000 codes would be "
            "too large: use fewer trials or codes!");
  // 512 trials of three codes are fine.
  in.Appraisers = {{"A", std::vector<TCol>(512, TCol{1, 2, 3, 1})}};
  EXPECT_EQ(MsaNominalRefusal(in), "");
}

}  // namespace
