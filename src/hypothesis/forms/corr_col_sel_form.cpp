/*
 * Runs the correlation tests' variable selection dialog. One function-local TCorrColumnChoice
 * outlives every dialog. The constructor resets it when ColumnsChangeCount differs from the count
 * it recorded, then fills the six combo boxes and two spin boxes from it. OKClick writes the
 * widgets back and sets OK, and reject clears OK. On the reference page, picking a reference
 * column resets the group spin boxes to that column's level range, and LevelChanged shows the
 * label of each chosen code.
 */
#include "hypothesis/forms/corr_col_sel_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "data/column_selection.h"
#include "data/data_state.h"
#include "ui/data_editor_hooks.h"

namespace sorvel {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetIndex(QComboBox* box, int column) {
  // Turns a 1-based column into a 0-based index clamped to the list. Column 0 gives index 0, and
  // column 9 in a five-item box gives 4. The max keeps clamp's upper bound at least 1, so its
  // low-not-above-high precondition holds even for an empty box.
  box->setCurrentIndex(std::clamp(column, 1, std::max(1, box->count())) - 1);
}

}  // namespace

TCorrColumnChoice& CorrColumnChoice() {
  // Created on first call and shared by every dialog, so choices carry over from one opening to
  // the next.
  static TCorrColumnChoice choice;
  return choice;
}

TForm_CorrColSel::TForm_CorrColSel(QWidget* parent, int test) : QDialog(parent), test_(test) {
  setObjectName(QStringLiteral("Form_CorrColSel"));
  setWindowTitle(QStringLiteral("Variable Selection"));
  // The dialog is deleted once closed, so callers read the result from CorrColumnChoice, not from
  // these widgets.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl1"));

  auto combo = [](QWidget* page, const char* name) {
    auto* c = new QComboBox(page);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(180);
    return c;
  };
  auto* columns = new QWidget(PageControl);
  auto* cg = new QGridLayout(columns);
  ComboBox1 = combo(columns, "ComboBox1");
  ComboBox2 = combo(columns, "ComboBox2");
  ComboBox3 = combo(columns, "ComboBox3");
  Label3 = new QLabel(QStringLiteral("Variable 3:"), columns);
  cg->addWidget(new QLabel(QStringLiteral("Variable 1:"), columns), 0, 0);
  cg->addWidget(ComboBox1, 0, 1);
  cg->addWidget(new QLabel(QStringLiteral("Variable 2:"), columns), 1, 0);
  cg->addWidget(ComboBox2, 1, 1);
  cg->addWidget(Label3, 2, 0);
  cg->addWidget(ComboBox3, 2, 1);
  cg->setRowStretch(3, 1);

  auto* reference = new QWidget(PageControl);
  auto* rg = new QGridLayout(reference);
  ComboBox21 = combo(reference, "ComboBox21");
  ComboBox22 = combo(reference, "ComboBox22");
  ComboBox23 = combo(reference, "ComboBox23");
  SpinEdit1 = new QSpinBox(reference);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit2 = new QSpinBox(reference);
  SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
  Level1Name = new QLabel(reference);
  Level1Name->setObjectName(QStringLiteral("Level1Name"));
  Level2Name = new QLabel(reference);
  Level2Name->setObjectName(QStringLiteral("Level2Name"));
  rg->addWidget(new QLabel(QStringLiteral("Reference:"), reference), 0, 0);
  rg->addWidget(ComboBox21, 0, 1, 1, 2);
  rg->addWidget(new QLabel(QStringLiteral("Variable 1:"), reference), 1, 0);
  rg->addWidget(ComboBox22, 1, 1, 1, 2);
  rg->addWidget(new QLabel(QStringLiteral("Variable 2:"), reference), 2, 0);
  rg->addWidget(ComboBox23, 2, 1, 1, 2);
  rg->addWidget(new QLabel(QStringLiteral("Group 1:"), reference), 3, 0);
  rg->addWidget(SpinEdit1, 3, 1);
  rg->addWidget(Level1Name, 3, 2);
  rg->addWidget(new QLabel(QStringLiteral("Group 2:"), reference), 4, 0);
  rg->addWidget(SpinEdit2, 4, 1);
  rg->addWidget(Level2Name, 4, 2);
  rg->setRowStretch(5, 1);

  PageControl->addTab(columns, QStringLiteral("Define Columns"));
  PageControl->addTab(reference, QStringLiteral("Define Reference"));
  // The independent test compares two groups of the cases; the others pairs of columns.
  const bool byReference = test == 2;
  // Test 2 shows only the reference page; tests 1 and 3 show only the columns page.
  PageControl->setTabVisible(0, !byReference);
  PageControl->setTabVisible(1, byReference);
  PageControl->setCurrentIndex(byReference ? 1 : 0);
  // Only test 3 shows the third variable.
  Label3->setVisible(test == 3);
  ComboBox3->setVisible(test == 3);
  layout->addWidget(PageControl);

  auto* buttons = new QHBoxLayout;
  Button_OK = new QPushButton(QStringLiteral("&OK"), this);
  Button_OK->setObjectName(QStringLiteral("Button_OK"));
  Button_OK->setDefault(true);
  Button_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  Button_Data = new QPushButton(QStringLiteral("&Data"), this);
  Button_Data->setObjectName(QStringLiteral("Button_Data"));
  buttons->addStretch(1);
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  buttons->addWidget(Button_Data);
  layout->addLayout(buttons);
  connect(Button_OK, &QPushButton::clicked, this, &TForm_CorrColSel::OKClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &TForm_CorrColSel::reject);
  connect(Button_Data, &QPushButton::clicked, this, &TForm_CorrColSel::DataClick);

  // Fill from the program-wide choices, first reset after a change of the columns.
  TCorrColumnChoice& c = CorrColumnChoice();
  // Compares the stored stamp with the program's column-change count to detect a changed column
  // set.
  const bool fresh = c.SeenColumnsChange != ColumnsChangeCount;
  if (fresh) {
    // Back to defaults (column 1, codes 1), then records the count so no further reset happens
    // until the columns change again.
    c = TCorrColumnChoice();
    c.SeenColumnsChange = ColumnsChangeCount;
  }
  // Marks the fill so ReferenceChosen ignores index changes made here.
  filling_ = true;
  TDataList& list = DataList();
  if (list.DataChanged) list.UpdateData();
  QStringList names;
  // Names go in column order, so combo index i always stands for column i + 1.
  for (int col = 1; col <= list.MaxCol(); ++col) names << Q(list.ColumnName(col));
  for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox21, ComboBox22, ComboBox23})
    box->addItems(names);
  SetIndex(ComboBox1, c.Variable1);
  SetIndex(ComboBox2, c.Variable2);
  SetIndex(ComboBox3, c.Variable3);
  SetIndex(ComboBox21, c.Reference);
  SetIndex(ComboBox22, c.RefVariable1);
  SetIndex(ComboBox23, c.RefVariable2);
  const TLevelRange r = ReferenceLevelRange(list, ComboBox21->currentIndex() + 1);
  // With no known range the spin boxes accept any int, so stored codes survive unclamped.
  for (QSpinBox* s : {SpinEdit1, SpinEdit2})
    s->setRange(r.Known ? r.Low : std::numeric_limits<int>::min(),
                r.Known ? r.High : std::numeric_limits<int>::max());
  // New choices start as choosing the first reference column does.
  SpinEdit1->setValue(fresh && r.Known ? r.Low : c.Group1);
  // A spin box clamps setValue into its range. With range 1 to 3 and a stored Group2 of 5, the box
  // shows 3.
  SpinEdit2->setValue(fresh && r.Known ? r.High : c.Group2);
  filling_ = false;
  // Connected only after filling, so the initial index and value settings cannot overwrite the
  // stored codes.
  connect(ComboBox21, &QComboBox::currentIndexChanged, this, &TForm_CorrColSel::ReferenceChosen);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TForm_CorrColSel::LevelChanged);
  connect(SpinEdit2, &QSpinBox::valueChanged, this, &TForm_CorrColSel::LevelChanged);
  // Sets the level labels once for the values already filled in, since no valueChanged reached
  // LevelChanged during filling.
  LevelChanged();
}

