/*
 * Checks the data rules that sit between a loaded data set and its analyses: transformations with
 * their formula texts and errors, comma-separated number lists, Process If and missing-value rules
 * parsed from text, column lookup, and the commands that add or rewrite columns. Each test builds
 * a data set from tab-separated text through Load, which installs it as the shared data list.
 * Results are read back from the global A_Array through Loaded, or from grid texts through Column.
 * The rule records (TransformRec, ProcessIfRec, MissingRec, BlankCommasAnswer) are globals, so the
 * fixture calls ResetDataState before and after each test, and tests that change a rule mid-way
 * set it back themselves before the next step.
 */
#include "data/data_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "numerics/distributions.h"

namespace sorvel {
namespace {

// Clears the shared state, parses the text into a fresh list and hands that list over as the
// shared one. A parse failure is only recorded as a test failure; the list is installed
// regardless, and the returned reference is the shared list.
TDataList& Load(const std::string& text) {
  ResetDataState();
  auto list = std::make_unique<TDataList>();
  TFileResult r = ReadDataBytes(text, *list);
  EXPECT_TRUE(r.Ok) << r.Error;
  ReplaceDataList(std::move(list));
  return DataList();
}

// A_Array is used from index 1, so the loaded values are the A_ArrayCount elements after slot 0; a
// count of 3 gives elements 1, 2 and 3.
std::vector<double> Loaded() {
  return std::vector<double>(A_Array.begin() + 1, A_Array.begin() + 1 + A_ArrayCount);
}

// Loads column c alone in mode LoadColumn. That mode yields nothing for a column that is not
// included, so c is marked included first, and that mark stays on d afterwards.
std::vector<double> LoadOne(TDataList& d, int c) {
  TRunInfo ri;
  ri.ColRefRun = LoadColumn;
  d.IncludeCol[c] = true;
  d.DataToA_Array(c, ri);
  return Loaded();
}

// Row 0 of DataGrid holds the column names, so the cases start at row 1; the result is the raw
// texts, with an empty string for an empty cell.
std::vector<std::string> Column(const TDataList& d, int c) {
  std::vector<std::string> cells;
  for (int r = 1; r < d.DataGrid.RowCount(); ++r) cells.push_back(d.DataGrid.Cell(c, r));
  return cells;
}

class DataRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDataState(); }
  void TearDown() override { ResetDataState(); }
};

// Values from R 4.2: c(2*4-3, (2*4-3)^3, (2*4-3)^(1/3), 1/(1*2)^2, log(2*4-3), exp(2*4-3),
// asin(0.5), sin(2*4-3)).
TEST_F(DataRulesTest, TransformsTheirFormulasAndErrors) {
  // One transformation: its number, the constant texts A, B and C, an input X, the formula text
  // SetTransform must produce, and the expected result or error.
  struct TCase {
    int No;
    const char *A, *B, *C;
    double X;
    const char* Formula;
    double Y;            // NaN: an error is expected
    const char* Reason;  // the ErrorString after an error
  };
  // NaN marks the cases where TransformValue must fail; they are found with isnan, since NaN never
  // compares equal to itself.
  const double err = std::nan("");
  // The formula texts show how constants read back: an A of 1 and a B of 0 vanish, and a negative
  // B keeps its sign beside the X, as in '2X -3'.
  const TCase cases[] = {
      {TransformLinear, "1", "0", "1", 7, "X", 7, ""},
      {TransformLinear, "2", "-3", "1", 4, "2X -3", 5, ""},
      {TransformLinear, "2", "5", "1", 1, "2X + 5", 7, ""},
      {TransformPower1, "2", "-3", "3", 4, "(2X -3)^3", 125, ""},
      {TransformPower1, "1", "0", "2", -1, "(X)^2", err, "Error: X < 0"},
      // Powers beyond the doubles are refused as 10^400 is, not written as the largest double.
      {TransformPower1, "1", "0", "400", 10, "(X)^400", err, "Error: Result out of range"},
      {TransformPower1, "1", "0", "400.5", 10, "(X)^400.5", err, "Error: Result out of range"},
      {TransformPower1, "1", "0", "-1", 0, "(X)^-1", err, "Error: Result out of range"},
      {TransformPower2, "2", "-3", "3", 4, "(2X -3)^(1/3)", 1.70997594667669683, ""},
      {TransformInv, "1", "1", "2", 2, "1/(X)^2", 0.25, ""},
      {TransformInv, "1", "1", "2", 0, "1/(X)^2", err, "Error: X <= 0"},
      {TransformInv, "1", "1", "2", -2, "1/(X)^2", err, "Error: X <= 0"},
      // A 0 made every value 1/0: the test is on A*X.
      {TransformInv, "0", "1", "1", 5, "1/(0X)^1", err, "Error: X <= 0"},
      {TransformLog, "2", "-3", "1", 4, "LN(2X -3)", 1.60943791243410028, ""},
      {TransformLog, "1", "0", "1", 0, "LN(X)", err, "Error: X <= 0"},
      {TransformExp, "2", "-3", "1", 4, "EXP(2X -3)", 148.41315910257659993, ""},
      {TransformExp, "1", "0", "1", 1000, "EXP(X)", err, "Error: Result out of range"},
      {TransformArcsin, "1", "0", "1", 0.5, "ARCSIN(X)", 0.52359877559829893, ""},
      {TransformArcsin, "1", "0", "1", 1, "ARCSIN(X)", err, "Error: ABS(X) >= 1"},
      {TransformSin, "2", "-3", "1", 4, "SIN(2X -3)", -0.95892427466313845, ""},
      {TransformExponential, "5", "5", "1", 1, "Exponential(5,5)", err, "Error: B <= A"},
  };
  // A fresh record for each case, so no constants or error text carry over from the one before.
  for (const auto& c : cases) {
    TTransformRec t;
    std::string error;
    ASSERT_TRUE(SetTransform(t, c.No, c.A, c.B, c.C, false, error)) << error;
    EXPECT_EQ(TransformFormulaText(t), c.Formula);
    double x = c.X;
    // TransformValue rewrites x in place and returns false on an error, leaving the reason in
    // ErrorString.
    const bool ok = TransformValue(t, x);
    // On an error, x must come back exactly as it went in.
    if (std::isnan(c.Y)) {
      EXPECT_FALSE(ok) << c.Formula << " of " << c.X;
      EXPECT_EQ(t.ErrorString, c.Reason) << c.Formula;
      EXPECT_EQ(x, c.X) << "the value stays on an error";
    } else {
      ASSERT_TRUE(ok) << c.Formula << " of " << c.X << ": " << t.ErrorString;
      // Relative tolerance of 1e-12, with a floor of 1e-12 for results smaller than 1; for EXP(5)
      // = 148.41… that allows about 1.5e-10.
      EXPECT_NEAR(x, c.Y, 1e-12 * std::max(1.0, std::fabs(c.Y))) << c.Formula;
    }
  }
}

