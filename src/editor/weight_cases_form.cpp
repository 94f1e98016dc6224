/*
 * Weight Cases dialog: a variable list and a single-variable picker fed from it choose the weight
 * column. OK runs the weighting through the edit log with that column. The command may ask a
 * yes/no question carrying a count before it goes on. Its message and note are shown, and the
 * dialog closes only when the result reports Done.
 */
#include "editor/weight_cases_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/edit_log.h"
#include "editor/dialog_buttons.h"
#include "ui/messages.h"
#include "ui/variable_lists.h"

namespace sorvel {

// No topic of its own in the help numbering; it sits beside Process If (7600).
inline constexpr int WeightCasesHelpTopic = 7650;

TWeightCasesForm::TWeightCasesForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WeightCasesForm"));
  setWindowTitle(QStringLiteral("Weight Cases"));
  setModal(true);
  auto* top = new QGridLayout(this);
  auto* listLabel = new QLabel(QStringLiteral("Data Variables"), this);
  VarList = new QListWidget(this);
  VarList->setObjectName(QStringLiteral("VarList"));
  SetupVariableList(VarList, false);
  FillVariableList(VarList, DataList());
  SetItem(VarList, 0);
  listLabel->setBuddy(VarList);
  top->addWidget(listLabel, 0, 0);
  // The list spans grid rows 1 to 4, so the picker, the explanation, the stretch row and the
  // buttons stack beside it in column 1.
  top->addWidget(VarList, 1, 0, 4, 1);

  top->addWidget(new QLabel(QStringLiteral("Weight Cases By:"), this), 0, 1);
  Weight = new TSingleVarPicker(VarList, this);
  Weight->setObjectName(QStringLiteral("WeightPicker"));
  top->addWidget(Weight, 1, 1);
  auto* explain = new QVBoxLayout();
  explain->addWidget(new QLabel(QStringLiteral("Duplicates Rows"), this));
  explain->addWidget(new QLabel(QStringLiteral("by Weighted Variable"), this));
  top->addLayout(explain, 2, 1);
  top->setRowStretch(3, 1);

  top->addWidget(AddOkCancelHelp(this, WeightCasesHelpTopic, Button_OK, Button_Cancel, Button_Help),
                 4, 1, Qt::AlignBottom);
  connect(Button_OK, &QPushButton::clicked, this, &TWeightCasesForm::OKClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 260);
}

void TWeightCasesForm::OKClick() {
  // With no column picked, OK does nothing and the dialog stays open.
  if (Weight->Column() < 1) return;
  const TWeightResult result =
      EditWeightCases(DataEditLog(), DataList(), Weight->Column(), [](std::int64_t count) {
        return AskYesNo(QString::fromStdString(WeightCasesQuestion(count)));
      });
  if (!result.Message.empty()) ShowInfo(QString::fromStdString(result.Message));
  if (!result.Note.empty()) ShowInfo(QString::fromStdString(result.Note));
  // A run that is not Done leaves the dialog open for another choice.
  if (result.Done) accept();
}

}  // namespace sorvel
