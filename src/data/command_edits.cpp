// The Data menu's commands and File > New, each recorded as one undo step.
#include <functional>
#include <vector>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/edit_log.h"

namespace sorvel {

namespace {

// What a command may change besides the grids, put back when its step is refused.
struct TCommandState {
  TDataEditorState Editor = DataEditor;
  TTransformRec Transform = TransformRec;
  TProcessIfRec ProcessIf = ProcessIfRec;
  void Restore() const {
    DataEditor = Editor;
    TransformRec = Transform;
    ProcessIfRec = ProcessIf;
  }
};

// Commits the step; false (and the state put back) when it was refused.
bool Kept(TEditLog& log, TDataList& list, const TCommandState& state) {
  if (log.Commit(list) || !log.LastStepRefused()) return true;
  state.Restore();
  return false;
}

void AddedColumns(TEditLog& log, const TDataList& list, int before) {
  if (list.MaxCol() > before) log.ColumnsAdded(list, before + 1, list.MaxCol() - before);
}

}  // namespace

bool RecordAppendedColumns(TEditLog& log, TDataList& list, TEditKind kind,
                           const std::function<bool()>& run) {
  const TCommandState state;
  log.Begin(list, kind, true);
  const int before = list.MaxCol();
  const bool changed = run();
  AddedColumns(log, list, before);
  return Kept(log, list, state) && changed;
}

TDataCommandResult EditAddTransformedVariables(TEditLog& log, TDataList& list,
                                               const std::vector<int>& columns, bool modify,
                                               bool turnOff) {
  const TCommandState state;
  log.Begin(list, TEditKind::AddTransformedVariable, true);
  const int before = list.MaxCol(), cases = list.DataGrid.RowCount() - 1;
  // Modify writes over the columns: their old texts are what undo needs.
  if (modify && TransformRec.no != TransformNone)
    for (int c : columns)
      if (c >= 1 && c <= before) log.CellsBefore(list, TEditPage::Data, {c, 1, c, cases});
  TDataCommandResult res = AddTransformedVariables(list, columns, modify, turnOff);
  log.CellsAfter(list);
  AddedColumns(log, list, before);
  if (!Kept(log, list, state)) return {};
  return res;
}

bool EditGenerateRunNumbers(TEditLog& log, TDataList& list, const std::vector<int>& columns) {
  return RecordAppendedColumns(log, list, TEditKind::GenerateRunNumbers,
                               [&] { return GenerateRunNumbers(list, columns); });
}

TDataCommandResult EditAutoRecode(TEditLog& log, TDataList& list, const std::vector<int>& columns) {
  TDataCommandResult res;
  if (!RecordAppendedColumns(log, list, TEditKind::AutoRecode,
                             [&] {
                               res = AutoRecodeVariables(list, columns);
                               return res.Done;
                             }) &&
      log.LastStepRefused())
    return {};
  return res;
}

TWeightResult EditWeightCases(TEditLog& log, TDataList& list, int weight,
                              const std::function<bool(std::int64_t count)>& confirm) {
  const TCommandState state;
  log.Begin(list, TEditKind::WeightCases, true);
  TWeightResult res = WeightCases(list, weight, confirm, &log);
  if (!Kept(log, list, state)) return {};
  return res;
}

bool EditNew(TEditLog& log, TDataList& list) {
  const TCommandState state;
  log.Begin(list, TEditKind::New, true);
  log.DoReplaceWhole(list);
  ResetProcessIf();
  TransformRec.no = TransformNone;
  DataEditor.FileModified = false;
  DataEditor.PendingDataChange = DataEditor.PendingColumnsChange = true;
  if (!Kept(log, list, state)) return false;
  log.MarkSaved(list);  // the new, empty data set is what "unmodified" means now
  return true;
}

}  // namespace sorvel
