/*
 * Shows attribute control charts in one reused window. Open builds a TAttrChartBuilder over the
 * current data list, rules and request, and lists its chart positions by name. SelectChart and
 * Rebuild compute the chosen position into current_ and write its summary lines to the memo.
 * Redraw then reaches DrawChart, which turns current_ into a chart model and lays the user's point
 * texts over it. The counters recorded at Open decide what happens when data changes: Recalculate
 * remakes the builder after edits, while a replaced data set clears the form and closes it.
 */
#include "quality/forms/attr_chart_form.h"
#include "data/process_if_foot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "data/grid_edit.h"
#include "output/chart.h"
#include "quality/control_tests.h"
#include "quality/forms/control_tests_dialog.h"
#include "ui/graph_module.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// The QPointer turns null once the form is destroyed, so ShowAttributesChart then makes a new one
// rather than reusing a dangling pointer.
QPointer<TAttrChart_Form>& Instance() {
  static QPointer<TAttrChart_Form> form;
  return form;
}

QString U(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TAttrChart_Form::TAttrChart_Form(QWidget* owner)
    : TControlChartForm(owner, QString::fromLatin1(AttrChartCaption),
                        QStringLiteral("Attributes Chart"), AttrChartHelpTopic) {
  setObjectName(QStringLiteral("TAttrChart_Form"));
  ListBox_Selection = new QListWidget(this);
  ListBox_Selection->setObjectName(QStringLiteral("ListBox_Selection"));
  ShareWidthWith(ListBox_Selection);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // The chart takes the layout's stretch (factor 1); the memo is capped at 70 pixels so the
  // summary never crowds it.
  Memo1->setMaximumHeight(70);
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  Memo1->setFont(mono);

  // The chart with the memo below it, the selection list on the right.
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(2, 2, 2, 2);
  auto* column = new QVBoxLayout;
  column->addWidget(ChartView, 1);
  column->addWidget(Memo1);
  column->addWidget(Label_Readout);
  row->addLayout(column, 1);
  row->addWidget(ListBox_Selection);
  setCentralWidget(central);

  RecalculateAction = new QAction(QStringLiteral("&Recalculate"), this);
  RecalculateAction->setShortcut(QKeySequence(Qt::Key_F9));
  connect(RecalculateAction, &QAction::triggered, this, &TAttrChart_Form::Recalculate);
  DisplayViolationsAction = NewViewCheck("&Display Control Violations", true);
  DisplayCodesAction = NewViewCheck("Display Control C&odes", true);
  ControlTestsAction = new QAction(QStringLiteral("Control &Tests Selection"), this);
  connect(ControlTestsAction, &QAction::triggered, this, [this] { ShowControlTestsDialog(this); });
  DisplayZonesAction = NewViewCheck("Display Zo&nes", false);
  WarningLimitsAction = NewViewCheck("Warning Limits (\xC2\xB1&2 Sigma)", false,
                                     "Dashed lines two standard errors from the centre");
  ConnectPointsAction = NewViewCheck("&Connect Points", true);
  ShowBreaksAction = new QAction(QStringLiteral("&Show Breaks"), this);
  ShowBreaksAction->setCheckable(true);
  // Point texts are keyed by point index, so they are dropped before the chart is rebuilt with the
  // other breaks setting.
  connect(ShowBreaksAction, &QAction::triggered, this, [this] {
    pointTexts_.clear();
    Rebuild();
  });
  ClearPointTextAction = new QAction(QStringLiteral("C&lear Point Text"), this);
  connect(ClearPointTextAction, &QAction::triggered, this, [this] {
    pointTexts_.clear();
    UpdateCommands();
    Redraw();
  });
  AddLimitInformationAction = NewViewCheck("&Add Limit Information to Chart", false);
  AddFileModificationsAction = NewViewCheck("Add File &Modifications to Chart", false);
  CopyTextAction = new QAction(QStringLiteral("Copy Te&xt"), this);
  connect(CopyTextAction, &QAction::triggered, this, &TAttrChart_Form::CopyText);

  // Inserting before the menu's first existing action keeps these entries in the listed order,
  // above whatever the base class already put there.
  QAction* first = ViewMenu->actions().value(0);
  for (QAction* a : {RecalculateAction, DisplayViolationsAction, DisplayCodesAction,
                     ControlTestsAction, DisplayZonesAction, WarningLimitsAction,
                     ConnectPointsAction, ShowBreaksAction, ClearPointTextAction})
    ViewMenu->insertAction(first, a);
  ViewMenu->insertMenu(first, AxisDecimalsMenu);
  ViewMenu->insertAction(first, AddLimitInformationAction);
  ViewMenu->insertAction(first, AddFileModificationsAction);
  ViewMenu->insertSeparator(first);
  EditMenu->addAction(CopyTextAction);
  ToolBar->addSeparator();
  AddPointStyleControls();

  connect(ListBox_Selection, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { SelectChart(ListBox_Selection->row(item)); });
  connect(ListBox_Selection, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { SelectChart(ListBox_Selection->row(item)); });
  UpdateCommands();
}

// Zones and warning limits count only when checked and also enabled, so a method that
// UpdateCommands disabled draws neither even if the item stays checked.
TChartViewOptions TAttrChart_Form::ViewOptions() const {
  TChartViewOptions v;
  v.DisplayViolations = DisplayViolationsAction->isChecked();
  v.DisplayCodes = DisplayCodesAction->isChecked();
  v.DisplayZones = DisplayZonesAction->isChecked() && DisplayZonesAction->isEnabled();
  v.WarningLimits = WarningLimitsAction->isChecked() && WarningLimitsAction->isEnabled();
  v.ConnectPoints = ConnectPointsAction->isChecked();
  v.ShowBreaks = ShowBreaksAction->isChecked();
  v.AddLimitInformation = AddLimitInformationAction->isChecked();
  v.AddFileModifications = AddFileModificationsAction->isChecked();
  FillStyleOptions(v);
  return v;
}

// The counters are recorded here so that Stale and Recalculate can later tell edits of this data
// set from a replaced one. current_ is reset so that a position left from the previous request
// cannot match in SelectChart.
void TAttrChart_Form::Open(const TAttrChartRequest& request) {
  request_ = request;
  seenChanges_ = DataChangeCount;
  seenNewData_ = NewDataCount;
  builder_ = std::make_unique<TAttrChartBuilder>(DataList(), CurrentDataRules(), request_);
  positions_ = builder_->Positions();
  ListBox_Selection->clear();
  for (const auto& p : positions_) ListBox_Selection->addItem(U(p.Name));
  current_ = TAttrChartData{};
  if (!positions_.empty()) {
    SelectChart(0);
  } else {
    Memo1->clear();
    ChartView->SetChart(TChart{});
  }
  UpdateCommands();
}

// Indices outside the list, and calls made with no builder, are ignored. Point texts survive only
// when the same chart name is selected again.
void TAttrChart_Form::SelectChart(int index) {
  if (index < 0 || index >= static_cast<int>(positions_.size()) || !builder_) return;
  ListBox_Selection->setCurrentRow(index);
  if (current_.Position.Name != positions_[static_cast<std::size_t>(index)].Name)
    pointTexts_.clear();
  current_.Position = positions_[static_cast<std::size_t>(index)];
  Rebuild();
}

// Build fills current_ in place, including its Summary, which becomes the memo text with one line
// per entry.
void TAttrChart_Form::Rebuild() {
  // The builder reads the data set it was made for: never one that was replaced since.
  if (Stale()) return Invalidate();
  if (!builder_ || positions_.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TAttrChartPosition position = current_.Position;
  builder_->Build(position, ShowBreaksAction->isChecked(), ControlTestSettings(), current_);
  QApplication::restoreOverrideCursor();
  QString memo;
  for (const auto& line : current_.Summary) memo += U(line) + QLatin1Char('\n');
  Memo1->setPlainText(memo);
  UpdateCommands();
  Redraw();
}

// The builder is remade with the same request, so edits and new rules appear. seenNewData_ already
// equals NewDataCount here, so only seenChanges_ needs updating. Point texts are kept.
void TAttrChart_Form::Recalculate() {
  // Edits and new rules reach the chart here; another data set does not.
  if (builder_ && seenNewData_ != NewDataCount) return Invalidate();
  if (!builder_) return;
  seenChanges_ = DataChangeCount;
  builder_ = std::make_unique<TAttrChartBuilder>(DataList(), CurrentDataRules(), request_);
  Rebuild();
}

// Copies the memo's summary text as shown and always reports success.
bool TAttrChart_Form::CopyText() {
  QGuiApplication::clipboard()->setText(Memo1->toPlainText());
  return true;
}

// Zones and warning limits need limits beyond the centre line, so both are disabled for the
// no-limits and centre-only methods. Codes depend on violations: unchecking violations also
// unchecks codes.
void TAttrChart_Form::UpdateCommands() {
  const int method = request_.Settings.Method;
  DisplayZonesAction->setEnabled(method != AttrNoLimits && method != AttrCentreOnly);
  WarningLimitsAction->setEnabled(DisplayZonesAction->isEnabled());
  DisplayCodesAction->setEnabled(DisplayViolationsAction->isChecked());
  if (!DisplayViolationsAction->isChecked()) DisplayCodesAction->setChecked(false);
  ClearPointTextAction->setEnabled(!pointTexts_.empty());
}

// With no builder or an empty table, the base class draws an empty chart.
void TAttrChart_Form::DrawChart() {
  if (!builder_ || current_.Table.Count == 0) {
    ChartView->Chart() = TChart{};
    TControlChartForm::DrawChart();
    return;
  }
  // The foot line shows the file modifications when asked, else the Process If line.
  const std::string modifications = AddFileModificationsAction->isChecked()
                                        ? ReportSource().ModificationLine
                                        : ProcessIfFootLine();
  // AxisLabels is a column number; 0 or less means no axis title.
  const std::string axisTitle =
      request_.AxisLabels > 0 ? DataList().ColumnTitleOrName(request_.AxisLabels) : std::string();
  TChart chart = AttrChartModel(current_, request_, ViewOptions(), axisTitle, modifications);
  // Texts go only on the statistic points series. Texts for points beyond its count are skipped,
  // and the label list is grown as needed: a text at point 5 on a series with 2 labels resizes the
  // list to 6.
  for (auto& s : chart.Series) {
    if (s.Kind != TSeriesKind::Points || s.Role != TSeriesRole::Statistic) continue;
    for (const auto& [point, text] : pointTexts_) {
      if (point >= static_cast<int>(s.Count())) continue;
      if (s.Labels.size() <= static_cast<std::size_t>(point))
        s.Labels.resize(static_cast<std::size_t>(point) + 1);
      s.Labels[static_cast<std::size_t>(point)] = text;
    }
  }
  ChartView->Chart() = std::move(chart);
  TControlChartForm::DrawChart();
}

// Only statistic points take a text. The prompt starts from the point's current label, a cancelled
// prompt changes nothing, and the text is stored under the point's index.
void TAttrChart_Form::PointClicked(int series, int point, QPoint globalPos) {
  const TChartSeries& s = ChartView->Chart().Series[static_cast<std::size_t>(series)];
  if (s.Kind != TSeriesKind::Points || s.Role != TSeriesRole::Statistic) return;
  std::string text = s.Label(static_cast<std::size_t>(point));
  if (!TGraphModule::Instance().PointLabel(text, globalPos, this)) return;
  pointTexts_[point] = text;
  UpdateCommands();
  Redraw();
}

bool TAttrChart_Form::Stale() const {
  // Another data set; edits and rules of this one reach the chart through Recalculate.
  return builder_ && seenNewData_ != NewDataCount;
}

// Drops the builder, positions, data, list, memo and chart, then closes the window, so the setup
// must run again to chart the new data.
void TAttrChart_Form::Invalidate() {
  builder_.reset();
  positions_.clear();
  current_ = TAttrChartData{};
  ListBox_Selection->clear();
  Memo1->clear();
  ChartView->SetChart(TChart{});
  close();
}

// The check runs on activation, so a window left open while the data set was replaced closes as
// soon as it is brought forward.
bool TAttrChart_Form::event(QEvent* e) {
  // A replaced data set invalidates the charts: the setup must run again.
  if (e->type() == QEvent::WindowActivate && Stale()) Invalidate();
  return TControlChartForm::event(e);
}

// The form is made once, owned by the main form. Each call resets the return target and opens the
// new request before showing the window.
void ShowAttributesChart(const TAttrChartRequest& request, QWidget* caller,
                         const QString& callerName) {
  QPointer<TAttrChart_Form>& form = Instance();
  if (!form) form = new TAttrChart_Form(MainForm());
  form->SetReturnTarget(caller, callerName);
  form->Open(request);
  RestoreAndShow(form);
}

TAttrChart_Form* AttributesChartForm() { return Instance(); }

}  // namespace sorvel
