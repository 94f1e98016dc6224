// The data set's undo and redo. Every edit the editor makes goes through one of the edit
// functions below, which does the edit and records one step in a TEditLog: only what the
// edit changed (the old and new texts of a block, the texts of deleted rows or columns,
// the grid's size), never a copy of the data set, so a one-cell edit on a million rows
// costs a few dozen bytes. The log holds at most its capacity of step data and drops the
// oldest steps beyond it.
//
// A step fits only the data set it was recorded on: when the grids changed by any other
// road (a file opened, a command that does not record yet), the log drops its steps
// rather than write old texts into the wrong cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/data_list.h"
#include "data/data_rules.h"
#include "data/grid_edit.h"
#include "numerics/settings_store.h"

namespace sorvel {

inline constexpr std::size_t DefaultUndoBytes = std::size_t(256) << 20;

enum class TEditPage : std::uint8_t { Data, Descriptions };

// What a step is called in "Undo ..." / "Redo ...".
enum class TEditKind : std::uint8_t {
  Typing,
  Clear,
  Cut,
  Paste,
  InsertRows,
  DeleteRows,
  InsertColumns,
  DeleteColumns,
  Transpose,
  Replace,
  ReplaceAll,
  ColumnName,
  InsertCaseNumbers,
  AddTransformedVariable,
  GenerateRunNumbers,
  AutoRecode,
  WeightCases,
  ComputeVariables,
  New,
};
const char* EditKindName(TEditKind kind);

// The cap on undo data, in Settings (megabytes; DefaultUndoBytes when not set or not a
// whole number from 1 to MaxUndoMegabytes).
inline constexpr const char* UndoMegabytesKey = "UndoMegabytes";
inline constexpr int MaxUndoMegabytes = 1 << 20;
std::size_t ReadUndoCapacity(const SettingsStore& store);
void WriteUndoCapacity(SettingsStore& store, int megabytes);
// The question asked before a step larger than the cap is kept: "Weight Cases cannot be
// undone: ...  Continue?"
std::string LargeStepQuestion(TEditKind kind, std::size_t bytes, std::size_t capacity);

// The steps of a log as bytes, to keep beside a recovery copy and restore after a crash:
// the states 0..Count of one line of steps, step k leading from state k-1 to state k. The
// data set stands at state Current (Undo takes steps Current, Current-1, ..., Redo steps
// Current+1, ...); the file holds state Saved. Steps that hold a whole data set (New) or
// pass the byte budget are left out, with every step beyond them.
inline constexpr int EditHistoryVersion = 1;  // the layout of Steps and of the ops inside
struct TEditHistory {
  std::string Steps;  // per step: kind, columns flag, its ops (length and bytes)
  int Count = 0;
  int Current = 0;
  int Saved = -1;        // -1: the file's state is not among them
  bool LeftOut = false;  // steps since the saved state were left out (too large, New)
};

// What an undo or redo changed, for the views.
struct TEditOutcome {
  bool Done = false;
  TEditKind Kind = TEditKind::Typing;
  TEditPage Page = TEditPage::Data;
  TGridRect Cells{1, 1, 0, 0};  // the cells the step wrote (Top > Bottom: none)
  bool ColumnsChanged = false;  // announced as a columns change, as the edit was
  bool ColumnsMoved = false;    // columns inserted or deleted: column numbers shifted
};

class TEditLog {
 public:
  explicit TEditLog(std::size_t capacityBytes = DefaultUndoBytes) : Capacity_(capacityBytes) {}

  // Bytes of step data the log may hold; lowering it drops the oldest steps.
  void SetCapacity(std::size_t bytes);
  std::size_t Capacity() const { return Capacity_; }
  // Bytes held by the steps (their records and texts).
  std::size_t Bytes() const { return Bytes_; }

