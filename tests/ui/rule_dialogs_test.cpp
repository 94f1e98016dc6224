// The data editor's "Missing Values" and "Process If..." dialogs under the offscreen
// platform, filled in with keys and clicks as a user does; the rules they leave, the
// status panels and the cell colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "editor/data_form.h"
#include "editor/missing_form.h"
#include "editor/process_if_form.h"
#include "editor/register.h"
#include "hypothesis/forms/crosstabs_form.h"
#include "numerics/settings_store.h"
#include "shell/forms/main_form.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/shell_services.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

// Background colours the tests compare against: Blue marks Value cells that a Missing Values rule
// matches, Aqua marks every cell of a row that Process If leaves out, and White is an unmarked
// cell.
const QColor Aqua(0, 255, 255);
const QColor Blue(Qt::blue);
const QColor White(Qt::white);

// Every test starts from a reset data state, with a shown data editor holding four pasted cases.
// Settings and messages go to in-memory objects, which the tests read and which TearDown detaches
// again.
class RuleDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store and the recorder are installed before the form is built, so the form and the paste
    // below use them from the start.
    SetSettingsStore(&store);
    SetMessageRecorder(&messages);
    ResetDataState();
    form = std::make_unique<TDataForm>();
    form->show();
    // Line, Shift, Value for four cases, pasted as a user does.
    messages.Answer = QMessageBox::Yes;
    // A header row and then four cases of (Line, Shift, Value): (1,1,5), (2,2,-99), (3,1,-100) and
    // (2,1,0). The tests' rows 1 to 4 are these cases in this order.
    QApplication::clipboard()->setText(
        QStringLiteral("Line\tShift\tValue\r\n1\t1\t5\r\n2\t2\t-99\r\n3\t1\t-100\r\n2\t1\t0\r\n"));
    // The current cell and a one-cell block at (1,1) make the paste start at the top-left corner.
    // Its first line becomes the column names Line, Shift and Value, which the dialogs list and
    // the panels show.
    form->DataGrid->SetCurrentCell(1, 1);
    form->DataGrid->SelectBlock({1, 1, 1, 1});
    form->PasteClick();
    messages.Answer = 0;
    messages.Texts.clear();
  }
  void TearDown() override {
    // The form is destroyed while the recorder and data state are still in place, and only then
    // are they detached and reset.
    form.reset();
    SetMessageRecorder(nullptr);
    ResetDataState();
    SetSettingsStore(nullptr);
  }

  // Runs `command`; while its modal dialog is open, `fill` acts on it as the user.
  template <class Dialog>
  void WithDialog(const std::function<void()>& command, const std::function<void(Dialog*)>& fill) {
    // command() blocks in the dialog's own modal event loop. The zero-delay timer fires inside
    // that loop, so fill acts on the open dialog. seen records whether the active modal widget was
    // of the expected type.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (d) {
        seen = true;
        fill(d);
      }
      // Closes whatever modal is still open, whether fill left it or it was of another type, so
      // that command() can return and the test does not hang.
      if (QApplication::activeModalWidget())
        QApplication::activeModalWidget()->close();  // a stuck dialog
    });
    command();
    EXPECT_TRUE(seen) << "the dialog did not open";
  }
  void OpenMissing(const std::function<void(TMissingForm*)>& fill) {
    // The editor's actions are looked up by these names; triggering one opens its dialog modally.
    WithDialog<TMissingForm>([this] { form->Action("MissingValues1")->trigger(); }, fill);
  }
  void OpenProcessIf(const std::function<void(TProcessIfForm*)>& fill) {
    WithDialog<TProcessIfForm>([this] { form->Action("ProcessIf1")->trigger(); }, fill);
  }
  // Column and row are 1-based here and 0-based in the model. For example, Colour(3, 2) reads
  // index (1, 2), which is the Value cell -99 of the second case.
  QColor Colour(int c, int r) const {
    return form->DataModel->data(form->DataModel->index(r - 1, c - 1), Qt::BackgroundRole)
        .value<QColor>();
  }
  // Ctrl+A and Backspace empty the box. The text is then typed key by key, so the box's per-key
  // filtering and beeps apply; the "letters are refused" cases depend on this.
  static void Retype(QLineEdit* box, const QString& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }
  // Chooses a relation with the arrow keys, as the keyboard does.
  static void ChooseRelation(QComboBox* box, const QString& item) {
    const int index = box->findText(item);
    // An ASSERT in a void helper ends only this helper, and the calling test goes on.
    ASSERT_GE(index, 0) << item.toStdString();
    // Home moves to item 0 and each Down moves one item further, so choosing the item at index k
    // takes k presses, as a keyboard user would need.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
  }
  static void PickColumn(TProcessIfForm* d, int i, int row) {
    QListWidget* list = d->VarList;
    // Clicks the centre of list row `row` to select it, then the condition's Select button. As the
    // tests show, that moves the column into ColumnBox[i] and flips the button from ">" to "<".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
    QTest::mouseClick(d->Select[i], Qt::LeftButton);
  }

  MemorySettingsStore store;
  TMessageLog messages;
  std::unique_ptr<TDataForm> form;
};