TEST_F(DataRulesTest, RandomTransformsDrawTheirShapes) {
  // A fixed seed makes the 2000 draws of each case the same on every run, so the bound and mean
  // checks give the same outcome each time.
  SeedRandom(11);
  struct TCase {
    int No;
    const char *A, *B, *C, *Formula;
    double Low, High;
  };
  // The bounds are loose enough to hold for every draw: Uniform(3,1) spans 1 to 3 even with A
  // above B, Normal(50,5) stays within six standard deviations, Exponential starts at A = 2, and
  // Chi-Square starts at C = 10.
  const TCase cases[] = {
      {TransformUniform, "3", "1", "1", "Uniform(3,1)", 1, 3},
      {TransformNormal, "50", "5", "1", "Normal(50,5)", 20, 80},
      {TransformExponential, "2", "4", "1", "Exponential(2,4)", 2, 1e300},
      {TransformChiSquare, "3", "2", "10", "Chi-Square(3,2,10)", 10, 1e300},
  };
  for (const auto& c : cases) {
    TTransformRec t;
    std::string error;
    ASSERT_TRUE(SetTransform(t, c.No, c.A, c.B, c.C, false, error));
    EXPECT_EQ(TransformFormulaText(t), c.Formula);
    double sum = 0;
    for (int i = 0; i < 2000; ++i) {
      // x starts at 123 each time; the random shapes draw a fresh value regardless of the input,
      // as the bounds show.
      double x = 123;
      ASSERT_TRUE(TransformValue(t, x));
      EXPECT_GE(x, c.Low);
      EXPECT_LE(x, c.High);
      sum += x;
    }
    // Means of the shapes: (1+3)/2, 50, B = 4, C + A*B = 16.
    const double want[] = {2, 50, 4, 16};
    // &c - cases is the index of the current case, which picks its mean; the tolerance is 10% of
    // that mean, e.g. ±1.6 around 16 for Chi-Square.
    EXPECT_NEAR(sum / 2000, want[&c - cases], 0.1 * want[&c - cases]) << c.Formula;
  }
}

