// Undo and redo of the data editor's edits: random edit sequences must come back byte for
// byte, and the log must never write into a data set it does not fit.
#include "data/edit_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "data/io/data_file.h"

using namespace sorvel;

namespace {

std::string FileText(const TDataList& list) { return DataFileText(list, TSaveOptions()); }

TDataList Read(const std::string& text) {
  TDataList list;
  const TFileResult r = ReadDataBytes(text, list);
  EXPECT_TRUE(r.Ok) << r.Error;
  list.UpdateData();
  return list;
}

// What the analyses see: every cell's number (text columns: its level code) and the
// columns' kinds.
std::vector<double> Parsed(TDataList& list) {
  list.UpdateData();
  std::vector<double> v;
  for (int c = 1; c <= list.MaxCol(); ++c) {
    v.push_back(list.StringVar[c] ? 1 : 0);
    v.push_back(list.LevelCount(c));
    for (int r = 1; r < list.DataGrid.RowCount(); ++r)
      v.push_back(list.HasValue(c, r) ? list.Value(c, r) : -1e300);
  }
  return v;
}

const char* const Texts[] = {"",  "1",   "2.5", "-3",   "a",    "b",    "abc",
                             "x", "1e3", "7",   "Col2", "COL9", "name", "25-34"};

class TRandomEdits {
 public:
  // With `commands`, the Data menu's commands and New are among the edits as well.
  explicit TRandomEdits(unsigned seed, bool commands = false) : rng_(seed), commands_(commands) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::string Text() { return Texts[Int(0, static_cast<int>(std::size(Texts)) - 1)]; }
  TGridRect Rect(const TDataList& list, int maxRow) {
    const int c1 = Int(0, list.MaxCol() + 1), c2 = Int(0, list.MaxCol() + 2);
    const int r1 = Int(0, maxRow + 1), r2 = Int(0, maxRow + 2);
    return {c1, r1, c2, r2};
  }
  std::string Block(int startCol) {
    std::string s;
    const int h = Int(1, 4), w = Int(1, 3);
    if (Int(0, 3) == 0)
      for (int j = 0; j < w; ++j) s += (j ? "\t" : "") + std::string(j % 2 ? "Len" : "Name");
    for (int i = 0; i < h; ++i) {
      if (!s.empty()) s += "\r\n";
      for (int j = 0; j < w; ++j) s += (j ? "\t" : "") + Text();
    }
    // Now and then a block that would pass column 512.
    if (startCol > MaxColumns - 4 && Int(0, 1) == 0) s += "\t1\t2\t3\t4";
    return s;
  }

  // Some columns of the data set (none beyond it), in a random order.
  std::vector<int> Columns(const TDataList& list) {
    std::vector<int> cols;
    for (int c = 1; c <= list.MaxCol(); ++c)
      if (Int(0, 2) == 0) cols.push_back(c);
    if (cols.empty()) cols.push_back(Int(1, list.MaxCol()));
    std::shuffle(cols.begin(), cols.end(), rng_);
    return cols;
  }

  // One of the Data menu's commands or New.
  void Command(TEditLog& log, TDataList& list) {
    switch (Int(0, 6)) {
      case 0:
      case 1: {
        // LOG fails on values <= 0 (the column is skipped); Uniform ignores the values.
        const int kinds[] = {TransformLinear, TransformLog, TransformUniform};
        std::string error;
        SetTransform(TransformRec, kinds[Int(0, 2)], "2", "-1", "1", false, error);
        EditAddTransformedVariables(log, list, Columns(list), Int(0, 1) == 1, Int(0, 1) == 1);
        TransformRec.no = TransformNone;
        break;
      }
      case 2: EditGenerateRunNumbers(log, list, Columns(list)); break;
      case 3: EditAutoRecode(log, list, Columns(list)); break;
      case 4:
      case 5:
        EditWeightCases(log, list, Int(1, list.MaxCol()),
                        [](std::int64_t n) { return n <= 200; });  // small sets only
        break;
      case 6: EditNew(log, list); break;
    }
  }

