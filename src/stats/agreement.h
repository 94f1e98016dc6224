// Agreement of two classifications of the same items, from their table of counts: Cohen's
// kappa with its standard errors and the symmetry test. Crosstabs shows them for any table
// and the nominal measurement systems study compares raters by them, so they live below
// both subsystems.
#pragma once

#include <cstdint>
#include <vector>

namespace sorvel {

// Columns are the categories of the first classification (index i, 1..I) and rows those of
// the second (j, 1..J); FreqArray[i][0] is column i's total, [0][j] row j's and [0][0] the
// grand total N. C1Index[i] and C2Index[j] are the categories' values ([0] holds I and J):
// a column and a row of the same value are the same category. Counts are 64-bit.
struct TCountTable {
  std::vector<double> C1Index{0};  // [0] = I, then the column categories
  std::vector<double> C2Index{0};  // [0] = J, then the row categories
  int C1IndexLength = 0;
  int C2IndexLength = 0;
  std::vector<std::vector<std::int64_t>> FreqArray{{0}};

  int I() const { return C1IndexLength; }
  int J() const { return C2IndexLength; }
  std::int64_t N() const { return FreqArray[0][0]; }
  std::int64_t Count(int i, int j) const { return FreqArray[i][j]; }
};

// Kappa over the matched categories (values both a column and a row category), with
// Kmax, the SE under no agreement beyond chance (SE, for z and its one-sided p) and the
// asymptotic SE (SEk, for the interval). Chance agreement of 1 gives kappa 1, z 0, p 1.
struct TCohenKappa {
  double Kappa = 0, KappaMax = 0, Pc = 0, Po = 0, SE = 0, SEk = 0, Z = 0, P = 999;
};
TCohenKappa CohenKappa(const TCountTable& table);

// The symmetry test over the union of the column and row values (McNemar's test for 2 x 2,
// Bowker's beyond), with the pair of categories whose exact sign test is smallest.
struct TSymmetryTest {
  double Xmin = 0, Ymin = 0, ChiSq = 0, P1 = 0, P = 0;
  int Df = 0;
  bool HasPair = false;  // a pair of matched cells differs (P < 1)
  bool Square = true;    // false: not as many rows as columns, no test
};
TSymmetryTest SymmetryOf(const TCountTable& table);

}  // namespace sorvel
