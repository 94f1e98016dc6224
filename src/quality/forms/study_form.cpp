/*
 * Builds a window from its command's registered option list, one grid row per option. Column
 * options become combo boxes, several-column options become check lists, and the rest go through
 * AddOptionRow; the report and chart sit side by side below. FillColumns refills the boxes and
 * lists from the data list when its counters moved, keeping earlier choices by name; it runs on
 * activation and before each run. Action runs the command with the window's current options,
 * appends the report and shows the returned chart, which HasGraphic and PaintGraphic then read
 * back from the chart view.
 */
#include "quality/forms/study_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "shell/analysis_registry.h"
#include "ui/chart_painter.h"
#include "ui/key_filter_qt.h"
#include "ui/option_binders.h"

namespace sorvel {

TStudyForm::TStudyForm(QWidget* owner, std::string command, const QString& caption, int helpTopic)
    : TAnalysisForm(owner, caption, caption, helpTopic), command_(std::move(command)) {
  setObjectName(QStringLiteral("StudyForm"));
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  auto* rows = new QGridLayout;
  const TAnalysis* analysis = AnalysisRegistry().Find(command_);
  // Each row's access key: the first letter of its caption not taken ("&Action" has A).
  QString taken = QStringLiteral("a");
  // Returns the first letter of the caption not yet taken, compared in lower case, and marks it
  // taken; it returns a null QChar when every letter is used. With "a" taken, "Part" gets P,
  // "Operator" gets O, then "Parts" gets R.
  auto accelerator = [&](const std::string& text) {
    for (QChar c : QString::fromStdString(text))
      if (c.isLetter() && !taken.contains(c.toLower())) {
        taken += c.toLower();
        return c;
      }
    return QChar();
  };
  int row = 0;
  for (const TOptionSpec& spec : analysis->Options) {
    const QChar key = accelerator(spec.Label.empty() ? spec.Name : spec.Label);
    if (spec.Kind == TOptionKind::Column) {
      // A column from the data set, chosen by its name.
      auto* box = new QComboBox(central);
      box->setObjectName(QString::fromStdString("Column_" + spec.Name));
      box->setMinimumWidth(160);
      auto* label = new QLabel(OptionCaption(spec, key) + QStringLiteral(":"), central);
      label->setBuddy(box);
      rows->addWidget(label, row, 0, Qt::AlignRight);
      rows->addWidget(box, row, 1);
      BindColumnOption(*this, box, spec.Name);
      // These three vectors run in step, entry k describing the k-th column option, and
      // FillColumns reads them together by that index.
      ColumnBoxes.push_back(box);
      ColumnOptional.push_back(!spec.Required);
      ColumnLabels.push_back(QString::fromStdString(spec.Label.empty() ? spec.Name : spec.Label));
    } else if (spec.Kind == TOptionKind::Columns) {
      // Several columns: a check list of the data set's columns.
      auto* list = new QListWidget(central);
      list->setObjectName(QString::fromStdString("Columns_" + spec.Name));
      list->setMinimumWidth(160);
      // About five text lines high, plus 8 pixels.
      list->setMaximumHeight(5 * list->fontMetrics().height() + 8);
      auto* label = new QLabel(OptionCaption(spec, key) + QStringLiteral(":"), central);
      label->setBuddy(list);
      rows->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
      rows->addWidget(list, row, 1);
      BindColumnsOption(*this, list, spec.Name);
      ColumnLists.push_back(list);
    } else {
      AddOptionRow(*this, rows, row, central, spec, key);
    }
    ++row;
  }
  // The stretch on the row after the last one keeps the option rows packed at the top.
  rows->setRowStretch(row, 1);
  top->addLayout(rows);
  auto* buttons = new QVBoxLayout;
  Button_Action = MakeActionButton(central);
  buttons->addWidget(Button_Action);
  buttons->addStretch(1);
  top->addLayout(buttons);
  top->addStretch(1);
  outer->addLayout(top);

  Splitter_Output = new QSplitter(Qt::Horizontal, central);
  Splitter_Output->setObjectName(QStringLiteral("Splitter_Output"));
  Splitter_Output->setChildrenCollapsible(false);
  RichEdit = new TReportView(Splitter_Output);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  RichEdit->setMinimumWidth(300);
  ChartView = new TChartView(Splitter_Output);
  ChartView->setObjectName(QStringLiteral("ChartView"));
  ChartView->setMinimumWidth(240);
  Splitter_Output->addWidget(RichEdit);
  Splitter_Output->addWidget(ChartView);
  Splitter_Output->setStretchFactor(1, 1);
  outer->addWidget(Splitter_Output, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);
  connect(ChartView, &TChartView::ChartDoubleClicked, this, [this] { CopyGraph(); });
  connect(Button_Action, &QPushButton::clicked, this, &TStudyForm::Button_ActionClick);

  AddDataFileCommands(caption);
  AddFontCommands([this] { StepReportFonts(RichEdit, titleSize_, bodySize_, 1); },
                  [this] { StepReportFonts(RichEdit, titleSize_, bodySize_, -1); }, RichEdit);
  resize(1200, 680);
  // Set after the resize so the first split of the report and chart panes is 560 to 640.
  Splitter_Output->setSizes({560, 640});
}

void TStudyForm::FillColumns() {
  // Nothing to do when neither the data count nor the column-change count moved since the last
  // fill; the seen values start at -1.
  if (seenData_ == NewDataCount && seenColumns_ == ColumnsChangeCount) return;
  seenData_ = NewDataCount;
  seenColumns_ = ColumnsChangeCount;
  TDataList& list = DataList();
  // Pending data changes are applied first, so the column names read below are current.
  if (list.DataChanged) list.UpdateData();
  for (std::size_t k = 0; k < ColumnBoxes.size(); ++k) {
    QComboBox* box = ColumnBoxes[k];
    const QString keep = box->currentText();
    // Blocks the box's signals while it is cleared and refilled, so handlers connected to it, such
    // as the binding made in the constructor, do not run for the in-between states.
    const QSignalBlocker quiet(box);
    box->clear();
    // Each item holds its column number from 1, and "(none)" holds 0.
    if (ColumnOptional[k]) box->addItem(QStringLiteral("(none)"), 0);
    if (list.HaveData())
      for (int c = 1; c <= list.MaxCol(); ++c)
        box->addItem(QString::fromStdString(list.ColumnName(c)), c);
    // The name chosen before, else a column named like the option ("Reading" for
    // "Readings"), else the k-th column; an optional column starts at none.
    int at = box->findText(keep);
    if (at < 0 && ColumnOptional[k]) at = 0;
    const QString label = ColumnLabels[k].toLower();
    for (int i = 0; at < 0 && i < box->count(); ++i) {
      const QString name = box->itemText(i).toLower();
      // A case-insensitive prefix match either way: caption "readings" and column "reading" match.
      // Empty names are skipped, since any caption starts with an empty string.
      if (!name.isEmpty() && (label.startsWith(name) || name.startsWith(label))) at = i;
    }
    // The fallback is the k-th item, clamped to the last: the third box (k = 2) with two items
    // gets index 1. An empty box gets -1, which leaves no current item.
    box->setCurrentIndex(at >= 0 ? at : std::min<int>(static_cast<int>(k), box->count() - 1));
  }
  for (QListWidget* view : ColumnLists) {
    // The columns checked before stay checked by name.
    QStringList checked;
    for (int i = 0; i < view->count(); ++i)
      if (view->item(i)->checkState() == Qt::Checked) checked << view->item(i)->text();
    const QSignalBlocker quiet(view);
    view->clear();
    if (!list.HaveData()) continue;
    for (int c = 1; c <= list.MaxCol(); ++c) {
      auto* item = new QListWidgetItem(QString::fromStdString(list.ColumnName(c)), view);
      item->setData(Qt::UserRole, c);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(checked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
  }
}

void TStudyForm::WindowActivated() {
  FillColumns();
  SetCurrentReport(RichEdit);
  UpdateDataFileCommands();
}

void TStudyForm::Button_ActionClick() {
  // Refreshes the column choices before the options are read, so a data change made elsewhere is
  // picked up.
  FillColumns();
  const TOutcome outcome = RunAnalysis(command_, CurrentOptions(), nullptr);
  // On any other status the earlier report and chart are left as they are.
  if (outcome.Status != TOutcome::TStatus::Ok) return;
  SetCurrentReport(RichEdit);
  AppendReportRun(RichEdit, outcome.Report, true, Size, bodySize_ - 8);
  RichEdit->moveCursor(QTextCursor::Start);
  // A run with no chart gives an empty one, which clears the view; HasGraphic is then false, since
  // it has no series.
  TChart chart = outcome.Chart ? *outcome.Chart : TChart{};
  chart.BlackWhite = ChartBlackWhite();
  ChartView->SetChart(std::move(chart));
}

bool TStudyForm::HasGraphic() const { return !ChartView->Chart().Series.empty(); }

void TStudyForm::PaintGraphic(QPainter& painter, const QRectF& target) const {
  PaintChart(painter, ChartView->Chart(), target, false);
}

}  // namespace sorvel
