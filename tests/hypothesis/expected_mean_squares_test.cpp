/*
 * Checks ComputeExpectedMeanSquares against reference designs read from a text file, comparing
 * each term's df and every E(MS) coefficient. It also checks exact counts in designs whose
 * products pass 64 bits, the refusal and naming of nested terms, and how factor rows are read and
 * written back. Last, it checks the command's option refusals through RunTyped. Design builds the
 * TEmsInputs that most cases feed in, reading each row text with ReadEmsFactorRow.
 */
#include "hypothesis/expected_mean_squares.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "hypothesis/typed_run.h"

namespace sorvel {
namespace {

// Row i of the list becomes factor i (A, B, ...). A row that fails to read adds a test failure but
// leaves its slot at the default, so the design is still returned.
TEmsInputs Design(int factors, std::vector<std::string> rows, int n) {
  TEmsInputs in;
  in.Factors = factors;
  in.N = n;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto row = ReadEmsFactorRow(rows[i]);
    EXPECT_TRUE(row) << rows[i];
    if (row) in.Rows[i] = *row;
  }
  return in;
}

// The designs of tests/hypothesis/r/expected_mean_squares.R: each term's df and every
// coefficient of its expected mean square as tr(P_j Z_k Z_k') / df_j from the design
// matrices, under the restricted model.
TEST(ExpectedMeanSquares, CoefficientsEqualTracesOfTheDesignMatrices) {
  // The reference lives in the source tree: "design <factors> <n>" opens a design, "row <text>"
  // adds its next factor, and "term <letters> <df> <letters=coef>..." gives one term's df and
  // E(MS).
  std::ifstream file(std::string(SORVEL_SOURCE_DIR) +
                     "/tests/hypothesis/r/expected_mean_squares.txt");
  ASSERT_TRUE(file) << "reference file";
  std::string line;
  struct TRef {
    TEmsInputs In;
    std::vector<std::string> Rows;
    // term letters -> df and component letters -> coefficient
    std::map<std::string, std::pair<long long, std::map<std::string, double>>> Terms;
  };
  std::vector<TRef> designs;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "design") {
      designs.emplace_back();
      // Row and term lines that follow always go to the most recent design line.
      words >> designs.back().In.Factors >> designs.back().In.N;
    } else if (kind == "row") {
      std::string rest;
      // The rest of the line keeps its leading space, which the row reader tolerates, as the
      // padded row case below shows.
      std::getline(words, rest);
      TRef& d = designs.back();
      const auto row = ReadEmsFactorRow(rest);
      ASSERT_TRUE(row) << rest;
      // Rows fill in file order, so the k-th row line of a design is factor k; the raw text is
      // kept for failure messages.
      d.In.Rows[d.Rows.size()] = *row;
      d.Rows.push_back(rest);
    } else if (kind == "term") {
      std::string letters, part;
      long long df = 0;
      words >> letters >> df;
      // Each remaining word splits at its first '=' into a component's letters and coefficient.
      auto& [refDf, parts] = designs.back().Terms[letters];
      refDf = df;
      while (words >> part) {
        const auto eq = part.find('=');
        parts[part.substr(0, eq)] = std::stod(part.substr(eq + 1));
      }
    }
  }
  // A fixed count of 60 designs makes a truncated or unreadable reference file fail here rather
  // than pass with fewer checks.
  ASSERT_EQ(designs.size(), 60u);
  for (const TRef& d : designs) {
    std::string where =
        "design of " + std::to_string(d.In.Factors) + " factors, n " + std::to_string(d.In.N) + ":";
    // Every row text goes into the message, so a failure names the exact design.
    for (const std::string& r : d.Rows) where += " |" + r;
    const TEmsResult res = ComputeExpectedMeanSquares(d.In);
    ASSERT_EQ(res.Error, "") << where;
    // Equal counts, plus the lookup of each produced term, tie the produced terms to the reference
    // list.
    ASSERT_EQ(res.Terms.size(), d.Terms.size()) << where;
    for (const EmsTerm& t : res.Terms) {
      const auto ref = d.Terms.find(t.Letters);
      ASSERT_NE(ref, d.Terms.end()) << where << " term " << t.Letters;
      EXPECT_EQ(static_cast<long long>(t.df), ref->second.first) << where << " df " << t.Letters;
      std::map<std::string, double> mine;
      for (const TEmsComponent& c : t.Components)
        mine[res.Terms[c.Term].Letters] = static_cast<double>(c.Coefficient);
      ASSERT_EQ(mine.size(), ref->second.second.size()) << where << " E(MS) " << t.Letters;
      for (const auto& [k, coef] : ref->second.second)
        EXPECT_NEAR(mine[k], coef, 1e-6) << where << " E(MS) " << t.Letters << " term " << k;
    }
    // The effects and error df must partition the total df in every design.
    EXPECT_EQ(res.EffectsDf + res.ErrorDf, res.TotalDf) << where;
  }
}

