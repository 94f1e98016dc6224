#include "data/loads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"

namespace sorvel {
namespace {

// Line, Shift, Value for five cases.
constexpr const char* Fixture =
    "Line\tShift\tValue\r\n"
    "1\t1\t5\r\n"
    "2\t2\t-99\r\n"
    "3\t1\t-100\r\n"
    "2\t1\t0\r\n"
    "1\t2\t4\r\n";

TDataList& Load(const std::string& text) {
  ResetDataState();
  auto list = std::make_unique<TDataList>();
  TFileResult r = ReadDataBytes(text, *list);
  EXPECT_TRUE(r.Ok) << r.Error;
  ReplaceDataList(std::move(list));
  return DataList();
}

struct TSet {
  std::string Name;
  std::vector<double> Values;
  bool operator==(const TSet&) const = default;
};
void PrintTo(const TSet& s, std::ostream* os) {
  *os << s.Name << ":";
  for (double x : s.Values) *os << ' ' << x;
}

// The sets as the A_Array loads hand them over, under the editor's rules.
std::vector<TSet> OldSets(TDataList& d, TRunInfo ri) {
  std::vector<TSet> sets;
  d.SetupIndex(ri);
  while (d.GetAR(ri))
    sets.push_back({ri.CurrentName,
                    std::vector<double>(A_Array.begin() + 1, A_Array.begin() + 1 + A_ArrayCount)});
  return sets;
}

std::vector<TSet> NewSets(const TLoad& load) {
  std::vector<TSet> sets;
  for (const TLoadedSet& s : load.Sets) sets.push_back({s.Name, s.Values});
  return sets;
}

// The rules of one case, set as the dialogs set them.
struct TRuleCase {
  const char* Name;
  TMissingChoice Missing;
  TProcessIfChoice ProcessIf;
  int Transform;
  const char *A, *B;
  std::vector<double> Value;  // column Value loaded alone
};

void SetRules(const TRuleCase& c) {
  ResetDataRules();
  ApplyMissingChoice(c.Missing);
  ApplyProcessIfChoice(c.ProcessIf, DataList());
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, c.Transform, c.A, c.B, "1", false, error)) << error;
}

// Rules that would drop every case: a load that read the editor's rules would show it.
void SetOtherRules() {
  ResetDataRules();
  ApplyProcessIfChoice({3, 0, RelGreater, RelAll, "1000", "0", ProcessIfAnd}, DataList());
}

struct TModeCase {
  const char* Name;
  TRunInfo Run;
  std::vector<int> Included;
};

std::vector<TModeCase> Modes() {
  std::vector<TModeCase> modes;
  TRunInfo ri;
  ri.ColRefRun = LoadColumn;
  ri.Afirst = 1;
  ri.Alast = 3;
  modes.push_back({"column", ri, {3}});
  ri.InitRunInfo();
  ri.ColRefRun = LoadMeasureByLevel;
  ri.measure = 3;
  ri.index = 2;
  ri.Afirst = 1;
  ri.Alast = 2;
  modes.push_back({"measure by level", ri, {}});
  ri.InitRunInfo();
  ri.ColRefRun = LoadAllColumns;
  ri.Afirst = 1;
  ri.Alast = 3;
  modes.push_back({"all columns", ri, {1, 3}});
  ri.InitRunInfo();
  ri.ColRefRun = LoadColumnByLevel;
  ri.index = 1;
  ri.Afirst = 1;
  ri.Alast = 3;
  ri.ColFirst = 2;
  ri.ColLast = 3;
  modes.push_back({"column by level", ri, {2, 3}});
  return modes;
}

TLoadRequest Request(const TModeCase& m) {
  TLoadRequest request;
  request.Run = m.Run;
  for (int c : m.Included) request.Columns[c] = true;
  return request;
}

class LoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Load(Fixture);
    SetDataMessageHandler([this](const std::string& m) { messages.push_back(m); });
  }
  void TearDown() override { ResetDataState(); }
  std::vector<std::string> messages;
};

// clang-format off
const TRuleCase RuleCases[] = {
    {"no rule", {}, {}, TransformNone, "1", "0", {5, -99, -100, 0, 4}},
    {"missing values", {RelLessEqual, RelNone, "-99", "0"}, {}, TransformNone, "1", "0",
     {5, 0, 4}},
    {"process if", {}, {2, 0, RelEqual, RelAll, "1", "0", ProcessIfAnd}, TransformNone, "1", "0",
     {5, -100, 0}},
    {"transform", {}, {}, TransformLinear, "2", "1", {11, -197, -199, 1, 9}},
    // Process If and the missing-value rule judge the stored values, the transformation
    // comes last: -1X makes 5 negative, and "< 0" does not drop it.
    {"together", {RelLess, RelNone, "0", "0"}, {2, 0, RelEqual, RelAll, "1", "0", ProcessIfAnd},
     TransformLinear, "-1", "0", {-5, 0}},
};
// clang-format on

TEST_F(LoadsTest, EachRuleAloneAndTogetherAsTheArrayLoadsGiveThem) {
  for (const TRuleCase& c : RuleCases) {
    for (const TModeCase& m : Modes()) {
      SCOPED_TRACE(std::string(c.Name) + ", " + m.Name);
      TDataList& d = DataList();
      SetRules(c);
      d.IncludeCol = Request(m).Columns;
      const std::vector<TSet> old = OldSets(d, m.Run);
      // A run that carries its own columns loads the same, whatever the data set marks.
      TRunInfo own = m.Run;
      own.Columns = Request(m).Columns;
      d.IncludeCol.fill(true);
      EXPECT_EQ(OldSets(d, own), old);
      const TDataRules rules = CurrentDataRules();
      SetOtherRules();
      const TLoad load = LoadSets(d, rules, Request(m));
      EXPECT_EQ(NewSets(load), old);
      EXPECT_TRUE(load.TransformError.empty());
      if (m.Run.ColRefRun == LoadColumn) {
        ASSERT_EQ(load.Sets.size(), 1u);
        EXPECT_EQ(load.Sets[0].Values, c.Value);
        EXPECT_EQ(load.Sets[0].Name, "Value");
      }
    }
  }
  EXPECT_TRUE(messages.empty());
}