TEST_F(RuleDialogTest, MissingValuesOkSetsTheRulePanelAndBlueCells) {
  EXPECT_TRUE(form->Action("MissingValues1")->isEnabled());
  struct Case {
    const char* name;
    int sign1;
    const char* typed1;
    int sign2;
    const char* typed2;
    bool active;
    const char* panel;
    // Rows refer to the Value column 5, -99, -100, 0. For "<= -99, or = 0", rows 2 and 3 (-99 and
    // -100) meet the first condition and row 4 (0) meets the second, so 5 in row 1 stays white.
    std::vector<int> blueRows;  // in column Value (5, -99, -100, 0)
  };
  // All cases run one after another against the same live record. Each case clicks both relation
  // buttons, including RelNone, so nothing is carried over from the case before.
  const Case cases[] = {
      {"two conditions",
       RelLessEqual,
       "-99",
       RelEqual,
       "0",
       true,
       "Missing: X <= -99, or X = 0",
       {2, 3, 4}},
      {"second only", RelNone, "", RelLess, "-99", true, "Missing: X < -99", {3}},
      {"letters are refused while typing",
       RelEqual,
       "5x",
       RelNone,
       "",
       true,
       "Missing: X = 5",
       {1}},
      {"a lone minus does not parse: dropped", RelEqual, "-", RelNone, "", true, "Missing Off", {}},
      {"no relation: off", RelNone, "", RelNone, "", false, "Missing Off", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenMissing([&](TMissingForm* d) {
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Missing Values"));
      const int signs[2] = {c.sign1, c.sign2};
      const char* typed[2] = {c.typed1, c.typed2};
      for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(d->Relation[i]->button(signs[i]), Qt::LeftButton, {}, QPoint(5, 5));
        // The value box is shown only for a relation other than RelNone.
        EXPECT_EQ(d->Value[i]->isVisibleTo(d), signs[i] != RelNone);
        if (signs[i] != RelNone) Retype(d->Value[i], QString::fromLatin1(typed[i]));
      }
      QTest::mouseClick(d->Button_OK, Qt::LeftButton);
    });
    EXPECT_EQ(MissingRec.Active, c.active);
    EXPECT_EQ(form->StatusPanels[1]->text(), QString::fromLatin1(c.panel));
    for (int r = 1; r <= 4; ++r) {
      const bool blue = std::find(c.blueRows.begin(), c.blueRows.end(), r) != c.blueRows.end();
      EXPECT_EQ(Colour(3, r), blue ? Blue : White) << "row " << r;
    }
  }
  // A chosen condition's record as the loads read it.
  OpenMissing([&](TMissingForm* d) {
    QTest::mouseClick(d->Relation[0]->button(RelGreaterEqual), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(d->SignLabel[0]->text(), QStringLiteral(">="));
    Retype(d->Value[0], QStringLiteral("1e3"));
    QTest::mouseClick(d->Button_OK, Qt::LeftButton);
  });
  EXPECT_EQ(MissingRec.Sign1, RelGreaterEqual);
  EXPECT_EQ(MissingRec.X1, 1000.0);
  EXPECT_EQ(MissingRec.Xstr1, "1e3");
  EXPECT_EQ(MissingRec.Sign2, RelNone);
}

TEST_F(RuleDialogTest, MissingValuesShowsTheLiveRuleAndCancelKeepsIt) {
  // ApplyMissingChoice sets the rule without the dialog. The dialog must open preset to it, and
  // Cancel after changing a relation must leave the record as it was.
  ApplyMissingChoice({RelLessEqual, RelEqual, "-99", "0"});
  OpenMissing([](TMissingForm* d) {
    EXPECT_EQ(d->Relation[0]->checkedId(), RelLessEqual);
    EXPECT_EQ(d->Value[0]->text(), QStringLiteral("-99"));
    EXPECT_EQ(d->Relation[1]->checkedId(), RelEqual);
    EXPECT_EQ(d->SignLabel[1]->text(), QStringLiteral("="));
    QTest::mouseClick(d->Relation[0]->button(RelNone), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(d->Button_Cancel, Qt::LeftButton);
  });
  EXPECT_TRUE(MissingRec.Active);
  EXPECT_EQ(MissingRec.Sign1, RelLessEqual);
}

TEST_F(RuleDialogTest, ProcessIfOkSetsTheRulePanelAndAquaRows) {
  EXPECT_TRUE(form->Action("ProcessIf1")->isEnabled());
  // Snapshot of the change counter; a rule applied through OK must raise it, as checked below.
  const std::int32_t changes = DataChangeCount;
  OpenProcessIf([](TProcessIfForm* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Process If..."));
    // When the dialog opens, the first list row is current and both conditions read "All", which
    // hides the value box.
    EXPECT_EQ(d->VarList->currentRow(), 0);     // the first column is selected
    EXPECT_FALSE(d->Value[0]->isVisibleTo(d));  // "All"
    PickColumn(d, 0, 0);
    EXPECT_EQ(d->ColumnBox[0]->text(), QStringLiteral("Line"));
    EXPECT_EQ(d->Select[0]->text(), QStringLiteral("<"));
    ChooseRelation(d->Relation[0], QStringLiteral("in"));
    EXPECT_EQ(d->Relation[0]->currentText(), QStringLiteral("in"));
    EXPECT_TRUE(d->Value[0]->isVisibleTo(d));
    // The list is typed without brackets. The record keeps it as "[1,3]" with a count of 2 items,
    // and the panel shows the brackets too.
    Retype(d->Value[0], QStringLiteral("1,3"));
    QTest::mouseClick(d->Button_Or, Qt::LeftButton, {}, QPoint(5, 5));
    PickColumn(d, 1, 1);
    ChooseRelation(d->Relation[1], QStringLiteral("="));
    Retype(d->Value[1], QStringLiteral("2"));
    QTest::mouseClick(d->Button_OK, Qt::LeftButton);
  });
  EXPECT_TRUE(ProcessIfRec.Active);
  // Column indexes are 1-based positions in the list: Line is 1 and Shift is 2.
  EXPECT_EQ(ProcessIfRec.PiIndex1, 1);
  EXPECT_EQ(ProcessIfRec.Sign1, RelIn);
  EXPECT_EQ(ProcessIfRec.LA1count, 2);
  EXPECT_EQ(ProcessIfRec.XV1, "[1,3]");
  EXPECT_EQ(ProcessIfRec.PiIndex2, 2);
  EXPECT_EQ(ProcessIfRec.Sign2, RelEqual);
  EXPECT_EQ(ProcessIfRec.X2, 2.0);
  EXPECT_EQ(ProcessIfRec.AndOr, ProcessIfOr);
  EXPECT_EQ(form->StatusPanels[3]->text(),
            QStringLiteral("Process If: Line in [1,3] or Shift = 2"));
  EXPECT_GT(DataChangeCount, changes);
  // Rows (Line, Shift): (1,1) (2,2) (3,1) pass; (2,1) is excluded in every column.
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(Colour(c, 1), White);
    EXPECT_EQ(Colour(c, 2), White);
    EXPECT_EQ(Colour(c, 3), White);
    EXPECT_EQ(Colour(c, 4), Aqua);
  }

  // Reopened, the dialog shows the live record, the list without its brackets; Reset and
  // OK switch Process If off.
  OpenProcessIf([](TProcessIfForm* d) {
    EXPECT_EQ(d->ColumnBox[0]->text(), QStringLiteral("Line"));
    EXPECT_EQ(d->Relation[0]->currentText(), QStringLiteral("in"));
    EXPECT_EQ(d->Value[0]->text(), QStringLiteral("1,3"));
    EXPECT_TRUE(d->Button_Or->isChecked());
    // Reset empties both columns, sets the relations back to "All", sets the buttons back to ">"
    // and checks And. OK with no condition left switches the rule off and clears the row colours.
    QTest::mouseClick(d->Button_Reset, Qt::LeftButton);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(d->ColumnBox[i]->text().isEmpty());
      EXPECT_EQ(d->Select[i]->text(), QStringLiteral(">"));
      EXPECT_EQ(d->Relation[i]->currentText(), QStringLiteral("All"));
      EXPECT_FALSE(d->Value[i]->isVisibleTo(d));
    }
    EXPECT_TRUE(d->Button_And->isChecked());
    QTest::mouseClick(d->Button_OK, Qt::LeftButton);
  });
  EXPECT_FALSE(ProcessIfRec.Active);
  EXPECT_EQ(form->StatusPanels[3]->text(), QStringLiteral("Process If Off"));
  EXPECT_EQ(Colour(1, 4), White);
}

