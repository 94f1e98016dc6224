#include "distributions/random_sequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/distributions.h"
#include "output/report.h"
#include "output/report_text.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

std::vector<std::string> ReportLines(const TRandomSequencesInputs& in, std::uint64_t seed) {
  TReport report;
  {
    TReportScope scope(report);
    WriteRandomSequencesReport(in, ComputeRandomSequences(in, SeededUniform(seed)));
  }
  std::vector<std::string> lines;
  for (const TReportLine& line : report.Lines) lines.push_back(line.Text());
  return lines;
}

std::vector<int> Numbers(const std::string& line) {
  std::vector<int> out;
  std::istringstream in(line);
  std::string word;
  while (std::getline(in, word, '\t')) out.push_back(std::stoi(word));
  return out;
}

bool IsPermutation(std::vector<int> v, int from, int to) {
  std::sort(v.begin(), v.end());
  std::vector<int> want(to - from + 1);
  std::iota(want.begin(), want.end(), from);
  return v == want;
}

TRandomSequencesInputs Inputs(int from, int to, int times, TSequenceDisplay display) {
  TRandomSequencesInputs in;
  in.From = from;
  in.To = to;
  in.Times = times;
  in.Display = display;
  return in;
}

TEST(RandomSequences, ShuffleDrawsFromThePositionToTheEnd) {
  // u always 0 leaves every number in place; u just below 1 swaps each position with the
  // last, turning 1 2 3 4 into 4 1 2 3 (and never reaches past the end).
  struct {
    double U;
    std::vector<int> Want;
  } const cases[] = {
      {0, {1, 2, 3, 4}},
      {1 - 0x1.0p-53, {4, 1, 2, 3}},
      {0.5, {3, 1, 4, 2}},  // k = i + floor(0.5 (4 - i)): 2, 2, 3
  };
  for (const auto& c : cases) {
    std::vector<int> v = {1, 2, 3, 4};
    ShuffleSequence(v, [&] { return c.U; });
    EXPECT_EQ(v, c.Want) << c.U;
  }
}

TEST(RandomSequences, SameSeedSameReportAndEachSequenceShufflesThePrevious) {
  const TRandomSequencesInputs in = Inputs(3, 40, 5, TSequenceDisplay::HorizontalRows);
  EXPECT_EQ(ReportLines(in, 7), ReportLines(in, 7));
  EXPECT_NE(ReportLines(in, 7), ReportLines(in, 8));
  // The second sequence is the first one shuffled again with the following draws.
  const TUniformSource uniform = SeededUniform(11);
  const TRandomSequencesResult res = ComputeRandomSequences(in, SeededUniform(11));
  std::vector<int> v(38);
  std::iota(v.begin(), v.end(), 3);
  for (int j = 0; j < in.Times; ++j) {
    ShuffleSequence(v, uniform);
    const auto seq = res.Sequence(j);
    EXPECT_TRUE(std::equal(v.begin(), v.end(), seq.begin(), seq.end())) << j;
  }
}

TEST(RandomSequences, Layouts) {
  const std::string title10 = "Random Sequences:  1 to 10, 1 Times";
  // Single column: one number a line, each of 1..10 once.
  {
    const auto lines = ReportLines(Inputs(1, 10, 1, TSequenceDisplay::SingleColumn), 1);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], title10);
    EXPECT_EQ(lines[1], "");
    std::vector<int> v;
    for (std::size_t i = 2; i < lines.size(); ++i) v.push_back(std::stoi(lines[i]));
    EXPECT_TRUE(IsPermutation(v, 1, 10));
  }
  // Single column, several times: the sequences follow one another without a break.
  {
    const auto lines = ReportLines(Inputs(5, 9, 3, TSequenceDisplay::SingleColumn), 2);
    ASSERT_EQ(lines.size(), 2u + 15u);
    for (int j = 0; j < 3; ++j) {
      std::vector<int> v;
      for (int i = 0; i < 5; ++i) v.push_back(std::stoi(lines[2 + 5 * j + i]));
      EXPECT_TRUE(IsPermutation(v, 5, 9)) << j;
    }
  }
  // Vertical columns: a line per position with one number of each sequence; each
  // column a permutation.
  {
    const auto lines = ReportLines(Inputs(1, 12, 3, TSequenceDisplay::VerticalColumns), 3);
    ASSERT_EQ(lines.size(), 2u + 12u);
    EXPECT_EQ(lines[0], "Random Sequences:  1 to 12, 3 Times");
    std::array<std::vector<int>, 3> columns;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      const std::vector<int> row = Numbers(lines[i]);
      ASSERT_EQ(row.size(), 3u) << lines[i];
      for (int j = 0; j < 3; ++j) columns[j].push_back(row[j]);
    }
    for (const auto& c : columns) EXPECT_TRUE(IsPermutation(c, 1, 12));
  }
  // Horizontal rows: each sequence a line of tab-separated numbers and an empty line.
  {
    const auto lines = ReportLines(Inputs(1, 10, 2, TSequenceDisplay::HorizontalRows), 4);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(IsPermutation(Numbers(lines[2]), 1, 10));
    EXPECT_EQ(lines[3], "");
    EXPECT_TRUE(IsPermutation(Numbers(lines[4]), 1, 10));
    EXPECT_EQ(lines[5], "");
  }
  // From above To: the title and the empty line only.
  for (auto display : {TSequenceDisplay::HorizontalRows, TSequenceDisplay::VerticalColumns,
                       TSequenceDisplay::SingleColumn})
    EXPECT_EQ(ReportLines(Inputs(9, 3, 4, display), 5),
              (std::vector<std::string>{"Random Sequences:  9 to 3, 4 Times", ""}));
}

