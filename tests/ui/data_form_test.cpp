// The data editor under the offscreen platform: typing, keys, block commands, find and
// replace, files through the window, and the save question on the way to New and Open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/io/data_file.h"
#include "editor/data_form.h"
#include "editor/find_form.h"
#include "editor/register.h"
#include "editor/settings_form.h"
#include "numerics/settings_store.h"
#include "shell/forms/main_form.h"
#include "shell/mru.h"
#include "support/workbook_fixture.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/shell_services.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

// Returns the editor's open-dialog filter string unchanged, so the filter test further down has a
// plain call to hand to QtFileFilters.
const char* OpenDialogFilterForTests() { return OpenDialogFilter; }

// Each test gets a fresh in-memory settings store, an empty message log, a reset data state and a
// shown TDataForm. The form's save-choice, save-name and open-name questions are swapped for
// lambdas that read fixture fields, so a test steers a file dialog by setting saveName or openName
// before it calls Save or Open.
class DataFormTest : public ::testing::Test {
 protected:
  // Order matters here. The store is installed before MRUFiles().Read(), so the recent list comes
  // from the empty memory store. The recorder and ResetDataState come before the form is built, so
  // the form starts on an empty data set and its messages land in `messages`.
  void SetUp() override {
    SetSettingsStore(&store);
    MRUFiles().Read();
    SetMessageRecorder(&messages);
    ResetDataState();
    form = std::make_unique<TDataForm>();
    // The form's own AskSaveName is kept before it is replaced, so a test can put the real Save As
    // dialog back (SavingAWorkbooksDataSetProposesASorvelFileBesideIt does).
    fileDialogSaveName = form->AskSaveName;
    // Copies the choices the form fills in into `offered` and returns true, which accepts the
    // "Configure Save" step with those choices as they stand.
    form->AskSaveChoices = [this](TSaveChoices& c) {
      offered = c;
      return true;
    };
    // The start name or folder the form proposes is ignored here. Tests that need it install their
    // own lambda.
    form->AskSaveName = [this](const QString&) { return saveName; };
    form->AskOpenName = [this](const QString&) { return openName; };
    form->show();
  }
  // Undoes SetUp in reverse order: the form goes first, while the recorder and store it was built
  // with are still installed.
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
    ResetDataState();
    SetSettingsStore(nullptr);
  }

  // Reads raw text from the shared data list's grid. Data columns and cases are 1-based, and row 0
  // holds the names, so Cell(1, 0) is "A" after PasteABC.
  std::string Cell(int c, int r) const { return DataList().DataGrid.Cell(c, r); }
  // The grid row count less the names row. Names plus two cases give 2.
  int Cases() const { return DataList().DataGrid.RowCount() - 1; }
  // Every file a test writes sits in the fixture's temporary folder and goes away with it.
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Takes the same route as the menu: clipboard text, cursor at the block's top-left, the block
  // selected, then the editor's Paste command. The selected block's shape decides how the text is
  // spread.
  void Paste(const QString& text, const TGridRect& target) {
    QApplication::clipboard()->setText(text);
    form->DataGrid->SetCurrentCell(target.Left, target.Top);
    form->DataGrid->SelectBlock(target);
    form->PasteClick();
  }
  // A data set with names A, B, C and cases (1 2 3), (4 5 6), typed as a user pastes it.
  void PasteABC() {
    // Yes answers the "first row as Variable Names?" question, so A, B and C become names rather
    // than a case.
    messages.Answer = QMessageBox::Yes;
    Paste(QStringLiteral("A\tB\tC\r\n1\t2\t3\r\n4\t5\t6\r\n"), {1, 1, 1, 1});
    // Answer and the log are cleared, so later checks see only the messages their own steps
    // caused.
    messages.Answer = 0;
    messages.Texts.clear();
  }
  // Writes the bytes as given, with no line-end translation, so "\r\n" in test data reaches the
  // file unchanged.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT in a void helper returns from the helper only. The failure is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // An .xlsx workbook whose sheet i holds the column "From" + its name and the case i.
  void WriteWorkbook(const QString& path, const std::vector<std::string>& sheets) {
    // For sheets {"Data", "Notes", "1"}, the sheet named "1" is index 2. It holds the name "From1"
    // and the value 3, so opening it can be told apart from opening the first sheet, which holds
    // "FromData" and 1.
    test::TXlsx x;
    for (size_t i = 0; i < sheets.size(); ++i)
      x.Sheets.push_back({sheets[i], "<row><c t=\"inlineStr\"><is><t>From" + sheets[i] +
                                         "</t></is></c></row><row><c><v>" + std::to_string(i + 1) +
                                         "</v></c></row>"});
    WriteFile(path, QByteArray::fromStdString(x.Bytes()));
  }
  // Runs `act` on the next modal dialog named `name` once it is up (polled from the event
  // loop the dialog runs); `shown` tells whether one came.
  void WhenDialog(const QString& name, std::function<void(QDialog*)> act) {
    // A modal dialog blocks the call that opens it, so nothing can act on it after that call
    // returns. Instead, a 5 ms timer owned by the form polls the active modal widget from inside
    // the dialog's own event loop. dialogShown is cleared first so an earlier dialog cannot
    // satisfy a later check. An empty name matches any modal dialog.
    dialogShown = false;
    auto* poll = new QTimer(form.get());
    poll->setInterval(5);
    // A poll that finds no modal dialog, or one with another object name, does nothing and waits
    // for the next tick.
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, name, act] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dlg || (!name.isEmpty() && dlg->objectName() != name)) return;
      // The timer stops before `act` runs, so `act` runs at most once even if it spins the event
      // loop while closing the dialog.
      poll->stop();
      poll->deleteLater();
      dialogShown = true;
      act(dlg);
    });
    poll->start();
    // Kept as a QPointer so StopPolls can end a poll whose dialog never came. A poll that fired
    // has deleted itself, and its pointer reads null.
    pendingPolls.push_back(poll);
  }
  // Call this after every step that might show the watched dialog. A poll left running could
  // otherwise act on an unrelated dialog in a later step.
  void StopPolls() {
    for (auto& p : pendingPolls)
      if (p) {
        p->stop();
        p->deleteLater();
      }
    pendingPolls.clear();
  }

  // Settings read or written during a test, such as the undo memory, go to this store and never to
  // disk.
  MemorySettingsStore store;
  // Records the text of each message the form shows while installed as the recorder. Answer is
  // what its questions get back.
  TMessageLog messages;
  QTemporaryDir dir;
  std::unique_ptr<TDataForm> form;
  // The TSaveChoices that AskSaveChoices last received, as the form filled them in for the data
  // set and selection at hand.
  TSaveChoices offered;
  QString saveName, openName;
  std::function<QString(const QString&)> fileDialogSaveName;  // the editor's own Save As dialog
  bool dialogShown = false;
  // The polls started by WhenDialog that StopPolls still has to end.
  std::vector<QPointer<QTimer>> pendingPolls;
};

// The empty editor has one blank case, a column named Col1, the cursor at 1,1, Missing, Transform
// and Process If all off, and a 1 by 1 size. It has no data and no file-modification text.
TEST_F(DataFormTest, StartsEmptyWithCaptionPagesAndStatusPanels) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Data"));
  EXPECT_EQ(form->PageControl->tabText(0), QStringLiteral("Data"));
  EXPECT_EQ(form->PageControl->tabText(1), QStringLiteral("Descriptions"));
  EXPECT_EQ(form->DataModel->rowCount(), 1);
  EXPECT_EQ(form->DataModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Col1"));
  EXPECT_EQ(form->DescModel->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(),
            QStringLiteral("Target:"));
  EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral("Col = 1,  Row = 1"));
  EXPECT_EQ(form->StatusPanels[1]->text(), QStringLiteral("Missing Off"));
  EXPECT_EQ(form->StatusPanels[2]->text(), QStringLiteral("Transform Off"));
  EXPECT_EQ(form->StatusPanels[3]->text(), QStringLiteral("Process If Off"));
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 1,  Rows = 1"));
  EXPECT_FALSE(TDataForm::HaveData());
  EXPECT_FALSE(form->GetFileModString());
}

// The first key typed into a cell opens a line editor that already holds that key. The rest go to
// the editor, so '1' then "2.5" gives "12.5".
TEST_F(DataFormTest, TypingEnterAndTabAppendRowsAndColumns) {
  TDataGridView* grid = form->DataGrid;
  grid->setFocus();
  QTest::keyClick(grid, '1');
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "2.5");
  QTest::keyClick(editor, Qt::Key_Return);  // last row: a case is appended
  QCoreApplication::processEvents();        // the delegate commits queued
  EXPECT_EQ(Cell(1, 1), "12.5");
  EXPECT_EQ(Cases(), 2);
  EXPECT_EQ(grid->CurrentRow(), 2);
  // Column 0 of the raw grid holds the case number, so the case appended by Return reads "2"
  // there.
  EXPECT_EQ(DataList().DataGrid.Cell(0, 2), "2");
  EXPECT_TRUE(form->FileModified());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Data  (modified)"));
  EXPECT_TRUE(TDataForm::HaveData());

  // Tab from the last column appends a column named Col2 in both the data grid and the description
  // grid. The cursor stays on the same case.
  QTest::keyClick(grid, Qt::Key_Tab);  // last column: a column is appended
  EXPECT_EQ(DataList().MaxCol(), 2);
  EXPECT_EQ(DataList().ColumnName(2), "Col2");
  EXPECT_EQ(DataList().DescGrid.Cell(2, 0), "Col2");
  EXPECT_EQ(grid->CurrentCol(), 2);
  EXPECT_EQ(grid->CurrentRow(), 2);
  // Only the move is undone. PendingColumnsChange stays set by the column that Tab added.
  QTest::keyClick(grid, Qt::Key_Backtab);  // Shift+Tab never appends
  EXPECT_EQ(grid->CurrentCol(), 1);
  EXPECT_EQ(DataList().MaxCol(), 2);
  EXPECT_TRUE(DataEditor.PendingColumnsChange);

  // Tab in the 512th column adds nothing.
  DataList().SetColCount(MaxColumns);
  // The data list was resized directly, so SyncShape brings the model up to MaxColumns before the
  // cursor is put in the last column.
  form->DataModel->SyncShape();
  grid->SetCurrentCell(MaxColumns, 1);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(DataList().MaxCol(), MaxColumns);
  EXPECT_EQ(grid->CurrentCol(), MaxColumns);
}

