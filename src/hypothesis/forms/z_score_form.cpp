/*
 * Builds the z-score window: mean, standard-deviation and value boxes, "want" and "display" radio
 * groups, a "z only" check box and decimals, each bound to an option of ZScoreCommand, beside a
 * report and a picture. UpdateLabels reacts to the check box and to both groups, hiding the mean
 * and standard-deviation rows and choosing the value box's label. Button_ActionClick runs the
 * command into the report and shows the returned picture, or blanks it.
 */
#include "hypothesis/forms/z_score_form.h"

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

TZscoreForm::TZscoreForm(QWidget* owner)
    : TPictureReportForm(owner, QStringLiteral("z - Score"), QStringLiteral("z-score"), 2900) {
  setObjectName(QStringLiteral("ZscoreForm"));
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  auto* inputs = new QVBoxLayout;
  auto* grid = new QGridLayout;
  // The box, its label and the grid row are made together; labelOut receives the label so
  // UpdateLabels can later rename or hide it.
  auto edit = [&](const char* name, const char* option, const QString& label, TKeyFilter filter,
                  QLabel*& labelOut, int gridRow) {
    auto* e = new QLineEdit(central);
    e->setObjectName(QString::fromLatin1(name));
    BindNumberOption(*this, e, RegisteredOption(ZScoreCommand, option));
    e->setMaximumWidth(130);
    SetKeyFilter(e, std::move(filter));
    labelOut = new QLabel(label, central);
    labelOut->setBuddy(e);
    grid->addWidget(labelOut, gridRow, 0, Qt::AlignRight);
    grid->addWidget(e, gridRow, 1);
    // The regroup-on-leaving connection is the one the destructor cuts.
    RegroupOnLeaving(e);
    return e;
  };
  MeanEdit = edit("MeanEdit", "mean", QStringLiteral("&Mean:"), RealKeyFilter, MeanLabel, 0);
  StdEdit = edit("StdEdit", "std-dev", QStringLiteral("&Std Dev:"), PosRealKeyFilter, StdLabel, 1);
  // valuetext still holds its default here; UpdateLabels at the end of the constructor sets the
  // real label.
  XEdit = edit("XEdit", "x-value", valuetext, RealKeyFilter, XLabel, 2);
  inputs->addLayout(grid);
  auto group = [&](const char* name, const char* option, QChar accelerator) {
    auto* box = new QGroupBox(central);
    box->setObjectName(QString::fromLatin1(name));
    QButtonGroup* g = BindOption(*this, box, RegisteredOption(ZScoreCommand, option), accelerator);
    inputs->addWidget(box);
    // Relabels only when a button becomes checked, not when the old one is unchecked.
    connect(g, &QButtonGroup::idToggled, this, [this](int, bool on) {
      if (on) UpdateLabels();
    });
    return g;
  };
  WantRadioGroup = group("WantRadioGroup", "want", QChar('W'));
  RadioGroup_Display = group("RadioGroup_Display", "display", QChar('l'));
  CheckBox_Zonly = new QCheckBox(central);
  CheckBox_Zonly->setObjectName(QStringLiteral("CheckBox_Zonly"));
  BindOption(*this, CheckBox_Zonly, RegisteredOption(ZScoreCommand, "z-only"), QChar('z'));
  connect(CheckBox_Zonly, &QCheckBox::toggled, this, &TZscoreForm::UpdateLabels);
  inputs->addWidget(CheckBox_Zonly);
  auto* decimals = new QHBoxLayout;
  DecimalSpinEdit1 = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit1"));
  BindOption(*this, DecimalSpinEdit1, RegisteredOption(ZScoreCommand, "decimals"));
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit1);
  decimals->addWidget(decimalsLabel);
  decimals->addWidget(DecimalSpinEdit1);
  decimals->addStretch(1);
  inputs->addLayout(decimals);
  Button_Action = MakeActionButton(central);
  inputs->addWidget(Button_Action);
  inputs->addStretch(1);

  row->addLayout(inputs, 0);
  // The inputs column gets stretch 0, so the report and picture take the spare width.
  AddReportAndPicture(central, row);
  setCentralWidget(central);
  connect(Button_Action, &QPushButton::clicked, this, &TZscoreForm::Button_ActionClick);
  // Syncs the labels and hidden rows with the bound starting values.
  UpdateLabels();
  resize(700, 520);
}

// Leaving a box regroups it: its signal must not reach a half-destroyed window.
TZscoreForm::~TZscoreForm() {
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TZscoreForm::UpdateLabels() {
  const bool zOnly = CheckBox_Zonly->isChecked();
  // Kept in a member so the "want" branch below can reuse it as the value label.
  valuetext = zOnly ? QStringLiteral("z-&Value:") : QStringLiteral("X-&Value:");
  // "z only" hides the mean and standard-deviation rows, leaving only the value box.
  for (QWidget* w : {static_cast<QWidget*>(MeanEdit), static_cast<QWidget*>(MeanLabel),
                     static_cast<QWidget*>(StdEdit), static_cast<QWidget*>(StdLabel)})
    w->setVisible(!zOnly);
  static const char* const areas[] = {"% A&rea:", "A&rea:", "ppm A&rea:", "ppb A&rea:"};
  // checkedId() is -1 with nothing checked; clamping to 0 keeps the areas index in range and falls
  // back to the percent label.
  const int display = std::max(0, RadioGroup_Display->checkedId());
  // With want 1 and display 2 the box reads "ppm A&rea:"; with want 0 it shows valuetext.
  XLabel->setText(WantRadioGroup->checkedId() == 1 ? QString::fromLatin1(areas[display])
                                                   : valuetext);
}

void TZscoreForm::Button_ActionClick() {
  const TOutcome outcome = RunAnalysis(ZScoreCommand, CurrentOptions(), RichEdit);
  // Only an Ok outcome with a picture is drawn; any other result blanks the graph so a stale curve
  // is not left beside the new report.
  if (outcome.Status == TOutcome::TStatus::Ok && outcome.Picture)
    Image_Graph->SetPicture(*outcome.Picture);
  else
    Image_Graph->Blank();
}

}  // namespace sorvel
