/*
 * Builds the Poisson table window on the shared probability-table panel: one lambda box, taking
 * positive real keys and regrouping its thousands on leaving, then the shared decimals row and
 * Action button.
 */
#include "distributions/forms/poisson_dist_form.h"

#include <QLineEdit>

#include "distributions/probability_tables.h"
#include "ui/option_binders.h"

namespace sorvel {

TPoissonDistForm::TPoissonDistForm(QWidget* owner)
    : TProbTableForm(owner, QStringLiteral("Poisson Distribution"), QStringLiteral("Poisson Form"),
                     2400, PoissonCommand) {
  setObjectName(QStringLiteral("PoissonDistForm"));
  LambdaEdit = AddEdit("LambdaEdit", "lambda", QString::fromUtf8("\xCE\xBB:"), QString(),
                       PosRealKeyFilter, true);
  FinishPanel();
  LambdaEdit->setFocus();
}

}  // namespace sorvel
