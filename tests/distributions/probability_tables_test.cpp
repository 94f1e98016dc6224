#include "distributions/probability_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/report.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

using TKind = TTableRow::TKind;

const TTableRow* RowFor(const TProbTableResult& res, double count) {
  for (const TTableRow& r : res.Rows)
    if (r.Kind == TKind::Row && r.Count == count) return &r;
  return nullptr;
}

std::vector<std::string> Lines(const TReport& report) {
  std::vector<std::string> lines;
  for (const TReportLine& line : report.Lines) lines.push_back(line.Text());
  return lines;
}

struct TCell {
  double Pi, N, R, P, Above, Below;
};

// Cells against R 4.2.2: P = dbinom(r, n, pi), Above = pbinom(r - 1, n, pi,
// lower.tail = FALSE), Below = pbinom(r, n, pi).
TEST(BinomialTable, CellsAgreeWithR) {
  // clang-format off
  const TCell cases[] = {
      {0.5, 4, 0, 0.0625, 1, 0.0625},
      {0.5, 4, 3, 0.25000000000000006, 0.31250000000000006, 0.9375},
      {0.25, 1200, 339, 0.00095340080772248793, 0.0055791048967410014, 0.99537429591098148},
      {0.25, 1200, 250, 8.7254259130306963e-05, 0.99969805712713056, 0.00038919713199973534},
      {0.5, 3300000, 1644977, 1.0041026997591261e-10, 0.9999999840518301, 1.6048580108908729e-08},
      {0.5, 3300000, 1650000, 0.0004392209618245416, 0.50021961048091212, 0.50021961048091212},
      {0.5, 3300000, 1655023, 1.0041026997591261e-10, 1.6048580108908729e-08, 0.9999999840518301},
      {0.03, 100, 7, 0.020603700575176857, 0.031227509431355299, 0.98937619114382169},
  };
  // clang-format on
  for (const TCell& c : cases) {
    const TProbTableResult res = ComputeBinomialTable({c.Pi, c.N, false, 4});
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    const TTableRow* row = RowFor(res, c.R);
    ASSERT_NE(row, nullptr) << "n " << c.N << " r " << c.R;
    EXPECT_NEAR(row->P, c.P, 1e-9) << c.N << " " << c.R;
    EXPECT_NEAR(row->Above, c.Above, 1e-9) << c.N << " " << c.R;
    EXPECT_NEAR(row->Below, c.Below, 1e-9) << c.N << " " << c.R;
  }
}

TEST(BinomialTable, SmallTableRowsAndBars) {
  const TProbTableResult res = ComputeBinomialTable({0.5, 4, false, 4});
  ASSERT_EQ(res.Rows.size(), 5u);
  const int bars[] = {6, 23, 35, 23, 6};
  for (int r = 0; r <= 4; ++r) {
    EXPECT_EQ(res.Rows[r].Kind, TKind::Row);
    EXPECT_EQ(res.Rows[r].Count, r);
    EXPECT_EQ(res.Rows[r].Bar, bars[r]) << r;
  }
  // n = 1: the second row is the closing row for n with P(n), P(n) and 1.
  const TProbTableResult one = ComputeBinomialTable({0.5, 1, false, 4});
  ASSERT_EQ(one.Rows.size(), 2u);
  EXPECT_EQ(one.Rows[1].Count, 1);
  EXPECT_DOUBLE_EQ(one.Rows[1].P, 0.5);
  EXPECT_DOUBLE_EQ(one.Rows[1].Above, 0.5);
  EXPECT_DOUBLE_EQ(one.Rows[1].Below, 1);
}

// A large n: row 0, the omission line, the 10,047 counts above 1e-10 (R: sum(dbinom(0:3300000,
// 3300000, 0.5) > 1e-10)), the omission line and the row for n.
TEST(BinomialTable, LargeNStartsAtTheFirstCountAboveNegligible) {
  const TProbTableResult res = ComputeBinomialTable({0.5, 3300000, false, 4});
  ASSERT_TRUE(res.Error.empty());
  ASSERT_EQ(res.Rows.size(), 1u + 1 + 10047 + 1 + 1);
  EXPECT_EQ(res.Rows[0].Count, 0);
  EXPECT_EQ(res.Rows[1].Kind, TKind::Omission);
  EXPECT_EQ(res.Rows[2].Count, 1644977);
  EXPECT_EQ(res.Rows[res.Rows.size() - 3].Count, 1655023);
  EXPECT_EQ(res.Rows[res.Rows.size() - 2].Kind, TKind::Omission);
  EXPECT_EQ(res.Rows.back().Count, 3300000);
  EXPECT_EQ(res.Rows.back().Below, 1);
}

