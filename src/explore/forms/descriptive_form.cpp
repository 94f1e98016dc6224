/*
 * Shows a checkable list of the data set's columns beside a decimals box and an Action button, and
 * runs the descriptive-statistics command on the checked columns into the report view.
 * FillColumnList rebuilds the list lazily by comparing the global new-data and column-change
 * counters with the values it last saw. The constructor, showing the window and each Action press
 * all call it, so only the first call after a change does any work. Recompute reruns the command
 * only when the report already holds text.
 */
#include "explore/forms/descriptive_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "explore/descriptive_statistics.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"

namespace sorvel {

TDescriptiveForm::TDescriptiveForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Descriptive Statistics"),
                    QStringLiteral("Descriptive Statistics"), 4100) {
  setObjectName(QStringLiteral("DescriptiveForm"));
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);

  auto* inputs = new QVBoxLayout;
  auto* columnsLabel = new QLabel(QStringLiteral("&Columns:"), central);
  ListBox_Columns = new QListWidget(central);
  ListBox_Columns->setObjectName(QStringLiteral("ListBox_Columns"));
  ListBox_Columns->setMinimumWidth(160);
  // Columns go by number (each item carries its column's): a name may hold a comma.
  BindControl(*this, ListBox_Columns, "columns");
  columnsLabel->setBuddy(ListBox_Columns);
  inputs->addWidget(columnsLabel);
  inputs->addWidget(ListBox_Columns, 1);

  auto* decimals = new QHBoxLayout;
  DecimalSpinEdit = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"));
  BindOption(*this, DecimalSpinEdit, RegisteredOption(DescriptiveStatisticsCommand, "decimals"));
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit);
  SetKeyFilter(DecimalSpinEdit, IntegerSpinKeyFilter);
  decimals->addWidget(decimalsLabel);
  decimals->addWidget(DecimalSpinEdit);
  decimals->addStretch(1);
  inputs->addLayout(decimals);
  Button_Action = MakeActionButton(central);
  inputs->addWidget(Button_Action);

  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  row->addLayout(inputs, 0);
  row->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);
  connect(Button_Action, &QPushButton::clicked, this, &TDescriptiveForm::Button_ActionClick);
  resize(860, 440);
  FillColumnList();
}

void TDescriptiveForm::FillColumnList() {
  // The list is kept only while both counters match what was seen; a change in either rebuilds it,
  // which also drops any checks the user had made.
  if (seenNewData_ == NewDataCount && seenColumns_ == ColumnsChangeCount) return;
  seenNewData_ = NewDataCount;
  seenColumns_ = ColumnsChangeCount;
  ListBox_Columns->clear();
  TDataList& list = DataList();
  // Without data the list stays empty, so count() is 0 and the Action press below skips its
  // warning and goes straight to the command.
  if (!list.HaveData()) return;
  // Pending edits are applied first so that MaxCol, the names and StringVar describe the current
  // data.
  if (list.DataChanged) list.UpdateData();
  for (int c = 1; c <= list.MaxCol(); ++c) {
    auto* item = new QListWidgetItem(QString::fromStdString(list.ColumnName(c)), ListBox_Columns);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Numeric columns start checked: the usual question is about all of them.
    item->setCheckState(list.StringVar[c] ? Qt::Unchecked : Qt::Checked);
    // The column number under UserRole is what a checked item stands for, whatever its caption.
    item->setData(Qt::UserRole, c);
  }
}

void TDescriptiveForm::Button_ActionClick() {
  // Refreshing first means a data set replaced while the window was open is not analysed with the
  // old list's column numbers.
  FillColumnList();
  TOptions o = CurrentOptions();
  // The warning applies only when there are columns to check; an empty "columns" option with a
  // filled list means nothing was checked.
  if (ListBox_Columns->count() > 0 && o["columns"].empty()) {
    ShowInfo(QStringLiteral("Select at least one column!"));
    return;
  }
  RunAnalysis(DescriptiveStatisticsCommand, o, RichEdit);
}

void TDescriptiveForm::Recompute() {
  // A window that has not yet shown a result stays empty rather than running on its own.
  if (!RichEdit->toPlainText().isEmpty()) Button_ActionClick();
}

void TDescriptiveForm::showEvent(QShowEvent* event) {
  // The list is brought up to date before the base class shows the window, so the first paint
  // already has the current columns.
  FillColumnList();
  TAnalysisForm::showEvent(event);
}

}  // namespace sorvel
