/*
 * Checks the attribute agreement statistics against R on 15 items, rated twice by each of three
 * appraisers, with a known standard. Items flattens the chosen rating columns item by item for
 * FleissKappas and KendallW. The tau test stacks trials against the standard. Study builds the
 * nominal inputs that ComputeAttributeAgreement turns into match counts with exact intervals and
 * into pass/fail decision counts. The last test pins the edges of the verdict bands.
 */
#include "quality/msa_attribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numerics/common.h"
#include "quality/msa_nominal.h"

using namespace sorvel;

namespace {

// tests/golden/measurement-systems-analysis/ratings.sorvel: P1, P2, Q1, Q2, R1, R2, True.
// Every reference value is printed by tests/quality/r/msa_attribute.R.
const std::vector<std::vector<double>> kRatings = {
    {1, 1, 2, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 3, 1, 1, 1}, {2, 2, 2, 2, 2, 1, 2}, {3, 3, 3, 3, 3, 3, 3}, {1, 2, 1, 1, 1, 1, 1},
    {1, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 1, 1, 1},
    {2, 2, 2, 3, 2, 1, 2}, {1, 3, 1, 1, 1, 1, 1}, {1, 1, 2, 1, 1, 1, 1},
};

// Returns column c, one value per item (15 values).
std::vector<double> Column(int c) {
  std::vector<double> v;
  for (const auto& row : kRatings) v.push_back(row[c]);
  return v;
}

TMsaNominalInputs Study() {
  TMsaNominalInputs in;
  for (int a = 0; a < 3; ++a)
    in.Appraisers.push_back({std::string(1, "PQR"[a]), {Column(2 * a), Column(2 * a + 1)}});
  in.Standard = Column(6);
  // Code 1 is the rating treated as OK by the pass/fail decision counts.
  in.OkCode = 1;
  return in;
}

// Item-major order: each item's ratings from the chosen columns sit together. Columns {0, 1} give
// 30 values, two per item, and callers pass the column count so the routines can split them.
std::vector<double> Items(const std::vector<int>& columns) {
  std::vector<double> items;
  for (const auto& row : kRatings)
    for (int c : columns) items.push_back(row[c]);
  return items;
}

TEST(AttributeAgreement, FleissKappaAgreesWithTheFormulasInR) {
  struct TCase {
    std::vector<int> columns;
    std::vector<double> kappa;  // responses 1, 2, 3, then overall
    double se, seOverall;
  };
  const std::vector<TCase> cases = {
      {{0, 1}, {0.6, 0.6590909091, 0.8136645963, 0.6797153025}, 0.2581988897, 0.1864193585},
      {{0, 1, 2, 3, 4, 5},
       {0.6442687747, 0.6145360156, 0.8136645963, 0.6840845632},
       0.06666666667,
       0.04820177239},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.columns.size());
    // The result has one entry per response code 1, 2, 3 in ascending order, followed by the
    // overall kappa, which is flagged Overall.
    const std::vector<TFleissKappa> k = FleissKappas(Items(c.columns), c.columns.size());
    ASSERT_EQ(k.size(), 4u);
    for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(k[j].Kappa, c.kappa[j], 1e-9);
    EXPECT_NEAR(k[0].SE, c.se, 1e-9);
    EXPECT_NEAR(k[3].SE, c.seOverall, 1e-9);
    EXPECT_TRUE(k[3].Overall);
    // Z is the overall kappa divided by its standard error.
    EXPECT_NEAR(k[3].Z, c.kappa[3] / c.seOverall, 1e-7);
  }
}

TEST(AttributeAgreement, KendallsWAgreesWithTheFormulaInR) {
  struct TCase {
    std::vector<int> columns;
    double w, chisq, p;
  };
  for (const TCase& c : {TCase{{0, 1}, 0.85922330097, 24.05825242718, 0.04508551611},
                         TCase{{0, 1, 2, 3, 4, 5}, 0.7857923497, 66.00655738, 1.010951291e-08}}) {
    SCOPED_TRACE(c.columns.size());
    const TKendallW w = KendallW(Items(c.columns), c.columns.size());
    EXPECT_NEAR(w.W, c.w, 1e-9);
    EXPECT_NEAR(w.ChiSquare, c.chisq, 1e-7);
    EXPECT_NEAR(w.P, c.p, 1e-6 * c.p);
    // There are 15 items, so 14 degrees of freedom.
    EXPECT_EQ(w.Df, 14);
  }
  // Every rater gives every item the same rating: no ranking to agree on.
  EXPECT_TRUE(std::isnan(KendallW(std::vector<double>(12, 2.0), 3).W));
}