TEST_F(DataRulesTest, TransformDialogRules) {
  // TransformConstantsOk judges the three boxes of the dialog: LOG accepts them empty, POWER1
  // refuses an empty B, and POWER2 refuses a C of 0, since its power is 1/C.
  EXPECT_TRUE(TransformConstantsOk(TransformLog, "", "", ""));
  EXPECT_FALSE(TransformConstantsOk(TransformPower1, "1", "", "2"));
  EXPECT_TRUE(TransformConstantsOk(TransformPower2, "1", "0", "2"));
  EXPECT_FALSE(TransformConstantsOk(TransformPower2, "1", "0", "0"));
  TTransformRec t;
  std::string error;
  // A refused SetTransform leaves the record at TransformNone, whether the cause is a C of 0 or a
  // constant that is not a number.
  EXPECT_FALSE(SetTransform(t, TransformPower2, "1", "0", "0", false, error));
  EXPECT_FALSE(SetTransform(t, TransformLog, "x", "0", "1", false, error));
  EXPECT_EQ(t.no, TransformNone);
  // Lookup by name ignores case and returns -1 for an unknown name.
  EXPECT_EQ(TransformByName("chi-square"), TransformChiSquare);
  EXPECT_EQ(TransformByName("cube"), -1);
  EXPECT_EQ(TransformCaption(TransformInv), "INV     Y = B/(AX)^C");
}

// A LOG error mid-load: the set is loaded again untransformed (R: mean(c(4, 1, 0, 9)) = 3.5).
TEST_F(DataRulesTest, TransformErrorReloadsUntransformed) {
  // LN fails at the third value, 0, after 4 and 1 were already transformed; the whole set must
  // still come back untransformed.
  TDataList& d = Load("X\r\n4\r\n1\r\n0\r\n9\r\n");
  std::vector<std::string> messages;
  SetDataMessageHandler([&](const std::string& m) { messages.push_back(m); });
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, TransformLog, "1", "0", "1", false, error));
  const auto values = LoadOne(d, 1);
  EXPECT_EQ(values, (std::vector<double>{4, 1, 0, 9}));
  EXPECT_DOUBLE_EQ(std::accumulate(values.begin(), values.end(), 0.0) / values.size(), 3.5);
  ASSERT_EQ(messages.size(), 1u);
  // The message gives the heading, the formula and the reason on separate lines.
  EXPECT_EQ(messages[0],
            "Transform Error - Turning Off Transform!\nTransform: LN(X)\nError: X <= 0");
  // The error switches the global transformation off, so the next step has to set it again.
  EXPECT_EQ(TransformRec.no, TransformNone);

  // The extremes too: ln 9 would stand beside an untransformed 0.
  ASSERT_TRUE(SetTransform(TransformRec, TransformLog, "1", "0", "1", false, error));
  TRunInfo ri;
  // GetGrandHighLow also transforms, meets the same 0 and falls back to the raw extremes; its own
  // message makes two in all.
  d.GetGrandHighLow(LoadColumn, ri);
  EXPECT_EQ(d.GrandLow, 0);
  EXPECT_EQ(d.GrandHigh, 9);
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(DataRulesTest, ReloadGivesTheSameRandomValues) {
  TDataList& d = Load("X\r\n1\r\n2\r\n3\r\n");
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, TransformNormal, "0", "1", "1", true, error));
  TRunInfo ri;
  ri.ColRefRun = LoadColumn;
  ri.v = 1;
  d.IncludeCol[1] = true;
  // Two loads of the same column draw different normal values, and ReloadAR must repeat the latest
  // draw, not the first.
  d.DataToA_Array(1, ri);
  const auto first = Loaded();
  d.DataToA_Array(1, ri);
  const auto second = Loaded();
  EXPECT_NE(first, second);
  d.ReloadAR(ri);
  EXPECT_EQ(Loaded(), second);
}

