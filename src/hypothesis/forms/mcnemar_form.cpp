/*
 * Builds the McNemar's Test window: a grid of the four pass/fail counts, confidence and decimals,
 * a hypothesis group, and two check boxes bound to the "no-exact-test" and "kappa" options. Only
 * the kappa box changes the window's state. While it is clear, the a and d counts are greyed;
 * KappaChanged applies this at construction and again on each toggle.
 */
#include "hypothesis/forms/mcnemar_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "hypothesis/mcnemars_test.h"
#include "ui/option_binders.h"

namespace sorvel {

TMcNemarForm::TMcNemarForm(QWidget* owner)
    : TTypedTestForm(owner, QStringLiteral("McNemar's Test"), QStringLiteral("McNemar's Form"),
                     1300, McNemarCommand) {
  setObjectName(QStringLiteral("McNemarForm"));
  Boxes->addWidget(new QLabel(QStringLiteral("Pass2"), Central), 0, 1, Qt::AlignCenter);
  Boxes->addWidget(new QLabel(QStringLiteral("Fail2"), Central), 0, 3, Qt::AlignCenter);
  // Only the a box groups its thousands when left.
  // The rows are the first measurement, the columns the second.
  a_Edit = AddEdit(1, 0, "a_Edit", "a", QStringLiteral("Pass1    a:"), IntegerKeyFilter);
  b_Edit = AddEdit(1, 1, "b_Edit", "b", QStringLiteral("&b:"), IntegerKeyFilter, nullptr, false);
  C_edit = AddEdit(2, 0, "C_edit", "c", QStringLiteral("Fail1    &c:"), IntegerKeyFilter, nullptr,
                   false);
  d_edit = AddEdit(2, 1, "d_edit", "d", QStringLiteral("d:"), IntegerKeyFilter, nullptr, false);
  a_Edit->setToolTip(QStringLiteral("P1P2: passed both times"));
  b_Edit->setToolTip(QStringLiteral("P1F2: passed first, failed second"));
  C_edit->setToolTip(QStringLiteral("F1P2: failed first, passed second"));
  d_edit->setToolTip(QStringLiteral("F1F2: failed both times"));
  AddConfAndDecimals(3, nullptr);
  HypRadioGroup = AddGroup("HypRadioGroup", "hypotheses", QChar('H'));
  ExactCheckBox = new QCheckBox(Central);
  ExactCheckBox->setObjectName(QStringLiteral("ExactCheckBox"));
  BindOption(*this, ExactCheckBox, RegisteredOption(McNemarCommand, "no-exact-test"), QChar('E'));
  CheckBox_Kappa = new QCheckBox(Central);
  CheckBox_Kappa->setObjectName(QStringLiteral("CheckBox_Kappa"));
  BindOption(*this, CheckBox_Kappa, RegisteredOption(McNemarCommand, "kappa"), QChar('K'));
  Groups->addWidget(ExactCheckBox);
  Groups->addWidget(CheckBox_Kappa);
  connect(CheckBox_Kappa, &QCheckBox::toggled, this, &TMcNemarForm::KappaChanged);
  // toggled fires only on a change, so this call makes a and d match the box's initial state.
  KappaChanged();
  // This comes after KappaChanged, so the window always opens with the focus on b, whichever box
  // KappaChanged chose.
  b_Edit->setFocus();
  resize(620, 480);
}

void TMcNemarForm::KappaChanged() {
  // The focus moves to the first enabled count (a with kappa, b without), so it never rests on a
  // greyed box.
  const bool kappa = CheckBox_Kappa->isChecked();
  a_Edit->setEnabled(kappa);
  d_edit->setEnabled(kappa);
  (kappa ? a_Edit : b_Edit)->setFocus();
}

}  // namespace sorvel
