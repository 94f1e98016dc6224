/*
 * A modal dialog for picking columns of the data list and then either generating run numbers from
 * them or auto-recoding them, as chosen by the mode given at construction. The constructor builds
 * a label, a dual list picker filled from the data list and OK, Cancel and Help buttons, all
 * worded for that mode. OKClick hands the picked columns to the matching edit through the data
 * edit log and closes the dialog only when that edit neither reports a message nor is refused.
 */
#include "editor/add_variables_form.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/grid_edit.h"
#include "editor/dialog_buttons.h"
#include "ui/messages.h"
#include "ui/variable_lists.h"

namespace sorvel {

TAddVariablesForm::TAddVariablesForm(TAddVariablesMode mode, QWidget* parent)
    : QDialog(parent), mode_(mode) {
  const bool runs = mode == TAddVariablesMode::RunNumbers;
  setObjectName(runs ? QStringLiteral("RunNumbersForm") : QStringLiteral("AutoRecodeForm"));
  setWindowTitle(runs ? QStringLiteral("Generate Run Numbers") : QStringLiteral("Auto Recode"));
  setModal(true);
  auto* top = new QVBoxLayout(this);
  Label = new QLabel(
      runs ? QStringLiteral("Select Independent Variables to Compute Run Numbers")
           : QStringLiteral("Select Variables to Recode\n(lowest =1 to highest, increment by 1)"),
      this);
  top->addWidget(Label);
  Picker = new TDualListPicker(
      runs ? QStringLiteral("Selected Variables") : QStringLiteral("Recoded Variables"), this);
  top->addWidget(Picker, 1);

  const int topic = runs ? 7500 : 7550;
  top->addWidget(AddOkCancelHelp(this, topic, Button_OK, Button_Cancel, Button_Help));
  connect(Button_OK, &QPushButton::clicked, this, &TAddVariablesForm::OKClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Each move in the picker enables OK only while its target list holds a column.
  connect(Picker, &TDualListPicker::Moved, this,
          [this] { Button_OK->setEnabled(Picker->Target->count() > 0); });
  Picker->Fill(DataList());
  resize(440, 320);
}

void TAddVariablesForm::OKClick() {
  const std::vector<int> columns = Picker->SelectedColumns();
  // An empty selection leaves the dialog open.
  if (columns.empty()) return;
  TDataList& list = DataList();
  if (mode_ == TAddVariablesMode::RunNumbers) {
    // The core adds nothing to a full data set; say so rather than close as if done.
    if (!list.CanAddColumns(1)) {
      ShowInfo(QString::fromLatin1(MaxColumnsExceededText));
      return;
    }
    // No to the undo cap's question leaves the dialog open, nothing done.
    if (!EditGenerateRunNumbers(DataEditLog(), list, columns) && DataEditLog().LastStepRefused())
      return;
  } else {
    const TDataCommandResult result = EditAutoRecode(DataEditLog(), list, columns);
    // Auto recode reports trouble as a message; showing it keeps the dialog open for another
    // choice.
    if (!result.Message.empty()) {
      ShowInfo(QString::fromStdString(result.Message));
      return;
    }
    if (DataEditLog().LastStepRefused()) return;
  }
  accept();
}

}  // namespace sorvel
