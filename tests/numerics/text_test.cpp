// The shared text helpers, and the padding of report columns holding characters beyond
// ASCII ("s²", "σ"), which counted bytes and pushed such a column out of line.
#include "numerics/text.h"

#include <gtest/gtest.h>

#include "numerics/format.h"

namespace sorvel {
namespace {

TEST(Text, TrimCaseAndSplit) {
  EXPECT_EQ(Trim(" \t a b \t"), "a b");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim("x\r\n"), "x\r\n");  // blanks and tabs unless told
  EXPECT_EQ(Trim(" x\r\n", WhiteSpace), "x");
  EXPECT_EQ(Trim("\rx \r", " \r"), "x");
  // ASCII letters only: the bytes of "Ä" and "σ" stay as they are.
  EXPECT_EQ(Lower("Mean CI \xC3\x84"), "mean ci \xC3\x84");
  EXPECT_EQ(Upper("s\xC2\xB2 of \xCF\x83"), "S\xC2\xB2 OF \xCF\x83");
  EXPECT_EQ(Split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(Split("", ';'), std::vector<std::string>{""});
}

TEST(Text, WidthsAndPaddingCountCharactersNotBytes) {
  const std::string s2 = "s\xC2\xB2", sigma = "\xCF\x83";
  EXPECT_EQ(DisplayWidth(s2), 2);
  EXPECT_EQ(DisplayWidth(sigma), 1);
  EXPECT_EQ(DisplayWidth("\xE2\x89\xA5 5"), 3);  // "≥ 5"
  EXPECT_EQ(PadLeft(s2, 5), "   " + s2);
  EXPECT_EQ(PadRight(sigma, 3), sigma + "  ");
  EXPECT_EQ(PadLeft(s2, 2), s2);
  EXPECT_EQ(PadLeft(s2, 0), s2);
  // A column of such labels lines up with a column of plain ones.
  EXPECT_EQ(DisplayWidth(PadLeft(s2, 8) + " |"), DisplayWidth(PadLeft("Mean", 8) + " |"));
  EXPECT_EQ(FormatIntRight(12, 4), "  12");
}

}  // namespace
}  // namespace sorvel
