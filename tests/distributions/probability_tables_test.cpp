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

// Where the first count alone takes the sum past 1 - 1e-10, its row is still written: the
// tables showed only the closing row, hiding the count that holds all the probability.
TEST(ProbabilityTables, TheLikelyCountIsAlwaysARow) {
  struct TCase {
    bool Poisson;
    double Param, N;  // pi and n, or lambda
    double Mode;
  };
  const TCase cases[] = {
      {false, 1e-300, 10, 0},   // dbinom(0, 10, 1e-300) = 1
      {false, 1e-12, 1000, 0},  // dbinom(0, 1000, 1e-12) = 1 - 1e-9
      {true, 1e-11, 0, 0},      // dpois(0, 1e-11) = 1 - 1e-11
  };
  for (const TCase& c : cases) {
    const TProbTableResult res = c.Poisson ? ComputePoissonTable({c.Param, 4})
                                           : ComputeBinomialTable({c.Param, c.N, false, 4});
    const TTableRow* row = RowFor(res, c.Mode);
    ASSERT_NE(row, nullptr) << c.Param;
    EXPECT_GT(row->P, 0.99) << c.Param;
    EXPECT_EQ(row->Below, row->P) << c.Param;
    // Then the closing row.
    ASSERT_GE(res.Rows.size(), 2u);
    EXPECT_EQ(res.Rows.back().Below, 1);
    if (!c.Poisson) {
      EXPECT_EQ(res.Rows.back().Count, c.N);
    }
  }
  // A near-certain n keeps n as its one closing row, not twice.
  const TProbTableResult sure = ComputeBinomialTable({0.999999999999, 10, false, 4});
  int rowsForN = 0;
  for (const TTableRow& r : sure.Rows) rowsForN += r.Kind != TKind::Omission && r.Count == 10;
  EXPECT_EQ(rowsForN, 1);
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

std::vector<std::string> ReportLines(void (*write)(const THypergeometricTableInputs&,
                                                   const TProbTableResult&, int, int),
                                     const THypergeometricTableInputs& in) {
  TReport report;
  {
    TReportScope scope(report);
    write(in, ComputeHypergeometricTable(in), DistTableTitleSize, DistTableBodySize);
  }
  return Lines(report);
}

struct THyperCell {
  double N, Pi, n, R, P, Above, Below;
};

// R 4.2.2, D = round(N pi): P = dhyper(r, D, N - D, n), Above = phyper(r - 1, D, N - D, n,
// lower.tail = FALSE), Below = phyper(r, D, N - D, n).
TEST(HypergeometricTable, CellsAgreeWithR) {
  // clang-format off
  const THyperCell cases[] = {
      {10, 0.5, 4, 2, 0.47619047619047628, 0.73809523809523792, 0.73809523809523825},
      {10, 0.5, 4, 3, 0.23809523809523825, 0.26190476190476175, 0.97619047619047628},
      {10, 0.5, 9, 4, 0.50000000000000011, 1, 0.50000000000000011},
      {1000, 0.01, 20, 3, 0.00072962273393519623, 0.00075235296240392963, 0.99997726977153123},
      {2e9, 0.1, 1e9, 1e8, 5.9470803796594563e-05, 0.50002973540198159, 0.50002973540181472},
      {2e9, 0.1, 1e9, 99965408, 1.0001983350897241e-10, 0.99999987436050408, 1.2573951569180408e-07},
      {2e9, 0.1, 1e9, 100034592, 1.0001983350897259e-10, 1.2573951569180442e-07, 0.99999987436050408},
      {1e6, 0.3, 5000, 1400, 9.8690652884488137e-05, 0.999119255028871, 0.00097943562401341501},
      {100000, 0.001, 50000, 60, 0.010827594326389217, 0.028382166381233379, 0.98244542794515577},
  };
  // clang-format on
  for (const THyperCell& c : cases) {
    const TProbTableResult res = ComputeHypergeometricTable({c.Pi, false, c.n, c.N, 4});
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    const TTableRow* row = RowFor(res, c.R);
    ASSERT_NE(row, nullptr) << "N " << c.N << " r " << c.R;
    EXPECT_NEAR(row->P, c.P, 1e-9) << c.N << " " << c.R;
    EXPECT_NEAR(row->Above, c.Above, 1e-9) << c.N << " " << c.R;
    EXPECT_NEAR(row->Below, c.Below, 1e-9) << c.N << " " << c.R;
  }
}

TEST(HypergeometricTable, SmallLotRowsBarsAndCount) {
  // N 10 with 5 occurrences, n 4: dhyper(0:4, 5, 5, 4); the middle row has the longest bar.
  const double expected[] = {0.023809523809523808, 0.23809523809523808, 0.47619047619047616,
                             0.23809523809523808, 0.023809523809523808};
  const TProbTableResult res = ComputeHypergeometricTable({0.5, false, 4, 10, 4});
  ASSERT_EQ(res.Rows.size(), 5u);
  for (int r = 0; r <= 4; ++r) {
    EXPECT_EQ(res.Rows[r].Count, r);
    EXPECT_NEAR(res.Rows[r].P, expected[r], 1e-12) << r;
  }
  EXPECT_EQ(res.Rows[2].Bar, 35);
  EXPECT_EQ(res.Rows[0].Bar, 2);
  // The count 5 of occurrences in the lot is the same table as the share 0.5.
  const TProbTableResult counted = ComputeHypergeometricTable({5, true, 4, 10, 4});
  ASSERT_EQ(counted.Rows.size(), res.Rows.size());
  for (std::size_t i = 0; i < res.Rows.size(); ++i) EXPECT_EQ(counted.Rows[i].P, res.Rows[i].P);
}

// A sample of 9 from 10 with 5 occurrences holds 4 or 5 of them (dhyper(0:9, 5, 5, 9)): the
// impossible counts below 4 print as row 0 and one omission line, with no bar wider than 35.
TEST(HypergeometricTable, ImpossibleCountsAreOmitted) {
  const std::vector<std::string> lines =
      ReportLines(WriteHypergeometricReport, {0.5, false, 9, 10, 4});
  const std::vector<std::string> expected = {
      "Hypergeometric Distribution",
      "",
      "     \xCF\x80 = 0.5000     n = 9     N = 10",
      "    n\xCF\x80 = 4.5000    N\xCF\x80 = 5.0000",
      "",
      "            Prob     Equal &     Equal &",
      "   r        at r       Above       Below",
      "   -        ----       -----       -----",
      "   0      0.0000      1.0000      0.0000 |",
      "   \\          \\           \\           \\",
      "   4      0.5000      1.0000      0.5000 |-----------------------------------",
      "   5      0.5000      0.5000      1.0000 |-----------------------------------",
  };
  EXPECT_EQ(lines, expected);
}

// The tabulation ends with a row when the cumulative probability passes 0.9999999999 on a
// count above 1e-10 (N 1000, 10 occurrences, n 20: dhyper(6, 10, 990, 20) = 5.6e-9), and
// otherwise with the omission line and the row for n at 0, 0, 1 (N 10000, 3000
// occurrences, n 100: the counts above 1e-10 run from 5 to 60, phyper(60, ...) falls short).
TEST(HypergeometricTable, TablesEndOnARowOrCloseWithTheRowForN) {
  const TProbTableResult ends = ComputeHypergeometricTable({0.01, false, 20, 1000, 4});
  ASSERT_EQ(ends.Rows.size(), 7u);
  EXPECT_EQ(ends.Rows.back().Count, 6);
  EXPECT_EQ(ends.Rows.back().Kind, TKind::Row);

  const TProbTableResult closes = ComputeHypergeometricTable({0.3, false, 100, 10000, 4});
  ASSERT_EQ(closes.Rows.size(), 1u + 1 + 56 + 2);
  EXPECT_EQ(closes.Rows[2].Count, 5);
  EXPECT_EQ(closes.Rows[closes.Rows.size() - 3].Count, 60);
  EXPECT_EQ(closes.Rows[closes.Rows.size() - 2].Kind, TKind::Omission);
  EXPECT_EQ(closes.Rows.back().Kind, TKind::Closing);
  EXPECT_EQ(closes.Rows.back().Count, 100);
}

// A lot of two billion: 69,185 counts above 1e-10 (R: sum(dhyper(x, 2e8, 18e8, 1e9) > 1e-10)
// over the counts around the mean), reached without walking from 0; wider tables are refused.
TEST(HypergeometricTable, LargeLotStartsAtTheFirstCountAboveNegligible) {
  const TProbTableResult res = ComputeHypergeometricTable({0.1, false, 1e9, 2e9, 4});
  ASSERT_TRUE(res.Error.empty()) << res.Error;
  ASSERT_EQ(res.Rows.size(), 1u + 1 + 69185 + 2);
  EXPECT_EQ(res.Rows[0].Count, 0);
  EXPECT_EQ(res.Rows[1].Kind, TKind::Omission);
  EXPECT_EQ(res.Rows[2].Count, 99965408);
  EXPECT_EQ(res.Rows[res.Rows.size() - 3].Count, 100034592);
  EXPECT_EQ(res.Rows.back().Kind, TKind::Closing);
  EXPECT_EQ(res.Rows.back().Count, 1e9);
  // pi 0.5 has 113,071 such counts.
  EXPECT_EQ(ComputeHypergeometricTable({0.5, false, 1e9, 2e9, 4}).Error, TableTooLongMessage);
}

TEST(HypergeometricTable, RefusalsInOrder) {
  struct TCase {
    THypergeometricTableInputs In;
    const char* Message;
  };
  // clang-format off
  const TCase cases[] = {
      {{1, false, 0, 0, 4}, "\xCF\x80 must be < 1.0!"},
      {{10, true, 5, 10, 4}, "\xCF\x80 must be < 1.0!"},  // every item an occurrence
      {{0, false, 0, 0, 4}, "\xCF\x80 must be > 0!"},
      {{-0.2, false, 5, 10, 4}, "\xCF\x80 must be > 0!"},
      {{3, true, 0, 0, 4}, "\xCF\x80 must be < 1.0!"},    // a count against an empty lot
      {{0, true, 0, 0, 4}, "\xCF\x80 must be > 0!"},
      {{0.5, false, 11, 10, 4}, "\xCF\x80 must be <= N!"},
      {{0.5, false, 0, 10, 4}, "\xCF\x80 must be > 0!"},
  };
  // clang-format on
  for (const TCase& c : cases) EXPECT_EQ(ComputeHypergeometricTable(c.In).Error, c.Message);
}

struct TGeoCell {
  double Pi, X, P, Above, Below;
};

// R 4.2.2, X the trial of the first occurrence: P = dgeom(x - 1, pi), Above =
// pgeom(x - 2, pi, lower.tail = FALSE), Below = pgeom(x - 1, pi); the table starts at X.
TEST(GeometricTable, CellsAgreeWithR) {
  // clang-format off
  const TGeoCell cases[] = {
      {0.5, 3, 0.125, 0.25, 0.875},
      {0.5, 1, 0.5, 1, 0.5},
      {0.001, 500, 0.0006069859307919769, 0.60698593079197705, 0.39362105513881496},
      {1e-09, 2000000000, 1.3533528323661271e-10, 0.13533528323661262, 0.8646647168987226},
  };
  // clang-format on
  for (const TGeoCell& c : cases) {
    const TProbTableResult res = ComputeGeometricTable({c.Pi, "", c.X, 4});
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    ASSERT_FALSE(res.Rows.empty());
    const TTableRow& row = res.Rows.front();
    EXPECT_EQ(row.Count, c.X);
    EXPECT_NEAR(row.P, c.P, 1e-9) << c.Pi << " " << c.X;
    EXPECT_NEAR(row.Above, c.Above, 1e-9) << c.Pi << " " << c.X;
    EXPECT_NEAR(row.Below, c.Below, 1e-9) << c.Pi << " " << c.X;
  }
}

TEST(GeometricTable, StopsAndBars) {
  // pi 0.5: X = 1 has the full bar; pgeom(33, 0.5) = 1 - 2^-34 passes 0.9999999999 at X = 34.
  const TProbTableResult half = ComputeGeometricTable({0.5, "0.5", 1, 4});
  ASSERT_EQ(half.Rows.size(), 33u + 2);
  EXPECT_EQ(half.Rows[0].Bar, 35);
  EXPECT_EQ(half.Rows[1].Bar, 18);
  EXPECT_EQ(half.Rows[32].Count, 33);
  EXPECT_EQ(half.Rows[33].Kind, TKind::Omission);
  EXPECT_EQ(half.Rows[34].Kind, TKind::Closing);
  // A small pi stops after 1001 trials without a closing row.
  const TProbTableResult small = ComputeGeometricTable({1e-6, "1e-6", 1, 4});
  ASSERT_EQ(small.Rows.size(), 1001u);
  EXPECT_EQ(small.Rows.back().Count, 1001);
  // Below 1e-10 nothing is written: an omission line for the first trials, no rows.
  const TProbTableResult tiny = ComputeGeometricTable({1e-12, "1e-12", 1, 4});
  ASSERT_EQ(tiny.Rows.size(), 1u);
  EXPECT_EQ(tiny.Rows[0].Kind, TKind::Omission);
  // The last start still ends within its 1001 trials.
  EXPECT_LE(ComputeGeometricTable({1e-9, "1e-9", 2147483647, 4}).Rows.size(), 1001u);
}

TEST(GeometricTable, HeadingQuotesPiAsTyped) {
  TGeometricTableInputs in{0.25, ".25", 3, 2};
  TReport report;
  {
    TReportScope scope(report);
    WriteGeometricReport(in, ComputeGeometricTable(in));
  }
  const std::vector<std::string> lines = Lines(report);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[2], "     \xCF\x80 = .25  E(x)=4.00");
  EXPECT_EQ(lines[5], "   X        at X       Above       Below");
  EXPECT_EQ(lines[7], "   3        0.14        0.56        0.58 |" + std::string(20, '-'));
}

TEST(GeometricTable, Refusals) {
  EXPECT_EQ(ComputeGeometricTable({1, "1", 1, 4}).Error, "p must be < 1.0!");
  EXPECT_EQ(ComputeGeometricTable({0, "0", 1, 4}).Error, "p must be > 0!");
  EXPECT_EQ(ComputeGeometricTable({-0.5, "-0.5", 1, 4}).Error, "p must be > 0!");
}

}  // namespace
}  // namespace sorvel
