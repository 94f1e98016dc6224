// The command line a window copies: words quoted for a POSIX shell, only the options that
// differ from their defaults, flags as the command line reads them.
#include "shell/command_line_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace sorvel {
namespace {

TEST(ShellQuote, LeavesPlainWordsAndQuotesTheRest) {
  struct TCase {
    const char* Word;
    const char* Quoted;
  };
  // clang-format off
  const TCase cases[] = {
      {"process.sorvel", "process.sorvel"},
      {"/data/run-2/a_b.csv", "/data/run-2/a_b.csv"},
      {"1,2", "1,2"},
      {"-0.5e+3", "-0.5e+3"},
      {"--flag=0", "--flag=0"},
      {"", "''"},
      {"two words", "'two words'"},
      {"it's", "'it'\\''s'"},
      {"'", "''\\'''"},
      {">=", "'>='"},
      {"$HOME", "'$HOME'"},
      {"a;rm", "'a;rm'"},
      {"~/x", "'~/x'"},
      {"#1", "'#1'"},
      {"a\"b`c\\d", "'a\"b`c\\d'"},
      {"line\nbreak", "'line\nbreak'"},
      {"X <= -99", "'X <= -99'"},
      {"s\xc2\xb2", "'s\xc2\xb2'"},  // bytes beyond ASCII are quoted, kept as they are
  };
  // clang-format on
  for (const TCase& c : cases) {
    EXPECT_EQ(ShellQuote(c.Word), c.Quoted) << c.Word;
    // And the shell itself reads the word back.
    const std::string command = "printf '%s|' " + ShellQuote(c.Word);
    FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string read;
    char buffer[256];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, shell)) > 0;) read.append(buffer, n);
    EXPECT_EQ(pclose(shell), 0) << command;
    EXPECT_EQ(read, std::string(c.Word) + "|") << command;
  }
}

TAnalysis Sample() {
  TAnalysis a;
  a.Name = "sample-test";
  auto add = [&](std::string name, TOptionKind kind, std::string def) {
    TOptionSpec s;
    s.Name = std::move(name);
    s.Kind = kind;
    s.Default = std::move(def);
    a.Options.push_back(std::move(s));
  };
  add("columns", TOptionKind::Columns, "");
  add("tails", TOptionKind::Choice, "two");
  add("pooled", TOptionKind::Flag, "");
  add("clear", TOptionKind::Flag, "1");
  add("label", TOptionKind::Text, "");
  add("decimals", TOptionKind::WholeNumber, "4");
  return a;
}

TEST(CommandLineText, OnlyChangedOptionsInTheWindowsOrder) {
  const TAnalysis a = Sample();
  // At the defaults: the command and the file only (a cleared flag may be "0" or empty).
  EXPECT_EQ(
      CommandLineText(
          a, {{"tails", "two"}, {"pooled", "0"}, {"clear", "1"}, {"decimals", "4"}, {"label", ""}},
          "/d/x y.sorvel"),
      "sorvelstats-cli sample-test '/d/x y.sorvel'");
  const TOptions changed = {{"decimals", "2"}, {"label", "it's"}, {"tails", ">="},
                            {"pooled", "1"},   {"clear", "0"},    {"columns", "3,1"}};
  EXPECT_EQ(CommandLineText(a, changed, "d.sorvel"),
            "sorvelstats-cli sample-test d.sorvel --columns 3,1 --tails '>=' --pooled "
            "--clear=0 --label 'it'\\''s' --decimals 2");
  // No data file; an option the analysis lacks is kept (the command line refuses it) and
  // the data rules follow as one word each.
  EXPECT_EQ(CommandLineArguments(a, {{"zeta", "1"}}, "", {{"process-if", "A = 1"}}),
            (std::vector<std::string>{"sample-test", "--zeta=1", "--process-if=A = 1"}));
  // A file whose name starts like an option.
  EXPECT_EQ(CommandLineArguments(a, {}, "--x.sorvel"),
            (std::vector<std::string>{"sample-test", "./--x.sorvel"}));
}

}  // namespace
}  // namespace sorvel
