// Edit scripts: the data editor's edits written as text, one step per line, and replayed on
// a data set through the undo log, so that a cleanup can be repeated on the next file
// (sorvelstats-cli data-replay).
//
// A line is words separated by blanks (spaces or tabs). A word holding blanks, or an empty
// text, is written in double quotes, a quote inside as two quotes: "a b", "", "12""".
// Blank lines and lines starting with "#" are skipped. Rows are case numbers and columns
// column numbers, both from 1 as everywhere on the command line; a column may also be
// given by its name. The steps:
//
//   set R C TEXT                   type TEXT into cell (R, C)
//   paste R C FILE [--names] [--to R2 C2]
//                                  paste FILE's text at (R, C) (over the block to (R2, C2));
//                                  --names answers Yes to the names question; FILE
//                                  relative to the script's folder
//   clear R C ROWS COLS            empty ROWS x COLS cells from (R, C); cut: the same as Cut
//   insert-rows R N, delete-rows R N, insert-columns C N, delete-columns C N
//   name C TEXT                    column C's name
//   describe C FIELD TEXT          FIELD: title, usl, target or lsl
//   transpose, case-numbers
//   replace FIND WITH [--all] [--relation REL] [--or REL VALUE] [--within R1 C1 R2 C2]
//                     [--from R C]  the Find window: REL is = > >= < <=; --within is
//                                  "Selection Only"; the search starts at --from (else
//                                  at the first cell) and replaces the first match, or with
//                                  --all every match from there on
//   auto-recode COLUMNS            Auto Recode; COLUMNS: columns separated by commas, or all
//   run-numbers COLUMNS            Generate Run Numbers
//   weight-cases C                 Weight Cases by column C
//   transform COLUMNS NAME [--a A] [--b B] [--c C] [--normal-first] [--modify]
//                                  Add Transformed Variable with the transform NAME (as
//                                  --transform names it) and its constants; --modify writes
//                                  over the columns
//   new                            File > New
//   undo, redo
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_list.h"
#include "data/edit_log.h"
#include "data/grid_edit.h"

namespace sorvel {

// The words of one line; false with the reason when a quote is not closed or a closing
// quote is followed by more text.
bool SplitScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error);

enum class TScriptVerb {
  Set,
  Paste,
  Clear,
  Cut,
  InsertRows,
  DeleteRows,
  InsertColumns,
  DeleteColumns,
  Name,
  Describe,
  Transpose,
  CaseNumbers,
  Replace,
  AutoRecode,
  RunNumbers,
  WeightCases,
  Transform,
  New,
  Undo,
  Redo,
};

// One step as read: numbers checked, columns still as written (a name is looked up when
// the step is done, on the data set the steps before it left).
struct TScriptStep {
  int Line = 0;  // in the script, from 1
  TScriptVerb Verb = TScriptVerb::Undo;
  int Row = 0, Count = 0, Cols = 0;  // R, N or ROWS, COLS
  std::string Column;                // C
  std::string Text;                  // TEXT, FILE, FIND
  std::string With;                  // WITH
  int DescRow = 0;                   // describe: 1 title .. 4 lsl
  bool Names = false, All = false;
  int ToRow = 0;  // paste --to R2 C2, replace --from R C (0: not given)
  std::string ToColumn;
  bool Within = false;  // replace --within R1 C1 R2 C2
  int WithinTop = 0, WithinBottom = 0;
  std::string WithinLeft, WithinRight;
  int Relation1 = RelEqual, Relation2 = RelNone;
  std::string Value2;
  // transform: the transform's number and constants (as typed), --normal-first, --modify.
  int TransformNo = 0;
  std::string A = "1", B = "0", C = "1";
  bool NormalFirst = false, Modify = false;
};

// Reads a whole script; false with "line N: reason" at the first bad line.
bool ParseEditScript(std::string_view text, std::vector<TScriptStep>& steps, std::string& error);

struct TReplayResult {
  bool Ok = false;
  std::string Error;               // "line N: reason"
  bool FileFault = false;          // the error is a file that could not be read
  std::vector<std::string> Notes;  // steps that changed nothing, what a step told ("line N: ...")
  int Steps = 0;                   // steps that changed the data set, undo and redo too
};

// Does the steps on `list` through `log`, in order, stopping at the first that cannot be
// done (the data set is then part-way: the caller writes nothing). Paste files are read
// relative to `folder`.
TReplayResult ReplayEdits(TDataList& list, TEditLog& log, const std::vector<TScriptStep>& steps,
                          const std::filesystem::path& folder);
// Reads the script at `path` and replays it (paste files relative to its folder).
TReplayResult ReplayEditFile(TDataList& list, TEditLog& log, const std::filesystem::path& path);

}  // namespace sorvel
