/*
 * Builds the Capability report window: mean and standard deviation boxes, three specification
 * limits each switched by a tick box, distribution and study radio groups, nonnormal process-limit
 * and percentage-out boxes, a decimals spin edit and an action button beside a report view. Most
 * controls are bound to options of CapabilityCommand, so CurrentOptions gathers them from the
 * controls. CalcButtonClick and Recompute both run the analysis with those options into the report
 * view. UpdateVisibility keeps the nonnormal boxes in step with the distribution choice and the
 * USL and LSL ticks.
 */
#include "quality/forms/capability_form.h"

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

namespace sorvel {

// QWidget's destructor closes the window, which takes the focus from a box whose
// editingFinished would then reach this window after its own destructor ran.
TCapabilityForm::~TCapabilityForm() {
  // Every child's connections whose receiver is this form are cut here, so no signal raised while
  // QWidget tears down can call a slot or lambda on the partly destroyed form.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

TCapabilityForm::TCapabilityForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Capability"), QStringLiteral("Capability"),
                    CapabilityHelpTopic) {
  setObjectName(QStringLiteral("CapabilityForm"));
  CopyGraphAction->setVisible(false);  // a report only
  auto* central = new QWidget(this);
  auto* outer = new QHBoxLayout(central);
  auto* inputs = new QVBoxLayout;

  // Shared by every number box: a line edit starting at "0", capped at 110 pixels wide, with the
  // given key filter. It binds nothing, so each caller decides how the text reaches the options.
  auto edit = [&](const char* name, TKeyFilter filter) {
    auto* e = new QLineEdit(QStringLiteral("0"), central);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    SetKeyFilter(e, filter);
    return e;
  };
  // number adds the plain binding to a registered option of CapabilityCommand on top of edit.
  auto number = [&](const char* name, const char* option, TKeyFilter filter) {
    QLineEdit* e = edit(name, std::move(filter));
    BindNumberOption(*this, e, RegisteredOption(CapabilityCommand, option));
    return e;
  };
  auto* grid = new QGridLayout;
  Edit_Mean = number("Edit_Mean", "mean", RealKeyFilter);
  Edit_Std = number("Edit_Std", "std-dev", PosRealKeyFilter);
  auto* meanLabel = new QLabel(QStringLiteral("&Mean:"), central);
  meanLabel->setBuddy(Edit_Mean);
  auto* stdLabel = new QLabel(QStringLiteral("&Std Dev:"), central);
  stdLabel->setBuddy(Edit_Std);
  grid->addWidget(meanLabel, 0, 0, Qt::AlignRight);
  grid->addWidget(Edit_Mean, 0, 1);
  grid->addWidget(stdLabel, 1, 0, Qt::AlignRight);
  grid->addWidget(Edit_Std, 1, 1);
  // Each limit takes part while its box is ticked.
  auto limit = [&](const char* option, const char* box, const char* name, int row) {
    // The box caption is the option's registered Label, so the text follows the option's own
    // description.
    auto* check = new QCheckBox(
        QString::fromStdString(RegisteredOption(CapabilityCommand, option).Label), central);
    check->setObjectName(QString::fromLatin1(box));
    // Every limit starts ticked, so a fresh form offers USL, target and LSL together.
    check->setChecked(true);
    QLineEdit* e = edit(name, RealKeyFilter);
    // Toggling also reruns UpdateVisibility, because the percentage-out boxes depend on the USL
    // and LSL ticks.
    connect(check, &QCheckBox::toggled, this, [this, e](bool on) {
      e->setEnabled(on);
      UpdateVisibility();
    });
    // Given, the limit ticks its box.
    AddBinding({option, [e] { return NumberOptionText(e); },
                [check, e](const std::string& text) {
                  check->setChecked(true);
                  SetOptionText(e, text);
                },
                [check] { return check->isChecked(); }});
    grid->addWidget(check, row, 0);
    grid->addWidget(e, row, 1);
    return std::pair{check, e};
  };
  // The limits fill rows 2 to 4 of the grid, beneath mean and standard deviation on rows 0 and 1.
  std::tie(CheckBox_USL, Edit_USL) = limit("usl", "CheckBox_USL", "Edit_USL", 2);
  std::tie(CheckBox_Target, Edit_Target) = limit("target", "CheckBox_Target", "Edit_Target", 3);
  std::tie(CheckBox_LSL, Edit_LSL) = limit("lsl", "CheckBox_LSL", "Edit_LSL", 4);
  inputs->addLayout(grid);

  auto* radios = new QHBoxLayout;
  RadioGroup_Dist = new QGroupBox(central);
  RadioGroup_Dist->setObjectName(QStringLiteral("RadioGroup_Dist"));
  // BindOption returns the button group it fills inside the group box; Dist is kept because
  // UpdateVisibility and the nonnormal conditions read its checked id.
  Dist = BindOption(*this, RadioGroup_Dist, RegisteredOption(CapabilityCommand, "distribution"),
                    QLatin1Char('D'));
  RadioGroup_Study = new QGroupBox(central);
  RadioGroup_Study->setObjectName(QStringLiteral("RadioGroup_Study"));
  Study = BindOption(*this, RadioGroup_Study, RegisteredOption(CapabilityCommand, "study"));
  radios->addWidget(RadioGroup_Dist);
  radios->addWidget(RadioGroup_Study);
  inputs->addLayout(radios);
  // idToggled fires for both the button turned off and the one turned on; the on test makes one
  // UpdateVisibility per change.
  connect(Dist, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) UpdateVisibility();
  });

  auto* nonnormal = new QGridLayout;
  // typed is number plus a right-aligned buddy label, written back through the reference so
  // UpdateVisibility can hide the label with its edit.
  auto typed = [&](const char* caption, const char* name, const char* option, QLabel*& label,
                   int row) {
    QLineEdit* e = number(name, option, RealKeyFilter);
    label = new QLabel(QString::fromLatin1(caption), central);
    label->setBuddy(e);
    nonnormal->addWidget(label, row, 0, Qt::AlignRight);
    nonnormal->addWidget(e, row, 1);
    return e;
  };
  Edit_UPL = typed("UPL:", "Edit_UPL", "upl", Label_UPL, 0);
  Edit_LPL = typed("LPL:", "Edit_LPL", "lpl", Label_LPL, 1);
  Edit_OutUSL = typed("Est % Out USL:", "Edit_OutUSL", "est-out-usl", Label_OutUSL, 2);
  Edit_OutLSL = typed("Est % Out LSL:", "Edit_OutLSL", "est-out-lsl", Label_OutLSL, 3);
  // The process limits count for a nonnormal process, a percentage out with its limit.
  auto isNonnormal = [this] {
    return Dist->checkedId() == static_cast<int>(TCapabilityDist::Nonnormal);
  };
  // These conditions match the ones UpdateVisibility uses to show the same boxes, so what counts
  // and what is visible stay in step.
  BindWhen("upl", isNonnormal);
  BindWhen("lpl", isNonnormal);
  BindWhen("est-out-usl",
           [this, isNonnormal] { return isNonnormal() && CheckBox_USL->isChecked(); });
  BindWhen("est-out-lsl",
           [this, isNonnormal] { return isNonnormal() && CheckBox_LSL->isChecked(); });
  inputs->addLayout(nonnormal);
  inputs->addStretch(1);

  auto* bottom = new QHBoxLayout;
  DecimalSpinEdit = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"));
  SetKeyFilter(DecimalSpinEdit, IntegerSpinKeyFilter);
  BindControl(*this, DecimalSpinEdit, "decimals");
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit);
  Button_Action = MakeActionButton(central);
  bottom->addWidget(decimalsLabel);
  bottom->addWidget(DecimalSpinEdit);
  bottom->addStretch(1);
  bottom->addWidget(Button_Action);
  inputs->addLayout(bottom);

  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  outer->addLayout(inputs, 0);
  outer->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);

  connect(Button_Action, &QPushButton::clicked, this, &TCapabilityForm::CalcButtonClick);
  // Called last, once every widget it dereferences exists.
  UpdateVisibility();
  resize(720, 400);
}

void TCapabilityForm::UpdateVisibility() {
  // For example, Nonnormal with USL ticked and LSL unticked shows UPL, LPL and the USL percentage,
  // and hides the LSL percentage.
  const bool nonnormal = Dist->checkedId() == static_cast<int>(TCapabilityDist::Nonnormal);
  for (QWidget* w : std::initializer_list<QWidget*>{Label_UPL, Edit_UPL, Label_LPL, Edit_LPL})
    w->setVisible(nonnormal);
  const bool outUSL = nonnormal && CheckBox_USL->isChecked();
  const bool outLSL = nonnormal && CheckBox_LSL->isChecked();
  Label_OutUSL->setVisible(outUSL);
  Edit_OutUSL->setVisible(outUSL);
  Label_OutLSL->setVisible(outLSL);
  Edit_OutLSL->setVisible(outLSL);
}

void TCapabilityForm::CalcButtonClick() {
  // Recompute lands here too, so both paths use the same options and report view.
  RunAnalysis(CapabilityCommand, CurrentOptions(), RichEdit);
}

}  // namespace sorvel