// The file holds one case, 7 and 1, and no names line. The checks compare what is typed with what
// a save followed by an open would give back.
TEST_F(DataFormTest, TypedCellsKeepWhatASavedFileGivesBack) {
  WriteFile(Path("seven.sorvel"), "7\t1\r\n");
  ASSERT_TRUE(form->FileToDataGrid(Path("seven.sorvel")));
  TDataGridModel* model = form->DataModel;
  // The same number with blanks around it is no change.
  ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral(" 7 "), Qt::EditRole));
  EXPECT_FALSE(form->FileModified());
  // "8 " is kept as "8": after Save and Open it would be 8 anyway.
  ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("8 "), Qt::EditRole));
  EXPECT_EQ(Cell(1, 1), "8");
  EXPECT_TRUE(form->FileModified());
  // UpdateData parses the cell texts into numbers, so Value(1, 1) is 8.0 only after this call.
  DataList().UpdateData();
  EXPECT_EQ(DataList().Value(1, 1), 8.0);
}

// The pasted column is 1, 2, blank, blank, 5. Ctrl+Down from row 1 stops at row 2, the last filled
// cell before the gap. A second Ctrl+Down jumps the gap to row 5.
TEST_F(DataFormTest, CtrlArrowsJumpAndDeleteClears) {
  Paste(QStringLiteral("1\r\n2\r\n\r\n\r\n5\r\n"), {1, 1, 1, 1});
  TDataGridView* grid = form->DataGrid;
  grid->SetCurrentCell(1, 1);
  QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(grid->CurrentRow(), 2);
  QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(grid->CurrentRow(), 5);
  // With Shift, the jump extends the selection instead of moving it. It runs from row 5 back up to
  // row 2, giving the block {1, 2, 1, 5}.
  QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 1, 5}));
  // Delete clears the selected rows 2 to 5 and leaves row 1, which lies outside the block,
  // untouched.
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Cell(1, 1), "1");
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(Cell(1, 5), "");
}

// One value pasted into a 3-by-2 selection fills all six cells with 7. Text of four one-value
// lines pasted into a one-row, three-wide selection repeats each line across the three columns,
// growing the data set from 2 to 4 cases. Neither text has a names line, so no question is asked.
TEST_F(DataFormTest, PasteMatchesTheSelectionsShape) {
  form->DataGrid->SetCurrentCell(1, 1);
  DataList().SetColCount(3);
  DataList().SetRowCount(2);
  form->DataModel->SyncShape();
  Paste(QStringLiteral("7"), {1, 1, 3, 2});
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(Cell(c, r), "7");
  Paste(QStringLiteral("1\r\n2\r\n3\r\n4\r\n"), {1, 1, 3, 1});
  EXPECT_EQ(Cases(), 4);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(Cell(c, 4), "4");
  EXPECT_EQ(form->DataModel->rowCount(), 4);
  EXPECT_TRUE(messages.Texts.isEmpty());

  // With the clipboard cleared, Paste shows a message instead of changing the grid.
  QApplication::clipboard()->clear();
  form->PasteClick();
  EXPECT_EQ(messages.Texts.value(0), QStringLiteral("There is no text on the Clipboard"));
}

TEST_F(DataFormTest, PastedNamesLineAsksAndNamesTheColumns) {
  messages.Answer = QMessageBox::Yes;
  // "A\tB" is followed by number lines, so the form asks whether it holds names. Yes makes A and B
  // the names, leaving 2 cases, and marks both the names and the pending column change.
  Paste(QStringLiteral("A\tB\r\n1\t2\r\n3\t4\r\n"), {1, 1, 1, 1});
  EXPECT_EQ(messages.Texts.value(0),
            QStringLiteral("Want to use text from first row as Variable Names?"));
  EXPECT_EQ(DataList().ColumnName(1), "A");
  EXPECT_EQ(DataList().ColumnName(2), "B");
  EXPECT_EQ(Cases(), 2);
  EXPECT_EQ(form->DataModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("B"));
  EXPECT_EQ(form->DescModel->columnCount(), 2);
  EXPECT_TRUE(form->ModifiedColumnNames());
  EXPECT_TRUE(DataEditor.PendingColumnsChange);

  messages.Texts.clear();
  // Three values pasted at column 511 would need columns 511 to 513. That is over the maximum, so
  // the form shows a message, writes nothing and keeps 511 columns.
  DataList().SetColCount(511);
  form->DataModel->SyncShape();
  Paste(QStringLiteral("1\t2\t3"), {511, 1, 511, 1});
  EXPECT_EQ(messages.Texts.value(0), QStringLiteral("Maximum Number of Columns Exceeded."));
  EXPECT_EQ(DataList().MaxCol(), 511);
  EXPECT_EQ(Cell(511, 1), "");
}

// Working from (1 2 3) and (4 5 6) under A, B and C, each command is checked against the data
// list, the model and the description grid.
TEST_F(DataFormTest, InsertAndDeleteRowsAndColumns) {
  PasteABC();
  TDataGridView* grid = form->DataGrid;
  // A one-row selection on case 2 inserts one blank case before it, pushing (4 5 6) to case 3.
  // Delete Rows on the same row removes it again.
  grid->SelectBlock({1, 2, 3, 2});
  form->InsertRowsClick();
  EXPECT_EQ(Cases(), 3);
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(Cell(1, 3), "4");
  EXPECT_EQ(form->DataModel->rowCount(), 3);
  grid->SelectBlock({1, 2, 3, 2});
  form->DeleteRowsClick();
  EXPECT_EQ(Cases(), 2);
  EXPECT_EQ(Cell(1, 2), "4");

  // Deleting column B shifts C to column 2 with its values, so Cell(2, 2) becomes 6.
  grid->SelectBlock({2, 1, 2, 2});
  form->DeleteColumnsClick();
  EXPECT_EQ(DataList().MaxCol(), 2);
  EXPECT_EQ(DataList().ColumnName(2), "C");
  EXPECT_EQ(Cell(2, 2), "6");
  EXPECT_EQ(form->DescModel->columnCount(), 2);
  grid->SelectBlock({1, 1, 1, 2});
  // Insert Columns at column 1 adds a blank column named Col1 in front and shifts A to column 2.
  // The cursor stays in column 1.
  form->InsertColumnsClick();
  EXPECT_EQ(DataList().ColumnName(1), "Col1");
  EXPECT_EQ(DataList().ColumnName(2), "A");
  EXPECT_EQ(grid->CurrentCol(), 1);
  EXPECT_EQ(form->DataModel->columnCount(), 3);

  // A Case column numbered 1, 2, and so on goes in front, so case 2 reads "2".
  form->InsertCaseNumbersClick();
  EXPECT_EQ(DataList().ColumnName(1), "Case");
  EXPECT_EQ(Cell(1, 2), "2");
  EXPECT_EQ(DataList().ColumnName(2), "Col2");  // the unnamed column follows its new place
}

// The selection covers every case of a modified data set, so Delete Rows first asks whether to
// save.
TEST_F(DataFormTest, DeletingEveryRowOfModifiedDataAsksFirst) {
  PasteABC();
  form->DataGrid->SelectBlock({1, 1, 3, 2});
  // Cancel stops the command, with no row deleted.
  messages.Answer = QMessageBox::Cancel;
  form->DeleteRowsClick();
  EXPECT_EQ(messages.Texts.value(0), QStringLiteral("File Not Saved.  Save?"));
  EXPECT_EQ(Cases(), 2);  // cancelled: nothing deleted
  messages.Answer = QMessageBox::No;
  // No deletes every case. The result is the empty set (one column, no data), and it counts as
  // unmodified.
  form->DeleteRowsClick();
  EXPECT_FALSE(DataList().HaveData());
  EXPECT_EQ(form->DataModel->columnCount(), 1);
  EXPECT_FALSE(form->FileModified());
}

// Five columns, where column 4 has the default name and column 5 is new. Each case types a name
// and presses Return, then checks both grids.
TEST_F(DataFormTest, ColumnNamesAreEditedAndNormalised) {
  PasteABC();
  DataList().SetColCount(5);
  form->DataModel->SyncShape();
  struct TNameCase {
    int Col;
    const char* Typed;
    const char* Kept;
  };
  // Traced cases: "col3" in column 5 becomes Col5, the column's own default. An empty name also
  // gives the default, Col2. "Weight" is kept. "COL4" in column 4 is kept as typed. After each
  // one, name editing ends and the cursor is on case 1.
  for (const TNameCase& tc : {TNameCase{5, "col3", "Col5"}, TNameCase{2, "", "Col2"},
                              TNameCase{1, "Weight", "Weight"}, TNameCase{4, "COL4", "COL4"}}) {
    form->StartNameEditing(tc.Col);
    ASSERT_TRUE(form->EditingNames());
    form->NameEditor()->setText(QString::fromLatin1(tc.Typed));
    QTest::keyClick(form->NameEditor(), Qt::Key_Return);
    EXPECT_FALSE(form->EditingNames());
    EXPECT_EQ(DataList().ColumnName(tc.Col), tc.Kept) << tc.Typed;
    EXPECT_EQ(DataList().DescGrid.Cell(tc.Col, 0), tc.Kept);
    EXPECT_EQ(form->DataGrid->CurrentRow(), 1);
  }
  // Tab goes on to the next name.
  form->StartNameEditing(1);
  form->NameEditor()->setText(QStringLiteral("Height"));
  // Tab commits "Height" but leaves name editing open for the next column, so EndNameEditing
  // closes it explicitly.
  QTest::keyClick(form->NameEditor(), Qt::Key_Tab);
  EXPECT_EQ(DataList().ColumnName(1), "Height");
  EXPECT_TRUE(form->EditingNames());
  form->EndNameEditing();
}