// A text column's condition takes a level's text, matched exactly as the editor numbers the
// levels (M2 = 1, M1 = 2 in row order), and the panel shows the text; its codes still work.
TEST_F(RuleDialogTest, ProcessIfOnATextColumnTakesLevelTextsAndCodes) {
  messages.Answer = QMessageBox::Yes;
  // Pasted at column 3, this overwrites Value with a text column called Machine. Column 1 is
  // checked for colour because an excluded row is coloured in every column.
  QApplication::clipboard()->setText(QStringLiteral("Machine\r\nM2\r\nM1\r\nM2\r\nM1\r\n"));
  form->DataGrid->SetCurrentCell(3, 1);  // over Value
  form->DataGrid->SelectBlock({3, 1, 3, 1});
  form->PasteClick();
  messages.Answer = 0;
  struct Case {
    const char* relation;
    const char* typed;
    const char* panel;
    std::vector<bool> aqua;  // rows 1..4
  };
  // Tracing the cases: "= M1" keeps rows 2 and 4, so rows 1 and 3 are Aqua. Code 1 is M2, so "= 1"
  // keeps rows 1 and 3. "in [M1,1]" keeps all four rows. "m1" does not match "M1" exactly, so
  // every row is left out.
  const Case cases[] = {
      {"=", "M1", "Process If: Machine = M1", {true, false, true, false}},
      {"<>", "M1", "Process If: Machine <> M1", {false, true, false, true}},
      {"=", "1", "Process If: Machine = 1", {false, true, false, true}},  // code of M2
      {"in", "M1, 1", "Process If: Machine in [M1,1]", {false, false, false, false}},
      {"Not in", "M2", "Process If: Machine Not in [M2]", {true, false, true, false}},
      {"=", "m1", "Process If: Machine = m1", {true, true, true, true}},  // no such level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relation) + " " + c.typed);
    OpenProcessIf([&](TProcessIfForm* d) {
      // The dialog reopens with the last condition, so the column is picked only when the box does
      // not already hold Machine. Another column in the box is cleared first with the "<" button.
      if (d->ColumnBox[0]->text() != QStringLiteral("Machine")) {
        if (!d->ColumnBox[0]->text().isEmpty()) QTest::mouseClick(d->Select[0], Qt::LeftButton);
        const auto found = d->VarList->findItems(QStringLiteral("Machine"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        PickColumn(d, 0, d->VarList->row(found[0]));
      }
      ChooseRelation(d->Relation[0], QString::fromLatin1(c.relation));
      Retype(d->Value[0], QString::fromLatin1(c.typed));
      // On a text column, letters typed key by key stay in the box.
      EXPECT_EQ(d->Value[0]->text(), QString::fromLatin1(c.typed));  // letters are kept
      QTest::mouseClick(d->Button_OK, Qt::LeftButton);
    });
    EXPECT_EQ(form->StatusPanels[3]->text(), QString::fromLatin1(c.panel));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(Colour(1, r) == Aqua, c.aqua[r - 1]) << "row " << r;
  }
  // A numeric column still refuses letters.
  OpenProcessIf([&](TProcessIfForm* d) {
    QTest::mouseClick(d->Select[0], Qt::LeftButton);
    PickColumn(d, 0, 0);
    ChooseRelation(d->Relation[0], QStringLiteral("="));
    Retype(d->Value[0], QStringLiteral("M1"));
    // On the numeric Line column, the M of "M1" is dropped as it is typed, leaving "1".
    EXPECT_EQ(d->Value[0]->text(), QStringLiteral("1"));
    QTest::mouseClick(d->Button_Cancel, Qt::LeftButton);
  });
}

TEST_F(RuleDialogTest, ProcessIfConditionsLackingAColumnOrRelationSwitchItOff) {
  struct Case {
    const char* name;
    bool pickColumn;
    const char* relation;
  };
  const Case cases[] = {{"relation without a column", false, ">"},
                        {"column with All", true, "All"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A rule is applied before each case, so that an inactive record afterwards shows OK switched
    // it off.
    ApplyProcessIfChoice({1, 0, RelEqual, RelAll, "2", "0", ProcessIfAnd}, DataList());
    OpenProcessIf([&](TProcessIfForm* d) {
      QTest::mouseClick(d->Button_Reset, Qt::LeftButton);
      // Both conditions get the same incomplete setup: either a relation with no column, or a
      // column left at "All".
      for (int i = 0; i < 2; ++i) {
        if (c.pickColumn) PickColumn(d, i, i);
        ChooseRelation(d->Relation[i], QString::fromLatin1(c.relation));
      }
      QTest::mouseClick(d->Button_OK, Qt::LeftButton);
    });
    EXPECT_FALSE(ProcessIfRec.Active);
    EXPECT_EQ(form->StatusPanels[3]->text(), QStringLiteral("Process If Off"));
  }
}

TEST_F(RuleDialogTest, ProcessIfButtonsAndKeys) {
  OpenProcessIf([this](TProcessIfForm* d) {
    // ">" with nothing selected only beeps.
    d->VarList->clearSelection();
    // Beeps are counted by the message recorder, so each step checks the difference from before.
    int beeps = messages.Beeps;
    QTest::mouseClick(d->Select[0], Qt::LeftButton);
    EXPECT_EQ(messages.Beeps, beeps + 1);
    EXPECT_TRUE(d->ColumnBox[0]->text().isEmpty());
    EXPECT_EQ(d->Select[0]->text(), QStringLiteral(">"));
    // "<" clears the box again.
    PickColumn(d, 0, 2);
    EXPECT_EQ(d->ColumnBox[0]->text(), QStringLiteral("Value"));
    QTest::mouseClick(d->Select[0], Qt::LeftButton);
    EXPECT_TRUE(d->ColumnBox[0]->text().isEmpty());

    // Up to "<>" a number is typed: other keys beep and are dropped. For "in" they beep
    // but are entered.
    struct Keys {
      const char* relation;
      const char* typed;
      const char* shown;
      int beeps;
    };
    // With "=", the x in "1x2" beeps once and is dropped, leaving "12". With "Not in", both ";"
    // and "x" beep once each but stay in the box, for 2 beeps.
    const Keys keys[] = {{"=", "1x2", "12", 1},
                         {"<>", "-2.5", "-2.5", 0},
                         {"in", "1, 2.5", "1, 2.5", 0},
                         {"Not in", "1;x", "1;x", 2}};
    for (const Keys& k : keys) {
      SCOPED_TRACE(k.relation);
      ChooseRelation(d->Relation[1], QString::fromLatin1(k.relation));
      beeps = messages.Beeps;
      Retype(d->Value[1], QString::fromLatin1(k.typed));
      EXPECT_EQ(d->Value[1]->text(), QString::fromLatin1(k.shown));
      EXPECT_EQ(messages.Beeps, beeps + k.beeps);
    }
    QTest::mouseClick(d->Button_Cancel, Qt::LeftButton);
  });
  EXPECT_FALSE(ProcessIfRec.Active);
}

TEST_F(RuleDialogTest, ProcessIfBlankCommasAskOnceAndSelectMissingCells) {
  // With the data forms registered, the blank-commas question goes through a message box, which
  // the recorder answers Yes.
  RegisterDataForms();  // the question goes to a message box
  // Empties the Value cell of case 1; Refresh makes the model, and so the colours, show the
  // change.
  DataList().SetCellText(3, 1, "");
  form->DataModel->Refresh();
  messages.Answer = QMessageBox::Yes;
  // The same list is entered twice, yet the question may be asked only once, as the count below
  // requires.
  for (int round = 0; round < 2; ++round) {
    OpenProcessIf([](TProcessIfForm* d) {
      QTest::mouseClick(d->Button_Reset, Qt::LeftButton);
      PickColumn(d, 0, 2);
      ChooseRelation(d->Relation[0], QStringLiteral("in"));
      Retype(d->Value[0], QStringLiteral("0,,-99"));
      QTest::mouseClick(d->Button_OK, Qt::LeftButton);
    });
  }
  EXPECT_EQ(messages.Texts.count(QString::fromLatin1(BlankCommasQuestion)), 1);
  // "0,,-99" holds three items, the middle one blank. The blank matches row 1's empty cell, 0
  // matches row 4 and -99 matches row 2, so only row 3 (-100) is left out.
  EXPECT_EQ(ProcessIfRec.LA1count, 3);
  EXPECT_EQ(form->StatusPanels[3]->text(), QStringLiteral("Process If: Value in [0,,-99]"));
  // Value: empty, -99, -100, 0 -> rows 1, 2 and 4 pass.
  EXPECT_EQ(Colour(1, 1), White);
  EXPECT_EQ(Colour(1, 2), White);
  EXPECT_EQ(Colour(1, 3), Aqua);
  EXPECT_EQ(Colour(1, 4), White);
  // Undoes the form registration and the editor hooks, so later tests start without them.
  ResetForms();
  DataEditorHooks() = TDataEditorHooks{};
}

// A rule set and then set back to "All" is two data changes: Crosstabs, built from a file,
// shows the filtered table and then the whole table again when the user comes back to it.
TEST_F(RuleDialogTest, CrosstabsFollowsProcessIfBackToAll) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("shifts.csv"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Shift,Defect\n1,a\n1,b\n2,a\n2,a\n3,b\n");
  }
  // No answers the question about the pasted cases when another file is opened, so they are
  // dropped and only the file's five cases remain.
  messages.Answer = QMessageBox::No;  // the pasted cases are not saved
  form->AskOpenName = [&](const QString&) { return file; };
  form->Action("Open1")->trigger();
  ASSERT_EQ(DataList().Ncount, 5);
  DataEditorLostFocus();  // the user leaves the editor for Crosstabs

  TForm_Crosstabs crosstabs(nullptr);
  crosstabs.show();
  // Crosstabs picks up data changes when its window is activated, so each rule change is followed
  // by this event before its table is checked.
  auto comeBack = [&] {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&crosstabs, &activate);
  };
  comeBack();
  ASSERT_TRUE(crosstabs.PageControl_Input->isTabVisible(0));
  crosstabs.PageControl_Input->setCurrentIndex(0);
  // The two category columns to start with: Defect down the side, Shift across.
  ASSERT_EQ(crosstabs.ComboBox_Rows->currentText(), QStringLiteral("Defect"));
  ASSERT_EQ(crosstabs.ComboBox_Cols->currentText(), QStringLiteral("Shift"));
  EXPECT_EQ(crosstabs.CT.N(), 5);

  OpenProcessIf([](TProcessIfForm* d) {
    PickColumn(d, 0, 0);
    ChooseRelation(d->Relation[0], QStringLiteral("="));
    Retype(d->Value[0], QStringLiteral("1"));
    QTest::mouseClick(d->Button_OK, Qt::LeftButton);
  });
  // The rule keeps only the two rows with Shift 1, and CT.N() must follow the filtered data.
  comeBack();
  EXPECT_EQ(crosstabs.CT.N(), 2);  // shift 1 alone
  EXPECT_EQ(crosstabs.CT.I(), 1);

  OpenProcessIf([](TProcessIfForm* d) {
    QTest::mouseClick(d->Button_Reset, Qt::LeftButton);
    QTest::mouseClick(d->Button_OK, Qt::LeftButton);
  });
  ASSERT_FALSE(ProcessIfRec.Active);
  // After Reset and OK the rule is off, and reactivation must bring back all five cases, a second
  // data change after the first.
  comeBack();
  EXPECT_EQ(crosstabs.CT.N(), 5);
  EXPECT_EQ(crosstabs.CT.I(), 3);
}

TEST_F(RuleDialogTest, F8OnTheMainWindowOpensProcessIf) {
  // The fixture's editor is destroyed first, so the dialog is reached from the main window alone.
  form.reset();
  RegisterDataForms();
  {
    TSorvelStatsMainForm main(QStringLiteral("Sorvelstats"));
    SetMainForm(&main);
    main.UpdateCommandStates();
    // The process-if command must be enabled after UpdateCommandStates, otherwise F8 would not
    // open the dialog.
    EXPECT_TRUE(main.CommandAction("process-if")->isEnabled());
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    WithDialog<TProcessIfForm>(
        [&] { QTest::keyClick(&main, Qt::Key_F8); },
        [](TProcessIfForm* d) { QTest::mouseClick(d->Button_Cancel, Qt::LeftButton); });
    // Forms and the main-form pointer are cleared inside the block, before main is destroyed at
    // its end.
    ResetForms();
    SetMainForm(nullptr);
  }
  DataEditorHooks() = TDataEditorHooks{};
}

}  // namespace
