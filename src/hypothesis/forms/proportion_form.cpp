/*
 * Builds the proportion-test window on the shared typed-test layout: proportion and size boxes,
 * confidence and decimals, sample and hypothesis radio groups and two check boxes, each bound to
 * an option of ProportionCommand. Relabel keeps the labels, hypothesis captions, the n2 row's
 * visibility and the key filters in step with the sample mode and "Enter &Count". The constructor
 * wires Relabel to both controls and then calls it once.
 */
#include "hypothesis/forms/proportion_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "hypothesis/proportion_tests.h"
#include "ui/option_binders.h"

namespace sorvel {

TProportionForm::TProportionForm(QWidget* owner)
    : TTypedTestForm(owner, QStringLiteral("Proportion Tests"), QStringLiteral("Proportion Form"),
                     1100, ProportionCommand) {
  setObjectName(QStringLiteral("ProportionForm"));
  p1Edit = AddEdit(0, 0, "p1Edit", "p1", QString(), ProbabilityKeyFilter, &p1Label);
  p2Edit = AddEdit(0, 1, "p2Edit", "p2", QString(), ProbabilityKeyFilter, &p2Label);
  n1edit = AddEdit(1, 0, "n1edit", "n1", QString(), IntegerKeyFilter, &n1Label);
  // Relabel rewrites the n1, p1 and p2 labels but never n2's, so n2 is the only box that gets its
  // label text here.
  n2edit = AddEdit(1, 1, "n2edit", "n2", QStringLiteral("n2:"), IntegerKeyFilter, &n2Label);
  AddConfAndDecimals(2, &DecimalSpinEdit1);
  RadioGroup_Sample = AddGroup("RadioGroup_Sample", "sample", QChar('S'));
  HypRadioGroup = AddGroup("HypRadioGroup", "hypotheses", QChar('H'));
  NPCheckBox1 = new QCheckBox(Central);
  NPCheckBox1->setObjectName(QStringLiteral("NPCheckBox1"));
  BindOption(*this, NPCheckBox1, RegisteredOption(ProportionCommand, "enter-count"), QChar('C'));
  ExactCheckBox = new QCheckBox(Central);
  ExactCheckBox->setObjectName(QStringLiteral("ExactCheckBox"));
  BindOption(*this, ExactCheckBox, RegisteredOption(ProportionCommand, "no-exact-test"),
             QChar('E'));
  Groups->addWidget(NPCheckBox1);
  Groups->addWidget(ExactCheckBox);
  // Only the button being checked triggers Relabel, so one switch relabels once rather than also
  // for the button losing its check.
  connect(RadioGroup_Sample, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) Relabel();
  });
  connect(NPCheckBox1, &QCheckBox::toggled, this, &TProportionForm::Relabel);
  // Runs after every label, box and group above exists, so the first view matches the bound
  // defaults.
  Relabel();
  resize(640, 520);
}

void TProportionForm::Relabel() {
  // checkedId() is -1 when nothing is checked, so any value but 1 counts as one-sample.
  const bool two = RadioGroup_Sample->checkedId() == 1;
  const bool counts = NPCheckBox1->isChecked();
  const QString pi = QString::fromUtf8("\xCF\x80");
  e1s = two ? QStringLiteral("1") : QString();
  e2s = two ? QStringLiteral("p2") : QStringLiteral("Po");
  h1s = two ? pi + QStringLiteral("1") : pi;
  h2s = two ? pi + QStringLiteral("2") : QStringLiteral("Po");
  // With two samples and counts, p1 reads "n&p1:", p2 "np2:" and the hypotheses "pi1 op pi2". With
  // one sample and no counts they read "&p:", "Po:" and "pi op Po".
  n1Label->setText(QStringLiteral("&n") + e1s + QStringLiteral(":"));
  p1Label->setText((counts ? QStringLiteral("n&p") : QStringLiteral("&p")) + e1s +
                   QStringLiteral(":"));
  p2Label->setText((counts && two ? QStringLiteral("n") : QString()) + e2s + QStringLiteral(":"));
  const QString ops[] = {QStringLiteral(" = "), QString::fromUtf8(" \xE2\x89\xA5 "),
                         QString::fromUtf8(" \xE2\x89\xA4 ")};
  // Button ids 0, 1 and 2 take the three operators in that order.
  for (int i = 0; i < 3; ++i) HypRadioGroup->button(i)->setText(h1s + ops[i] + h2s);
  n2edit->setVisible(two);
  n2Label->setVisible(two);
  SetKeyFilter(p1Edit, counts ? IntegerKeyFilter : ProbabilityKeyFilter);
  // In one-sample mode p2 holds Po, which is a proportion, so it switches to integers only with
  // two samples and counts.
  SetKeyFilter(p2Edit, counts && two ? IntegerKeyFilter : ProbabilityKeyFilter);
}

}  // namespace sorvel