// BlankCommasAnswer decides whether an empty item between commas counts: No drops it, Yes keeps it
// as an empty text whose value is MissingValue. Two tabs give an empty item even under No. A lone
// - or . is no number and disappears, while '1-2' is one item with an empty text.
TEST_F(DataRulesTest, NumberLists) {
  struct TCase {
    const char* Text;
    TBlankCommas Answer;
    std::vector<std::string> Texts;
  };
  const TCase cases[] = {
      {"1,3", TBlankCommas::No, {"1", "3"}},
      {"1, 3", TBlankCommas::No, {"1", "3"}},
      {"1,,3", TBlankCommas::No, {"1", "3"}},
      {"1,,3", TBlankCommas::Yes, {"1", "", "3"}},
      {",2", TBlankCommas::Yes, {"", "2"}},
      {".5 -.5 5.", TBlankCommas::No, {"0.5", "-0.5", "5"}},
      {"1\t\t2", TBlankCommas::No, {"1", "", "2"}},
      {"- . 7", TBlankCommas::No, {"7"}},
      {"1-2", TBlankCommas::No, {""}},
      {"", TBlankCommas::No, {}},
  };
  for (const auto& c : cases) {
    BlankCommasAnswer = c.Answer;
    TNumberList l = ReadNumberList(c.Text);
    EXPECT_EQ(l.Texts, c.Texts) << c.Text;
    for (std::size_t i = 0; i < l.Texts.size(); ++i)
      if (l.Texts[i].empty()) {
        EXPECT_EQ(l.Values[i], MissingValue) << c.Text;
      }
  }
  // The question is asked once a run, at the first blank comma.
  BlankCommasAnswer = TBlankCommas::Unasked;
  // With the answer Unasked, ReadNumberList calls the question handler at the first blank comma;
  // the answer is kept, so the later ',,' asks nothing more.
  int asked = 0;
  SetBlankCommaQuestion([&] { return ++asked, true; });
  EXPECT_EQ(ReadNumberList("1,3").Texts.size(), 2u);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(ReadNumberList("1,,3").Texts.size(), 3u);
  EXPECT_EQ(ReadNumberList(",,").Texts.size(), 2u);
  EXPECT_EQ(asked, 1);
  // With no handler left, 600 items with a trailing comma are cut to MaxListItems.
  SetBlankCommaQuestion(nullptr);
  std::vector<std::string> many(600, "1");
  std::string text;
  for (const auto& m : many) text += m + ",";
  EXPECT_EQ(ReadNumberList(text).Texts.size(), std::size_t(MaxListItems));
}

TEST_F(DataRulesTest, ProcessIfOverRelationsAndValues) {
  // Line, Shift, Group (text: A = 1, B = 2); row 5 has no Line.
  TDataList& d =
      Load("Line\tShift\tGroup\r\n1\t1\tA\r\n2\t2\tB\r\n3\t1\tA\r\n4\t3\tB\r\n\t2\tA\r\n");
  struct TCase {
    const char* Rule;
    const char* Text;  // the status text
    std::vector<int> Rows;
  };
  // Column names and 'not in' are matched without regard to case, and the status text writes them
  // back as the column is named and as 'Not in'. A list without brackets reads as one, and a bare
  // number names a column by its position, so '3 = 1' is Group = A, shown by its code.
  const TCase cases[] = {
      {"Line = 2", "Process If: Line = 2", {2}},
      {"Line > 2", "Process If: Line > 2", {3, 4}},
      {"Line >= 2", "Process If: Line >= 2", {2, 3, 4}},
      {"Line < 2", "Process If: Line < 2", {1, 5}},  // a missing cell is -2147483647
      {"Line <= 2", "Process If: Line <= 2", {1, 2, 5}},
      {"Line <> 2", "Process If: Line <> 2", {1, 3, 4, 5}},
      {"Line in [1,3]", "Process If: Line in [1,3]", {1, 3}},
      {"Line in 1, 3", "Process If: Line in [1,3]", {1, 3}},
      {"Line Not in [1,3]", "Process If: Line Not in [1,3]", {2, 4, 5}},
      {"Line in []", "Process If: Line in []", {}},
      {"Line not in []", "Process If: Line Not in []", {1, 2, 3, 4, 5}},
      {"Line in [1,3] or Shift = 2", "Process If: Line in [1,3] or Shift = 2", {1, 2, 3, 5}},
      {"Line in [1,3] and Shift = 1", "Process If: Line in [1,3] and Shift = 1", {1, 3}},
      {"Group = B", "Process If: Group = B", {2, 4}},  // a level reads back as typed
      {"group in [A]", "Process If: Group in [A]", {1, 3, 5}},
      {"3 = 1", "Process If: Group = 1", {1, 3, 5}},
  };
  // Each case applies its rule over the one before, so nothing is reset between cases;
  // ProcessOK(r) tells whether row r passes the rule now in force.
  for (const auto& c : cases) {
    TProcessIfChoice choice;
    std::string error;
    ASSERT_TRUE(ParseProcessIfText(c.Rule, d, choice, error)) << c.Rule << ": " << error;
    ApplyProcessIfChoice(choice, d);
    EXPECT_EQ(ProcessIfStatusText(), c.Text);
    std::vector<int> rows;
    for (int r = 1; r <= d.Ncount; ++r)
      if (d.ProcessOK(r)) rows.push_back(r);
    EXPECT_EQ(rows, c.Rows) << c.Rule;
  }
  // "in" with a blank item selects the missing cells (blank commas agreed).
  BlankCommasAnswer = TBlankCommas::Yes;
  ApplyProcessIfChoice({1, 0, RelIn, RelAll, "1,,3", "0", ProcessIfAnd}, d);
  EXPECT_EQ(ProcessIfStatusText(), "Process If: Line in [1,,3]");
  EXPECT_TRUE(d.ProcessOK(5));
  EXPECT_FALSE(d.ProcessOK(2));
  // A relation without a column (or a column with "All") switches Process If off.
  ApplyProcessIfChoice({0, 2, RelEqual, RelAll, "1", "0", ProcessIfAnd}, d);
  EXPECT_FALSE(ProcessIfRec.Active);
  EXPECT_EQ(ProcessIfStatusText(), "Process If Off");
}

