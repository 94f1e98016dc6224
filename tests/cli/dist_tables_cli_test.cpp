// The largest probability tables from the command line: how many lines they print and
// their first and last rows, which start at the first count above 1e-10 (values from R
// 4.2.2 beside each case, rounded to the 9 decimals printed).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

using namespace sorvel;

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct TLargeTable {
  std::vector<std::string> Args;
  std::size_t Heading;  // lines above row 0
  std::size_t Lines;
  std::string FirstRow;  // the row after row 0 and the omission line
  std::string LastRow;   // the row before the closing omission line
  std::string Closing;
};

TEST(DistributionTablesCli, LargeTablesStartAtTheFirstCountAboveNegligible) {
  const TLargeTable cases[] = {
      // pbinom(1644976, 3300000, 0.5) = 1.6049e-08; 10,047 counts above 1e-10.
      {{"binomial", "--pi", "0.5", "--n", "3300000", "--decimals", "9"},
       7,
       7 + 2 + 10047 + 2,
       "1644977 0.000000000 0.999999984 0.000000016 |",
       "1655023 0.000000000 0.000000016 0.999999984 |",
       "3300000 0.000000000 0.000000000 1.000000000 |"},
      // The same rows labelled r/n: 1644977/3300000 = 0.498477879.
      {{"binomial", "--pi", "0.5", "--n", "3300000", "--row-label", "proportion", "--decimals",
        "9"},
       7,
       7 + 2 + 10047 + 2,
       " 0.498477879 0.000000000 0.999999984 0.000000016 |",
       " 0.501522121 0.000000000 0.000000016 0.999999984 |",
       " 1.000000000 0.000000000 0.000000000 1.000000000 |"},
      // ppois(994491, 1e6) = 1.7699e-08, ppois(1005518, 1e6) = 0.999999982; 11,027 counts.
      {{"poisson", "--lambda", "1000000", "--decimals", "9"},
       7,
       7 + 2 + 11027 + 2,
       "994492 0.000000000 0.999999982 0.000000018 |",
       "1005518 0.000000000 0.000000018 0.999999982 |",
       "    \xE2\x88\x9E 0.000000000 0.000000000 1.000000000 |"},
      // phyper(99965407, 2e8, 18e8, 1e9) = 1.2574e-07; 69,185 counts.
      {{"hypergeometric", "--pi", "0.1", "--n", "1000000000", "--lot-n", "2000000000", "--decimals",
        "9"},
       8,
       8 + 2 + 69185 + 2,
       "99965408 0.000000000 0.999999874 0.000000126 |",
       "100034592 0.000000000 0.000000126 0.999999874 |",
       "1000000000 0.000000000 0.000000000 1.000000000 |"},
  };
  for (const TLargeTable& c : cases) {
    const TCliRun run = Cli(c.Args);
    ASSERT_EQ(run.Status, 0) << c.Args[0] << ": " << run.Err;
    const std::vector<std::string> lines = SplitLines(run.Out);
    ASSERT_EQ(lines.size(), c.Lines) << c.Args[0];
    EXPECT_EQ(lines[c.Heading + 2], c.FirstRow) << c.Args[0];
    EXPECT_EQ(lines[c.Lines - 3], c.LastRow) << c.Args[0];
    EXPECT_EQ(lines[c.Lines - 1], c.Closing) << c.Args[0];
  }
}

}  // namespace