TEST(AttributeAgreement, KendallsTauWithTheStandardAgreesWithR) {
  // cor.test(x, y, method = "kendall", exact = FALSE), trials stacked against the standard
  struct TCase {
    std::vector<int> columns;
    double tau, z, p;
  };
  for (const TCase& c : {TCase{{0, 1}, 0.82108524, 4.894022607, 9.879548269e-07},
                         TCase{{0, 1, 2, 3, 4, 5}, 0.8448631238, 8.818599042, 1.159006613e-18}}) {
    SCOPED_TRACE(c.columns.size());
    std::vector<double> x, y;
    // Each chosen column adds 15 pairs against the standard. Six columns give 90 pairs.
    for (int col : c.columns)
      for (const auto& row : kRatings) {
        x.push_back(row[col]);
        y.push_back(row[6]);
      }
    const TKendallTau k = KendallTau(x, y);
    EXPECT_NEAR(k.Tau, c.tau, 1e-8);
    EXPECT_NEAR(k.Z, c.z, 1e-8);
    EXPECT_NEAR(k.P, c.p, 1e-6 * c.p);
  }
  // One side with a single code: no correlation to speak of.
  EXPECT_TRUE(std::isnan(KendallTau({1, 1, 1, 1}, {1, 2, 3, 4}).Tau));
}

TEST(AttributeAgreement, MatchesWithExactIntervals) {
  const TAttributeAgreement r = ComputeAttributeAgreement(Study());
  ASSERT_EQ(r.Error, "");
  ASSERT_EQ(r.Within.size(), 3u);
  // Appraiser P repeats its rating on 12 of the 15 items; items 8, 9 and 14 differ between trials.
  EXPECT_EQ(r.Within[0].Inspected, 15);
  EXPECT_EQ(r.Within[0].Matched, 12);
  // binom.test(12, 15)$conf.int
  EXPECT_NEAR(r.Within[0].Lower, 51.91088662, 1e-6);
  EXPECT_NEAR(r.Within[0].Upper, 95.66879949, 1e-6);
  ASSERT_TRUE(r.Between.has_value());
  // On 7 items (2, 3, 4, 7, 10, 11, 12), all six ratings agree.
  EXPECT_EQ(r.Between->Matched, 7);
  // binom.test(7, 15)$conf.int
  EXPECT_NEAR(r.Between->Lower, 21.26667295, 1e-6);
  EXPECT_NEAR(r.Between->Upper, 73.41386527, 1e-6);
}

TEST(AttributeAgreement, AMissingRatingLeavesTheItemOut) {
  TMsaNominalInputs in = Study();
  // This blanks P's second trial on item 1, which drops that item from P's count and from the
  // between-appraiser count, but not from Q's.
  in.Appraisers[0].Trials[1][0] = MissingValue;
  const TAttributeAgreement r = ComputeAttributeAgreement(in);
  EXPECT_EQ(r.Within[0].Inspected, 14);
  EXPECT_EQ(r.Within[1].Inspected, 15);
  EXPECT_EQ(r.Between->Inspected, 14);
}

TEST(AttributeAgreement, PassFailDecisionsCountEveryTrial) {
  // Two items, standard OK (1) and not OK (2); one appraiser, two trials.
  TMsaNominalInputs in;
  // Trial 1 rates both items 1, and trial 2 rates both items 2.
  in.Appraisers.push_back({"A", {{1, 1}, {2, 2}}});
  in.Standard = {1, 2};
  in.OkCode = 1;
  const TAttributeAgreement r = ComputeAttributeAgreement(in);
  ASSERT_EQ(r.Decisions.size(), 1u);
  const TAttributeDecisions& d = r.Decisions[0];
  // There are 2 items times 2 trials opportunities. Nonconforming and Conforming count the
  // opportunities on the bad and the good item.
  EXPECT_EQ(d.Opportunities, 4);
  EXPECT_EQ(d.Correct, 2);      // the good part in trial 1, the bad one in trial 2
  EXPECT_EQ(d.Missed, 1);       // the bad part called OK in trial 1
  EXPECT_EQ(d.FalseAlarms, 1);  // the good part called bad in trial 2
  EXPECT_EQ(d.Nonconforming, 2);
  EXPECT_EQ(d.Conforming, 2);
}

TEST(AttributeAgreement, VerdictBands) {
  EXPECT_STREQ(EffectivenessVerdict(90), "acceptable");
  // 90 is acceptable and 89.9 is marginal. 79.9 is already unacceptable.
  EXPECT_STREQ(EffectivenessVerdict(89.9), "marginal");
  EXPECT_STREQ(EffectivenessVerdict(79.9), "unacceptable");
  // For both rates, the upper edge of each band is inclusive: 5 is still marginal for misses, and
  // 10 still marginal for false alarms.
  EXPECT_STREQ(MissRateVerdict(2), "acceptable");
  EXPECT_STREQ(MissRateVerdict(5), "marginal");
  EXPECT_STREQ(MissRateVerdict(5.1), "unacceptable");
  EXPECT_STREQ(FalseAlarmVerdict(5), "acceptable");
  EXPECT_STREQ(FalseAlarmVerdict(10), "marginal");
  EXPECT_STREQ(FalseAlarmVerdict(10.1), "unacceptable");
}

}  // namespace
