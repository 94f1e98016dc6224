// Option validation, the typed accessors, the report scope and the report table.
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/column_selection.h"
#include "data/data_list.h"
#include "data/io/data_file.h"
#include "output/report_table.h"
#include "output/report_text.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

// The values 3 and 7 differ from the item positions, so reading Square back shows that Choice
// returns the declared value and not an index.
enum class TShape { Round = 3, Square = 7 };

// The values 1, 2 and 4 differ from each item's position in the list.
enum class TTopping { Salt = 1, Pepper = 2, Herbs = 4 };

// One option of every kind, in the window's order.
TAnalysis Sample() {
  TAnalysis a;
  a.Name = "sample";
  // This declaration order is the order ValidateOptions checks in, and the first-fault test relies
  // on it.
  a.Options = {
      NumberOption("value", "", "0", "value"),
      PositiveNumberOption("df", "df", "1", "df"),
      ProbabilityOption("alpha", "Alpha", "0.05", "alpha")
          .WithRefusal("Alpha must be between 0 and 1!"),
      WholeOption("trials", "Trials", "10", 1, 100, "trials"),
      ChoiceOption("shape", "", "round", "shape",
                   {ChoiceOf(TShape::Round, "round", "Round"),
                    ChoiceOf(TShape::Square, "square", "Square")}),
      FlagOption("clear", "", "clear"),
      ColumnOption("x", "", "x"),
      ColumnsOption("ys", "", "ys"),
      TextOption("title", "", "", "title"),
      ChoicesOption(
          "toppings", "Toppings", "salt", "toppings",
          {ChoiceOf(TTopping::Salt, "salt", "Salt"), ChoiceOf(TTopping::Pepper, "pepper", "Pepper"),
           ChoiceOf(TTopping::Herbs, "herbs", "Herbs")}),
      ChoicesOption(
          "extras", "Extras", "", "extras",
          {ChoiceOf(TTopping::Salt, "salt", "Salt"), ChoiceOf(TTopping::Herbs, "herbs", "Herbs")})
          .WithRefusal("'{}' is not an extra!"),
  };
  TAnalysisRegistry r;
  r.Add(a);
  return r.All().front();  // with the decimals option the registry adds
}

std::unique_ptr<TDataList> Data() {
  auto list = std::make_unique<TDataList>();
  // One data row under three tab-separated headings; the second heading, "Height, cm", holds a
  // comma inside its name.
  EXPECT_TRUE(ReadDataBytes("Weight\tHeight, cm\tLine\r\n1\t2\tA\r\n", *list).Ok);
  return list;
}

// Usage marks a misuse of the command line (an unknown option, choice or flag value), as opposed
// to a value that fails its own rule.
struct TRefusal {
  const char* Option;
  const char* Text;
  const char* Message;
  bool Usage;
};

class ValidateOptionsRefuses : public ::testing::TestWithParam<TRefusal> {};

TEST_P(ValidateOptionsRefuses, WithTheWindowsMessage) {
  const TRefusal& c = GetParam();
  auto data = Data();
  // Only the option under test is given, so every other option takes its default, and those
  // defaults must validate.
  TValidation v = ValidateOptions(Sample(), {{c.Option, c.Text}}, data.get());
  EXPECT_FALSE(v.Ok);
  EXPECT_EQ(v.Message, c.Message);
  EXPECT_EQ(v.UsageFault, c.Usage);
}

// "2,5" shows that a comma is no decimal separator, "1e999" that a double overflow is refused, and
// "4" that column numbers stop at the data set's three columns.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValidateOptionsRefuses,
    ::testing::Values(
        TRefusal{"value", "2,5", "'2,5' is not a valid number!", false},  // not 25
        TRefusal{"value", "1.2.3", "'1.2.3' is not a valid number!", false},
        TRefusal{"value", "", "'' is not a valid number!", false},
        TRefusal{"value", "1e999", "'1e999' is not a valid number!", false},
        TRefusal{"df", "0", "df must be greater than 0!", false},
        TRefusal{"df", "-1", "df must be greater than 0!", false},
        TRefusal{"alpha", "1", "Alpha must be between 0 and 1!", false},
        TRefusal{"alpha", "0", "Alpha must be between 0 and 1!", false},
        TRefusal{"trials", "2.5", "'2.5' is not a whole number!", false},
        TRefusal{"trials", "0", "Trials must be from 1 to 100!", false},
        TRefusal{"trials", "101", "Trials must be from 1 to 100!", false},
        // Far beyond any integer type: refused by range, never converted.
        TRefusal{"trials", "3e124", "Trials must be from 1 to 100!", false},
        TRefusal{"trials", "-3e124", "Trials must be from 1 to 100!", false},
        TRefusal{"decimals", "10", "Decimals must be from 0 to 9!", false},
        TRefusal{"shape", "oval", "'oval' is not a choice of --shape (round|square)", true},
        TRefusal{"clear", "maybe", "--clear takes no value, or 1 or 0", true},
        TRefusal{"x", "Mass", "'Mass' is not a column of the data set!", false},
        TRefusal{"x", "4", "'4' is not a column of the data set!", false},
        TRefusal{"ys", "1,,2", "'' is not a column of the data set!", false},
        TRefusal{"toppings", "salt,sugar",
                 "'sugar' is not a choice of --toppings (salt|pepper|herbs)", true},
        TRefusal{"toppings", "salt,", "'' is not a choice of --toppings (salt|pepper|herbs)", true},
        // Its own wording, still a misuse (exit 2) like any item not offered.
        TRefusal{"extras", "herbs, pepper", "'pepper' is not an extra!", true},
        TRefusal{"colour", "red", "sample has no option '--colour'", true}));