  // Each of these first drops the steps when `list` is not the data set they were
  // recorded on, or was changed since other than through this log.
  bool CanUndo(const TDataList& list);
  bool CanRedo(const TDataList& list);
  // "Paste", "Typing", ...; empty when there is nothing.
  std::string UndoName(const TDataList& list);
  std::string RedoName(const TDataList& list);
  TEditOutcome Undo(TDataList& list);
  TEditOutcome Redo(TDataList& list);
  void Clear();
  // The data set's place in the log: the same number after undoing or redoing back to the
  // same state, a new one after any other change (an edit, or a change by another road that
  // made the log drop its steps). MarkSaved notes the place of the data set as its file
  // holds it; AtSaved tells whether the data set is back there.
  std::uint64_t Position(const TDataList& list);
  void MarkSaved(const TDataList& list) { Saved_ = Position(list); }
  bool AtSaved(const TDataList& list) { return Position(list) == Saved_; }
  int UndoCount() const { return static_cast<int>(Undo_.size()); }
  int RedoCount() const { return static_cast<int>(Redo_.size()); }
  // False when the last recorded step was larger than the capacity, so that it (and every
  // step before it) cannot be undone.
  bool LastStepKept() const { return LastKept_; }
  // Asked when a step comes out larger than the capacity, before it is kept: true does it
  // without undo (every step dropped), false puts the data set back as before the edit.
  // Without a question the step is done and the steps dropped.
  using TLargeStepQuestion =
      std::function<bool(TEditKind kind, std::size_t bytes, std::size_t capacity)>;
  void SetLargeStepQuestion(TLargeStepQuestion ask) { Ask_ = std::move(ask); }
  // The last Commit put the data set back because the question was answered No.
  bool LastStepRefused() const { return Refused_; }

  // The steps from the saved state to the data set's (undo) and on (redo), at most
  // `maxBytes` of ops, nearest steps first; all steps when the saved state is not in the
  // log (then Saved is -1).
  TEditHistory History(const TDataList& list, std::size_t maxBytes);
  // Takes `history` as this log's steps for `list`, which stands at its Current state;
  // with `savedHere`, its Saved state is where the file is. False (and no steps) when the
  // bytes do not hold well-formed steps.
  bool Restore(const TDataList& list, const TEditHistory& history, bool savedHere);

  // ---- Recording, for the edit functions ----
  // Opens a step. Ops are then recorded in the order they are done; Commit closes it
  // (a step with no op left is not kept).
  void Begin(const TDataList& list, TEditKind kind, bool columnsChanged);
  // The texts of `cells` on `page` and the grid's size, before they change...
  void CellsBefore(const TDataList& list, TEditPage page, const TGridRect& cells);
  // Data cells (c, r) anywhere, before they change.
  void ScatterBefore(const TDataList& list, std::span<const std::pair<int, int>> cells);
  // ...and after (every op opened by the two above): an op is kept only when something
  // differs.
  void CellsAfter(const TDataList& list);
  // Structural ops, recorded and done (the texts of deleted rows or columns are kept).
  void DoInsertRows(TDataList& list, int at, int n);
  void DoDeleteRows(TDataList& list, int at, int n);
  void DoInsertColumns(TDataList& list, int at, int n);
  void DoDeleteColumns(TDataList& list, int at, int n);
  // Columns at..at+n-1 that the command has just added (their texts are kept for redo).
  void ColumnsAdded(const TDataList& list, int at, int n);
  // Copies of cases sources[k] appended below the cases (AppendCaseCopies), recorded and
  // done: a copy costs its source's number, not its texts.
  void DoAppendCaseCopies(TDataList& list, const std::vector<std::int32_t>& sources);
  // Cases `rows` (ascending) dropped in one pass (KeepRows); their texts are kept.
  void DoDropRows(TDataList& list, std::span<const std::int32_t> rows);
  // The whole data set replaced by an empty one, the old one kept as it is (File > New):
  // with it go the file's name and what was read with it.
  void DoReplaceWhole(TDataList& list);
  // The open step is given up (the command failed half way): the steps no longer fit.
  void Discard();
  void SetColumnsChanged(bool changed) { Open_.Columns = Open_.Columns || changed; }
  // True when the step changed something (kept, or too large to keep).
  bool Commit(TDataList& list);

 private:
  // A data set held whole by a New step, with the file it came from.
  struct TWholeSet {
    TDataList List;
    std::string FileName;
    bool WantVarNames = false, WantDescriptions = false;
    std::size_t Bytes = 0;  // the old data set's, counted while the step is held
  };
  struct TStep {
    std::string Ops;  // the ops, each as its byte length and its body
    TEditKind Kind = TEditKind::Typing;
    bool Columns = false;
    std::unique_ptr<TWholeSet> Whole;
    std::uint64_t Id = 0;  // the position the step leads to
    std::size_t Bytes() const;
  };
  // Does a step's ops forward or backward; `out` describes what was written.
  static void Replay(TDataList& list, const TStep& step, bool forward, TEditOutcome& out);
  struct TStamp {
    const TDataList* List = nullptr;
    std::int32_t NewData = 0;
    std::uint64_t DataRevision = 0, DescRevision = 0;
    bool operator==(const TStamp&) const = default;
  };
  static TStamp StampOf(const TDataList& list);
  void Sync(const TDataList& list);
  void AddOp(const std::string& body);
  void Trim();

