/*
 * Builds the hypergeometric table window on the shared probability-table panel. It adds three
 * option boxes, then a check box bound to the "enter-count" option, then the shared decimals row
 * and Action button. Toggling the check box re-captions and re-filters the first box, so that box
 * takes either a count or a share.
 */
#include "distributions/forms/hypergeometric_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "distributions/probability_tables.h"
#include "ui/option_binders.h"

namespace sorvel {

THypergeometricForm::THypergeometricForm(QWidget* owner)
    : TProbTableForm(owner, QStringLiteral("Hypergeometric Distribution"),
                     QStringLiteral("Hypergeometric Form"), 2500, HypergeometricCommand) {
  setObjectName(QStringLiteral("HypergeometricForm"));
  // This box never regroups thousands, since it may hold a share. Label_P is handed back so the
  // check box can re-caption it.
  Edit_P = AddEdit("Edit_P", "pi", QString::fromUtf8("\xCF\x80:"), QString(), ProbabilityKeyFilter,
                   false, &Label_P);
  Edit_n = AddEdit("Edit_n", "n", QStringLiteral("&n:"), QStringLiteral("Enter Sample Size"),
                   IntegerKeyFilter, true);
  Edit_LotN =
      AddEdit("Edit_LotN", "lot-n", QStringLiteral("N:"), QString(), IntegerKeyFilter, true);
  NPCheckBox1 = new QCheckBox(Central);
  NPCheckBox1->setObjectName(QStringLiteral("NPCheckBox1"));
  // The check box stays bound to its option; the toggled signal is connected only after binding.
  BindOption(*this, NPCheckBox1, RegisteredOption(HypergeometricCommand, "enter-count"),
             QChar('C'));
  NPCheckBox1->setToolTip(QStringLiteral("Selet entry of counts or proportions"));
  Side->addWidget(NPCheckBox1);
  connect(NPCheckBox1, &QCheckBox::toggled, this, &THypergeometricForm::NPCheckBox1Click);
  FinishPanel();
  Edit_P->setFocus();
}

void THypergeometricForm::NPCheckBox1Click() {
  const bool count = NPCheckBox1->isChecked();
  Label_P->setText(count ? QStringLiteral("N&p:") : QStringLiteral("&p:"));
  // A count accepts only integer keys, and a share accepts probability keys.
  SetKeyFilter(Edit_P, count ? TKeyFilter(IntegerKeyFilter) : TKeyFilter(ProbabilityKeyFilter));
}

}  // namespace sorvel
