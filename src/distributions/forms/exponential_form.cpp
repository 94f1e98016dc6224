/*
 * Builds the exponential window: three number boxes, a mode group, a percent box and a decimals
 * box, each bound to one option of the exponential command, plus a Calculate button beside the
 * report and picture. A click runs the analysis by command name with the current option values,
 * writing the report into RichEdit and showing the picture only on success. UpdateLabels keeps the
 * X box's label and key filter in step with the mode and the percent box, and Recompute reruns the
 * analysis only once a report exists.
 */
#include "distributions/forms/exponential_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/key_filter_qt.h"
#include "ui/option_binders.h"
#include "ui/picture_view.h"
#include "ui/report_view.h"

namespace sorvel {

TExponentialForm::TExponentialForm(QWidget* owner)
    : TPictureReportForm(owner, QStringLiteral("Exponential Distribution"),
                         QStringLiteral("Exponential"), 2700) {
  setObjectName(QStringLiteral("ExponentialForm"));
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  auto* inputs = new QVBoxLayout;
  auto* grid = new QGridLayout;
  // Each box is bound to its option, limited to 130 pixels and given the positive-real key filter.
  // Its label is made the box's buddy so the label's shortcut focuses it, and both go into the
  // given grid row.
  auto edit = [&](const char* name, const char* option, const QString& label, const QString& hint,
                  int gridRow, QLabel** labelOut) {
    auto* e = new QLineEdit(central);
    e->setObjectName(QString::fromLatin1(name));
    BindNumberOption(*this, e, RegisteredOption(ExponentialCommand, option));
    e->setToolTip(hint);
    e->setMaximumWidth(130);
    SetKeyFilter(e, PosRealKeyFilter);
    auto* l = new QLabel(label, central);
    l->setBuddy(e);
    if (labelOut) *labelOut = l;
    grid->addWidget(l, gridRow, 0, Qt::AlignRight);
    grid->addWidget(e, gridRow, 1);
    RegroupOnLeaving(e);
    return e;
  };
  MinEdit = edit("MinEdit", "minimum", QStringLiteral("M&inimum:"),
                 QStringLiteral("Enter Minimum Value Here"), 0, nullptr);
  MeanEdit = edit("MeanEdit", "mean", QStringLiteral("&Mean:"), QStringLiteral("Enter Mean Here"),
                  1, nullptr);
  // The X label is kept so that UpdateLabels can rename it when the mode changes.
  XEdit = edit("XEdit", "x-value", QStringLiteral("X-&Value:"), QString(), 2, &XvalueLabel);
  inputs->addLayout(grid);

  auto* want = new QGroupBox(central);
  want->setObjectName(QStringLiteral("WantRadioGroup"));
  WantRadioGroup =
      BindOption(*this, want, RegisteredOption(ExponentialCommand, "want"), QChar('W'));
  // idToggled fires for the button turned off as well as the one turned on; acting only on the
  // latter updates the labels once per switch.
  connect(WantRadioGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) UpdateLabels();
  });
  inputs->addWidget(want);
  CheckBox_Percent = new QCheckBox(central);
  CheckBox_Percent->setObjectName(QStringLiteral("CheckBox_Percent"));
  BindOption(*this, CheckBox_Percent, RegisteredOption(ExponentialCommand, "no-use-percent"));
  connect(CheckBox_Percent, &QCheckBox::toggled, this, &TExponentialForm::UpdateLabels);
  inputs->addWidget(CheckBox_Percent);

  auto* decimals = new QHBoxLayout;
  DecimalSpinEdit1 = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit1"));
  BindOption(*this, DecimalSpinEdit1, RegisteredOption(ExponentialCommand, "decimals"));
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit1);
  decimals->addWidget(decimalsLabel);
  decimals->addWidget(DecimalSpinEdit1);
  decimals->addStretch(1);
  inputs->addLayout(decimals);
  Button_Action = MakeActionButton(central);
  Button_Action->setToolTip(QStringLiteral("Calculate"));
  inputs->addWidget(Button_Action);
  inputs->addStretch(1);

  row->addLayout(inputs, 0);
  AddReportAndPicture(central, row);
  setCentralWidget(central);
  connect(Button_Action, &QPushButton::clicked, this, &TExponentialForm::Button_ActionClick);
  // Called once here so that the label and filter match the starting mode before any toggle
  // arrives.
  UpdateLabels();
  resize(700, 520);
}

// Leaving a box regroups it: its signal must not reach a half-destroyed window.
TExponentialForm::~TExponentialForm() {
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TExponentialForm::UpdateLabels() {
  const bool value = WantRadioGroup->checkedId() == 1;
  const bool percent = CheckBox_Percent->isChecked();
  // In Area mode the box is labelled X-Value; in Value mode it reads "% Area" with percentages and
  // "Area" without.
  XvalueLabel->setText(!value    ? QStringLiteral("X-&Value:")
                       : percent ? QStringLiteral("% A&rea:")
                                 : QStringLiteral("A&rea:"));
  // Only a proportion area gets the probability filter; a percentage area and an X value keep the
  // positive-real filter.
  SetKeyFilter(XEdit,
               value && !percent ? TKeyFilter(ProbabilityKeyFilter) : TKeyFilter(PosRealKeyFilter));
}

void TExponentialForm::Button_ActionClick() {
  // The report is always written to RichEdit by RunAnalysis; only the picture update depends on
  // the outcome.
  const TOutcome outcome = RunAnalysis(ExponentialCommand, CurrentOptions(), RichEdit);
  // A refusal leaves the last picture standing.
  if (outcome.Status == TOutcome::TStatus::Ok && outcome.Picture)
    Image_Graph->SetPicture(*outcome.Picture);
}

void TExponentialForm::Recompute() {
  // An empty report means nothing has been calculated yet, so a recompute does not produce a first
  // report unasked.
  if (!RichEdit->document()->isEmpty()) Button_ActionClick();
}

}  // namespace sorvel
