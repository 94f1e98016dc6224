/*
 * Builds the typed-entry form for a critical mean difference: six right-aligned edits in grid rows
 * 0 to 5, a decimals spin box in row 6, and a method radio group. The method choice shows, hides
 * or relabels the groups edit through MethodChanged. The constructor calls MethodChanged once so
 * the first layout matches the group's starting choice, and BindWhen ties the "groups" option to
 * that same visibility.
 */
#include "hypothesis/forms/cmd_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "hypothesis/critical_mean_difference.h"
#include "ui/option_binders.h"

namespace sorvel {

TCMD_Form::TCMD_Form(QWidget* owner)
    : TTypedTestForm(owner, QStringLiteral("Critical Mean Difference"), QStringLiteral("CMD Form"),
                     1600, CriticalMeanDifferenceCommand) {
  setObjectName(QStringLiteral("CMD_Form"));
  keepReportOnRefusal_ = true;
  const char* command = CriticalMeanDifferenceCommand;
  AlphaEdit = AddEdit(0, 0, "AlphaEdit", "alpha", QString::fromUtf8("\xCE\xB1:"), PosRealKeyFilter,
                      nullptr, false);
  GroupsEdit = AddEdit(1, 0, "GroupsEdit", "groups", QStringLiteral("&Groups:"), IntegerKeyFilter,
                       &Label_Groups);
  // AddEdit hands back the label through its last argument; MethodChanged needs it to hide and
  // retitle it together with the edit.
  Label_Groups->setObjectName(QStringLiteral("Label_Groups"));
  MSEEdit = AddEdit(2, 0, "MSEEdit", "mse", QStringLiteral("M&SE:"), PosRealKeyFilter);
  dfMSEEdit = AddEdit(3, 0, "dfMSEEdit", "df-mse", QStringLiteral("&df(MSE):"), IntegerKeyFilter);
  n1Edit = AddEdit(4, 0, "n1Edit", "n1", QStringLiteral("&n1:"), IntegerKeyFilter);
  n2Edit = AddEdit(5, 0, "n2Edit", "n2", QStringLiteral("n2:"), IntegerKeyFilter);
  for (QLineEdit* e : {AlphaEdit, GroupsEdit, MSEEdit, dfMSEEdit, n1Edit, n2Edit})
    e->setAlignment(Qt::AlignRight);

  // The box starts at 2; emptied, it shows 4 again.
  DecimalSpinEdit1 = MakeDecimalSpinEdit(Central, QStringLiteral("DecimalSpinEdit1"), 4);
  {
    // Blocks the spin box's signals while BindOption loads the stored value, so that load emits no
    // change signals.
    const QSignalBlocker quiet(DecimalSpinEdit1);
    BindOption(*this, DecimalSpinEdit1, RegisteredOption(command, "decimals"));
  }
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), Central);
  decimalsLabel->setBuddy(DecimalSpinEdit1);
  Boxes->addWidget(decimalsLabel, 6, 0, Qt::AlignRight);
  Boxes->addWidget(DecimalSpinEdit1, 6, 1, Qt::AlignLeft);

  Method_RadioGroup = AddGroup("Method_RadioGroup", "method", QChar('t'));
  // idToggled fires for the button being unchecked as well as the one being checked; the on test
  // runs MethodChanged once per switch.
  connect(Method_RadioGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) MethodChanged();
  });
  // A hidden groups box is neither checked nor printed.
  BindWhen("groups", [this] { return GroupsEdit->isVisibleTo(this); });
  // The connection above only sees later toggles, so this call sets the groups edit for the choice
  // already checked.
  MethodChanged();
  AlphaEdit->setFocus();
  resize(560, 440);
}

void TCMD_Form::MethodChanged() {
  // Relies on the group's button ids equalling the TCmdMethod values.
  const auto method = static_cast<TCmdMethod>(Method_RadioGroup->checkedId());
  const bool groups = method != TCmdMethod::TTest;
  GroupsEdit->setVisible(groups);
  Label_Groups->setVisible(groups);
  // Only Bonferroni retitles the label, as "Tests:" without a mnemonic; the other methods restore
  // "&Groups:".
  Label_Groups->setText(method == TCmdMethod::Bonferroni ? QStringLiteral("Tests:")
                                                         : QStringLiteral("&Groups:"));
}

}  // namespace sorvel
