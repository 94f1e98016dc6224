/*
 * Dialog for the missing-value rule: up to two relations on X, joined by OR, each picked from
 * radio buttons and paired with a number box. The constructor builds both rows and then loads the
 * current MissingRec. RelationChanged keeps each row's sign label and value box in step with its
 * checked relation. OK gathers the choice, hands it to ApplyMissingChoice and closes.
 */
#include "editor/missing_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/dialog_buttons.h"
#include "numerics/keyfilters.h"
#include "ui/key_filter_qt.h"

namespace sorvel {

namespace {

// RelationCaptions[s] is read for each s from RelNone to RelLessEqual, so those ids must fall
// within these six entries.
const char* const RelationCaptions[] = {"None", "=", ">", ">=", "<", "<="};
// None also maps to '=' because the sign label reads this table even when no relation is chosen;
// the value box is hidden then.
const char* const Symbols[] = {"=", "=", ">", ">=", "<", "<="};

}  // namespace

TMissingForm::TMissingForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MissingForm"));
  setWindowTitle(QStringLiteral("Missing Values"));
  setModal(true);
  auto* top = new QVBoxLayout(this);
  top->addWidget(new QLabel(QStringLiteral("Set Missing When:"), this));
  auto* row = new QGridLayout();
  top->addLayout(row);
  for (int i = 0; i < 2; ++i) {
    const int col = i * 4;  // X, relation group, symbol and value; then "OR"
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RelationGroup%1").arg(i + 1));
    auto* radios = new QVBoxLayout(group);
    Relation[i] = new QButtonGroup(this);
    for (int s = RelNone; s <= RelLessEqual; ++s) {
      auto* b = new QRadioButton(QString::fromLatin1(RelationCaptions[s]), group);
      b->setObjectName(QStringLiteral("Relation%1_%2").arg(i + 1).arg(s));
      radios->addWidget(b);
      Relation[i]->addButton(b, s);
    }
    // This runs before the connect below, so no toggle handler fires here. The explicit
    // RelationChanged call after the connect sets the first label and visibility.
    Relation[i]->button(RelNone)->setChecked(true);
    SignLabel[i] = new QLabel(QStringLiteral("="), this);
    Value[i] = new QLineEdit(QStringLiteral("0"), this);
    Value[i]->setObjectName(QStringLiteral("Value%1").arg(i + 1));
    FitFieldWidth(Value[i]);
    SetKeyFilter(Value[i], RealKeyFilter);
    auto* x = new QLabel(QStringLiteral("X"), this);
    row->addWidget(x, 0, col, Qt::AlignVCenter);
    row->addWidget(group, 0, col + 1);
    auto* valueRow = new QHBoxLayout();
    valueRow->addWidget(SignLabel[i]);
    valueRow->addWidget(Value[i]);
    row->addLayout(valueRow, 0, col + 2, Qt::AlignVCenter);
    if (i == 0)
      row->addWidget(new QLabel(QStringLiteral("OR"), this), 0, col + 3, Qt::AlignVCenter);
    connect(Relation[i], &QButtonGroup::idToggled, this, [this, i](int, bool on) {
      if (on) RelationChanged(i);
    });
    RelationChanged(i);
  }

  top->addWidget(AddOkCancelHelp(this, 7300, Button_OK, Button_Cancel, Button_Help));
  ReserveCaptionWidth(this, top);
  connect(Button_OK, &QPushButton::clicked, this, &TMissingForm::OKClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  Load(MissingRec);
}

void TMissingForm::RelationChanged(int i) {
  const int s = Relation[i]->checkedId();
  // checkedId is -1 when nothing is checked; that case falls back to RelNone's entry instead of
  // indexing before the table.
  SignLabel[i]->setText(QString::fromLatin1(Symbols[s < 0 ? RelNone : s]));
  Value[i]->setVisible(s > RelNone);
}

void TMissingForm::Load(const TMissingRec& m) {
  // An inactive record shows both rows as None, whatever signs it holds. Text is copied only for a
  // row with a relation and a non-empty stored value; otherwise the box keeps its current text,
  // which is '0' from the constructor on first load.
  const int signs[2] = {m.Active ? m.Sign1 : RelNone, m.Active ? m.Sign2 : RelNone};
  const std::string* typed[2] = {&m.Xstr1, &m.Xstr2};
  for (int i = 0; i < 2; ++i) {
    // Checking a new button fires idToggled, which already calls RelationChanged. The explicit
    // call still covers a button that was already checked, where no toggle fires.
    Relation[i]->button(signs[i])->setChecked(true);
    RelationChanged(i);
    if (signs[i] != RelNone && !typed[i]->empty())
      Value[i]->setText(QString::fromStdString(*typed[i]));
  }
}

TMissingChoice TMissingForm::Choice() const {
  TMissingChoice c;
  // Signs go out as raw checked ids and values as typed text, including the text of hidden boxes.
  c.Sign1 = Relation[0]->checkedId();
  c.Sign2 = Relation[1]->checkedId();
  c.Value1 = Value[0]->text().toStdString();
  c.Value2 = Value[1]->text().toStdString();
  return c;
}

void TMissingForm::OKClick() {
  ApplyMissingChoice(Choice());
  accept();
}

}  // namespace sorvel