  // One random edit; false when it recorded no step.
  bool Edit(TEditLog& log, TDataList& list) {
    const int before = log.UndoCount();
    if (commands_ && Int(0, 2) == 0) {
      Command(log, list);
      return log.UndoCount() > before;
    }
    const auto page = Int(0, 4) == 0 ? TEditPage::Descriptions : TEditPage::Data;
    const int maxRow = page == TEditPage::Data ? list.DataGrid.RowCount() - 1 : 4;
    switch (Int(0, 12)) {
      case 0:
      case 1:
        EditTypeCell(log, list, page, Int(0, list.MaxCol() + 1), Int(0, maxRow + 1), Text());
        break;
      case 2:
        EditClearBlock(log, list, page, Rect(list, maxRow),
                       Int(0, 1) ? TEditKind::Clear : TEditKind::Cut);
        break;
      case 3:
      case 4: {
        TGridRect sel = Rect(list, maxRow);
        sel.Left = std::max(sel.Left, 1);
        sel.Right = std::max(sel.Right, 1);
        sel.Top = std::max(sel.Top, 1);
        sel.Bottom = std::max(sel.Bottom, 1);
        const bool names = Int(0, 1) == 1;
        EditPaste(log, list, page, Block(sel.Left), sel, [names] { return names; });
        break;
      }
      case 5: EditInsertRows(log, list, Int(0, list.DataGrid.RowCount() + 1), Int(1, 3)); break;
      case 6: EditDeleteRows(log, list, Int(0, list.DataGrid.RowCount()), Int(1, 4)); break;
      case 7: EditInsertColumns(log, list, Int(0, list.MaxCol() + 2), Int(1, 3)); break;
      case 8: EditDeleteColumns(log, list, Int(0, list.MaxCol() + 1), Int(1, 3)); break;
      case 9: EditTranspose(log, list); break;
      case 10: {
        TFindSpec spec;
        spec.Relation1 = Int(RelEqual, RelLessEqual);
        spec.Value1 = Text();
        int c = Int(0, 2), r = Int(0, 2);
        EditReplaceAll(log, list, spec, Rect(list, maxRow), c, r, Text());
        break;
      }
      case 11: EditColumnName(log, list, Int(0, list.MaxCol() + 1), Text()); break;
      case 12: EditInsertCaseNumbers(log, list); break;
    }
    if (Int(0, 3) == 0) list.UpdateData();  // the editor lost the focus meanwhile
    return log.UndoCount() > before;
  }