// The cases are (3, abc), (blank, 7) and (9, x). The search runs down one column before moving to
// the next: "> 5" finds 9 at column 1, case 3, then 7 at column 2, case 2. The third Find runs off
// the end and reports "Find Not Found".
TEST_F(DataFormTest, FindAndReplaceThroughTheWindow) {
  Paste(QStringLiteral("3\tabc\r\n\t7\r\n9\tx\r\n"), {1, 1, 1, 1});
  form->DataGrid->SetCurrentCell(1, 1);
  // Opening the find window does not start with Selection Only checked, so the whole grid is
  // searched.
  form->FindReplaceClick();
  TFindForm* find = form->FindForm();
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(find->SelectionOnly->isChecked());
  find->Relation1->setCurrentIndex(2);  // ">"
  find->Value1->setText(QStringLiteral("5"));
  find->FindClick();
  EXPECT_EQ(form->DataGrid->CurrentCol(), 1);
  EXPECT_EQ(form->DataGrid->CurrentRow(), 3);  // the empty cell is skipped
  find->FindClick();
  EXPECT_EQ(form->DataGrid->CurrentCol(), 2);
  EXPECT_EQ(form->DataGrid->CurrentRow(), 2);
  // With no Replace With text, the window title stays "Find", and the failure message uses that
  // same word.
  find->FindClick();
  EXPECT_EQ(find->windowTitle(), QStringLiteral("Find"));
  EXPECT_EQ(messages.Texts.value(0), QStringLiteral("Find Not Found"));

  // Typing into Replace With switches the title to "Find and Replace". Replace All then rewrites
  // the only "abc" and marks the file modified.
  form->DataGrid->SetCurrentCell(1, 1);
  find->Relation1->setCurrentIndex(1);
  find->Value1->setText(QStringLiteral("abc"));
  find->ReplaceWith->setText(QStringLiteral("xyz"));
  EXPECT_EQ(find->windowTitle(), QStringLiteral("Find and Replace"));
  find->ReplaceAllClick();
  EXPECT_EQ(Cell(2, 1), "xyz");
  EXPECT_TRUE(form->FileModified());
  find->ReplaceClick();  // no "abc" left
  EXPECT_EQ(messages.Texts.value(1), QStringLiteral("Find and Replace Not Found"));

  // With relation 0 chosen, the Find button is disabled.
  find->Relation1->setCurrentIndex(0);
  EXPECT_FALSE(find->Button_Find->isEnabled());
}

// Transposing (1 2 3) and (4 5 6) under A, B and C gives 2 columns of 3 cases. The old case 2
// becomes column 2, so C's value 6 ends up at column 2, case 3. The names are replaced by the
// defaults Col1 and Col2.
TEST_F(DataFormTest, TransposeSwapsCasesAndVariables) {
  PasteABC();
  messages.Answer = QMessageBox::Yes;  // the names go
  // The only message is the question about dropping the names. Yes lets the transpose go ahead.
  form->TransposeClick();
  EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(TransposeDropsNamesQuestion)});
  EXPECT_EQ(DataList().MaxCol(), 2);
  EXPECT_EQ(Cases(), 3);
  EXPECT_EQ(DataList().ColumnName(1), "Col1");
  EXPECT_EQ(DataList().ColumnName(2), "Col2");
  EXPECT_EQ(Cell(2, 3), "6");
  EXPECT_EQ(form->DataModel->columnCount(), 2);
  EXPECT_EQ(form->DataModel->rowCount(), 3);
  EXPECT_EQ(form->DescModel->columnCount(), 2);
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 2,  Rows = 3"));
}

// The paste changed both the data and the names, so one focus loss advances each counter once.
TEST_F(DataFormTest, CountersAdvanceWhenTheEditorLosesFocus) {
  const int data = DataChangeCount, columns = ColumnsChangeCount;
  PasteABC();
  DataEditorLostFocus();  // what deactivating the window runs
  EXPECT_EQ(DataChangeCount, data + 1);
  EXPECT_EQ(ColumnsChangeCount, columns + 1);
  // Column A holds only numbers, so it is not marked as a text variable.
  EXPECT_TRUE(DataList().StringVar[1] == false);
  const int news = NewDataCount;
  // Marking the data set unmodified means New asks no save question. New still counts as a new
  // data set.
  form->SetFileModified(false);
  form->New();
  EXPECT_EQ(NewDataCount, news + 1);
}

// A save round trip: a title on the Descriptions page, a save with nothing but the cursor
// selected, a New, then an open of the same file.
TEST_F(DataFormTest, SaveAndOpenRoundTrip) {
  PasteABC();
  form->PageControl->setCurrentIndex(1);
  // Descriptions row 0 is the title row. Column 0 of the model is data column 1, so this sets A's
  // title to "Length".
  form->DescModel->setData(form->DescModel->index(0, 0), QStringLiteral("Length"), Qt::EditRole);
  form->PageControl->setCurrentIndex(0);
  form->DataGrid->SetCurrentCell(1, 1);
  saveName = Path("round.sorvel");
  // With only the cursor cell selected, the save offers whole-set saving, with names and
  // descriptions included.
  ASSERT_TRUE(form->SaveAs());
  EXPECT_FALSE(offered.SelectionApplies);
  EXPECT_TRUE(offered.VarNamesApply);
  EXPECT_TRUE(offered.DescriptionsApply);
  EXPECT_FALSE(form->FileModified());
  // After a save, the title shows the path without "(modified)", and the file heads the recent
  // list.
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Data - ") + saveName);
  EXPECT_EQ(MRUFiles().Flist[0], saveName.toStdString());
  QFile f(saveName);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("A\tB\tC\r\nTitle:\tLength\t\t\r\n1\t2\t3\r\n4\t5\t6\r\n"));
  f.close();

  // The set was just saved, so New asks nothing.
  ASSERT_TRUE(form->New());
  EXPECT_TRUE(messages.Texts.isEmpty());  // nothing to save
  openName = saveName;
  // The saved file reads back with names, the title and both cases. LineCount is 2 for the two
  // cases.
  ASSERT_TRUE(form->OpenClick());
  EXPECT_EQ(DataList().ColumnName(3), "C");
  EXPECT_EQ(DataList().ColumnTitle(1), "Length");
  EXPECT_EQ(Cell(3, 2), "6");
  EXPECT_EQ(form->LineCount, 2);
  EXPECT_EQ(form->DataModel->rowCount(), 2);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Data - ") + saveName);
  EXPECT_FALSE(TDataForm::Instance()->FileModified());

  // Save writes to the remembered name; selection only writes the block.
  form->DataGrid->SelectBlock({2, 1, 3, 2});
  // Cleared so the check below sees only this save's choices.
  offered = TSaveChoices();
  form->AskSaveChoices = [this](TSaveChoices& c) {
    offered = c;
    return true;
  };
  saveName = Path("block.dat");
  ASSERT_TRUE(form->SaveAs());
  // With a 2-by-2 block selected, the form offers selection-only saving, and the file holds just B
  // and C with their cells.
  EXPECT_TRUE(offered.WantSelection);
  QFile b(saveName);
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), QByteArray("B\tC\r\n2\t3\r\n5\t6\r\n"));
  // Cancel in "Configure Save" abandons the save.
  form->AskSaveChoices = [](TSaveChoices&) { return false; };
  saveName = Path("never.sorvel");
  EXPECT_FALSE(form->SaveAs());
  EXPECT_FALSE(QFile::exists(saveName));
}

TEST_F(DataFormTest, YesWithAFailedSaveStopsNewAndOpen) {
  PasteABC();
  WriteFile(Path("other.sorvel"), "X\r\n1\r\n");
  // No folder of that name exists, so the write fails.
  saveName = dir.filePath(QStringLiteral("missing-folder/out.sorvel"));
  messages.Answer = QMessageBox::Yes;

  // Yes to "Save?" runs a save that fails with "Error Writing File". New then stops: the data set
  // and its modified state stay.
  EXPECT_FALSE(form->New());
  ASSERT_GE(messages.Texts.size(), 2);
  EXPECT_EQ(messages.Texts[0], QStringLiteral("File Not Saved.  Save?"));
  EXPECT_TRUE(messages.Texts[1].startsWith(QStringLiteral("Error Writing File")));
  EXPECT_EQ(Cell(3, 2), "6");
  EXPECT_TRUE(form->FileModified());

  messages.Texts.clear();
  // Opening another file takes the same question and failed save, so the open is refused and A's
  // data set stays.
  EXPECT_FALSE(form->FileToDataGrid(Path("other.sorvel")));
  EXPECT_EQ(DataList().ColumnName(1), "A");
  EXPECT_EQ(Cell(3, 2), "6");

  // The main window's close question goes through the same hooks.
  RegisterDataForms();
  // The hooks now reach the registered editor form, which shares the same modified data list.
  EXPECT_TRUE(DataEditorHooks().IsModified());
  messages.Texts.clear();
  // The registered form has its own question callbacks, so it gets the same failing save name
  // first and then a working one.
  TDataForm* registered = static_cast<TDataForm*>(FormFor("data-editor"));
  registered->AskSaveChoices = [](TSaveChoices&) { return true; };
  registered->AskSaveName = [this](const QString&) { return saveName; };
  // SaveAs through the hooks reports the failed write as false. The working name returns true and
  // clears the modified state.
  EXPECT_FALSE(DataEditorHooks().SaveAs());
  registered->AskSaveName = [this](const QString&) { return Path("saved.sorvel"); };
  EXPECT_TRUE(DataEditorHooks().SaveAs());
  EXPECT_FALSE(DataEditorHooks().IsModified());
  ResetForms();
  // Unregistering and clearing the hooks keeps later tests away from the registered form.
  DataEditorHooks() = TDataEditorHooks{};

  // Yes with a save that works goes on.
  PasteABC();
  // This time Yes saves to kept.sorvel, then opens other.sorvel, whose names line is X.
  form->AskSaveName = [this](const QString&) { return Path("kept.sorvel"); };
  messages.Answer = QMessageBox::Yes;
  ASSERT_TRUE(form->FileToDataGrid(Path("other.sorvel")));
  EXPECT_EQ(DataList().ColumnName(1), "X");
  EXPECT_TRUE(QFile::exists(Path("kept.sorvel")));
}

// The data set is saved first, so a file name and caption exist to be checked after each failed
// open.
TEST_F(DataFormTest, AFileThatFailsLeavesThePreviousDataSet) {
  PasteABC();
  saveName = Path("before.sorvel");
  ASSERT_TRUE(form->SaveAs());
  const QString caption = form->windowTitle();
  struct TBad {
    const char* Name;
    QString Path;
    const char* Message;
  };
  // A missing file fails at open. A folder opens but breaks off while reading. Each must leave a
  // different message.
  const std::vector<TBad> cases = {
      {"missing file", Path("nowhere.sorvel"), "File Error"},
      {"a folder: the read breaks off", dir.path(), "Error Reading File"},
  };
  for (const TBad& tc : cases) {
    SCOPED_TRACE(tc.Name);
    messages.Texts.clear();
    // After each failure, the previous data set, model, caption and file name stay. Loading has
    // ended and the gauge is hidden.
    EXPECT_FALSE(form->FileToDataGrid(tc.Path));
    ASSERT_FALSE(messages.Texts.isEmpty());
    EXPECT_TRUE(messages.Texts.last().startsWith(QString::fromLatin1(tc.Message)))
        << messages.Texts.last().toStdString();
    EXPECT_EQ(DataList().ColumnName(2), "B");
    EXPECT_EQ(Cell(3, 2), "6");
    EXPECT_EQ(form->DataModel->rowCount(), 2);
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(form->DataFilename(), saveName);
    EXPECT_FALSE(form->Loading());
    EXPECT_FALSE(LoadingGaugeShown());
  }
  // A failed open does not push the failed name to the top of the recent list.
  EXPECT_EQ(MRUFiles().Flist[0], saveName.toStdString());
}