// 999 numbers wrap into rows that end once they pass 250 characters: every row but a
// sequence's last holds 250 to 253 characters (the number that passed the width and no
// tab after it).
TEST(RandomSequences, LongRowsWrap) {
  const auto lines = ReportLines(Inputs(1, 999, 4, TSequenceDisplay::HorizontalRows), 6);
  std::vector<int> sequence;
  int sequences = 0;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      EXPECT_TRUE(IsPermutation(sequence, 1, 999));
      sequence.clear();
      ++sequences;
      continue;
    }
    const bool last = i + 1 < lines.size() && lines[i + 1].empty();
    EXPECT_LE(lines[i].size(), 253u);
    if (!last) {
      EXPECT_GE(lines[i].size(), 250u) << i;
    }
    EXPECT_NE(lines[i].back(), '\t');
    const std::vector<int> row = Numbers(lines[i]);
    sequence.insert(sequence.end(), row.begin(), row.end());
  }
  EXPECT_EQ(sequences, 4);
}

// Chi-square of the counts of the 24 orderings of 1..4 (10,000 expected each) over 23 df.
double OrderingsP(const std::vector<int>& numbers) {
  std::map<std::vector<int>, int> counts;
  for (std::size_t i = 0; i + 4 <= numbers.size(); i += 4)
    ++counts[std::vector<int>(numbers.begin() + i, numbers.begin() + i + 4)];
  const double expected = numbers.size() / 4.0 / 24;
  double chi = 0;
  for (const auto& [ordering, n] : counts) chi += (n - expected) * (n - expected) / expected;
  chi += (24 - static_cast<double>(counts.size())) * expected;  // orderings never drawn
  return ChiSqTail(chi, 23, TTails::Upper);
}

// Every ordering equally likely: a run starts from the numbers in order, so 240,000 runs
// of one sequence of 1..4 pass a chi-square test of uniformity, where swapping each
// position with any position, not only those from it to the end, fails it. (Shuffles
// chained one after another drift to uniform either way, so each starts afresh.)
TEST(RandomSequences, OrderingsAreUniform) {
  constexpr int Shuffles = 240000;
  const TRandomSequencesInputs in = Inputs(1, 4, 1, TSequenceDisplay::SingleColumn);
  const TUniformSource uniform = SeededUniform(20261213);
  std::vector<int> fair;
  for (int j = 0; j < Shuffles; ++j) {
    const TRandomSequencesResult res = ComputeRandomSequences(in, uniform);
    fair.insert(fair.end(), res.Numbers.begin(), res.Numbers.end());
  }
  EXPECT_GT(OrderingsP(fair), 0.001);

  const TUniformSource same = SeededUniform(20261213);
  std::vector<int> biased;
  for (int j = 0; j < Shuffles; ++j) {
    std::vector<int> v = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) std::swap(v[i], v[static_cast<int>(same() * 4)]);
    biased.insert(biased.end(), v.begin(), v.end());
  }
  EXPECT_LT(OrderingsP(biased), 1e-6);
}

// Through the command's options: a seed repeats a run, runs without one start from the
// clock and differ, and a seed that is no whole number is a usage fault.
TEST(RandomSequences, SeedOption) {
  TAnalysisRegistry registry;
  registry.Add(RandomSequencesAnalysis());
  const TAnalysis& analysis = *registry.Find(RandomSequencesCommand);
  auto run = [&](const TOptions& options) {
    bool usage = false;
    TOutcome out = RunValidated(analysis, options, nullptr, {}, {}, &usage);
    EXPECT_EQ(out.UsageFault, usage);
    return out;
  };
  const TOptions seeded = {{"to", "999"}, {"seed", "18446744073709551615"}};
  EXPECT_EQ(ReportPlainText(run(seeded).Report), ReportPlainText(run(seeded).Report));
  const TOptions clock = {{"to", "999"}};
  EXPECT_NE(ReportPlainText(run(clock).Report), ReportPlainText(run(clock).Report));
  for (const char* bad : {"-1", "18446744073709551616", "1.5", "x"}) {
    const TOutcome out = run({{"seed", bad}});
    EXPECT_EQ(out.Status, TOutcome::TStatus::Refused) << bad;
    EXPECT_TRUE(out.UsageFault) << bad;
  }
}

}  // namespace
}  // namespace sorvel