 private:
  std::mt19937 rng_;
  bool commands_;
};

std::string Wide(int cols) {
  std::string s;
  for (int c = 1; c <= cols; ++c) s += (c > 1 ? "\t" : "") + std::string("V") + std::to_string(c);
  s += "\r\n";
  for (int r = 0; r < 2; ++r) {
    for (int c = 1; c <= cols; ++c) s += (c > 1 ? "\t" : "") + std::to_string(c * 10 + r);
    s += "\r\n";
  }
  return s;
}

struct TStart {
  const char* Name;
  std::string Text;  // empty: the empty data set
  int Sequences;
};

// Applies random edits, then undoes each (the data file equals the one before that edit)
// and redoes each (equal to the one after it); after undoing all, the parsed numbers and
// level codes are those of the data set as it was.
void CheckRandomSequences(std::span<const TStart> starts, bool commands) {
  for (const TStart& start : starts) {
    SCOPED_TRACE(start.Name);
    for (int seq = 0; seq < start.Sequences; ++seq) {
      TRandomEdits gen(1000u * static_cast<unsigned>(seq) + 17u, commands);
      TDataList list = start.Text.empty() ? TDataList() : Read(start.Text);
      const std::vector<double> parsed0 = Parsed(list);
      TEditLog log;
      std::vector<std::string> files{FileText(list)};
      const int edits = gen.Int(1, 12);
      for (int i = 0; i < edits; ++i)
        if (gen.Edit(log, list)) files.push_back(FileText(list));
      const int steps = static_cast<int>(files.size()) - 1;
      ASSERT_EQ(log.UndoCount(), steps);
      for (int i = steps; i >= 1; --i) {
        ASSERT_TRUE(log.Undo(list).Done);
        ASSERT_EQ(FileText(list), files[static_cast<std::size_t>(i) - 1])
            << "sequence " << seq << ", undo of step " << i;
      }
      EXPECT_FALSE(log.CanUndo(list));
      ASSERT_EQ(Parsed(list), parsed0) << "sequence " << seq;
      for (int i = 1; i <= steps; ++i) {
        ASSERT_TRUE(log.Redo(list).Done);
        ASSERT_EQ(FileText(list), files[static_cast<std::size_t>(i)])
            << "sequence " << seq << ", redo of step " << i;
      }
      EXPECT_FALSE(log.CanRedo(list));
    }
  }
}

TEST(EditLog, RandomEditSequencesUndoAndRedoByteForByte) {
  const TStart starts[] = {
      {"empty data set", "", 800},
      {"numbers and text", "Weight\tGroup\tDose\r\n5.5\tA\t1\r\n6\tB\t2\r\n\tA\t3\r\n7.25\tC\t\r\n",
       1500},
      {"descriptions",
       "H\tArm\r\nTitle:\tHeight\tArm\r\nUSL:\t9\t\r\nLSL:\t1\t\r\n1\tx\r\n2\ty\r\n", 600},
      {"at the column limit", Wide(MaxColumns - 2), 60},
  };
  CheckRandomSequences(starts, false);
}

// The Data menu's commands (Add Transformed Variable, Generate Run Numbers, Auto Recode,
// Weight Cases) and New among the edits: each one step, back and forth byte for byte.
TEST(EditLog, RandomSequencesWithDataCommandsUndoAndRedoByteForByte) {
  const TStart starts[] = {
      {"empty data set", "", 300},
      {"numbers and text",
       "Weight\tGroup\tDose\r\n5.5\tA\t1\r\n6\tB\t2\r\n\tA\t3\r\n0\tC\t\r\n-2\tB\t0\r\n", 1200},
      {"descriptions",
       "H\tArm\r\nTitle:\tHeight\tArm\r\nUSL:\t9\t\r\nLSL:\t1\t\r\n1\tx\r\n2\ty\r\n", 400},
      {"at the column limit", Wide(MaxColumns - 2), 40},
  };
  CheckRandomSequences(starts, true);
  TransformRec = TTransformRec();
}

TEST(EditLog, TransposeReplaceAllAndNamesComeBack) {
  TDataList list =
      Read("H\tArm\tSite\r\nTitle:\tHeight\tArm\tSite\r\nUSL:\t9\t\t\r\n1\tx\tA\r\n2\ty\tB\r\n");
  ASSERT_EQ(list.ColumnTitle(1), "Height");
  const std::string original = FileText(list);
  TEditLog log;
  ASSERT_TRUE(EditTranspose(log, list));
  EXPECT_EQ(list.MaxCol(), 2);
  EXPECT_EQ(log.UndoName(list), "Transpose");
  TFindSpec spec;
  spec.Value1 = "x";
  int c = 1, r = 1;
  EXPECT_EQ(EditReplaceAll(log, list, spec, {1, 1, 2, 3}, c, r, "z"), 1);
  EXPECT_TRUE(EditColumnName(log, list, 2, "Second"));
  EXPECT_FALSE(EditColumnName(log, list, 1, "col2"));  // normalised back to "Col1": no step
  EXPECT_EQ(log.UndoCount(), 3);
  EXPECT_EQ(log.UndoName(list), "Column Name");
  EXPECT_TRUE(log.Undo(list).ColumnsChanged);
  EXPECT_EQ(log.UndoName(list), "Replace All");
  log.Undo(list);
  EXPECT_TRUE(log.Undo(list).ColumnsMoved);
  EXPECT_EQ(FileText(list), original);
}

TEST(EditLog, StepsNameTheEditAndCarryItsColumnsChange) {
  TDataList list = Read("A\tB\r\n1\t2\r\n3\t4\r\n");
  TEditLog log;
  EXPECT_EQ(log.UndoName(list), "");
  EXPECT_TRUE(EditTypeCell(log, list, TEditPage::Data, 1, 1, "9"));
  EXPECT_FALSE(EditTypeCell(log, list, TEditPage::Data, 1, 1, " 9 "));      // same text: no step
  EditPaste(log, list, TEditPage::Data, "5\t6\t7", {2, 2, 2, 2}, nullptr);  // adds a column
  EXPECT_EQ(log.UndoName(list), "Paste");
  TEditOutcome out = log.Undo(list);
  EXPECT_TRUE(out.Done && out.ColumnsChanged);
  EXPECT_EQ(out.Cells, (TGridRect{2, 2, 4, 2}));
  EXPECT_EQ(list.MaxCol(), 2);
  EXPECT_EQ(log.UndoName(list), "Typing");
  EXPECT_EQ(log.RedoName(list), "Paste");
  out = log.Undo(list);
  EXPECT_FALSE(out.ColumnsChanged);
  EXPECT_EQ(list.DataGrid.Cell(1, 1), "1");
  // A new edit after an undo drops what could be redone.
  EditClearBlock(log, list, TEditPage::Data, {1, 1, 2, 2}, TEditKind::Cut);
  EXPECT_EQ(log.UndoName(list), "Cut");
  EXPECT_FALSE(log.CanRedo(list));
  EXPECT_TRUE(EditDeleteColumns(log, list, 1, 1));
  EXPECT_TRUE(log.Undo(list).ColumnsMoved);
  EXPECT_EQ(list.DataGrid.Cell(1, 0), "A");
  EXPECT_EQ(list.DataGrid.Cell(2, 0), "B");
}

// The log must not write its old texts into a data set that changed by another road.
TEST(EditLog, ChangesOutsideTheLogDropItsSteps) {
  struct TCase {
    const char* Name;
    void (*Change)(TDataList&);
  };
  const TCase cases[] = {
      {"a cell set directly", [](TDataList& l) { l.SetCellText(1, 1, "8"); }},
      {"rows appended", [](TDataList& l) { l.SetRowCount(5); }},
      {"transposed", [](TDataList& l) { TransposeData(l); }},
      {"a description set", [](TDataList& l) { l.SetDescText(1, 1, "T"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDataList list = Read("A\tB\r\n1\t2\r\n3\t4\r\n");
    TEditLog log;
    EditTypeCell(log, list, TEditPage::Data, 2, 2, "x");
    list.UpdateData();  // parsing is no change
    ASSERT_TRUE(log.CanUndo(list));
    c.Change(list);
    EXPECT_FALSE(log.CanUndo(list));
    EXPECT_FALSE(log.Undo(list).Done);
  }
  // Another data set altogether.
  TDataList a = Read("A\r\n1\r\n"), b = Read("A\r\n1\r\n");
  TEditLog log;
  EditTypeCell(log, a, TEditPage::Data, 1, 1, "2");
  EXPECT_FALSE(log.CanUndo(b));
  EXPECT_EQ(b.DataGrid.Cell(1, 1), "1");
}

// Where the file was saved: Undo or Redo back there finds the data set unmodified; an
// edit after Undo (the redo steps go), the oldest steps dropped for room, or a change
// outside the log never lead back there.
TEST(EditLog, TheSavedPlaceIsFoundAgainOnlyByUndoAndRedo) {
  const TEditPage data = TEditPage::Data;
  TDataList list = Read("A\r\n1\r\n2\r\n");
  TEditLog log;
  log.MarkSaved(list);
  EXPECT_TRUE(log.AtSaved(list));
  EditTypeCell(log, list, data, 1, 1, "5");
  EXPECT_FALSE(log.AtSaved(list));
  ASSERT_TRUE(log.Undo(list).Done);
  EXPECT_TRUE(log.AtSaved(list));
  ASSERT_TRUE(log.Redo(list).Done);
  EXPECT_FALSE(log.AtSaved(list));
  log.MarkSaved(list);  // saved with the 5
  ASSERT_TRUE(log.Undo(list).Done);
  EditTypeCell(log, list, data, 1, 2, "7");  // the step to the saved place is gone
  EXPECT_FALSE(log.AtSaved(list));
  ASSERT_TRUE(log.Undo(list).Done);
  EXPECT_FALSE(log.AtSaved(list));

  // The oldest steps dropped: the oldest place left is not the saved one.
  TDataList many = Read("A\r\n1\r\n");
  TEditLog trimmed;
  trimmed.MarkSaved(many);
  for (int i = 0; i < 10; ++i) EditTypeCell(trimmed, many, data, 1, 1, std::to_string(i));
  trimmed.SetCapacity(trimmed.Bytes() / 10 * 4);
  while (trimmed.Undo(many).Done) {
  }
  EXPECT_EQ(many.DataGrid.Cell(1, 1), "5");
  EXPECT_FALSE(trimmed.AtSaved(many));

  // Changed outside the log, with steps to drop or none.
  for (bool withStep : {true, false}) {
    SCOPED_TRACE(withStep);
    TDataList other = Read("A\r\n1\r\n");
    TEditLog outside;
    outside.MarkSaved(other);
    if (withStep) {
      EditTypeCell(outside, other, data, 1, 1, "2");
      ASSERT_TRUE(outside.Undo(other).Done);
      ASSERT_TRUE(outside.AtSaved(other));
    }
    other.SetCellText(1, 1, "8");
    EXPECT_FALSE(outside.AtSaved(other));
  }
}

TEST(EditLog, CapacityDropsTheOldestSteps) {
  TDataList list = Read("A\r\n1\r\n2\r\n3\r\n");
  TEditLog log;
  for (int i = 0; i < 10; ++i) EditTypeCell(log, list, TEditPage::Data, 1, 1, std::to_string(i));
  const std::size_t perStep = log.Bytes() / 10;
  EXPECT_LE(perStep, 100u);
  log.SetCapacity(perStep * 4);
  EXPECT_EQ(log.UndoCount(), 4);
  EXPECT_LE(log.Bytes(), perStep * 4);
  while (log.Undo(list).Done) {
  }
  EXPECT_EQ(list.DataGrid.Cell(1, 1), "5");  // the four latest steps went back
  // A step larger than the capacity cannot be undone at all.
  log.SetCapacity(200);
  EditPaste(log, list, TEditPage::Data, std::string(400, 'z'), {1, 2, 1, 2}, nullptr);
  EXPECT_FALSE(log.LastStepKept());
  EXPECT_FALSE(log.CanUndo(list));
  EXPECT_EQ(list.DataGrid.Cell(1, 2), std::string(400, 'z'));
}

// Blocks of many rows take the grid's bulk path, which the small fixtures never reach.
TEST(EditLog, LargeBlocksComeBack) {
  std::string text = "A\tB\tC\r\n";
  for (int r = 0; r < 9000; ++r)
    text += std::to_string(r) + "\t" + (r % 3 ? "u" : "v") + "\t" + std::to_string(r % 7) + "\r\n";
  TDataList list = Read(text);
  const std::string original = FileText(list);
  const std::vector<double> parsed = Parsed(list);
  std::string column;
  for (int r = 0; r < 6000; ++r) column += "w" + std::to_string(r % 5) + "\r\n";
  TEditLog log;
  EditPaste(log, list, TEditPage::Data, column, {3, 5000, 3, 5000}, nullptr);  // grows rows
  EditClearBlock(log, list, TEditPage::Data, {1, 10, 2, 8000});
  EditDeleteRows(log, list, 100, 5000);
  EditDeleteColumns(log, list, 2, 1);
  EditInsertCaseNumbers(log, list);
  const std::string edited = FileText(list);
  ASSERT_EQ(log.UndoCount(), 5);
  while (log.Undo(list).Done) {
  }
  EXPECT_EQ(FileText(list), original);
  EXPECT_EQ(Parsed(list), parsed);
  while (log.Redo(list).Done) {
  }
  EXPECT_EQ(FileText(list), edited);
}

}  // namespace

namespace {

std::string Numbered(int rows) {
  std::string text = "X\tW\tG\r\n";
  for (int r = 0; r < rows; ++r)
    text += std::to_string(r % 97) + "\t" + std::to_string(r % 5 == 0 ? 0 : 1 + r % 3) + "\t" +
            (r % 2 ? "a" : "b") + "\r\n";
  return text;
}

}  // namespace

// Thousands of cases take the bulk paths (dropped cases restored by EditRows); a Weight
// Cases step holds its copies by their sources, not by their texts.
TEST(EditLog, DataCommandsOnManyCasesComeBack) {
  TDataList list = Read(Numbered(9000));
  const std::string original = FileText(list);
  const std::vector<double> parsed = Parsed(list);
  TEditLog log;
  const TWeightResult w = EditWeightCases(log, list, 2, nullptr);
  ASSERT_TRUE(w.Done) << w.Message;
  // 1800 cases of weight 0 dropped (their texts kept), the copies below the 7200 kept.
  const int copies = list.DataGrid.RowCount() - 1 - (9000 - 1800);
  EXPECT_GT(copies, 7000);
  EXPECT_LT(log.Bytes(), std::size_t(1800) * 16 + std::size_t(copies) * 4);
  EXPECT_TRUE(EditAutoRecode(log, list, {1, 3}).Done);
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, TransformLinear, "2", "1", "", false, error));
  EXPECT_TRUE(EditAddTransformedVariables(log, list, {1}, true, true).Done);
  EXPECT_TRUE(EditGenerateRunNumbers(log, list, {3}));
  EXPECT_TRUE(EditNew(log, list));
  EXPECT_EQ(list.DataGrid.RowCount(), 2);
  ASSERT_EQ(log.UndoCount(), 5);
  EXPECT_EQ(log.UndoName(list), "New");
  log.Undo(list);
  const std::string edited = FileText(list);
  EXPECT_EQ(log.UndoName(list), "Generate Run Numbers");
  log.Undo(list);
  EXPECT_EQ(log.UndoName(list), "Add Transformed Variable");
  log.Undo(list);
  EXPECT_EQ(log.UndoName(list), "Auto Recode");
  log.Undo(list);
  EXPECT_EQ(log.UndoName(list), "Weight Cases");
  EXPECT_TRUE(log.Undo(list).ColumnsChanged);
  EXPECT_EQ(FileText(list), original);
  EXPECT_EQ(Parsed(list), parsed);
  for (int i = 0; i < 4; ++i) log.Redo(list);
  EXPECT_EQ(FileText(list), edited);
  log.Redo(list);
  EXPECT_EQ(list.DataGrid.RowCount(), 2);
}

// New keeps the old data set and its file: undo brings both back, and the counters move as
// for New itself (a new data set for every window).
TEST(EditLog, UndoOfNewBringsBackTheDataSetAndItsFile) {
  ResetDataState();
  TDataList& list = DataList();
  ASSERT_TRUE(ReadDataBytes("A\tB\r\n1\tx\r\n2\ty\r\n", list).Ok);
  DataEditor.DataFilename = "/data/kept.sorvel";
  DataEditor.WantVarNames = true;
  const std::string original = FileText(list);
  const std::int32_t newData = NewDataCount;
  ASSERT_TRUE(NewDataSet());
  EXPECT_EQ(DataEditor.DataFilename, "");
  EXPECT_FALSE(DataEditor.WantVarNames);
  EXPECT_EQ(list.MaxCol(), 1);
  EXPECT_EQ(NewDataCount, newData + 1);
  EXPECT_EQ(DataEditLog().UndoName(list), "New");
  EXPECT_TRUE(DataEditLog().Undo(list).Done);
  EXPECT_EQ(FileText(list), original);
  EXPECT_EQ(DataEditor.DataFilename, "/data/kept.sorvel");
  EXPECT_TRUE(DataEditor.WantVarNames);
  EXPECT_EQ(NewDataCount, newData + 2);
  EXPECT_TRUE(DataEditLog().Redo(list).Done);
  EXPECT_EQ(DataEditor.DataFilename, "");
  ResetDataState();
}

// A step larger than the cap: No puts the data set back and keeps the steps before it; Yes
// does it and drops every step.
TEST(EditLog, AStepLargerThanTheCapIsAskedFor) {
  struct TCase {
    const char* Name;
    bool (*Run)(TEditLog&, TDataList&);
  };
  const TCase cases[] = {
      {"Auto Recode", [](TEditLog& l, TDataList& d) { return EditAutoRecode(l, d, {1}).Done; }},
      {"Weight Cases",
       [](TEditLog& l, TDataList& d) { return EditWeightCases(l, d, 2, nullptr).Done; }},
      {"Add Transformed Variable",
       [](TEditLog& l, TDataList& d) {
         std::string error;
         SetTransform(TransformRec, TransformLinear, "3", "0", "", false, error);
         const bool done = EditAddTransformedVariables(l, d, {1}, true, true).Done;
         return done;
       }},
      {"New", [](TEditLog& l, TDataList& d) { return EditNew(l, d); }},
      {"Paste",
       [](TEditLog& l, TDataList& d) {
         EditPaste(l, d, TEditPage::Data, std::string(3000, '7'), {1, 1, 1, 1}, nullptr);
         return !l.LastStepRefused();
       }},
  };
  for (const TCase& c : cases) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (yes ? ": Yes" : ": No"));
      ResetDataState();
      TDataList list = Read(Numbered(1000));
      TEditLog log(2000);
      EditTypeCell(log, list, TEditPage::Data, 1, 1, "5");
      const std::string before = FileText(list);
      std::string asked;
      log.SetLargeStepQuestion([&](TEditKind kind, std::size_t bytes, std::size_t cap) {
        asked = LargeStepQuestion(kind, bytes, cap);
        return yes;
      });
      EXPECT_EQ(c.Run(log, list), yes);
      EXPECT_EQ(asked.rfind(std::string(c.Name) + " cannot be undone: it needs ", 0), 0u) << asked;
      EXPECT_EQ(log.LastStepRefused(), !yes);
      if (yes) {
        EXPECT_NE(FileText(list), before);
        EXPECT_FALSE(log.CanUndo(list));
      } else {
        EXPECT_EQ(FileText(list), before);
        EXPECT_EQ(TransformRec.no,
                  TransformNone + (std::string(c.Name) == "Add Transformed Variable"));
        EXPECT_EQ(log.UndoName(list), "Typing");  // the steps before it stay
        log.Undo(list);
        EXPECT_EQ(list.DataGrid.Cell(1, 1), "0");
      }
    }
  }
  ResetDataState();
}

TEST(EditLog, TheCapIsReadFromSettings) {
  struct TCase {
    const char* Stored;  // nullptr: not set
    std::size_t Bytes;
  };
  const TCase cases[] = {{nullptr, DefaultUndoBytes},      {"64", std::size_t(64) << 20},
                         {"1", std::size_t(1) << 20},      {"0", DefaultUndoBytes},
                         {"-5", DefaultUndoBytes},         {"12abc", DefaultUndoBytes},
                         {"99999999999", DefaultUndoBytes}};
  for (const TCase& c : cases) {
    MemorySettingsStore store;
    if (c.Stored) store.Write(SettingsGroup, UndoMegabytesKey, c.Stored);
    EXPECT_EQ(ReadUndoCapacity(store), c.Bytes) << (c.Stored ? c.Stored : "(none)");
  }
  MemorySettingsStore store;
  WriteUndoCapacity(store, 100);
  EXPECT_EQ(ReadUndoCapacity(store), std::size_t(100) << 20);
}