TEST_F(DataRulesTest, MalformedRulesAreNamed) {
  TDataList& d = Load("Line\tShift\r\n1\t2\r\n");
  struct TCase {
    const char* Rule;
    const char* Error;
  };
  // Each message quotes the rule as it was typed; an empty rule is refused by the parse rather
  // than switching Process If off.
  const TCase processIf[] = {
      {"Lane = 1", "no column 'Lane'"},
      {"Line ~ 1",
       "no relation (= > >= < <= <> in, Not in) in the Process If condition 'Line ~ 1'"},
      {"Line = x", "'x' is not a number in the Process If condition 'Line = x'"},
      {"Line in [1,x]", "'x' is not a number in the Process If condition 'Line in [1,x]'"},
      {"Line = 1 or Shift = 2 or Line = 3",
       "Process If has more than two conditions: 'Line = 1 or Shift = 2 or Line = 3'"},
      {"", "the Process If rule is empty"},
  };
  for (const auto& c : processIf) {
    TProcessIfChoice choice;
    std::string error;
    EXPECT_FALSE(ParseProcessIfText(c.Rule, d, choice, error)) << c.Rule;
    EXPECT_EQ(error, c.Error);
  }
  // A missing-value condition allows only = > >= < <= and must start with X; it joins at most two
  // conditions, as Process If does.
  const TCase missing[] = {
      {"Y = 1", "a missing-value condition starts with X: 'Y = 1'"},
      {"X <> 1", "no relation (= > >= < <=) in the missing-value condition 'X <> 1'"},
      {"X = a", "not a number in the missing-value condition 'X = a'"},
      {"X = 1 or X = 2 or X = 3",
       "the missing-value rule has more than two conditions: 'X = 1 or X = 2 or X = 3'"},
  };
  for (const auto& c : missing) {
    TMissingChoice choice;
    std::string error;
    EXPECT_FALSE(ParseMissingText(c.Rule, choice, error)) << c.Rule;
    EXPECT_EQ(error, c.Error);
  }
}

TEST_F(DataRulesTest, MissingRuleAndItsTexts) {
  TDataList& d = Load("X\r\n-100\r\n-99\r\n-98\r\n0\r\n5\r\n");
  TMissingChoice choice;
  std::string error;
  // 'X <= -99 or X = 0' drops -100, -99 and 0 and leaves -98 and 5; the status text joins the two
  // conditions with ', or'.
  ASSERT_TRUE(ParseMissingText("X <= -99 or X = 0", choice, error)) << error;
  ApplyMissingChoice(choice);
  EXPECT_EQ(MissingConditionTexts(), (std::vector<std::string>{"X <= -99", "X = 0"}));
  EXPECT_EQ(MissingStatusText(), "Missing: X <= -99, or X = 0");
  EXPECT_EQ(LoadOne(d, 1), (std::vector<double>{-98, 5}));
  // The dialog drops a condition whose box holds text.
  ApplyMissingChoice({RelEqual, RelGreater, "abc", "4"});
  EXPECT_EQ(MissingStatusText(), "Missing: X > 4");
  ApplyMissingChoice({});
  EXPECT_EQ(MissingStatusText(), "Missing Off");
  EXPECT_FALSE(MissingRec.Active);
}

TEST_F(DataRulesTest, ColumnsByNameOrNumber) {
  // An exact name wins; a case-blind match counts only when exactly one column matches; a number
  // names a column by position; 0 means no column was found.
  TDataList& d = Load("Line\tline\tShift\tWeight\r\n1\t2\t3\t4\r\n");
  EXPECT_EQ(FindColumn(d, "line"), 2);   // exact first
  EXPECT_EQ(FindColumn(d, "LINE"), 0);   // two match without case
  EXPECT_EQ(FindColumn(d, "shift"), 3);  // one matches without case
  EXPECT_EQ(FindColumn(d, "4"), 4);
  EXPECT_EQ(FindColumn(d, "5"), 0);
  EXPECT_EQ(FindColumn(d, "Shft"), 0);
}