TEST(BinomialTable, RefusalsInOrder) {
  struct TCase {
    TBinomialTableInputs In;
    const char* Message;
  };
  const TCase cases[] = {
      {{1, 0, false, 4}, "\xCF\x80 must be < 1.0!"},   {{0, 0, false, 4}, "\xCF\x80 must be > 0!"},
      {{-0.5, 10, false, 4}, "\xCF\x80 must be > 0!"}, {{0.5, 0, false, 4}, "n must be > 0!"},
      {{0.5, 1e9, false, 4}, TableTooLongMessage},
  };
  for (const TCase& c : cases) EXPECT_EQ(ComputeBinomialTable(c.In).Error, c.Message);
  // Just under the limit is tabulated: n pi (1 - pi) = 2.5e7 has about 64,000 rows.
  EXPECT_TRUE(ComputeBinomialTable({0.5, 1e8, false, 4}).Error.empty());
}

TEST(BinomialTable, ProportionLabelsWidenTheColumn) {
  TBinomialTableInputs in{0.5, 4, true, 2};
  const TProbTableResult res = ComputeBinomialTable(in);
  TReport report;
  {
    TReportScope scope(report);
    WriteBinomialReport(in, res);
  }
  const std::vector<std::string> lines = Lines(report);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[5], " Prop        at r       Above       Below");
  EXPECT_EQ(lines[6], " ----        ----       -----       -----");
  EXPECT_EQ(lines[7].substr(0, 5), " 0.00");
  EXPECT_EQ(lines[8].substr(0, 5), " 0.25");
}

struct TPoissonCell {
  double Lambda, X, P, Above, Below;
};

// R 4.2.2: P = dpois(x, lambda), Above = ppois(x - 1, lambda, lower.tail = FALSE),
// Below = ppois(x, lambda).
TEST(PoissonTable, CellsAgreeWithR) {
  // clang-format off
  const TPoissonCell cases[] = {
      {1, 0, 0.36787944117144233, 1, 0.36787944117144233},
      {1, 11, 9.2161556330027044e-09, 1.0047766375690935e-08, 0.99999999916838922},
      {1e6, 994492, 1.0049716673605923e-10, 0.99999998240185584, 1.7698641350012642e-08},
      {1e6, 1000000, 0.00039894224715624404, 0.50013298076087254, 0.50026596148628366},
      {1e6, 1005518, 1.0001689384590684e-10, 1.7678122644218648e-08, 0.99999998242189425},
      {0.3, 2, 0.03333681993067731, 0.036936313113766786, 0.99640050681691061},
      {40, 25, 0.0030837192242934015, 0.99551734343442677, 0.0075663757898666046},
  };
  // clang-format on
  for (const TPoissonCell& c : cases) {
    const TProbTableResult res = ComputePoissonTable({c.Lambda, 4});
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    const TTableRow* row = RowFor(res, c.X);
    ASSERT_NE(row, nullptr) << "lambda " << c.Lambda << " X " << c.X;
    EXPECT_NEAR(row->P, c.P, 1e-9) << c.Lambda << " " << c.X;
    EXPECT_NEAR(row->Above, c.Above, 1e-9) << c.Lambda << " " << c.X;
    EXPECT_NEAR(row->Below, c.Below, 1e-9) << c.Lambda << " " << c.X;
  }
}

TEST(PoissonTable, LambdaOneEndsAtElevenThenInfinity) {
  // ppois(11, 1) = 0.99999999917 is within the stop, ppois(12, 1) = 0.99999999994 past it.
  const TProbTableResult res = ComputePoissonTable({1, 4});
  ASSERT_EQ(res.Rows.size(), 12u + 2);
  EXPECT_EQ(res.Rows[0].Bar, 35);
  EXPECT_EQ(res.Rows[1].Bar, 35);
  EXPECT_EQ(res.Rows[11].Count, 11);
  EXPECT_EQ(res.Rows[12].Kind, TKind::Omission);
  EXPECT_EQ(res.Rows[13].Kind, TKind::Closing);
  // Below 1 the longest bar is on X = 0.
  const TProbTableResult small = ComputePoissonTable({0.3, 4});
  EXPECT_EQ(small.Rows[0].Bar, 35);
  EXPECT_LT(small.Rows[1].Bar, 35);
}

TEST(PoissonTable, LargeLambdaAndRefusals) {
  // R: sum(dpois(0:2000000, 1e6) > 1e-10) = 11027, from 994492 to 1005518.
  const TProbTableResult res = ComputePoissonTable({1e6, 4});
  ASSERT_TRUE(res.Error.empty());
  ASSERT_EQ(res.Rows.size(), 1u + 1 + 11027 + 2);
  EXPECT_EQ(res.Rows[1].Kind, TKind::Omission);
  EXPECT_EQ(res.Rows[2].Count, 994492);
  EXPECT_EQ(res.Rows[res.Rows.size() - 3].Count, 1005518);
  EXPECT_EQ(ComputePoissonTable({0, 4}).Error, "\xCE\xBB must be > 0!");
  EXPECT_EQ(ComputePoissonTable({-2, 4}).Error, "\xCE\xBB must be > 0!");
  EXPECT_EQ(ComputePoissonTable({1e12, 4}).Error, TableTooLongMessage);
  EXPECT_EQ(ComputePoissonTable({1e300, 4}).Error, TableTooLongMessage);
}

}  // namespace
}  // namespace sorvel