TEST(ValidateOptions, DefaultsFillWhatIsNotGivenAndAccessorsReadTheKinds) {
  auto data = Data();
  TValidation v = ValidateOptions(Sample(),
                                  {{"value", " -.5 "},
                                   {"shape", "square"},
                                   {"clear", "1"},
                                   {"x", "height, cm"},
                                   {"ys", "3, 1"}},
                                  data.get());
  ASSERT_TRUE(v.Ok) << v.Message;
  const TOptionValues& o = v.Values;
  // " -.5 " parses after trimming, with no leading zero needed.
  EXPECT_EQ(o.Number("value"), -0.5);
  EXPECT_EQ(o.Text("value"), "-.5");  // trimmed, as typed
  EXPECT_EQ(o.Number("df"), 1);
  EXPECT_EQ(o.Number("alpha"), 0.05);
  EXPECT_EQ(o.Whole("trials"), 10);
  EXPECT_EQ(o.Choice<TShape>("shape"), TShape::Square);
  EXPECT_TRUE(o.Flag("clear"));
  EXPECT_EQ(o.Column("x"), 2);  // by name, case ignored, a comma inside the name
  // Column numbers keep their typed order and lose their spaces: "3, 1" reads as {3, 1}, not
  // sorted.
  EXPECT_EQ(o.Columns("ys"), (std::vector<int>{3, 1}));
  // Decimals was not given, so the registry's decimals option supplies 4.
  EXPECT_EQ(o.Decimals(), 4);
  EXPECT_EQ(o.Choices<TTopping>("toppings"), std::vector<TTopping>{TTopping::Salt});
  EXPECT_TRUE(o.Choices<TTopping>("extras").empty());
  EXPECT_EQ(o.Text("clear"), "1");
  // Reading an option through another kind, or one never declared, is a programming error.
  EXPECT_THROW(o.Flag("value"), std::logic_error);
  EXPECT_THROW(o.Number("nothing"), std::logic_error);
}

TEST(ValidateOptions, ACheckListReadsItsItemsInTheListsOrderOnce) {
  TValidation v =
      ValidateOptions(Sample(), {{"toppings", " herbs ,salt, herbs"}, {"extras", "  "}}, nullptr);
  ASSERT_TRUE(v.Ok) << v.Message;
  EXPECT_EQ(v.Values.Choices<TTopping>("toppings"),
            (std::vector<TTopping>{TTopping::Salt, TTopping::Herbs}));
  EXPECT_TRUE(v.Values.Choices<TTopping>("extras").empty());
  // Choices and Choice each refuse an option of the other kind.
  EXPECT_THROW(v.Values.Choices<TShape>("shape"), std::logic_error);
  EXPECT_THROW(v.Values.Choice<TShape>("toppings"), std::logic_error);
}

TEST(ValidateOptions, TheFirstFaultInTheWindowsOrderIsReported) {
  // trials comes first in the given list but value is declared first, so value's fault is the one
  // reported.
  TValidation v = ValidateOptions(Sample(), {{"trials", "0"}, {"value", "x"}}, nullptr);
  EXPECT_EQ(v.Message, "'x' is not a valid number!");
}

TEST(ValidateOptions, ColumnsNeedADataSet) {
  // With no data set even a plain column number is refused, with the same message as an unknown
  // column.
  TValidation v = ValidateOptions(Sample(), {{"x", "1"}}, nullptr);
  EXPECT_EQ(v.Message, "'1' is not a column of the data set!");
}

TEST(RunValidated, AnAnalysisThatNeedsDataRefusesAnEmptyDataSet) {
  TAnalysis a = Sample();
  a.NeedsData = true;
  a.NoDataMessage = "No data!";
  bool ran = false;
  a.Run = [&](const TAnalysisContext&) {
    ran = true;
    return TOutcome();
  };
  TDataList empty;
  // A null list and an empty one are both refused with NoDataMessage, and Run is never called.
  for (TDataList* d : {static_cast<TDataList*>(nullptr), &empty}) {
    TOutcome o = RunValidated(a, {}, d, {}, {});
    EXPECT_EQ(o.Status, TOutcome::TStatus::Refused);
    EXPECT_EQ(o.Error, "No data!");
  }
  EXPECT_FALSE(ran);
  auto data = Data();
  // One row of data is enough to run.
  EXPECT_EQ(RunValidated(a, {}, data.get(), {}, {}).Status, TOutcome::TStatus::Ok);
  EXPECT_TRUE(ran);
}