TEST_F(DataRulesTest, AutoRecodeAndRunNumbers) {
  // V holds 7, 3, 7, empty, 10. Recoding numbers the distinct values in ascending order (3 → 1, 7
  // → 2, 10 → 3) into a new column V_R, and the empty cell stays empty.
  TDataList& d = Load("V\tA\tB\r\n7\t1\t1\r\n3\t1\t2\r\n7\t2\t1\r\n\t1\t1\r\n10\t\t1\r\n");
  ASSERT_TRUE(AutoRecodeVariables(d, {1}).Done);
  EXPECT_EQ(d.ColumnName(4), "V_R");
  EXPECT_EQ(Column(d, 4), (std::vector<std::string>{"2", "1", "2", "", "3"}));
  EXPECT_TRUE(DataEditor.FileModified);
  // Runs over (A, B); the row without A is the missing combination, run 1.
  ASSERT_TRUE(GenerateRunNumbers(d, {2, 3}));
  EXPECT_EQ(d.ColumnName(5), "Run");
  EXPECT_EQ(Column(d, 5), (std::vector<std::string>{"2", "3", "4", "2", "1"}));
  // Process If does not matter to either.
  TDataList& e = Load("A\tB\r\n1\t1\r\n1\t2\r\n2\t1\r\n1\t1\r\n");
  // Process If keeps only A = 2, yet every row is numbered; with no missing combination present,
  // numbering starts at 1.
  ApplyProcessIfChoice({1, 0, RelEqual, RelAll, "2", "0", ProcessIfAnd}, e);
  ASSERT_TRUE(GenerateRunNumbers(e, {1, 2}));
  EXPECT_EQ(Column(e, 3), (std::vector<std::string>{"1", "2", "3", "1"}));
  // The column limit counts the case-number column.
  TDataList& f = Load("A\r\n1\r\n2\r\n");
  // 511 data columns and the case-number column already fill the limit, so the recode is refused
  // and the count stays; at 510 one more column fits.
  f.SetColCount(511);
  EXPECT_EQ(AutoRecodeVariables(f, {1}).Message, "Maximum Number of Columns Exceeded.");
  EXPECT_EQ(f.MaxCol(), 511);
  f.SetColCount(510);
  EXPECT_TRUE(AutoRecodeVariables(f, {1}).Done);
  EXPECT_EQ(f.MaxCol(), 511);
}

TEST_F(DataRulesTest, AddTransformedVariable) {
  // Row 2 drops out twice over: X = -99 is missing by the rule, and G = 2 fails Process If, so
  // both new columns are empty there. 2X - 3 gives -1 and 1 for X, and 5 and 15 for Y.
  TDataList& d = Load("X\tY\tG\r\n1\t4\t1\r\n-99\t0\t2\r\n2\t9\t1\r\n");
  ApplyMissingChoice({RelLessEqual, RelNone, "-99", "0"});
  ApplyProcessIfChoice({3, 0, RelEqual, RelAll, "1", "0", ProcessIfAnd}, d);
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, TransformLinear, "2", "-3", "1", false, error));
  auto r = AddTransformedVariables(d, {1, 2}, false, true);
  EXPECT_TRUE(r.Done);
  EXPECT_TRUE(r.Failed.empty());
  EXPECT_EQ(d.ColumnName(4), "f(X)");
  EXPECT_EQ(Column(d, 4), (std::vector<std::string>{"-1", "", "1"}));
  EXPECT_EQ(Column(d, 5), (std::vector<std::string>{"5", "", "15"}));
  // After this call TransformRec is set to TransformNone.
  EXPECT_EQ(TransformRec.no, TransformNone);
  // LOG fails on Y's 0 (Process If off now): Y is left, X is still written over itself.
  ResetProcessIf();
  ASSERT_TRUE(SetTransform(TransformRec, TransformLog, "1", "0", "1", false, error));
  // With the third argument true, the results replace the columns: X becomes LN(1) = 0, an empty
  // cell for the still-missing -99, and LN(2) as an 11-decimal text. Y fails at 0, stays as it was
  // and is reported by name, and the transformation stays on.
  r = AddTransformedVariables(d, {2, 1}, true, false);
  EXPECT_EQ(r.Failed, (std::vector<std::string>{"Y"}));
  EXPECT_EQ(Column(d, 2), (std::vector<std::string>{"4", "0", "9"}));
  EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"0", "", "0.69314718056"}));
  EXPECT_EQ(TransformRec.no, TransformLog);
  // The column limit: Add counts the new columns, Modify none.
  d.SetColCount(510);
  EXPECT_EQ(AddTransformedVariables(d, {1, 2}, false, false).Message,
            "Maximum Number of Columns Exceeded.");
}