// 200,000 cases make the load long enough for a zero-interval timer to fire during it. That only
// happens if loading runs the event loop.
TEST_F(DataFormTest, TheGaugeIsShownAndEventsRunWhileAFileLoads) {
  QByteArray bytes = "X\tY\r\n";
  for (int i = 0; i < 200000; ++i)
    bytes += QByteArray::number(i) + "\t" + QByteArray::number(i % 7) + "\r\n";
  WriteFile(Path("big.sorvel"), bytes);
  bool sawGauge = false, editableMeanwhile = false;
  // The probe records whether the gauge was ever up, and whether the grid took input while it was.
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!LoadingGaugeShown()) return;
    sawGauge = true;
    editableMeanwhile = editableMeanwhile || form->DataGrid->isEnabled();
  });
  probe.start(0);
  // The load runs the event loop, so the probe's timeouts arrive during it.
  ASSERT_TRUE(form->FileToDataGrid(Path("big.sorvel")));
  probe.stop();
  EXPECT_TRUE(sawGauge);
  EXPECT_FALSE(editableMeanwhile);  // the old data set takes no typing while the new one loads
  EXPECT_TRUE(form->DataGrid->isEnabled());
  EXPECT_FALSE(LoadingGaugeShown());
  EXPECT_EQ(form->DataModel->rowCount(), 200000);
  EXPECT_EQ(form->DataModel->data(form->DataModel->index(199999, 0), Qt::DisplayRole).toString(),
            QStringLiteral("199999"));
}

// One file exists and gone.sorvel never does. The second UpdateList puts one.sorvel in front.
TEST_F(DataFormTest, RecentFilesInTheFileMenu) {
  WriteFile(Path("one.sorvel"), "1\r\n");
  MRUFiles().UpdateList(Path("gone.sorvel").toStdString());
  MRUFiles().UpdateList(Path("one.sorvel").toStdString());
  // Building the File menu fills the MRFile actions from the list, each text starting with "&" and
  // its number.
  form->FileMenuPopup();
  QAction* first = form->findChild<QAction*>(QStringLiteral("MRFile1"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), QStringLiteral("&1  ") + Path("one.sorvel"));
  // Only two names are listed, so the third entry is hidden.
  EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("MRFile3"))->isVisible());
  first->trigger();
  EXPECT_EQ(form->DataFilename(), Path("one.sorvel"));
  form->MRFileClick(2);
  // Entry 2 is the missing file. Clicking it reports "File Not Found!" with its path and opens
  // nothing.
  EXPECT_EQ(messages.Texts.value(0), QStringLiteral("File Not Found!\n\n") + Path("gone.sorvel"));
}

// Clicking the name of column B selects that column across both cases. The Edit menu then offers
// Delete Columns and not Delete Rows.
TEST_F(DataFormTest, MouseOnNamesSelectsColumnsAndEnablesColumnCommands) {
  PasteABC();
  QHeaderView* names = form->DataGrid->horizontalHeader();
  // Section 1 of the header is data column 2, since model columns start at 0. The point is 5 px
  // inside it.
  const QPoint at(names->sectionViewportPosition(1) + 5, names->height() / 2);
  QTest::mousePress(names->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(names->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(form->DataGrid->LastPressOnNames);
  EXPECT_EQ(form->DataGrid->Selection(), (TGridRect{2, 1, 2, 2}));
  form->EditMenuPopup();
  EXPECT_TRUE(form->Action("DeleteColumns1")->isEnabled());
  EXPECT_FALSE(form->Action("DeleteRows1")->isEnabled());

  // Drag-scroll speeds by where the pointer is.
  const QRect r = form->DataGrid->viewport()->rect();
  // Inside the viewport the interval is 0, meaning no scrolling. Outside it the values are traced
  // as they stand: 20 px below gives 1, 5 px below gives 50, and 5 px to the right gives 300.
  EXPECT_EQ(form->DataGrid->DragScrollInterval(r.center()), 0);
  EXPECT_EQ(form->DataGrid->DragScrollInterval({r.center().x(), r.bottom() + 20}), 1);
  EXPECT_EQ(form->DataGrid->DragScrollInterval({r.center().x(), r.bottom() + 5}), 50);
  EXPECT_EQ(form->DataGrid->DragScrollInterval({r.right() + 5, r.center().y()}), 300);
}

// A right-click on the names row or the case numbers opens the pop-up with the column or
// row commands; a right-click inside the columns or rows selected there keeps them.
TEST_F(DataFormTest, PopupOnNamesAndCaseNumbersOffersColumnAndRowCommands) {
  PasteABC();
  // The grid's pop-up menu is found by object name. Each step below opens it with a right-click.
  auto* popup = form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
  ASSERT_NE(popup, nullptr);
  TDataGridView* grid = form->DataGrid;
  QHeaderView* names = grid->horizontalHeader();
  QHeaderView* cases = grid->verticalHeader();
  // What the desktop sends for a right-click: the press, then the menu request.
  auto rightClick = [](QWidget* w, QPoint at) {
    QTest::mousePress(w, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &request);
  };
  auto leftClick = [](QWidget* w, QPoint at) {
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  };
  // The points lie 5 px inside: column B's name, case number 2, cell B2, and cell C1 (model column
  // 2, row 0).
  const QPoint nameB(names->sectionViewportPosition(1) + 5, names->height() / 2);
  const QPoint case2(cases->width() / 2, cases->sectionViewportPosition(1) + 5);
  const QPoint cellB2(grid->columnViewportPosition(1) + 5, grid->rowViewportPosition(1) + 5);
  const QPoint cellC1(grid->columnViewportPosition(2) + 5, grid->rowViewportPosition(0) + 5);
  struct Case {
    const char* What;
    std::function<void()> Before;  // a left press that selects, or nothing
    QWidget* Clicked;
    QPoint At;
    TGridRect Selection;
    bool Columns, Rows;
  };
  // On a name, the right-click selects column B across both cases. On case number 2, it selects
  // row 2 across all three columns. Inside a selection made from a header, the selection is kept.
  // On C1, outside the row-2 selection, it becomes that one cell, and neither column nor row
  // commands are offered.
  const Case steps[] = {
      {"right-click on a name", [] {}, names->viewport(), nameB, {2, 1, 2, 2}, true, false},
      {"right-click on a case number", [] {}, cases->viewport(), case2, {1, 2, 3, 2}, false, true},
      // clang-format off
      {"inside columns selected by their name", [&] { leftClick(names->viewport(), nameB); }, grid->viewport(),
       cellB2, {2, 1, 2, 2}, true, false},
      {"inside rows selected by their case number", [&] { leftClick(cases->viewport(), case2); },
       grid->viewport(), cellB2, {1, 2, 3, 2}, false, true},
      {"outside the selection", [&] { leftClick(cases->viewport(), case2); }, grid->viewport(), cellC1,
       {3, 1, 3, 1}, false, false},
      // clang-format on
  };
  for (const Case& c : steps) {
    SCOPED_TRACE(c.What);
    // The cursor goes back to 1,1 so one step's selection cannot carry into the next.
    grid->SetCurrentCell(1, 1);
    c.Before();
    rightClick(c.Clicked, c.At);
    // The menu must be visible for its enabled states to count as the ones it offered.
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(grid->Selection(), c.Selection);
    EXPECT_EQ(form->Action("DeleteColumns1")->isEnabled(), c.Columns);
    EXPECT_EQ(form->Action("InsertColumns1")->isEnabled(), c.Columns);
    EXPECT_EQ(form->Action("DeleteRows1")->isEnabled(), c.Rows);
    EXPECT_EQ(form->Action("InsertRows1")->isEnabled(), c.Rows);
    // The menu is hidden again so the next step's visibility check is its own.
    popup->hide();
  }
  // The enabled command acts on what the right-click selected.
  rightClick(names->viewport(), nameB);
  form->Action("DeleteColumns1")->trigger();
  popup->hide();
  EXPECT_EQ(DataList().MaxCol(), 2);
  EXPECT_EQ(DataList().ColumnName(2), "C");
}

// The find window never hides the cell it finds: it opens beside the editor where the
// screen has room, else clear of the current cell, and moves off a cell it would cover.
TEST_F(DataFormTest, FindWindowKeepsTheFoundCellInSight) {
  QString text;
  // Makes a 20-by-6 grid of "M1" with "M2" at (3, 5), (3, 14) and (5, 2). The search runs down
  // each column in turn, so from (1, 1) the hits come in exactly that order.
  for (int r = 1; r <= 20; ++r) {
    QStringList cells;
    for (int c = 1; c <= 6; ++c)
      cells << ((c == 3 && (r == 5 || r == 14)) || (c == 5 && r == 2) ? QStringLiteral("M2")
                                                                      : QStringLiteral("M1"));
    text += cells.join(QChar('\t')) + QStringLiteral("\r\n");
  }
  Paste(text, {1, 1, 1, 1});  // no names: answered No
  messages.Texts.clear();
  const QRect area = form->screen()->availableGeometry();
  struct Case {
    const char* What;
    QRect Editor;
    bool Beside;
  };
  // The editor fills the screen's width in the first case. It has margins in the second. In the
  // third it is 320 px wide, which leaves room on the right, and only there must the find window
  // sit against the editor's right edge.
  const Case cases[] = {
      {"editor as wide as the screen", QRect(area.left(), area.top(), area.width(), 420), false},
      {"editor in the middle", QRect(area.left() + 80, area.top() + 60, area.width() - 160, 480),
       false},
      {"room right of the editor", QRect(area.left(), area.top(), 320, 420), true},
  };
  // Each Find in a case must land on these cells, in this order.
  const QPoint found[] = {{3, 5}, {3, 14}, {5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Hidden so that each case's Ctrl+F brings the window up against the new editor geometry.
    if (form->FindForm()) form->FindForm()->hide();
    form->setGeometry(c.Editor);
    QCoreApplication::processEvents();
    form->DataGrid->SetCurrentCell(1, 1);
    // Ctrl+F in the editor, then the value typed at once: the keyboard is in the find
    // window's value box.
    form->activateWindow();
    // Ctrl+F goes to the grid only once the editor is the active window. The focus checks that
    // follow rely on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 2000));
    QTest::keyClick(form->DataGrid, Qt::Key_F, Qt::ControlModifier);
    TFindForm* find = form->FindForm();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == find->Value1; }, 2000));
    find->Relation1->setCurrentIndex(1);  // "="
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("M2"));
    ASSERT_EQ(find->Value1->text(), QStringLiteral("M2"));
    // For each hit, the found cell is scrolled into the viewport and lies outside the find
    // window's frame. The window stays within the screen's free area.
    for (const QPoint& cell : found) {
      find->FindClick();
      ASSERT_EQ(QPoint(form->DataGrid->CurrentCol(), form->DataGrid->CurrentRow()), cell);
      const QRect inGrid = form->DataGrid->visualRect(form->DataGrid->currentIndex());
      EXPECT_TRUE(form->DataGrid->viewport()->rect().contains(inGrid));
      const QRect onScreen(form->DataGrid->viewport()->mapToGlobal(inGrid.topLeft()),
                           inGrid.size());
      // The cell rectangle is mapped from viewport coordinates to the screen, to match
      // frameGeometry's coordinates.
      EXPECT_FALSE(find->frameGeometry().intersects(onScreen)) << cell.x() << "," << cell.y();
      EXPECT_TRUE(area.contains(find->frameGeometry()));
      if (c.Beside) {
        EXPECT_EQ(find->frameGeometry().left(), form->frameGeometry().right() + 1);
      }
    }
    EXPECT_TRUE(messages.Texts.isEmpty());
  }
}