TEST(RunValidated, AnAnalysisWithOptionalDataRunsOnTypedValues) {
  TAnalysis a = Sample();
  a.NeedsData = a.DataOptional = true;
  a.NoDataMessage = "No data!";
  // Asking for a column selection makes the registry add the dialog's group options, such as
  // group1.
  a.ColumnSelectionTest = [](const TOptionValues&) { return ColSelTwoIndependent; };
  int runs = 0;
  a.Run = [&](const TAnalysisContext& c) {
    ++runs;
    EXPECT_EQ(c.Options.ColumnSelection(), nullptr);
    return TOutcome();
  };
  TAnalysisRegistry r;
  r.Add(a);
  a = *r.Find("sample");
  EXPECT_NE(a.FindOption("group1"), nullptr);  // the registry adds the dialog's options
  TDataList empty;
  // With optional data, neither a null nor an empty list stops the run, and no column selection is
  // built.
  for (TDataList* d : {static_cast<TDataList*>(nullptr), &empty})
    EXPECT_EQ(RunValidated(a, {}, d, {}, {}).Status, TOutcome::TStatus::Ok);
  EXPECT_EQ(runs, 2);
  // Groups from the data set need one that holds data.
  bool usage = false;
  // Naming a group column changes that: an empty list gives the no-data refusal as a value fault,
  // while no list at all is a usage fault.
  TOutcome o = RunValidated(a, {{"group1", "1"}}, &empty, {}, {}, &usage);
  EXPECT_EQ(o.Error, "No data!");
  EXPECT_FALSE(usage);
  o = RunValidated(a, {{"group1", "1"}}, nullptr, {}, {}, &usage);
  EXPECT_EQ(o.Error, "--group1 needs a data file");
  EXPECT_TRUE(usage);
  // Neither refusal reached Run.
  EXPECT_EQ(runs, 2);
}

TEST(ReadPlainNumber, TakesWhatAnEditHoldsAndNothingElse) {
  // Spaces around the number pass; a comma, an inner space or a hex prefix fails.
  struct {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {{"2.5", true, 2.5},   {".5", true, 0.5}, {"-3", true, -3},  {"+4", true, 4},
               {"1e-3", true, 1e-3}, {" 7 ", true, 7},  {"2,5", false, 0}, {"1,000", false, 0},
               {"abc", false, 0},    {"", false, 0},    {"1 2", false, 0}, {"0x10", false, 0}};
  // The expected value is checked only where the text is accepted; for rejected texts x is not
  // checked.
  for (const auto& c : cases) {
    double x = 0;
    EXPECT_EQ(ReadPlainNumber(c.Text, x), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(x, c.Value) << c.Text;
    }
  }
}

TEST(ReportScope, RestoresTheWriterItFound) {
  // The writer is global, so it is reset before and after the test to keep state from leaking
  // between tests.
  ResetReportWriter();
  TReport outer, inner;
  SetReport(outer);
  BodyStyle(12);
  {
    TReportScope scope(inner);
    TitleStyle(10);
    WriteLine("inside");
  }
  // Leaving the scope restores both the outer report and the 12-point body style that the inner
  // TitleStyle changed.
  EXPECT_EQ(CurrentReport(), &outer);
  EXPECT_EQ(ReportWriter().Font.Size, 12);
  WriteLine("outside");
  EXPECT_EQ(ReportPlainText(inner), "inside\n");
  EXPECT_EQ(ReportPlainText(outer), "outside\n");
  ResetReportWriter();
}

TEST(ReportTable, ColumnsAlignOnTheirWidestCell) {
  using A = TReportTable::TAlign;
  TReportTable t(2, 1);
  t.AddColumn("Source", A::Left);
  t.AddColumn("df", A::Right);
  t.AddColumn("p", A::Right);
  // 0.0123 is under alpha 0.05 and is marked with "*"; 0.5 is not.
  t.AddRow({"X\xC2\xB2 test", TReportTable::Count(12), TReportTable::PValue(0.0123, 0.05)});
  t.AddRow({"Error", TReportTable::Count(2.5), TReportTable::PValue(0.5, 0.05)});
  // The missing value prints as blank space, while 999 prints as a number.
  t.AddRow({"Missing", TReportTable::Value(MissingValue, 2), TReportTable::Value(999, 2)});
  // The lines are compared whole, including the single leading space on each one.
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{
                           " Source    df       p",
                           " X\xC2\xB2 test   12  0.012*",  // "X²" is two characters wide
                           " Error    2.5  0.500", " Missing          999"}));
}

}  // namespace
}  // namespace sorvel
