/*
 * Builds the binomial table window on the shared probability-table form: an edit for pi, an edit
 * for n, and a group of row-label buttons bound to the "row-label" option, then finishes the panel
 * and puts focus on pi.
 */
#include "distributions/forms/binomial_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "distributions/probability_tables.h"
#include "ui/option_binders.h"

namespace sorvel {

TBinomialDist::TBinomialDist(QWidget* owner)
    : TProbTableForm(owner, QStringLiteral("Binomial Distribution"),
                     QStringLiteral("Binomial Form"), 2300, BinomialCommand) {
  setObjectName(QStringLiteral("BinomialDist"));
  PEdit = AddEdit("PEdit", "pi", QString::fromUtf8("\xCF\x80:"),
                  QStringLiteral("Enter probability of occurrence"), ProbabilityKeyFilter, false);
  Nedit = AddEdit("Nedit", "n", QStringLiteral("&n:"), QStringLiteral("Enter Sample Size"),
                  IntegerKeyFilter, true);
  auto* box = new QGroupBox(Central);
  box->setObjectName(QStringLiteral("RowLabelGroup"));
  // The group's buttons come from the registered option; ids 0 and 1 are taken to be the count and
  // the proportion buttons named below.
  RowLabel = BindOption(*this, box, RegisteredOption(BinomialCommand, "row-label"));
  // The group box shows no title.
  box->setTitle(QString());
  RadioButton_r = RowLabel->button(0);
  RadioButton_r->setObjectName(QStringLiteral("RadioButton_r"));
  RadioButton_Proportion = RowLabel->button(1);
  RadioButton_Proportion->setObjectName(QStringLiteral("RadioButton_Proportion"));
  Side->addWidget(box);
  // Either row label writes the table at once.
  connect(RowLabel, &QButtonGroup::idClicked, this, [this] { CalcButtonClick(); });
  FinishPanel();
  PEdit->setFocus();
}

}  // namespace sorvel
