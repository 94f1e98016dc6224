/*
 * Dialog for Process If: two conditions, each made of a column taken from the variable list, a
 * relation and a value, joined by And or Or. column_ holds each condition's 1-based column, or 0
 * for none. SetColumn updates it together with the read-only name box and the toggle button.
 * RelationChanged then picks the value box's key filter from the column's kind and the relation.
 * Load fills the dialog from ProcessIfRec, Reset clears it, and OK passes the choice and the data
 * list to ApplyProcessIfChoice.
 */
#include "editor/process_if_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "numerics/keyfilters.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/shell_services.h"

namespace sorvel {

namespace {

// The combo position is used directly as the relation code: Load, Choice and RelationChanged
// compare it with RelAll, RelIn and RelNotIn. This order must therefore match those codes.
const char* const RelationItems[] = {"All", "=", ">", ">=", "<", "<=", "<>", "in", "Not in"};

// An "in" list expects digits, ".", ",", blanks and Backspace; any other key beeps but is
// still typed.
TKeyResult ListKeyFilter(const TKeyEdit&, char key) {
  // The clipboard keys count as expected, so copy, paste and cut don't beep.
  const bool expected = (key >= '0' && key <= '9') || key == '.' || key == ',' || key == ' ' ||
                        key == KeyBackspace || key == KeyCopy || key == KeyPaste || key == KeyCut;
  if (!expected) Beep();
  return {true, std::nullopt};
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TProcessIfForm::TProcessIfForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ProcessIfForm"));
  setWindowTitle(QStringLiteral("Process If..."));
  setModal(true);
  auto* top = new QHBoxLayout(this);

  auto* left = new QVBoxLayout();
  left->addWidget(new QLabel(QStringLiteral("Data Variables"), this));
  VarList = new QListWidget(this);
  VarList->setObjectName(QStringLiteral("VarList"));
  const TDataList& list = DataList();
  // List row c-1 holds column c; SetColumn and SelectClick rely on this offset.
  for (int c = 1; c <= list.MaxCol(); ++c) VarList->addItem(Q(list.ColumnName(c)));
  if (VarList->count() > 0) VarList->setCurrentRow(0);
  left->addWidget(VarList);
  top->addLayout(left);

  auto* right = new QVBoxLayout();
  top->addLayout(right);
  auto* conditions = new QGridLayout();
  right->addLayout(conditions);
  for (int i = 0; i < 2; ++i) {
    Select[i] = new QPushButton(QStringLiteral(">"), this);
    Select[i]->setObjectName(QStringLiteral("Select%1").arg(i + 1));
    Select[i]->setFixedWidth(32);
    ColumnBox[i] = new QLineEdit(this);
    ColumnBox[i]->setObjectName(QStringLiteral("Column%1").arg(i + 1));
    ColumnBox[i]->setReadOnly(true);
    Relation[i] = new QComboBox(this);
    Relation[i]->setObjectName(QStringLiteral("Relation%1").arg(i + 1));
    for (const char* item : RelationItems) Relation[i]->addItem(QString::fromLatin1(item));
    Value[i] = new QLineEdit(QStringLiteral("0"), this);
    Value[i]->setObjectName(QStringLiteral("Value%1").arg(i + 1));
    FitFieldWidth(Value[i]);
    // The conditions sit on grid rows 0 and 2, which leaves row 1 for the And/Or group placed
    // between them below.
    const int row = i * 2;
    conditions->addWidget(Select[i], row, 0);
    conditions->addWidget(ColumnBox[i], row, 1);
    conditions->addWidget(Relation[i], row, 2);
    conditions->addWidget(Value[i], row, 3);
    connect(Select[i], &QPushButton::clicked, this, [this, i] { SelectClick(i); });
    connect(Relation[i], &QComboBox::currentIndexChanged, this, [this, i] { RelationChanged(i); });
    // Called once by hand because the signal fires only on later index changes. This call sets the
    // first visibility and key filter.
    RelationChanged(i);
  }
  auto* andOr = new QGroupBox(this);
  auto* andOrRow = new QHBoxLayout(andOr);
  Button_And = new QRadioButton(QStringLiteral("And"), andOr);
  Button_Or = new QRadioButton(QStringLiteral("Or"), andOr);
  Button_And->setChecked(true);
  andOrRow->addWidget(Button_And);
  andOrRow->addWidget(Button_Or);
  conditions->addWidget(andOr, 1, 1, 1, 2);
  conditions->setColumnMinimumWidth(1, 110);
  conditions->setColumnMinimumWidth(3, 90);

  auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
  Button_OK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  Button_Cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  Button_Reset = buttons->addButton(QStringLiteral("&Reset"), QDialogButtonBox::ResetRole);
  Button_Help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
  Button_OK->setDefault(true);
  right->addStretch();
  right->addWidget(buttons);
  connect(Button_OK, &QPushButton::clicked, this, &TProcessIfForm::OKClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Reset, &QPushButton::clicked, this, &TProcessIfForm::ResetClick);
  connect(Button_Help, &QPushButton::clicked, this, [] { ShowHelpTopic(7600); });
  Load(ProcessIfRec);
}

void TProcessIfForm::SetColumn(int i, int column) {
  column_[i] = column;
  // column is 1-based, so its name is list item column-1; 0 empties the box.
  ColumnBox[i]->setText(column > 0 ? VarList->item(column - 1)->text() : QString());
  // '<' means the next click removes the chosen column, and '>' means it takes one from the list.
  // SelectClick decides which by reading column_.
  Select[i]->setText(column > 0 ? QStringLiteral("<") : QStringLiteral(">"));
  RelationChanged(i);  // the value box's keys follow the column's kind
}

void TProcessIfForm::SelectClick(int i) {
  // A click on a filled condition clears it instead of replacing the column with the list's
  // current one.
  if (column_[i] > 0) {
    SetColumn(i, 0);
    return;
  }
  const int row = VarList->currentRow();
  // A current row is not enough; its item must also be selected. A list whose current row has been
  // deselected therefore beeps.
  if (row < 0 || !VarList->currentItem()->isSelected()) {
    Beep();
    return;
  }
  SetColumn(i, row + 1);
}

void TProcessIfForm::RelationChanged(int i) {
  const int s = Relation[i]->currentIndex();
  Value[i]->setVisible(s > RelAll);
  // A text column's value may be a level's text (or its code), so letters are typed too.
  const TDataList& list = DataList();
  const int c = column_[i];
  // A text column takes any key, whatever the relation. Otherwise 'in' and 'Not in' get the list
  // filter and every other relation the real-number filter. For example, a numeric column with '>'
  // accepts only number keys.
  if (c >= 1 && c <= list.MaxCol() && list.StringVar[c])
    SetKeyFilter(Value[i], {});
  else if (s == RelIn || s == RelNotIn)
    SetKeyFilter(Value[i], ListKeyFilter);
  else
    SetKeyFilter(Value[i], RealKeyFilter);
}

void TProcessIfForm::Load(const TProcessIfRec& p) {
  const int columns[2] = {p.PiIndex1, p.PiIndex2};
  const int signs[2] = {p.Sign1, p.Sign2};
  const std::string* shown[2] = {&p.XV1, &p.XV2};
  for (int i = 0; i < 2; ++i) {
    // A stored column outside the list, such as 7 when the data now has 5 columns, is dropped to
    // no column.
    const bool known = p.Active && columns[i] >= 1 && columns[i] <= VarList->count();
    SetColumn(i, known ? columns[i] : 0);
    // If the index changes, the signal re-runs RelationChanged with the new relation. If it
    // doesn't, the RelationChanged inside SetColumn already used this relation.
    Relation[i]->setCurrentIndex(p.Active ? signs[i] : RelAll);
    QString v = p.Active && signs[i] != RelAll ? Q(*shown[i]) : QStringLiteral("0");
    // An 'in' list stored in brackets, such as '[1, 2, 3]', is shown without them as '1, 2, 3'.
    if ((signs[i] == RelIn || signs[i] == RelNotIn) && v.startsWith(QLatin1Char('[')) &&
        v.endsWith(QLatin1Char(']')))
      v = v.mid(1, v.size() - 2);
    Value[i]->setText(v);
  }
  (p.Active && p.AndOr == ProcessIfOr ? Button_Or : Button_And)->setChecked(true);
}

TProcessIfChoice TProcessIfForm::Choice() const {
  TProcessIfChoice c;
  c.Column1 = column_[0];
  c.Column2 = column_[1];
  c.Sign1 = Relation[0]->currentIndex();
  c.Sign2 = Relation[1]->currentIndex();
  c.Value1 = Value[0]->text().toStdString();
  c.Value2 = Value[1]->text().toStdString();
  c.AndOr = Button_Or->isChecked() ? ProcessIfOr : ProcessIfAnd;
  return c;
}

void TProcessIfForm::ResetClick() {
  for (int i = 0; i < 2; ++i) {
    // SetColumn runs first, so the relation reset that follows re-filters the value box as having
    // no column.
    SetColumn(i, 0);
    Relation[i]->setCurrentIndex(RelAll);
    Value[i]->setText(QStringLiteral("0"));
  }
  Button_And->setChecked(true);
}

void TProcessIfForm::OKClick() {
  ApplyProcessIfChoice(Choice(), DataList());  // a data change, back to "All" too
  accept();
}

}  // namespace sorvel