// Products of levels and replicates pass 2^31 (and 2^63 for nine factors): every count is
// exact, and no component is lost to a wrapped sign.
TEST(ExpectedMeanSquares, LargeDesignsKeepExactCounts) {
  // With three fixed 99-level factors and n 99999, the error df is 99^3 * 99998 = 97027959402, the
  // total df is 99^3 * 99999 - 1 = 97028929700, and the effects df is 99^3 - 1 = 970298.
  const TEmsResult three = ComputeExpectedMeanSquares(Design(3, {"F 99", "F 99", "F 99"}, 99999));
  EXPECT_EQ(EmsCountText(three.ErrorDf), "97027959402");  // 99998 * 99^3
  EXPECT_EQ(EmsCountText(three.TotalDf), "97028929700");
  EXPECT_EQ(EmsCountText(three.EffectsDf), "970298");

  const TEmsResult four =
      ComputeExpectedMeanSquares(Design(4, {"R 99", "R 99", "R 99", "R 99"}, 99999));
  ASSERT_FALSE(four.Terms.empty());
  // With four random factors, A's E(MS) opens with 99^3 * 99999 = 97028929701 on V[A], then 99^2 *
  // 99999 = 980090199 on V[AB]; only the first 40 characters are compared.
  EXPECT_EQ(four.Terms[0].EMS.substr(0, 40), "97028929701V[A] + 980090199V[AB] + 98009");

  std::vector<std::string> rows(9, "R 99");
  // Nine factors give 2^9 - 1 = 511 terms, from A up to the full interaction.
  const TEmsResult nine = ComputeExpectedMeanSquares(Design(9, rows, 99999));
  ASSERT_EQ(nine.Terms.size(), 511u);
  EXPECT_EQ(EmsCountText(nine.TotalDf), "91350811231116606259100");  // 99^9 * 99,999 - 1
  EXPECT_EQ(nine.EffectsDf + nine.ErrorDf, nine.TotalDf);
  // The first component of A is V[A] with coefficient 99^8 * 99999, which is beyond 2^63.
  EXPECT_EQ(EmsCountText(nine.Terms[0].Components[0].Coefficient),
            "922735466980975820799");  // 99^8 * 99,999
  EXPECT_EQ(nine.Terms.back().Letters, "ABCDEFGHI");
  EXPECT_EQ(EmsCountText(nine.Terms.back().df), "833747762130149888");  // 98^9
}

// Error is the expected refusal and Names the expected term list. A refused design expects no
// terms, so its Names is empty.
struct TNestCase {
  int Factors;
  std::vector<std::string> Rows;
  const char* Error;
  const char* Names;  // the terms as the report names them, in order
};

// clang-format off
const TNestCase NestCases[] = {
    {2, {"F 2 in B", "F 2 in A"}, "Invalid Setup - Circular Nesting", ""},
    {3, {"R 2 in C", "R 2 in A", "R 2 in B"}, "Invalid Setup - Circular Nesting", ""},
    {3, {"R 2", "R 2 in C", "R 2 in B"}, "Invalid Setup - Circular Nesting", ""},
    // A factor's own box never counts.
    {2, {"R 2 in A", "R 2"}, "", "A B AB"},
    // Boxes beyond the number of factors count for nothing, even a would-be circle.
    {2, {"R 2 in C", "R 2 in D", "R 2 in A", "R 2 in C"}, "", "A B AB"},
    {3, {"R 2", "R 2 in A", "R 2 in B"}, "", "A B(A) C(AB)"},
    {3, {"R 2", "R 2", "R 2 in AB"}, "", "A B C(AB) AB"},
    // The nesting list of an interaction gathers its factors' lists in the walk's order.
    {4, {"R 2 in D", "R 2 in C", "R 2", "R 2"}, "", "A(D) B(C) C D AB(CD) AC(D) BD(C) CD"},
    {1, {"R 2 in B"}, "", "A"},
};
// clang-format on

