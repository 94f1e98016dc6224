#include "data/cell_decimals.h"

#include <gtest/gtest.h>

#include <string>

#include "data/text_grid.h"

namespace sorvel {
namespace {

TEST(CellDecimals, PlainNumbersAndTheirPadding) {
  const struct {
    const char* Text;
    int Decimals;       // PlainDecimals
    const char* Shown;  // ShownWithDecimals(Text, 3)
  } cases[] = {
      {"10.5", 1, "10.500"},   {"7", 0, "7.000"},  {"-12.50", 2, "-12.500"}, {"+.5", 1, "+.500"},
      {"1.2345", 4, "1.2345"}, {"1e3", -1, "1e3"}, {"abc", -1, "abc"},       {"", -1, ""},
      {".", -1, "."},          {"-", -1, "-"},     {"1.2.3", -1, "1.2.3"},   {"12 ", -1, "12 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainDecimals(c.Text), c.Decimals) << c.Text;
    EXPECT_EQ(ShownWithDecimals(c.Text, 3), c.Shown) << c.Text;
  }
}

// The column's most decimals among its plain numbers, words and exponents aside, at most 9,
// from the rows a screen shows (row 0 is the names).
TEST(CellDecimals, ColumnDecimalsFromItsFirstRows) {
  TTextGrid grid(2, DecimalSampleRows + 2);
  grid.SetCell(0, 1, "10.125");
  grid.SetCell(0, 2, "NA");
  grid.SetCell(0, 3, "1e-20");
  grid.SetCell(0, DecimalSampleRows + 1, "1.1234567");  // beyond the rows read
  grid.SetCell(1, 1, "0.1234567890123");
  EXPECT_EQ(ColumnDecimals(grid, 0), 3);
  EXPECT_EQ(ColumnDecimals(grid, 1), 9);
  EXPECT_EQ(ColumnDecimals(TTextGrid(1, 1), 0), 0);
}

}  // namespace
}  // namespace sorvel
