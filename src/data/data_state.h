// The shared state of the data set, in one place: the single TDataList, the analysis
// array, the case filters and rules it applies, the editor's file state and the change
// counters. ResetDataState puts all of it back as at start-up (for tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_list.h"
#include "data/data_rules.h"
#include "data/shared_records.h"

namespace sorvel {

class TEditLog;

// The one data set of the process. Always exists (the empty data set at start-up).
TDataList& DataList();
// Replaces the data set (a new data set, a file that loaded completely) and advances
// NewDataCount. Views over the old grids must re-read the new ones. The undo steps of the
// old data set are dropped.
void ReplaceDataList(std::unique_ptr<TDataList> list);
// The undo and redo steps of the editor's edits of DataList() (data/edit_log.h).
TEditLog& DataEditLog();

// The rules a load applies, in this order: Process If, the missing-value rule, the
// transformation (MissingRec, ProcessIfRec, TransformRec: data/data_rules.h).

// What the data editor remembers about its file.
struct TDataEditorState {
  std::string DataFilename;  // empty for a new data set
  bool FileModified = false;
  bool WantVarNames = false, WantDescriptions = false;
  // Changes not yet announced through the counters (announced when the editor loses focus).
  bool PendingDataChange = false, PendingColumnsChange = false;
  // Recovered from an autosave copy: the original file's size and modification time when
  // the copy was made, so Save asks before writing over a file changed since.
  bool Recovered = false;
  std::int64_t OriginalSize = -1, OriginalModifiedNs = 0;
};
extern TDataEditorState DataEditor;

// Change counters read by analysis windows to see whether their lists are out of date.
extern std::int32_t NewDataCount, DataChangeCount, ColumnsChangeCount;
// The three counters at one moment. Windows compare stamps field by field: a weighted sum
// of the counters can take one change for none.
struct TChangeStamp {
  std::int32_t NewData = -1, DataChange = -1, ColumnsChange = -1;  // -1: never seen
  bool operator==(const TChangeStamp&) const = default;
};
TChangeStamp CurrentChangeStamp();
// A data rule (missing values, Process If, transformation) was set, whatever its new
// value ("All" and "Off" too): every analysis reads its cases again.
void DataRuleChanged();

// Starts an empty data set (the editor's New, after its save question): empties the data
// set, resets Process If to "All" and switches the transformation off (the missing-value
// rule stays), clears the file state. One undo step (EditNew): the old data set is kept
// whole in DataEditLog(). False when that step was refused (nothing changed).
bool NewDataSet();
// The editor lost focus: parses pending changes and advances the change counters.
void DataEditorLostFocus();

// Puts all of the above back as at start-up.
void ResetDataState();

}  // namespace sorvel