// In a narrow window the five status panels share the width, each cutting its text
// short, instead of drawing over one another.
TEST_F(DataFormTest, StatusPanelsShortenTheirTextsInANarrowWindow) {
  PasteABC();
  // At 900 px every text fits, and each panel is exactly its text plus 10 px wide. At 300 px at
  // least one panel shows its text cut short and ending in an ellipsis (U+2026).
  for (int width : {900, 300}) {
    SCOPED_TRACE(width);
    form->resize(width, 420);
    // The resize lays the bar out only when the posted LayoutRequest events are delivered. Sending
    // them here makes the geometries current before they are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(form->width(), width);
    const QRect bar = form->statusBar()->rect();
    // `right` holds the previous panel's right edge. Each panel must start past it and end inside
    // the bar.
    int right = bar.left() - 1;
    int shortened = 0;
    for (TStatusPanel* panel : form->StatusPanels) {
      const QRect g = panel->geometry();
      EXPECT_GT(g.left(), right) << panel->text().toStdString();  // no overlap
      EXPECT_LE(g.right(), bar.right());
      right = g.right();
      const QString shown = panel->ShownText();
      EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), panel->width() - 10)
          << shown.toStdString();
      if (shown != panel->text()) {
        ++shortened;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      }
      // With room, each panel is its text + 10 pixels wide.
      if (width == 900) {
        EXPECT_EQ(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()) + 10);
      }
    }
    // A shortened panel is expected at 300 px and not expected at 900 px.
    EXPECT_EQ(shortened > 0, width == 300);
  }
}

// ShowDataEditor records the caller and names the Return action after it, "Explore" here.
TEST_F(DataFormTest, ReturnGoesBackToTheCaller) {
  QWidget caller;
  form->ShowDataEditor(&caller, QStringLiteral("Explore"));
  EXPECT_EQ(form->Action("Return1")->text(), QStringLiteral("&Return to Explore"));
  EXPECT_EQ(form->Action("Return1")->toolTip(), QStringLiteral("Return to Explore"));
  // Return shows the caller and forgets it, and the action falls back to "Main Form".
  form->ReturnClick();
  EXPECT_TRUE(caller.isVisible());
  EXPECT_EQ(form->Action("Return1")->text(), QStringLiteral("&Return to Main Form"));
  EXPECT_TRUE(form->CallingForm.isNull());
}

TEST(DataFormFilters, DialogFiltersBecomeQtFilters) {
  // Everything that opens is under the first entry; each kind has its own.
  const QStringList open = QtFileFilters(OpenDialogFilterForTests());
  EXPECT_EQ(open,
            (QStringList{
                QStringLiteral("Data Files (*.dat *.sorvel *.sorvels *.csv *.xlsx *.xlsm *.ods)"),
                QStringLiteral("Sorvelstats Data Files (*.sorvel)"),
                QStringLiteral("Zidozadud Data Files (*.sorvels)"),
                QStringLiteral("Data Files (*.dat)"),
                QStringLiteral("Text Files (*.txt)"),
                QStringLiteral("Comma Separated Values (*.csv)"),
                QStringLiteral("Excel Workbooks (*.xlsx *.xlsm)"),
                QStringLiteral("OpenDocument Spreadsheets (*.ods)"),
                QStringLiteral("All Files (*.*)"),
            }));
}

// Descriptions row 2 takes only characters that can make up a number.
TEST_F(DataFormTest, LimitRowsTakeNumberCharactersOnly) {
  form->PageControl->setCurrentIndex(1);
  TDataGridView* grid = form->DescGrid;
  grid->SetCurrentCell(1, 2);  // USL:
  // A letter does not start editing the cell. A digit does.
  QTest::keyClick(grid, 'x');
  EXPECT_FALSE(grid->IsEditing());
  QTest::keyClick(grid, '1');
  ASSERT_TRUE(grid->IsEditing());
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The 'a' is refused inside the editor, so "1" then "0a.5" gives "10.5". Tab commits it, and the
  // USL reads back as 10.5.
  QTest::keyClicks(editor, "0a.5");
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(DataList().DescGrid.Cell(1, 2), "10.5");
  EXPECT_EQ(DataList().ColumnUSL(1), 10.5);
  // The title row takes any text.
  grid->SetCurrentCell(1, 1);
  QTest::keyClick(grid, 'L');
  EXPECT_TRUE(grid->IsEditing());
  // Row 1 accepts a letter. CommitEdit stores the title without any key.
  grid->CommitEdit();
  EXPECT_EQ(DataList().ColumnTitle(1), "L");
}