// Weight Cases and the commands that add or rewrite columns parse only what changed; the
// data set must then read exactly as a parse of all its texts reads.
TEST_F(DataRulesTest, CommandsLeaveTheNumbersAFullParseGives) {
  // Compares d, which the commands update row by row, with a copy whose rows are all marked
  // modified and parsed again. The check runs column by column and cell by cell, and compares
  // bounds only where the full parse has them.
  auto same = [](TDataList& d, const std::string& step) {
    TDataList full = d;
    full.SetAllRowsModified();
    full.UpdateData();
    ASSERT_EQ(d.Ncount, full.Ncount) << step;
    ASSERT_EQ(d.MaxCol(), full.MaxCol()) << step;
    for (int c = 1; c <= d.MaxCol(); ++c) {
      EXPECT_EQ(d.StringVar[c], full.StringVar[c]) << step << " column " << c;
      EXPECT_EQ(d.Highlow[c], full.Highlow[c]) << step << " column " << c;
      if (full.Highlow[c]) {
        EXPECT_EQ(d.ColumnLow[c], full.ColumnLow[c]) << step << " column " << c;
        EXPECT_EQ(d.ColumnHigh[c], full.ColumnHigh[c]) << step << " column " << c;
      }
      EXPECT_EQ(d.LevelCount(c), full.LevelCount(c)) << step << " column " << c;
      for (int k = 1; k <= full.LevelCount(c); ++k)
        EXPECT_EQ(d.GetLevelName(c, k), full.GetLevelName(c, k)) << step << " column " << c;
      for (int r = 1; r <= d.Ncount; ++r) {
        EXPECT_EQ(d.HasValue(c, r), full.HasValue(c, r)) << step << " cell " << c << "," << r;
        EXPECT_EQ(d.Value(c, r), full.Value(c, r)) << step << " cell " << c << "," << r;
      }
    }
    // A load reads the new cases and columns as well (untransformed: a transform error
    // here would switch off the transformation the next step uses).
    const TTransformRec transform = TransformRec;
    TransformRec.no = TransformNone;
    TRunInfo ri;
    ri.ColRefRun = LoadColumn;
    const int last = d.MaxCol();
    // The last column is the newest one a command added, so loading it shows that loads reach the
    // new columns and cases.
    d.IncludeCol[last] = full.IncludeCol[last] = true;
    d.DataToA_Array(last, ri);
    const std::vector<double> got = Loaded();
    full.DataToA_Array(last, ri);
    EXPECT_EQ(got, Loaded()) << step;
    TransformRec = transform;
  };
  // Group is text; W, X and Y are numbers with gaps. Weighting drops the first case (weight
  // 0), where level B first appeared.
  TDataList& d =
      Load("Group\tW\tX\tY\r\nB\t0\t4\t1\r\nA\t3\t1\t\r\nB\t\t9\t2\r\nC\t1\t\t3\r\nD\t2\t7\t4\r\n");
  // Weights 0, 3, missing, 1 and 2 give 0 + 3 + 1 + 1 + 2 = 7 cases, the missing weight keeping
  // its case once; the callback agrees to the new count.
  ASSERT_TRUE(WeightCases(d, 2, [](std::int64_t) { return true; }).Done);
  same(d, "weight cases");
  EXPECT_EQ(d.GetLevelName(1, 1), "A");
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, TransformLog, "1", "0", "1", false, error)) << error;
  ASSERT_TRUE(AddTransformedVariables(d, {3, 4}, false, false).Done);
  same(d, "add transformed");
  ASSERT_TRUE(AddTransformedVariables(d, {4}, true, true).Done);
  same(d, "modify existing");
  ASSERT_TRUE(AutoRecodeVariables(d, {1, 3}).Done);
  same(d, "auto recode");
  ASSERT_TRUE(GenerateRunNumbers(d, {1}));
  same(d, "run numbers");
  // A command right after a typed edit: the edit is parsed as well.
  d.SetCellText(4, 1, "abc");
  ASSERT_TRUE(AutoRecodeVariables(d, {2}).Done);
  same(d, "after an edit");
  EXPECT_TRUE(d.StringVar[4]);
  // Enough copies for the columns to be built on several threads.
  std::string many = "Group\tW\tX\r\n";
  // W is empty on every fifth row and 3 elsewhere: 10400 rows of weight 3 gain two copies each and
  // 2600 stay once, giving 13000 + 2 * 10400 rows.
  for (int r = 1; r <= 13000; ++r)
    many += std::string(r % 3 ? "a" : "b") + "\t" + (r % 5 ? "3" : "") + "\t" +
            std::to_string(r * 0.5) + "\r\n";
  TDataList& big = Load(many);
  ASSERT_TRUE(WeightCases(big, 2, [](std::int64_t) { return true; }).Done);
  EXPECT_EQ(big.Ncount, 13000 + 2 * 10400);
  same(big, "weight cases, many copies");
}