TEST(ExpectedMeanSquares, NestingAndTerms) {
  for (const TNestCase& c : NestCases) {
    // Every case uses n 2, since only nesting and naming are checked.
    const TEmsResult res = ComputeExpectedMeanSquares(Design(c.Factors, c.Rows, 2));
    EXPECT_EQ(res.Error, c.Error) << c.Rows[0] << " ...";
    std::string names;
    for (const EmsTerm& t : res.Terms)
      names += (names.empty() ? "" : " ") + t.Letters +
               (t.NestList.empty() ? "" : "(" + t.NestList + ")");
    EXPECT_EQ(names, c.Names) << c.Rows[0] << " ...";
  }
}

TEST(ExpectedMeanSquares, FactorRowsAreReadOrRefused) {
  struct TRowCase {
    const char* Text;
    bool Ok;
    const char* Written;  // as the window would write the row back (factor B)
  };
  // clang-format off
  const TRowCase rows[] = {
      {"F 3", true, "F 3"},          {"R 4 in A", true, "R 4 in A"},
      {" r 12 in a,c ", true, "R 12 in AC"}, {"R 4 in A C I", true, "R 4 in ACI"},
      {"R 4 in B", true, "R 4"},     {"F 100", true, "F 100"},
      {"X 3", false, ""},            {"F", false, ""},   {"F three", false, ""},
      {"F 3 in", false, ""},         {"F 3 on A", false, ""}, {"F 3 in J", false, ""},
      {"F -3", false, ""},           {"", false, ""},    {"F 99999999", false, ""},
  };
  // clang-format on
  for (const TRowCase& r : rows) {
    const auto row = ReadEmsFactorRow(r.Text);
    EXPECT_EQ(row.has_value(), r.Ok) << r.Text;
    if (row) {
      // The row is written back as factor index 1 (B), so a box naming B itself drops out: "R 4 in
      // B" is written "R 4". The reader takes "F 100"; the 2-to-99 level range is refused by the
      // command instead, as CommandRefusals shows.
      EXPECT_EQ(EmsFactorRowText(*row, 1), r.Written) << r.Text;
    }
  }
}

TEST(ExpectedMeanSquares, CommandRefusals) {
  struct TRefusal {
    TOptions Options;
    const char* Message;
    bool Usage;
  };
  // Options a, b and c hold the factor rows and n the replicates. Usage marks a malformed option,
  // whose message is not compared.
  const TRefusal cases[] = {
      {{{"a", "F 2 in B"}, {"b", "R 3 in A"}, {"number-of-factors", "2"}},
       "Invalid Setup - Circular Nesting",
       false},
      {{{"b", "R 1"}}, "B levels must be from 2 to 99!", false},
      {{{"c", "F 100"}}, "C levels must be from 2 to 99!", false},
      {{{"n", "0"}}, "n must be from 1 to 99999!", false},
      {{{"number-of-factors", "10"}}, "Number of Factors must be from 1 to 9!", false},
      {{{"a", "Q 2"}}, "", true},
  };
  for (const TRefusal& c : cases) {
    const TTypedRun run = RunTyped(ExpectedMeanSquaresAnalysis(), c.Options);
    EXPECT_EQ(run.Outcome.Status, TOutcome::TStatus::Refused) << c.Message;
    EXPECT_EQ(run.Outcome.UsageFault, c.Usage) << c.Message;
    if (!c.Usage) {
      EXPECT_EQ(run.Outcome.Error, c.Message);
    }
    // A refused run leaves the report empty.
    EXPECT_TRUE(run.Outcome.Report.Empty()) << c.Message;
  }
  // A row beyond the number of factors is not read for its levels.
  const TTypedRun hidden =
      RunTyped(ExpectedMeanSquaresAnalysis(), {{"number-of-factors", "1"}, {"b", "R 100"}});
  EXPECT_EQ(hidden.Outcome.Status, TOutcome::TStatus::Ok) << hidden.Outcome.Error;
}

}  // namespace
}  // namespace sorvel