// After "abc" is pasted over B1, column B holds text.
TEST_F(DataFormTest, CellColoursShowTextColumnsAndRowsOutsideProcessIf) {
  PasteABC();
  Paste(QStringLiteral("abc"), {2, 1, 2, 1});
  DataList().UpdateData();
  const QModelIndex text = form->DataModel->index(0, 1), number = form->DataModel->index(0, 0);
  // The text column is painted yellow and shows its code after the text as "abc[1]". A number
  // column is painted white. View Levels switches the code display off.
  EXPECT_EQ(form->DataModel->data(text, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(form->DataModel->data(number, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(form->DataModel->data(text, Qt::DisplayRole).toString(), QStringLiteral("abc[1]"));
  form->Action("ViewLevels1")->trigger();
  EXPECT_EQ(form->DataModel->data(text, Qt::DisplayRole).toString(), QStringLiteral("abc"));
  // Process If is set to Col1 > 2. Case 1 has A = 1, fails, and is painted cyan, (0, 255, 255).
  // Case 2 has A = 4, passes, and stays white.
  ProcessIfRec.Active = true;
  ProcessIfRec.PiIndex1 = 1;
  ProcessIfRec.Sign1 = 2;  // Col1 > 2: case 1 fails
  ProcessIfRec.X1 = 2;
  EXPECT_EQ(form->DataModel->data(number, Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
  EXPECT_EQ(form->DataModel->data(form->DataModel->index(1, 0), Qt::BackgroundRole).value<QColor>(),
            QColor(Qt::white));
  // The Process If panel names column A by its name. GetFileModString picks up the same text.
  form->UpdateStatusBarInfo();
  EXPECT_EQ(form->StatusPanels[3]->text(), QStringLiteral("Process If: A > 2"));
  EXPECT_EQ(form->StatusBarHint(),
            QStringLiteral("Status Bar\n  Process If: A > 2\nCols = 4,  Rows = 3"));
  EXPECT_TRUE(form->GetFileModString());
  EXPECT_EQ(form->FileModString, QStringLiteral("Process If: A > 2"));
}

// Copy puts the block's rows on the clipboard, tabs between cells and "\r\n" between rows, with no
// line end after the last row.
TEST_F(DataFormTest, CopyAndCutPutTheBlockOnTheClipboard) {
  PasteABC();
  form->DataGrid->SelectBlock({2, 1, 3, 2});
  form->CopyClick();
  // The block {2, 1, 3, 2} gives "2\t3" and "5\t6". Copy Column Names gives all three names,
  // whatever the selection.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2\t3\r\n5\t6"));
  form->CopyColumnNamesClick();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A\tB\tC"));
  form->DataGrid->SelectBlock({1, 2, 1, 2});
  form->CutClick();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4"));
  EXPECT_EQ(Cell(1, 2), "");
  // The cell cut from A2 is empty, so case 2's line begins with a tab.
  form->CopyNamesAndDataClick();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A\tB\tC\r\n1\t2\t3\r\n\t5\t6"));
}

// 500 one-value lines load with no question. A press on case number 1 starts a row selection from
// the header.
TEST_F(DataFormTest, DraggingBelowTheGridScrollsAndExtendsTheRowSelection) {
  QByteArray bytes;
  for (int i = 1; i <= 500; ++i) bytes += QByteArray::number(i) + "\r\n";
  WriteFile(Path("rows.dat"), bytes);
  ASSERT_TRUE(form->FileToDataGrid(Path("rows.dat")));
  QHeaderView* cases = form->DataGrid->verticalHeader();
  const QPoint first(cases->width() / 2, 5);
  QTest::mousePress(cases->viewport(), Qt::LeftButton, {}, first);
  EXPECT_TRUE(form->DataGrid->LastPressOnCaseNumbers);
  // The pointer moves 30 px below the header viewport. The 150 ms wait gives the drag-scroll timer
  // time to run.
  const QPoint below(first.x(), cases->viewport()->height() + 30);
  QTest::mouseMove(cases->viewport(), below);
  QTest::qWait(150);
  const int scrolled = form->DataGrid->verticalScrollBar()->value();
  QTest::mouseRelease(cases->viewport(), Qt::LeftButton, {}, below);
  EXPECT_GT(scrolled, 0);
  const TGridRect sel = form->DataGrid->Selection();
  EXPECT_EQ(sel.Top, 1);
  EXPECT_GT(sel.Bottom, 10);
  EXPECT_EQ(sel.Left, 1);
  // After the release, a further 50 ms brings no more scrolling.
  const int after = form->DataGrid->verticalScrollBar()->value();
  QTest::qWait(50);
  EXPECT_EQ(form->DataGrid->verticalScrollBar()->value(), after);  // released: the timer stopped
}

// The main form and the registered editor live in an inner scope. The editor is unregistered, and
// the main form detached, while the main form still exists.
TEST_F(DataFormTest, FilesDroppedOnTheMainWindowOpenInTheEditor) {
  WriteFile(Path("dropped.sorvel"), "Height\r\n170\r\n");
  RegisterDataForms();
  {
    // The main form's Open command is enabled once the data forms are registered.
    TSorvelStatsMainForm main(QStringLiteral("Sorvelstats"));
    SetMainForm(&main);
    EXPECT_TRUE(main.CommandAction("open")->isEnabled());
    // Of the two dropped names only dropped.sorvel exists. The editor is shown with its data set:
    // the name Height and one case.
    main.OpenDroppedFiles({Path("dropped.sorvel"), Path("second.sorvel")});
    auto* editor = static_cast<TDataForm*>(FormFor("data-editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(DataList().ColumnName(1), "Height");
    EXPECT_EQ(editor->DataModel->rowCount(), 1);
    ResetForms();
    SetMainForm(nullptr);
  }
  // Clears the hooks the registration set up, so later tests do not reach a destroyed form.
  DataEditorHooks() = TDataEditorHooks{};
}

TEST_F(DataFormTest, AWorkbookOfSeveralSheetsOpensTheSheetPicked) {
  // A sheet named "1" must open itself, not the first sheet by number.
  WriteWorkbook(Path("three.xlsx"), {"Data", "Notes", "1"});
  WriteWorkbook(Path("one.xlsx"), {"Only"});
  struct TCase {
    const char* what;
    std::function<void(QDialog*, QListWidget*)> act;
    const char* opened;  // the first column's name after, nullptr: nothing opened
  };
  // Look up the Ok and Cancel buttons of the sheet dialog's button box.
  const auto okButton = [](QDialog* d) {
    return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  };
  const auto cancelButton = [](QDialog* d) {
    return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
  };
  // Return on the first sheet opens it. Down then OK opens the second. Clicking and
  // double-clicking the third opens the sheet named "1". Escape and Cancel open nothing.
  const TCase cases[] = {
      {"Return on the first sheet",
       [](QDialog*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Return); }, "FromData"},
      {"Down, then OK",
       [&](QDialog* d, QListWidget* l) {
         QTest::keyClick(l, Qt::Key_Down);
         QTest::mouseClick(okButton(d), Qt::LeftButton);
       },
       "FromNotes"},
      {"a double click on the third",
       [](QDialog*, QListWidget* l) {
         const QRect r = l->visualItemRect(l->item(2));
         QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
         QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
       },
       "From1"},
      {"Escape", [](QDialog*, QListWidget* l) { QTest::keyClick(l, Qt::Key_Escape); }, nullptr},
      {"Cancel",
       [&](QDialog* d, QListWidget*) { QTest::mouseClick(cancelButton(d), Qt::LeftButton); },
       nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a modified pasted set, so an open goes through both the sheet list and
    // the save question.
    PasteABC();
    messages.Answer = QMessageBox::No;  // the pasted data set is not kept
    QStringList listed;
    QString title;
    // The dialog must list the sheet names in order with the first one current. The chosen action
    // then runs inside the dialog's loop.
    WhenDialog(QStringLiteral("OpenSheetDialog"), [&](QDialog* d) {
      auto* list = d->findChild<QListWidget*>(QStringLiteral("SheetList"));
      ASSERT_NE(list, nullptr);
      title = d->windowTitle();
      for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
      EXPECT_EQ(list->currentRow(), 0);
      c.act(d, list);
    });
    openName = Path("three.xlsx");
    // OpenClick returns only after the dialog has closed and any load has finished.
    const bool opened = form->OpenClick();
    StopPolls();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(title, QStringLiteral("Open Sheet"));
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("Data"), QStringLiteral("Notes"), QStringLiteral("1")}));
    EXPECT_EQ(opened, c.opened != nullptr);
    if (c.opened) {
      EXPECT_EQ(DataList().ColumnName(1), c.opened);
      EXPECT_EQ(form->DataFilename(), openName);
      EXPECT_FALSE(form->FileModified());
      // The save question is the only message, and it comes after a sheet has been chosen.
      EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("File Not Saved.  Save?")});
    } else {
      // Cancel comes before the save question: the pasted data set is untouched.
      EXPECT_EQ(DataList().ColumnName(1), "A");
      EXPECT_EQ(Cell(3, 2), "6");
      EXPECT_TRUE(form->FileModified());
      EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    }
    // The set is marked unmodified and New is run, so the next case starts empty and unasked.
    form->SetFileModified(false);
    ASSERT_TRUE(form->New());
  }

  // One sheet: no list, it opens at once.
  WhenDialog(QStringLiteral("OpenSheetDialog"), [](QDialog* d) { d->reject(); });
  openName = Path("one.xlsx");
  EXPECT_TRUE(form->OpenClick());
  // The wait gives a late dialog time to appear. dialogShown staying false shows none did.
  QTest::qWait(20);
  StopPolls();
  EXPECT_FALSE(dialogShown);
  EXPECT_EQ(DataList().ColumnName(1), "FromOnly");
  EXPECT_EQ(Cell(1, 1), "1");
}

// The workbook's bytes are read once, so every later check can confirm it was never rewritten.
TEST_F(DataFormTest, SavingAWorkbooksDataSetProposesASorvelFileBesideIt) {
  WriteWorkbook(Path("book.xlsx"), {"Only"});
  const QByteArray workbook = [&] {
    QFile f(Path("book.xlsx"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(workbook.isEmpty());
  auto workbookKept = [&] {
    QFile f(Path("book.xlsx"));
    return f.open(QIODevice::ReadOnly) && f.readAll() == workbook;
  };
  // The set now comes from the workbook. Editing A1 to 7 makes it modified.
  ASSERT_TRUE(form->FileToDataGrid(Path("book.xlsx")));
  form->DataModel->setData(form->DataModel->index(0, 0), QStringLiteral("7"), Qt::EditRole);
  ASSERT_TRUE(form->FileModified());

  // The workbook's own name typed into Save As is refused; nothing is written.
  QStringList proposed;
  // Returns the workbook's own path. `proposed` collects each start name the form offers.
  form->AskSaveName = [&](const QString& start) {
    proposed << start;
    return Path("book.xlsx");
  };
  // The write to the workbook is refused with "Error Writing File". The workbook is unchanged, and
  // the set is still modified and still tied to book.xlsx.
  EXPECT_FALSE(form->Save1Click());
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_TRUE(messages.Texts[0].startsWith(QStringLiteral("Error Writing File")))
      << messages.Texts[0].toStdString();
  EXPECT_TRUE(workbookKept());
  EXPECT_TRUE(form->FileModified());
  EXPECT_EQ(form->DataFilename(), Path("book.xlsx"));
  messages.Texts.clear();

  // Save goes through the editor's Save As dialog, which offers book.sorvel in the same folder.
  QString offeredName, offeredFolder;
  // Puts the form's real Save As dialog back. WhenDialog with an empty name catches it as the
  // active modal dialog.
  form->AskSaveName = fileDialogSaveName;
  WhenDialog({}, [&](QDialog* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    offeredFolder = fd->directory().absolutePath();
    // The name box is found by object name, so its proposed text can be read and confirmed with
    // Return.
    auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    offeredName = name->text();
    // Another name (the workbook's) would stop on the dialog's overwrite question.
    if (offeredName == QStringLiteral("book.sorvel")) {
      QTest::keyClick(name, Qt::Key_Return);
    } else {
      fd->reject();
    }
  });
  // Save succeeds with book.sorvel in the workbook's folder. The file holds the name line and the
  // edited value, and the workbook is untouched.
  EXPECT_TRUE(form->Save1Click());
  StopPolls();
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(offeredName, QStringLiteral("book.sorvel"));
  EXPECT_EQ(offeredFolder, QDir(dir.path()).absolutePath());
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(workbookKept());
  EXPECT_EQ(form->DataFilename(), Path("book.sorvel"));
  EXPECT_FALSE(form->FileModified());
  QFile saved(Path("book.sorvel"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("FromOnly\r\n7\r\n"));

  // The save question before New proposes the same name; the first proposal was book.sorvel too.
  ASSERT_TRUE(form->FileToDataGrid(Path("book.xlsx")));
  form->DataModel->setData(form->DataModel->index(0, 0), QStringLiteral("8"), Qt::EditRole);
  messages.Answer = QMessageBox::Yes;
  form->AskSaveName = [&](const QString& start) {
    proposed << start;
    return QString();  // the dialog cancelled
  };
  // Yes to the save question reaches AskSaveName. The empty name returned means the dialog was
  // cancelled, so New stops.
  EXPECT_FALSE(form->New());
  // Both proposals, the refused Save and the question before New, started at book.sorvel.
  EXPECT_EQ(proposed, (QStringList{Path("book.sorvel"), Path("book.sorvel")}));
  EXPECT_TRUE(workbookKept());
}

}  // namespace

// A first Open starts among the example data sets; later ones in the last file's folder.
TEST_F(DataFormTest, OpenStartsInTheExamplesUntilAFileWasOpened) {
  // Returns an empty name, so OpenClick fails. Only the start folder it proposed is kept.
  QString start;
  form->AskOpenName = [&start](const QString& s) {
    start = s;
    return QString();
  };
  // Before any file is in the recent list, Open starts in the local examples folder, which holds
  // process.sorvel.
  EXPECT_FALSE(form->OpenClick());
  EXPECT_TRUE(QFileInfo::exists(start + "/process.sorvel")) << start.toStdString();
  EXPECT_EQ(start, LocalExamplesFolder());
  // The listed file does not need to exist. Its folder becomes Open's start.
  MRUFiles().UpdateList(Path("last.sorvel").toStdString());
  EXPECT_FALSE(form->OpenClick());
  EXPECT_EQ(start, dir.path());
}

namespace {

// Reads a form action's caption. The undo tests use it to check which step Undo or Redo names.
QString ActionText(TDataForm& f, const char* name) { return f.Action(name)->text(); }

}  // namespace

TEST_F(DataFormTest, CtrlZUndoesAPasteAndCtrlYRedoesIt) {
  // Ctrl+Z and Ctrl+Y reach the editor only while its window is active.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  TDataGridView* grid = form->DataGrid;
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo"));
  EXPECT_FALSE(form->Action("Undo1")->isEnabled());
  EXPECT_FALSE(form->Action("Redo1")->isEnabled());
  PasteABC();
  // A block that widens and lengthens the data set.
  Paste(QStringLiteral("7\t8\t9\r\n10\t11\t12\r\n"), {3, 2, 3, 2});
  EXPECT_EQ(Cell(5, 3), "12");
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 5,  Rows = 3"));
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Paste"));
  EXPECT_TRUE(form->Action("Undo1")->isEnabled());
  EXPECT_FALSE(form->Action("Redo1")->isEnabled());

  // Undo restores both the cells and the shape, down to the model and the status panel, and offers
  // the paste for Redo.
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(3, 2), "6");
  EXPECT_EQ(DataList().MaxCol(), 3);
  EXPECT_EQ(Cases(), 2);
  EXPECT_EQ(form->DataModel->columnCount(), 3);
  EXPECT_EQ(form->DataModel->rowCount(), 2);
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 3,  Rows = 2"));
  EXPECT_EQ(ActionText(*form, "Redo1"), QStringLiteral("&Redo Paste"));
  EXPECT_TRUE(form->Action("Redo1")->isEnabled());

  // Redo writes the block again and selects it as Paste did, {3, 2, 5, 3}.
  QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Cell(5, 3), "12");
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 5,  Rows = 3"));
  EXPECT_EQ(grid->Selection(), (TGridRect{3, 2, 5, 3}));  // the cells pasted, as after Paste
  // Ctrl+Shift+Z also redoes the paste undone by the Ctrl+Z just before it.
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Cell(5, 3), "12");

  // Both pastes undone: the empty data set, and nothing left to undo.
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(DataList().ColumnName(1), "Col1");
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 1,  Rows = 1"));
  EXPECT_FALSE(form->Action("Undo1")->isEnabled());
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo"));
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);  // nothing happens
  EXPECT_EQ(Cell(1, 1), "");
}

// Three different steps, undone in reverse order, each with its own caption.
TEST_F(DataFormTest, TypingAndRowCommandsAreUndoneInTurn) {
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  PasteABC();
  TDataGridView* grid = form->DataGrid;
  // Typing 4 then 2 over B1, which held 2, leaves "42".
  grid->SetCurrentCell(2, 1);
  grid->setFocus();
  QTest::keyClick(grid, '4');
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "2");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits queued
  ASSERT_EQ(Cell(2, 1), "42");
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Typing"));
  grid->SelectBlock({1, 2, 3, 2});
  form->DeleteRowsClick();
  EXPECT_EQ(Cases(), 1);
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Delete Rows"));
  grid->SelectBlock({2, 1, 2, 1});
  form->CutClick();
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Cut"));
  // The first Ctrl+Z restores the cut cell. The second brings the deleted case back in both the
  // data and the model. The third restores B1's 2 and offers the typing for Redo.
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(2, 1), "42");
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cases(), 2);
  EXPECT_EQ(Cell(1, 2), "4");
  EXPECT_EQ(form->DataModel->rowCount(), 2);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(2, 1), "2");
  EXPECT_EQ(ActionText(*form, "Redo1"), QStringLiteral("&Redo Typing"));
}

