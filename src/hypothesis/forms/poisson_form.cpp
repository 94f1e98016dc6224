/*
 * Builds the Poisson rate test window on the typed-test base: four number edits, confidence and
 * decimals, a sample group and a hypothesis group, each bound to an option of PoissonRateCommand.
 * SampleChanged relabels the edits and the hypothesis captions when the choice switches between
 * one and two samples.
 */
#include "hypothesis/forms/poisson_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "hypothesis/poisson_rate_tests.h"
#include "ui/option_binders.h"

namespace sorvel {

TPoissonForm::TPoissonForm(QWidget* owner)
    : TTypedTestForm(owner, QStringLiteral("Poisson Rate Tests"),
                     QStringLiteral("Poisson Rate Form"), 1200, PoissonRateCommand) {
  setObjectName(QStringLiteral("PoissonForm"));
  // c1 accepts only integer keys, while c2, n1 and n2 accept positive reals.
  c1Edit = AddEdit(0, 0, "c1Edit", "c1", QStringLiteral("&c1:"), IntegerKeyFilter, &c1Label);
  c1Edit->setToolTip(QStringLiteral("Enter Count from Sample 1"));
  c2Edit = AddEdit(0, 1, "c2Edit", "c2", QStringLiteral("c2:"), PosRealKeyFilter, &c2Label);
  n1edit = AddEdit(1, 0, "n1edit", "n1", QStringLiteral("&n1:"), PosRealKeyFilter, &n1Label);
  n2edit = AddEdit(1, 1, "n2edit", "n2", QStringLiteral("n2:"), PosRealKeyFilter, &n2Label);
  AddConfAndDecimals(2, &DecimalSpinEdit1);
  RadioGroup_Sample = AddGroup("RadioGroup_Sample", "sample", QChar('S'));
  HypRadioGroup = AddGroup("HypRadioGroup", "hypotheses", QChar('H'));
  // Only the newly checked button triggers SampleChanged.
  connect(RadioGroup_Sample, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) SampleChanged();
  });
  // Sets the labels and hypothesis captions for the starting sample choice.
  SampleChanged();
  resize(640, 480);
}

void TPoissonForm::SampleChanged() {
  // Id 0 is the one-sample test: the second count edit is relabelled Lo, and n2 is hidden.
  const bool one = RadioGroup_Sample->checkedId() == 0;
  c1Label->setText(one ? QStringLiteral("&c:") : QStringLiteral("&c1:"));
  c2Label->setText(one ? QStringLiteral("Lo:") : QStringLiteral("c2:"));
  n1Label->setText(one ? QStringLiteral("&n:") : QStringLiteral("&n1:"));
  const QString lambda = QString::fromUtf8("\xCE\xBB");
  const QString ops[] = {QStringLiteral(" = "), QString::fromUtf8(" \xE2\x89\xA5 "),
                         QString::fromUtf8(" \xE2\x89\xA4 ")};
  // Hypothesis button i takes ops[i], so button ids 0..2 must follow the order of ops.
  for (int i = 0; i < 3; ++i)
    HypRadioGroup->button(i)->setText(one ? lambda + ops[i] + QStringLiteral("Lo")
                                          : lambda + QStringLiteral("1") + ops[i] + lambda +
                                                QStringLiteral("2"));
  n2edit->setVisible(!one);
  n2Label->setVisible(!one);
}

}  // namespace sorvel