// The case loads apply the same rules in the same order as the set loads.
TEST_F(LoadsTest, CaseLoadsAgreeWithTheSetLoads) {
  for (const TRuleCase& c : RuleCases) {
    SCOPED_TRACE(c.Name);
    SetRules(c);
    const TDataRules rules = CurrentDataRules();
    SetOtherRules();
    const TCaseLoad cases = LoadCases(DataList(), rules, {{3}}, true);
    EXPECT_EQ(cases.Values.at(0), c.Value);
    std::vector<double> byRow;
    std::vector<std::int32_t> rowsKept;
    const TRowColumns rows = LoadRowColumns(DataList(), rules, {3});
    for (std::size_t r = 0; r < rows.Values.at(0).size(); ++r)
      if (const double x = rows.Values[0][r]; !std::isnan(x)) {
        byRow.push_back(x);
        rowsKept.push_back(static_cast<std::int32_t>(r));
      }
    EXPECT_EQ(byRow, c.Value);
    // The compacted column: the same members, with their rows when asked.
    const TColumnCases compact = LoadColumnCases(DataList(), rules, 3, true);
    EXPECT_EQ(compact.Values, c.Value);
    EXPECT_EQ(compact.Rows, rowsKept);
    EXPECT_TRUE(LoadColumnCases(DataList(), rules, 3, false).Rows.empty());
  }
  // A grouping column counts any number; `keep` picks the cases of line 2.
  ResetDataRules();
  ApplyMissingChoice({RelLessEqual, RelNone, "-99", "0"});
  const TCaseLoad line2 = LoadCases(DataList(), CurrentDataRules(), {{1, false, false}, {3}}, false,
                                    [](int row) { return DataList().Value(1, row) == 2; });
  EXPECT_EQ(line2.Rows, (std::vector<std::int32_t>{2, 4}));
  EXPECT_TRUE(std::isnan(line2.Values[1][0]));  // -99 is missing
  EXPECT_EQ(line2.Values[1][1], 0);
}

TEST_F(LoadsTest, ATransformationErrorComesBackWithEverySetUntransformed) {
  TDataList& d = DataList();
  ResetDataRules();
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, TransformLog, "1", "0", "1", false, error));
  const TDataRules rules = CurrentDataRules();
  const TModeCase m = Modes()[1];  // Value by Shift: shift 1 holds 5, -100, 0
  const TLoad load = LoadSets(d, rules, Request(m));
  EXPECT_EQ(NewSets(load), (std::vector<TSet>{{"1", {5, -100, 0}}, {"2", {-99, 4}}}));
  EXPECT_NE(load.TransformError.find("Transform Error - Turning Off Transform!"),
            std::string::npos);
  EXPECT_NE(load.TransformError.find("LN(X)"), std::string::npos);
  // One column compacted: every value untransformed, the same message.
  const TColumnCases column = LoadColumnCases(d, rules, 3, false);
  EXPECT_EQ(column.Values, (std::vector<double>{5, -99, -100, 0, 4}));
  EXPECT_EQ(column.TransformError, load.TransformError);
  // The load reports, it does not act: no message shown, the rule left as it was.
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(TransformRec.no, TransformLog);

  // A transformation that holds for every value gives no error.
  ApplyProcessIfChoice({3, 0, RelGreater, RelAll, "0", "0", ProcessIfAnd}, d);
  const TLoad positive = LoadSets(d, CurrentDataRules(), Request(m));
  EXPECT_TRUE(positive.TransformError.empty());
  ASSERT_EQ(positive.Sets.size(), 2u);
  EXPECT_DOUBLE_EQ(positive.Sets[0].Values.at(0), std::log(5.0));
}

// Weight Cases writes its copies into the data set: the loads count them like any case,
// and the rules apply to each copy.
TEST_F(LoadsTest, WeightedCasesLoadAsCases) {
  TDataList& d = DataList();
  const TDataCommandResult weighted = WeightCases(d, 1, [](std::int64_t) { return true; });
  ASSERT_TRUE(weighted.Done) << weighted.Message;
  d.UpdateData();
  ASSERT_EQ(d.Ncount, 9);
  for (const TRuleCase& c : {RuleCases[0], RuleCases[2]}) {
    SCOPED_TRACE(c.Name);
    SetRules(c);
    const TModeCase m = Modes()[0];
    d.IncludeCol = Request(m).Columns;
    const std::vector<TSet> old = OldSets(d, m.Run);
    const TLoad load = LoadSets(d, CurrentDataRules(), Request(m));
    EXPECT_EQ(NewSets(load), old);
    ASSERT_EQ(load.Sets.size(), 1u);
    std::vector<double> values = load.Sets[0].Values;
    std::sort(values.begin(), values.end());
    const std::vector<double> all{-100, -100, -100, -99, -99, 0, 0, 4, 5};
    const std::vector<double> shift1{-100, -100, -100, 0, 0, 5};
    EXPECT_EQ(values, c.ProcessIf.Column1 == 0 ? all : shift1);
  }
}

}  // namespace
}  // namespace sorvel