// Undo after Save marks the file modified again; opening another file drops the steps.
TEST_F(DataFormTest, UndoStepsSurviveSaveButNotOpen) {
  // Clear on A1 is the last step before the save.
  PasteABC();
  form->DataGrid->SelectBlock({1, 1, 1, 1});
  form->ClearClick();
  saveName = Path("kept.sorvel");
  ASSERT_TRUE(form->SaveAs());
  EXPECT_FALSE(form->FileModified());
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Clear"));
  // The undone Clear changes the data, so the next focus loss counts it once.
  const int data = DataChangeCount;
  form->UndoClick();
  EXPECT_EQ(Cell(1, 1), "1");
  EXPECT_TRUE(form->FileModified());
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("(modified)")));
  DataEditorLostFocus();  // the analysis windows see the undone change as a change
  EXPECT_EQ(DataChangeCount, data + 1);

  // Open asks the save question. No discards the undone change.
  messages.Answer = QMessageBox::No;  // "File Not Saved.  Save?"
  openName = saveName;
  // Opening the file drops all steps. A1 is empty again as saved, and Undo is disabled and does
  // nothing.
  ASSERT_TRUE(form->OpenClick());
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_FALSE(form->Action("Undo1")->isEnabled());
  EXPECT_FALSE(form->Action("Redo1")->isEnabled());
  form->UndoClick();
  EXPECT_EQ(Cell(1, 1), "");
}

// The data set is unmodified wherever the edit log stands where the file was saved:
// Undo back there clears "(modified)", Redo or another edit sets it again. Undo and Redo
// take the cursor, and the status bar, to the cells they wrote.
TEST_F(DataFormTest, UndoBackToTheSavedStateIsUnmodified) {
  // Undo and Redo move the cursor, and the status panel reads the new position.
  PasteABC();
  form->resize(900, 420);
  saveName = Path("saved.sorvel");
  ASSERT_TRUE(form->SaveAs());
  ASSERT_FALSE(form->FileModified());
  TDataGridModel* model = form->DataModel;
  // Model index (1, 1) is data cell B2, so its 5 becomes 50.
  ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("50"), Qt::EditRole));
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("(modified)")));
  // The cursor is put elsewhere so the move made by Undo can be seen.
  form->DataGrid->SetCurrentCell(3, 1);

  // Undo of the only edit after the save lands back on the saved state, so "(modified)" goes. The
  // cursor moves to B2.
  form->UndoClick();
  EXPECT_EQ(Cell(2, 2), "5");
  EXPECT_FALSE(form->FileModified());
  EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("modified")));
  EXPECT_EQ(form->DataGrid->CurrentCol(), 2);
  EXPECT_EQ(form->DataGrid->CurrentRow(), 2);
  EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral("Col = 2,  Row = 2"));

  form->RedoClick();
  EXPECT_EQ(Cell(2, 2), "50");
  EXPECT_TRUE(form->FileModified());
  form->UndoClick();
  EXPECT_FALSE(form->FileModified());
  // One step further back is not the saved state, nor is a different edit made there.
  form->UndoClick();
  EXPECT_TRUE(form->FileModified());
  form->RedoClick();
  EXPECT_FALSE(form->FileModified());
  ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("9"), Qt::EditRole));
  EXPECT_TRUE(form->FileModified());
  form->UndoClick();
  EXPECT_FALSE(form->FileModified());
  // A change by another road than the log (the steps are dropped) is never the saved state.
  DataList().SetCellText(1, 1, "7");
  EXPECT_FALSE(DataEditLog().AtSaved(DataList()));
}

// F8 in another window (Explore) opens Process If over that window: closed with Escape,
// the keyboard is back there and the editor has not come up over it.
TEST_F(DataFormTest, ProcessIfOverAnotherWindowLeavesTheUserThere) {
  // The editor is hidden. Another window takes the activation, so the Process If hook must open
  // over it.
  PasteABC();
  form->hide();
  RegisterDataForms();
  QWidget caller;
  caller.setWindowTitle(QStringLiteral("Explore"));
  caller.resize(300, 200);
  caller.show();
  // The caller is made the active window, so the hook treats it as the window to open over.
  QApplication::setActiveWindow(&caller);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &caller; }, 2000));
  // Records the dialog's parent, then closes the dialog with Escape from inside its own loop.
  QWidget* over = nullptr;
  WhenDialog(QStringLiteral("ProcessIfForm"), [&](QDialog* d) {
    over = d->parentWidget();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  DataEditorHooks().ProcessIf();
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(over, &caller);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &caller; }, 2000));
  // The hook has not brought the registered editor up.
  EXPECT_FALSE(FormFor("data-editor")->isVisible());
  ResetForms();
  DataEditorHooks() = TDataEditorHooks{};
}

// After an edit the grid goes on showing what it showed: the codes of text cells, and
// in a number column a value typed with fewer decimals than the others with as many
// (its text stays as typed).
TEST_F(DataFormTest, AnEditKeepsCodesAndTheColumnsDecimals) {
  // Size values carry three decimals. Shift holds text, which gets codes once DataEditorLostFocus
  // publishes the change.
  messages.Answer = QMessageBox::Yes;
  Paste(QStringLiteral("Size\tShift\r\n10.125\tday\r\n10.250\tnight\r\n"), {1, 1, 1, 1});
  messages.Answer = 0;
  DataEditorLostFocus();
  TDataGridModel* model = form->DataModel;
  auto shown = [model](int r, int c) {
    return model->data(model->index(r - 1, c - 1), Qt::DisplayRole).toString();
  };
  ASSERT_TRUE(shown(1, 2).startsWith(QStringLiteral("day["))) << shown(1, 2).toStdString();
  // Model row 1, column 0 is case 2's Size. Typing 10.5 there shows "10.500", matching the
  // column's three decimals, while the edit text and the stored cell stay "10.5".
  ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("10.5"), Qt::EditRole));
  QCoreApplication::processEvents();  // the edited row is read again
  EXPECT_TRUE(shown(1, 2).startsWith(QStringLiteral("day["))) << shown(1, 2).toStdString();
  EXPECT_TRUE(shown(2, 2).startsWith(QStringLiteral("night[")));
  EXPECT_EQ(shown(2, 1), QStringLiteral("10.500"));
  EXPECT_EQ(model->data(model->index(1, 0), Qt::EditRole).toString(), QStringLiteral("10.5"));
  EXPECT_EQ(Cell(1, 2), "10.5");
  // 11 shows as "11.000". Case 1's 10.125 is untouched.
  ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("11"), Qt::EditRole));
  EXPECT_EQ(shown(2, 1), QStringLiteral("11.000"));
  EXPECT_EQ(shown(1, 1), QStringLiteral("10.125"));
}

// Each of the three commands must be undone by a single Undo.
TEST_F(DataFormTest, ReplaceAllTransposeAndNamesAreUndoneAsOneStepEach) {
  PasteABC();
  TFindSpec spec;
  spec.Relation1 = RelGreater;
  spec.Value1 = "2";
  // Of the values 1 to 6, four are greater than 2 (3, 4, 5 and 6), so four cells become 0.
  EXPECT_EQ(form->ReplaceAllMatches(spec, false, QStringLiteral("0")), 4);
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Replace All"));
  messages.Answer = QMessageBox::Yes;  // the names go
  // Yes lets the transpose drop the names, and the transpose becomes one step.
  form->TransposeClick();
  messages.Answer = 0;
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Transpose"));
  form->StartNameEditing(1);
  form->NameEditor()->setText(QStringLiteral("First"));
  QTest::keyClick(form->NameEditor(), Qt::Key_Return);
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Column Name"));
  // Undo in turn removes the name edit, then the transpose (back to A, B, C in 3 columns and 2
  // cases), then the Replace All, bringing back 3 and 6.
  form->UndoClick();
  EXPECT_EQ(DataList().ColumnName(1), "Col1");
  form->UndoClick();
  EXPECT_EQ(DataList().ColumnName(3), "C");
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 3,  Rows = 2"));
  form->UndoClick();
  EXPECT_EQ(Cell(3, 1), "3");
  EXPECT_EQ(Cell(3, 2), "6");
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Paste"));
}

