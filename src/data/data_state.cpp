/*
 * Holds the one process-wide data set, created on first use, beside the analysis array, the
 * editor's file state, the change counters and the undo log. ReplaceDataList swaps in a new data
 * set, gives it the analysis array's capacity and clears the undo log. DataEditorLostFocus turns
 * the editor's pending flags into counter advances. Messages go to a replaceable handler that
 * writes to standard error by default.
 */
#include "data/data_state.h"

#include "data/edit_log.h"

#include <iostream>
#include <utility>

namespace sorvel {

std::vector<double> A_Array;
std::int32_t A_ArrayCount = 0;
std::int32_t PairCol1 = 0, PairCol2 = 0;
TDataEditorState DataEditor;
std::int32_t NewDataCount = 0, DataChangeCount = 0, ColumnsChangeCount = 0;

namespace {

std::unique_ptr<TDataList>& TheList() {
  static std::unique_ptr<TDataList> list;
  return list;
}

void DefaultMessage(const std::string& text) { std::cerr << text << '\n'; }

TDataMessageHandler& MessageHandler() {
  static TDataMessageHandler handler = DefaultMessage;
  return handler;
}

}  // namespace

TDataList& DataList() {
  auto& list = TheList();
  if (!list) list = std::make_unique<TDataList>();
  return *list;
}

void ReplaceDataList(std::unique_ptr<TDataList> list) {
  if (!list) list = std::make_unique<TDataList>();
  // The analysis array outlives data sets; the new one starts with its capacity.
  list->Acount = static_cast<std::int32_t>(A_Array.empty() ? 0 : A_Array.size() - 1);
  TheList() = std::move(list);
  A_ArrayCount = 0;
  ++NewDataCount;
  DataEditLog().Clear();
}

TEditLog& DataEditLog() {
  static TEditLog log;
  return log;
}

TDataMessageHandler SetDataMessageHandler(TDataMessageHandler handler) {
  // Passing nullptr restores standard-error output; the old handler is returned so a caller can
  // put it back.
  if (!handler) handler = DefaultMessage;
  return std::exchange(MessageHandler(), std::move(handler));
}

void DataMessage(const std::string& text) { MessageHandler()(text); }

bool NewDataSet() { return EditNew(DataEditLog(), DataList()); }

TChangeStamp CurrentChangeStamp() { return {NewDataCount, DataChangeCount, ColumnsChangeCount}; }

void DataRuleChanged() { ++DataChangeCount; }

void DataEditorLostFocus() {
  TDataList& list = DataList();
  // Unparsed edits are parsed and count as a data change even if no pending flag was set.
  if (list.DataChanged) {
    list.UpdateData();
    DataEditor.PendingDataChange = true;
  }
  if (DataEditor.PendingDataChange) ++DataChangeCount;
  if (DataEditor.PendingColumnsChange) ++ColumnsChangeCount;
  // Clearing after counting makes each pending change advance its counter once.
  DataEditor.PendingDataChange = DataEditor.PendingColumnsChange = false;
}

void ResetDataState() {
  TheList() = std::make_unique<TDataList>();
  // Swapping with an empty vector also frees its capacity, so a later ReplaceDataList gives Acount
  // 0.
  std::vector<double>().swap(A_Array);
  A_ArrayCount = 0;
  PairCol1 = PairCol2 = 0;
  ResetDataRules();
  DataEditor = TDataEditorState();
  NewDataCount = DataChangeCount = ColumnsChangeCount = 0;
  DataEditLog() = TEditLog();
  SetDataMessageHandler(nullptr);
}

}  // namespace sorvel
