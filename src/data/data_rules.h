// The three rules every load applies (the missing-value rule, the transformation and
// Process If), their display texts, the readers of their typed texts, and the commands
// that turn them into data (Add Transformed Variable, Generate Run Numbers, Auto Recode,
// Weight Cases). Qt-free: the dialogs and the command line both call these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_list.h"
#include "data/rules.h"

namespace sorvel {

class TEditLog;

// ---------------------------------------------------------------- numbers as typed

// A number typed into a value box: [sign] digits [. digits] [E [sign] digits], blanks
// around allowed, ".5" and "5." accepted. False for anything else (no "inf" or "nan").
bool ReadTypedNumber(std::string_view text, double& value);

// ---------------------------------------------------------------- transformation

// The radio item caption of transform no ("LOG     Y = Ln(AX + B)").
std::string TransformCaption(int no);
// The command-line name of transform no ("log"), and back (-1 for an unknown name).
std::string TransformName(int no);
int TransformByName(std::string_view name);
// Box C is shown for these.
bool TransformUsesC(int no);
// The dialog's "&OK" may be pressed: the boxes a transform uses are filled, and POWER2's
// C is not 0 (1/C would be no exponent).
bool TransformConstantsOk(int no, std::string_view a, std::string_view b, std::string_view c);
// Fills `t` from the dialog's choice: the number, the typed texts (parsed into a, B, c)
// and the normal-first tick. False with `error` when a box the transform uses does not
// hold a number, or POWER2's C is 0; `t` is then unchanged.
bool SetTransform(TTransformRec& t, int no, std::string_view a, std::string_view b,
                  std::string_view c, bool normFirst, std::string& error);

// The transform error message (TransformErrorText) shown through DataMessage; switches the
// transform off.
void TransformErrorReport(TTransformRec& t = TransformRec);

// ---------------------------------------------------------------- number list

// The answer to "Want blank Commas to indicate missing values?", asked once a run.
enum class TBlankCommas { Unasked, Yes, No };
extern TBlankCommas BlankCommasAnswer;
inline constexpr const char* BlankCommasQuestion = "Want blank Commas to indicate missing values?";
// Asks the question (the GUI's Yes/No box); without one the answer is No.
using TBlankCommaQuestion = std::function<bool()>;
void SetBlankCommaQuestion(TBlankCommaQuestion ask);

struct TNumberList {
  std::vector<std::string> Texts;  // 0-based; "" for an empty (missing) item
  std::vector<double> Values;      // MissingValue for an empty or unreadable item
};
inline constexpr int MaxListItems = 512;
// Reads an "in" list ("1, 3", "1,,3"), asking the blank-comma question when it first
// meets a comma that ends no number.
TNumberList ReadNumberList(std::string_view text);

// ---------------------------------------------------------------- choices and texts

// The missing-value dialog's choice: relations and the value boxes' texts.
struct TMissingChoice {
  int Sign1 = RelNone, Sign2 = RelNone;
  std::string Value1 = "0", Value2 = "0";
};
// OK of the missing-value dialog: a value that does not parse drops its condition. Like
// every rule setter below it counts as a data change (DataRuleChanged).
void ApplyMissingChoice(const TMissingChoice& choice);

// The Process If dialog's choice: columns (0 none), relations, value texts, And/Or.
struct TProcessIfChoice {
  int Column1 = 0, Column2 = 0;
  int Sign1 = RelAll, Sign2 = RelAll;
  std::string Value1 = "0", Value2 = "0";  // "in" lists with or without "[" "]"
  int AndOr = ProcessIfAnd;
};
// OK of the Process If dialog (values that do not parse give 0; list items missing).
void ApplyProcessIfChoice(const TProcessIfChoice& choice, const TDataList& list);
// Both conditions "All", column 0, And; Process If off (a data change).
void ResetProcessIf();

// The condition texts: "X <= -99"; "Line in [1,3]", "Weight > 100".
std::vector<std::string> MissingConditionTexts();
std::vector<std::string> ProcessIfConditionTexts();
std::string ProcessIfJoin();  // " and " / " or "
// The editor's status panels 1-3: "Missing: X <= -99, or X = 0" / "Missing Off";
// "Transform: LN(X)" / "Transform Off"; "Process If: Line in [1,3] or Shift = 2" /
// "Process If Off".
std::string MissingStatusText();
std::string TransformStatusText();
std::string ProcessIfStatusText();

// A column named by the user: its 1-based number, else its exact name, else its name
// without regard to case when only one column matches. 0 when none (or ambiguous).
int FindColumn(const TDataList& list, std::string_view text);

// The rules as typed texts, read strictly (the command line; a fault names its part):
// "X <= -99 or X = 0" (at most two conditions, = > >= < <=);
// "Line in [1,3] or Shift = 2" (= > >= < <= <> in "Not in", joined by and / or; a value
// of a text column may be a level's text, which becomes its code).
bool ParseMissingText(std::string_view text, TMissingChoice& choice, std::string& error);
bool ParseProcessIfText(std::string_view text, const TDataList& list, TProcessIfChoice& choice,
                        std::string& error);

// ---------------------------------------------------------------- data commands

inline constexpr const char* TransformFailedText = "Transform Failed for: ";

// Add Transformed Variable: writes the transformed values of `columns` (in that order)
// into new columns "f(name)" (modify = false) or over the columns themselves. Rows outside
// Process If and missing values get empty cells; a column whose transform fails is left
// as it was and named in Failed. With turnOff the transform is switched off at the end.
struct TDataCommandResult {
  bool Done = false;                // the data set changed
  std::string Message;              // a refusal (nothing changed)
  std::vector<std::string> Failed;  // columns the transform failed for
};
TDataCommandResult AddTransformedVariables(TDataList& list, const std::vector<int>& columns,
                                           bool modify, bool turnOff);
// Generate Run Numbers: a column "Run" with each row's run number over `columns`; false
// when the data set has fewer than two cases or 512 columns already.
bool GenerateRunNumbers(TDataList& list, const std::vector<int>& columns);
// Auto Recode: for each column a column "name_R" with the codes 1, 2, ... of its distinct
// values (ascending); missing values stay empty. Refused when the columns would not fit.
TDataCommandResult AutoRecodeVariables(TDataList& list, const std::vector<int>& columns);

// Weight Cases. Every case counts its weight rounded to the nearest integer (halves to
// even): a case of rounded weight 0 is dropped (a frequency of nothing), while a case with
// a missing or negative weight stays once, as the duplication leaves it (the data set loses
// no row it cannot account for). A text column holds level codes, not weights: refused.
struct TWeightCount {
  std::int64_t Cases = 0;     // cases after weighting
  std::int64_t Dropped = 0;   // rounded weight 0
  std::int64_t KeptOnce = 0;  // missing or negative weight
};
TWeightCount WeightedCaseCount(TDataList& list, int weight);
// The most cases a data set holds (rows are numbered with 32-bit integers).
inline constexpr std::int64_t MaxWeightedCases = 2'147'483'646;
std::string WeightCasesQuestion(std::int64_t count);  // "New Row Count = n, Continue?"
// "n cases with a missing or negative weight were kept once."; empty for none.
std::string KeptOnceNote(std::int64_t keptOnce);
// Drops the cases of rounded weight 0 and appends w - 1 copies of every case of rounded
// weight w >= 2 below the cases. `confirm` answers the question; a text column, a count
// above MaxWeightedCases or no case left are refused with Message. Note (with Done) says
// how many cases a missing or negative weight kept once.
struct TWeightResult : TDataCommandResult {
  std::string Note;
};
// With `log`, the copies and the dropped cases are recorded in its open step.
TWeightResult WeightCases(TDataList& list, int weight,
                          const std::function<bool(std::int64_t count)>& confirm,
                          TEditLog* log = nullptr);

// Every rule back to its start-up state, the blank-comma answer unasked.
void ResetDataRules();

}  // namespace sorvel