// The undo memory is set in Settings; a step larger than it asks first. No leaves the data
// set as it was and its steps; Yes does it and leaves nothing to undo.
TEST_F(DataFormTest, AStepLargerThanTheUndoMemoryAsksFirst) {
  // The Ctrl+V and Ctrl+Z presses below need the editor active.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  PasteABC();
  // The Settings dialog shows the undo memory as 256. Ctrl+A selects it, typing 1 replaces it, and
  // OK stores it.
  WhenDialog(QStringLiteral("SettingsForm"), [](QDialog* d) {
    auto* settings = static_cast<TSettingsForm*>(d);
    QSpinBox* spin = settings->SpinEdit_UndoMemory;
    EXPECT_EQ(spin->value(), 256);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, "1");
    QTest::mouseClick(settings->Button_OK, Qt::LeftButton);
  });
  form->Action("Settings1")->trigger();
  ASSERT_TRUE(dialogShown);
  form->activateWindow();  // back from the dialog: the keys go to the editor
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // The value stored is 1 << 20 bytes, so the box counts in MB. The edit log takes the same
  // capacity.
  EXPECT_EQ(ReadUndoCapacity(store), std::size_t(1) << 20);
  EXPECT_EQ(DataEditLog().Capacity(), std::size_t(1) << 20);

  // A column of 200,000 values: more than 1 MB of undo data.
  QString column;
  // 200,000 lines of "12345" need more than the 1 MB now set, so Paste asks first.
  for (int r = 0; r < 200000; ++r) column += QStringLiteral("12345\r\n");
  QApplication::clipboard()->setText(column);
  form->DataGrid->SetCurrentCell(1, 1);
  form->DataGrid->setFocus();
  // No cancels the paste. The set stays 3 by 2, and the earlier paste is still the step to undo.
  messages.Answer = QMessageBox::No;
  QTest::keyClick(form->DataGrid, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_TRUE(messages.Texts[0].startsWith(QStringLiteral("Paste cannot be undone: it needs ")))
      << messages.Texts[0].toStdString();
  EXPECT_TRUE(messages.Texts[0].endsWith(QStringLiteral(" MB set in Settings.  Continue?")));
  EXPECT_EQ(Cases(), 2);
  EXPECT_EQ(Cell(1, 1), "1");
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 3,  Rows = 2"));
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Paste"));  // the first paste

  // Yes pastes all 200,000 cases. The log is left empty, so Undo is disabled and Ctrl+Z changes
  // nothing.
  messages.Answer = QMessageBox::Yes;
  QTest::keyClick(form->DataGrid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cases(), 200000);
  EXPECT_EQ(Cell(1, 200000), "12345");
  EXPECT_FALSE(form->Action("Undo1")->isEnabled());
  QTest::keyClick(form->DataGrid, Qt::Key_Z, Qt::ControlModifier);  // nothing to undo
  EXPECT_EQ(Cases(), 200000);
}

// File > Open of another file asks its own question first: Cancel keeps the data set and
// its steps, No opens the file and the steps of the old data set are gone.
TEST_F(DataFormTest, OpeningAnotherFileDropsTheStepsAfterItsQuestion) {
  // The editor must be active for Ctrl+O and Ctrl+Z.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  openName = Path("other.sorvel");
  WriteFile(openName, "X\r\n7\r\n");
  PasteABC();
  form->DataGrid->setFocus();
  // Cancel to the save question stops the open. It is the only message, and the set and its paste
  // step stay.
  messages.Answer = QMessageBox::Cancel;  // "File Not Saved.  Save?"
  QTest::keyClick(form->DataGrid, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(messages.Texts, QStringList({QString::fromLatin1(FileNotSavedText)}));
  EXPECT_EQ(Cell(1, 0), "A");
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo Paste"));

  // No opens other.sorvel and drops every step. Ctrl+Z then leaves the 7 in place.
  messages.Answer = QMessageBox::No;
  QTest::keyClick(form->DataGrid, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 0), "X");
  EXPECT_FALSE(form->Action("Undo1")->isEnabled());
  // The loading gauge took the activation, so the editor is activated again before the next key.
  form->activateWindow();  // back from the loading gauge
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form->DataGrid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 1), "7");
}

// New is a step too: Ctrl+Z brings back the data set and the file it came from.
TEST_F(DataFormTest, NewIsUndoneWithItsFile) {
  // Opening a file gives New a file name to bring back.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  openName = Path("kept.sorvel");
  WriteFile(openName, "X\tY\r\n7\t8\r\n");
  ASSERT_TRUE(form->OpenClick());
  form->activateWindow();  // back from the loading gauge
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->DataGrid->setFocus();
  // Ctrl+N leaves the empty set and the plain "Data" title, and New becomes the step to undo.
  QTest::keyClick(form->DataGrid, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Data"));
  EXPECT_EQ(Cell(1, 0), "Col1");
  EXPECT_EQ(ActionText(*form, "Undo1"), QStringLiteral("&Undo New"));
  // Undo restores X and Y with 7 and 8, and the file's path in the title marked "(modified)".
  QTest::keyClick(form->DataGrid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(2, 1), "8");
  EXPECT_EQ(form->StatusPanels[4]->text(), QStringLiteral("Cols = 2,  Rows = 1"));
  EXPECT_EQ(form->windowTitle(),
            QStringLiteral("Data - ") + openName + QStringLiteral("  (modified)"));
  // Redo empties the set again.
  QTest::keyClick(form->DataGrid, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 0), "Col1");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Data"));
}

// Two programs on one file: the other saved 111 after this one opened the file, this one
// typed 222. Save asks, answered by keys: Escape keeps the other's file, "a" saves
// elsewhere, "o" writes over it. Unasked when nobody else wrote.
TEST_F(DataFormTest, SaveAsksBeforeWritingOverAFileAnotherProgramSaved) {
  // Each case writes A with 1 to shared.sorvel, opens it, and types 222 into A1. Then another
  // writer may put 111 in the file before Save runs.
  struct TCase {
    const char* Name;
    bool OtherSaved;
    int Key;  // the answer; 0: no question expected
    const char* InFile;
    bool ElsewhereWritten;
  };
  // clang-format off
  const TCase cases[] = {
      {"cancel",        true,  Qt::Key_Escape, "111", false},
      {"save as",       true,  Qt::Key_A,      "111", true},
      {"overwrite",     true,  Qt::Key_O,      "222", false},
      {"nobody else",   false, 0,              "222", false},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case reuses the same file names. The file is rewritten and elsewhere.sorvel removed,
    // so each case sees only its own writes.
    const QString file = Path("shared.sorvel");
    saveName = Path("elsewhere.sorvel");
    QFile::remove(saveName);
    WriteFile(file, "A\r\n1\r\n");
    ASSERT_TRUE(form->FileToDataGrid(file));
    // A separate TDataList reads the file, changes A1 to 111 and writes it back after this form
    // opened it.
    if (c.OtherSaved) {
      TDataList other;
      ASSERT_TRUE(ReadDataFile(file.toStdString(), other).Ok);
      other.SetCellText(1, 1, "111");
      ASSERT_TRUE(WriteDataFile(file.toStdString(), other, TSaveOptions()).Ok);
    }
    TDataGridModel* model = form->DataModel;
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("222"), Qt::EditRole));
    ASSERT_EQ(Cell(1, 1), "222");

    // The recorder is detached so the real message box appears. The poll answers it with the
    // case's key: Escape cancels, 'a' saves to saveName, and 'o' overwrites.
    SetMessageRecorder(nullptr);  // the real box, answered by keys
    QString asked;
    dialogShown = false;
    if (c.Key)
      WhenDialog(QStringLiteral("ChangedByAnotherProgram"), [&](QDialog* box) {
        asked = static_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, static_cast<Qt::Key>(c.Key));
      });
    form->Action("Save1")->trigger();  // File > Save (Ctrl+S)
    StopPolls();
    SetMessageRecorder(&messages);
    // Only a file written by the other side causes the question. Its text names the file.
    EXPECT_EQ(dialogShown, c.Key != 0);
    if (c.Key) {
      EXPECT_EQ(asked, QStringLiteral(
                           "shared.sorvel was changed by another program since you opened it."));
    }
    const std::string expected = std::string("A\r\n") + c.InFile + "\r\n";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), expected);
    EXPECT_EQ(QFile::exists(saveName), c.ElsewhereWritten);
    // Cancel leaves the changes unsaved; either save leaves them saved.
    EXPECT_EQ(form->FileModified(), c.Key == Qt::Key_Escape);
    // Cleared so the next case's open asks no save question.
    form->SetFileModified(false);
  }
}

// Transpose says first when names or descriptions would go: No leaves the data set as it
// was; default names and no descriptions go unasked.
TEST_F(DataFormTest, TransposeAsksBeforeNamesAndLimitsAreReplaced) {
  // Each case starts from an empty set and pastes one line of two values, either as names or as a
  // case. It may add a USL, then checks whether Transpose asked and whether it ran.
  struct TCase {
    const char* Name;
    const char* Paste;  // a names line is taken as names
    bool Limit;         // a USL typed on the description page
    int Answer;
    bool Asked, Transposed;
  };
  // clang-format off
  const TCase cases[] = {
      {"names, No",           "A\tB\r\n1\t2\r\n",       false, QMessageBox::No,  true,  false},
      {"names, Yes",          "A\tB\r\n1\t2\r\n",       false, QMessageBox::Yes, true,  true},
      {"a limit only, No",    "1\t2\r\n",                 true,  QMessageBox::No,  true,  false},
      {"defaults, no limits", "1\t2\r\n",                 false, QMessageBox::No,  false, true},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // No discards the previous case's set.
    messages.Answer = QMessageBox::No;  // "File Not Saved.  Save?"
    ASSERT_TRUE(form->New());
    messages.Answer = QMessageBox::Yes;
    Paste(QString::fromLatin1(c.Paste), {1, 1, 1, 1});
    // Types 10.5 into column 1's USL through the edit log, as the Descriptions page would.
    if (c.Limit) EditTypeCell(DataEditLog(), DataList(), TEditPage::Descriptions, 1, 2, "10.5");
    messages.Texts.clear();
    messages.Answer = c.Answer;
    form->TransposeClick();
    // A transpose turns one case of two values into one column of two cases, so MaxCol is 1 after
    // it and 2 without it. The typed limit survives only when the transpose did not run.
    EXPECT_EQ(messages.Texts.size(), c.Asked ? 1 : 0);
    EXPECT_EQ(DataList().MaxCol(), c.Transposed ? 1 : 2);
    EXPECT_EQ(DataList().DescGrid.Cell(1, 2) == "10.5", c.Limit && !c.Transposed);
  }
  messages.Answer = 0;
}