  std::deque<TStep> Undo_, Redo_;
  std::size_t Capacity_;
  std::size_t Bytes_ = 0;
  TStamp Stamp_;
  // Positions: Base_ is the data set's before the oldest undo step; NextId_ the next fresh
  // one; Saved_ the file's (none at first: 0 is never a position).
  std::uint64_t Base_ = 1, NextId_ = 2, Saved_ = 0;
  bool LastKept_ = true;
  bool Refused_ = false;
  TLargeStepQuestion Ask_;
  TStep Open_;
  // Ops between CellsBefore / ScatterBefore and CellsAfter: their cells, the grid's size
  // and the old texts.
  struct TPending {
    TEditPage Page = TEditPage::Data;
    TGridRect Rect;                            // a block...
    std::vector<std::pair<int, int>> Scatter;  // ...or data cells (c, r) here and there
    int Cols = 0, Cases = 0;
    std::string Old;
  };
  std::vector<TPending> Pending_;
};

// ---- The edits, recorded as one step each ----

// Types `text` into a cell (row 0 of the data page: the column name; the description page:
// rows 1..4). False when the cell is outside the grid or already holds the text.
bool EditTypeCell(TEditLog& log, TDataList& list, TEditPage page, int c, int r,
                  std::string_view text, TEditKind kind = TEditKind::Typing);
// A column's name typed, and the names put right after it (empty and other columns'
// "Col" + n names become the column's own).
bool EditColumnName(TEditLog& log, TDataList& list, int c, std::string_view name);
// Insert Case Numbers (InsertCaseNumbers); false at 512 columns.
bool EditInsertCaseNumbers(TEditLog& log, TDataList& list);
// Transpose Rows/Columns (TransposeData); false, nothing changed, beyond 512 cases.
bool EditTranspose(TEditLog& log, TDataList& list);
// Transposing would drop column names or descriptions that are not the defaults: the
// editor asks TransposeDropsNamesQuestion first.
bool TransposeDropsNames(const TDataList& list);
inline constexpr const char* TransposeDropsNamesQuestion =
    "Transposing replaces the column names and the Title, USL, Target and LSL lines with "
    "the defaults (Undo brings them back).  Transpose?";
// Replace All (ReplaceAll), one step.
int EditReplaceAll(TEditLog& log, TDataList& list, const TFindSpec& spec, const TGridRect& bounds,
                   int& c, int& r, std::string_view replacement);
// Clear (or, with TEditKind::Cut, the clearing half of Cut) of a block.
void EditClearBlock(TEditLog& log, TDataList& list, TEditPage page, const TGridRect& rect,
                    TEditKind kind = TEditKind::Clear);
// Paste, as PasteIntoData / PasteIntoDesc; nothing is recorded when nothing was written.
TPasteResult EditPaste(TEditLog& log, TDataList& list, TEditPage page, std::string_view text,
                       const TGridRect& selection, const std::function<bool()>& askNames);
// Insert or delete rows (cases) / columns as the editor's commands do: a data set keeps
// one case and one column, and the column names are put right afterwards (new columns
// named, "Col" + n names following their columns). False when nothing changed (the
// columns would pass 512, or the range lies outside the grid).
bool EditInsertRows(TEditLog& log, TDataList& list, int at, int n);
bool EditDeleteRows(TEditLog& log, TDataList& list, int at, int n);
bool EditInsertColumns(TEditLog& log, TDataList& list, int at, int n);
bool EditDeleteColumns(TEditLog& log, TDataList& list, int at, int n);

// ---- The Data menu's commands, one step each (data_commands in data_rules.h) ----
// Each changes nothing and reports Done false when the step was refused (LastStepRefused).
TDataCommandResult EditAddTransformedVariables(TEditLog& log, TDataList& list,
                                               const std::vector<int>& columns, bool modify,
                                               bool turnOff);
bool EditGenerateRunNumbers(TEditLog& log, TDataList& list, const std::vector<int>& columns);
TDataCommandResult EditAutoRecode(TEditLog& log, TDataList& list, const std::vector<int>& columns);
TWeightResult EditWeightCases(TEditLog& log, TDataList& list, int weight,
                              const std::function<bool(std::int64_t count)>& confirm);
// File > New (NewDataSet): the data set replaced by an empty one, Process If reset, the
// transformation off, the file forgotten; undo brings back the data set and its file name.
bool EditNew(TEditLog& log, TDataList& list);
// Records a command that appends columns at the end of the data set (run() returns true
// when it changed something) as one step of `kind`.
bool RecordAppendedColumns(TEditLog& log, TDataList& list, TEditKind kind,
                           const std::function<bool()>& run);

}  // namespace sorvel