void TForm_CorrColSel::ReferenceChosen(int index) {
  // Index -1 comes when the box is emptied.
  if (filling_ || index < 0) return;
  // Group 1 starts at the reference's low code, group 2 at its high one.
  const TLevelRange r = ReferenceLevelRange(DataList(), index + 1);
  // With an unknown range, the spin boxes keep their range and values; only the labels refresh.
  if (r.Known) {
    // The range is set before the values, so the old range cannot clamp them.
    for (QSpinBox* s : {SpinEdit1, SpinEdit2}) s->setRange(r.Low, r.High);
    SpinEdit1->setValue(r.Low);
    SpinEdit2->setValue(r.High);
  }
  LevelChanged();
}

void TForm_CorrColSel::LevelChanged() {
  const int column = ComboBox21->currentIndex() + 1;
  Level1Name->setText(Q(ReferenceLevelLabel(DataList(), column, SpinEdit1->value())));
  Level2Name->setText(Q(ReferenceLevelLabel(DataList(), column, SpinEdit2->value())));
}

void TForm_CorrColSel::OKClick() {
  TCorrColumnChoice& c = CorrColumnChoice();
  // Converts back to 1-based and narrows to 16 bits; a box with no current item gives column 0.
  auto col = [](QComboBox* box) { return static_cast<std::uint16_t>(box->currentIndex() + 1); };
  c.Variable1 = col(ComboBox1);
  c.Variable2 = col(ComboBox2);
  c.Variable3 = col(ComboBox3);
  c.Reference = col(ComboBox21);
  c.RefVariable1 = col(ComboBox22);
  c.RefVariable2 = col(ComboBox23);
  c.Group1 = SpinEdit1->value();
  c.Group2 = SpinEdit2->value();
  // OK tells the caller the stored choices come from this acceptance.
  c.OK = true;
  accept();
}

void TForm_CorrColSel::reject() {
  // Clears OK so an earlier acceptance does not count for this cancel.
  CorrColumnChoice().OK = false;
  QDialog::reject();
}

void TForm_CorrColSel::DataClick() {
  // The parent is taken before the dialog closes, so the editor can be opened for it.
  QWidget* caller = parentWidget();
  // The qualified call runs QDialog::reject directly, not this class's override, so OK keeps its
  // current value.
  QDialog::reject();
  // The hook is optional; when it is unset, the dialog just closes.
  if (DataEditorHooks().ShowEditorFor)
    DataEditorHooks().ShowEditorFor(caller, QStringLiteral("Correlation Tests Form"));
}

}  // namespace sorvel
