// The three rules a load applies (the missing-value rule, Process If and the
// transformation): their records, the editor's live ones, the snapshot an analysis runs
// under, and the transformation itself. Below the data set: the loads use these, and the
// rule commands in data_rules.h use the data set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel {

// Relation codes of the missing-value rule (TMissingRec::Sign1/Sign2), Process If
// (TProcessIfRec::Sign1/Sign2) and Find (TFindSpec::Relation1/Relation2). The fields stay
// plain ints with these values: the dialogs and saved settings store them.
enum : int {
  RelNone = 0,          // no condition
  RelAll = RelNone,     // Process If: every row
  RelEqual = 1,         // "="
  RelGreater = 2,       // ">"
  RelGreaterEqual = 3,  // ">="
  RelLess = 4,          // "<"
  RelLessEqual = 5,     // "<="
  RelNotEqual = 6,      // "<>" (Process If only)
  RelIn = 7,            // "in" the list (Process If only)
  RelNotIn = 8,         // "Not in" the list (Process If only)
};

// How Process If joins its two conditions (TProcessIfRec::AndOr).
enum : int { ProcessIfAnd = 0, ProcessIfOr = 1 };

// ---------------------------------------------------------------- records

struct TMissingRec {
  bool Active = false;
  int Sign1 = RelNone, Sign2 = RelNone;  // RelNone or RelEqual .. RelLessEqual
  double X1 = 0, X2 = 0;
  std::string Xstr1, Xstr2;  // the values as typed (the texts show these)
  std::string Signtext1 = "=", Signtext2 = "=";
};

struct TProcessIfRec {
  bool Active = false;
  int PiIndex1 = 0, PiIndex2 = 0;      // condition columns
  int Sign1 = RelAll, Sign2 = RelAll;  // RelAll .. RelNotIn
  double X1 = 0, X2 = 0;
  std::vector<double> LA1, LA2;  // the "in" lists (1-based: element 0 unused)
  int LA1count = 0, LA2count = 0;
  int AndOr = ProcessIfAnd;  // ProcessIfAnd or ProcessIfOr
  std::string Xstr1, Xstr2;  // the condition columns' names; empty: read the column's
  std::string XV1, XV2;      // the values as shown ("5", "[1,3]"); empty: from X or LA
  std::string Signtext1, Signtext2;
  std::vector<std::string> SLA1, SLA2;  // the list items as text (1-based)
};

// Transform numbers (TTransformRec::no), in the dialog's order.
enum : int {
  TransformNone = 0,
  TransformLinear = 1,
  TransformPower1 = 2,
  TransformPower2 = 3,
  TransformInv = 4,
  TransformLog = 5,
  TransformExp = 6,
  TransformArcsin = 7,
  TransformSin = 8,
  TransformUniform = 9,
  TransformNormal = 10,
  TransformExponential = 11,
  TransformChiSquare = 12,
};

struct TTransformRec {
  int no = TransformNone;
  double a = 1, B = 0, c = 1;
  std::string astr = "1", Bstr = "0", Cstr = "1";  // as typed (the formula text shows these)
  bool Error = false;                              // the last application failed
  std::string ErrorString;                         // "Error: " + reason
  bool NORMFirst = false;  // each value replaced by a Normal(10, 1) draw before transforming
};

extern TMissingRec MissingRec;
extern TProcessIfRec ProcessIfRec;
extern TTransformRec TransformRec;

// The three rules as they stood when an analysis started. Windows fill it from the
// editor's rules, the command line from its options.
struct TDataRules {
  TMissingRec Missing;
  TProcessIfRec ProcessIf;
  TTransformRec Transform;
};
// The editor's rules now (MissingRec, ProcessIfRec, TransformRec).
TDataRules CurrentDataRules();
// The editor's transformation off (after a run under its rules reported an error).
void EditorTransformOff();

// True for the transforms that draw random numbers (they ignore X).
bool IsRandomTransform(int no);
// The formula text: "None", "2X -3", "LN(X)", "Uniform(0,1)".
std::string TransformFormulaText(const TTransformRec& t = TransformRec);
// Applies the transformation to x. On an error x is unchanged, Error is set and
// ErrorString is "Error: " + the reason; returns false.
bool TransformValue(TTransformRec& t, double& x);
// Clears Error and transforms a[1..count] in order, stopping at the first error.
bool TransformArray(TTransformRec& t, double* a, std::int32_t count);
// The transform error message: "Transform Error - Turning Off Transform!", the formula and
// the reason.
std::string TransformErrorText(const TTransformRec& t);

// The random generator's state at the start of the last load, for ReloadAR.
void SaveLoadRandomState();
void RestoreLoadRandomState();
void ClearLoadRandomState();

}  // namespace sorvel