TEST_F(DataRulesTest, WeightCases) {
  struct TCase {
    const char* Weights;
    std::int64_t Count;
    std::vector<std::string> Cases;
    const char* Note;
  };
  // Originals come first in their order and the copies follow, so weights 1, 3, 2 give 6 cases:
  // case 2 twice more, then case 3 once more. Weights 2.5, 1.5, 0.5 round half to even to 2, 2, 0,
  // so case 3 drops and cases 1 and 2 each gain one copy.
  const TCase cases[] = {
      {"1\r\n3\r\n2\r\n", 6, {"1", "2", "3", "2", "2", "3"}, ""},
      // A weight that rounds to 0 is no case (R's xtabs and weighted.mean count it so);
      // a missing or negative weight keeps its case once, and says so.
      {"1\r\n3\r\n\r\n0.4\r\n",
       5,
       {"1", "2", "3", "2", "2"},
       "1 case with a missing or negative weight was kept once."},
      {"0.4\r\n2\r\n1\r\n", 3, {"2", "3", "2"}, ""},
      {"-2\r\n0\r\n-0.2\r\n2\r\n",
       4,
       {"1", "3", "4", "4"},
       "2 cases with a missing or negative weight were kept once."},
      {"2.5\r\n1.5\r\n0.5\r\n", 4, {"1", "2", "1", "2"}, ""},  // halves to even
  };
  for (const auto& c : cases) {
    // The case number in column 1, the weight in column 2.
    std::string text = "Case\tW\r\n";
    std::string weights = c.Weights;
    int n = 0;
    // Splits the weights at each CRLF and numbers the lines, so column 1 tells which original case
    // each row of the result came from.
    for (std::size_t p = 0; (p = weights.find("\r\n")) != std::string::npos;
         weights.erase(0, p + 2))
      text += std::to_string(++n) + "\t" + weights.substr(0, p) + "\r\n";
    TDataList& d = Load(text);
    std::int64_t asked = 0;
    // The callback records the count it is asked to confirm, which must equal the final row count.
    auto r = WeightCases(d, 2, [&](std::int64_t count) { return asked = count, true; });
    EXPECT_TRUE(r.Done) << c.Weights;
    EXPECT_EQ(asked, c.Count) << c.Weights;
    EXPECT_EQ(Column(d, 1), c.Cases) << c.Weights;
    EXPECT_EQ(d.Ncount, c.Count);
    EXPECT_EQ(r.Note, c.Note) << c.Weights;
  }
  // X = 1, 2, 3 weighted 0, 2, 1: R's weighted.mean(c(1, 2, 3), c(0, 2, 1)) = 2.333333 of
  // n = 3.
  TDataList& x = Load("X\tW\r\n1\t0\r\n2\t2\r\n3\t1\r\n");
  // An empty callback lets weighting go ahead without a question; the cases become 2, 2 and 3,
  // whose mean is 7/3.
  ASSERT_TRUE(WeightCases(x, 2, {}).Done);
  const std::vector<double> values = LoadOne(x, 1);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_NEAR(std::accumulate(values.begin(), values.end(), 0.0) / 3, 2.333333, 1e-6);

  TDataList& d = Load("W\r\n1\r\n3\r\n");
  // A callback that answers false cancels, and both cases remain.
  EXPECT_FALSE(WeightCases(d, 1, [](std::int64_t) { return false; }).Done);
  EXPECT_EQ(d.Ncount, 2);
  EXPECT_EQ(WeightCasesQuestion(4), "New Row Count = 4, Continue?");
  // Refusals change nothing: a count no data set holds, no case left, a text column (its
  // values are level codes, not weights).
  struct TRefusal {
    const char* Text;
    const char* Message;
  };
  // 1 + 1e10 rows is too many to hold, weights 0 and 0.2 both round to 0, and a text column is
  // refused by name; each is refused before any question is asked.
  const TRefusal refusals[] = {
      {"W\r\n1\r\n1e10\r\n",
       "New Row Count = 10000000001 is more than a data set can hold; the cases were not "
       "weighted."},
      {"W\r\n0\r\n0.2\r\n", "Every weight rounds to 0; the cases were not weighted."},
      {"W\r\n1\r\nthree\r\n", "Column W holds text: weights must be numbers!"},
  };
  for (const TRefusal& c : refusals) {
    TDataList& big = Load(c.Text);
    bool asked = false;
    // The callback sets asked, so a refusal that came after the question would show up here.
    auto r = WeightCases(big, 1, [&](std::int64_t) { return asked = true; });
    EXPECT_FALSE(r.Done) << c.Text;
    EXPECT_FALSE(asked) << c.Text;
    EXPECT_EQ(r.Message, c.Message);
    EXPECT_EQ(big.Ncount, 2);
  }
}

}  // namespace
}  // namespace sorvel
