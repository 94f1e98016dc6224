/*
 * Shows, one at a time, the variables control charts of a setup's request, chosen from a selection
 * list. Open makes a TVarChartBuilder over the current data list and rules, lists its positions
 * and selects the first. Select, Recalculate and some View commands go through Rebuild, which
 * builds the chosen position's points and redraws, with DrawChart taking its model from
 * ModelInput. A change stamp and the data set recorded at Open decide whether a rebuild reopens
 * the same data set or the charts are dropped as stale. UpdateCommands sets the enabled states
 * that ViewOptions reads, so Rebuild calls it before each build.
 */
#include "quality/forms/var_chart_form.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "data/loads.h"
#include "quality/control_test_selection.h"
#include "quality/control_tests.h"
#include "quality/forms/chart_info_form.h"
#include "quality/forms/control_tests_dialog.h"
#include "quality/variables_control_charts.h"
#include "ui/graph_module.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// One window is shared by every call; the QPointer turns null when the form is deleted, and
// ShowVariablesChart then makes a new one.
QPointer<TVARchart_Form>& Instance() {
  static QPointer<TVARchart_Form> form;
  return form;
}

// Layouts for which UpdateCommands disables Show All Points.
bool Individuals(int layout) { return layout == 1 || layout == 5 || layout == 8 || layout == 12; }

}  // namespace

TVARchart_Form::TVARchart_Form(QWidget* owner)
    : TControlChartForm(owner, QStringLiteral("Variables Chart"), QStringLiteral("Variables Chart"),
                        VariablesChartHelpTopic) {
  setObjectName(QStringLiteral("VARchart_Form"));
  ListBox_Selection = new QListWidget(this);
  ListBox_Selection->setObjectName(QStringLiteral("ListBox_Selection"));
  ShareWidthWith(ListBox_Selection);
  connect(ListBox_Selection, &QListWidget::currentRowChanged, this, [this](int row) {
    // The -1 of a cleared list and the row already shown are ignored. Select sets the row itself
    // under a signal blocker, so its own change does not come back here.
    if (row >= 0 && row != current_) Select(row);
  });
  Button_ChartInformation = new QPushButton(QStringLiteral("Chart &Information"), this);
  Button_ChartInformation->setEnabled(false);
  connect(Button_ChartInformation, &QPushButton::clicked, this,
          [this] { ShowChartInfo(this, QStringLiteral("Variables Chart")); });

  // The chart and its readout, with the selection list on the right.
  QWidget* chartArea = takeCentralWidget();
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(chartArea, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(ListBox_Selection, 1);
  side->addWidget(Button_ChartInformation);
  row->addLayout(side);
  setCentralWidget(central);

  RecalculateAction = new QAction(QStringLiteral("&Recalculate"), this);
  RecalculateAction->setShortcut(QKeySequence(Qt::Key_F9));
  RecalculateAction->setToolTip(QStringLiteral("Recalculate from the current data"));
  connect(RecalculateAction, &QAction::triggered, this, &TVARchart_Form::Recalculate);
  DisplayViolationsAction =
      NewViewCheck("&Display Control Violations", true, "Colour points that fail a test");
  DisplayCodesAction = NewViewCheck("Display Control Violation C&odes", false,
                                    "Show the test codes above the chart");
  ControlTestsAction = new QAction(QStringLiteral("Control &Tests Selection"), this);
  ControlTestsAction->setToolTip(QStringLiteral("Choose the tests; Recalculate applies them"));
  connect(ControlTestsAction, &QAction::triggered, this, [this] { ShowControlTestsDialog(this); });
  DisplayZonesAction =
      NewViewCheck("Display Zo&nes", false, "Zones at one and two standard errors");
  WarningLimitsAction = NewViewCheck("Warning Limits (\xC2\xB1&2 Sigma)", false,
                                     "Dashed lines two standard errors from the centre");
  ShowAllPointsAction = new QAction(QStringLiteral("Sho&w All Points"), this);
  ShowAllPointsAction->setCheckable(true);
  ShowAllPointsAction->setToolTip(QStringLiteral("Every value of a subgroup beside its statistic"));
  connect(ShowAllPointsAction, &QAction::triggered, this, [this](bool on) {
    // Turning all points off also unticks the checks that need it: 3 sigma, removing the location
    // plot, and specifications. Specifications stay ticked when the location chart is ChartX,
    // where UpdateCommands keeps them available anyway.
    if (!on) {
      Show3SigmaAction->setChecked(false);
      if (request_.Settings.LocationChart != ChartX) ShowSpecificationsAction->setChecked(false);
      RemoveLocationAction->setChecked(false);
    }
    Rebuild();
  });
  Show3SigmaAction = NewViewCheck("Show \xC2\xB1&3 Sigma Lines", false,
                                  "The grand mean plus and minus three sigma");
  ShowSpecificationsAction =
      NewViewCheck("Show Sp&ecifications", false, "The column's USL, Target and LSL");
  RemoveLocationAction =
      NewViewCheck("Remo&ve Plot of Location Statistics", false, "Show the values only");
  ConnectPointsAction = NewViewCheck("&Connect Points", true, "Join the points of a set");
  ShowBreaksAction = new QAction(QStringLiteral("&Show Breaks"), this);
  ShowBreaksAction->setCheckable(true);
  ShowBreaksAction->setToolTip(QStringLiteral("An empty position where a subgroup has no values"));
  connect(ShowBreaksAction, &QAction::triggered, this, [this] {
    texts_.Clear();  // the positions move
    // The breaks go into the build, so a rebuild is needed, not just a redraw.
    Rebuild();
  });
  ClearPointTextAction = new QAction(QStringLiteral("C&lear Point Text"), this);
  connect(ClearPointTextAction, &QAction::triggered, this, [this] {
    texts_.Clear();
    UpdateCommands();
    Redraw();
  });
  AddLimitInformationAction =
      NewViewCheck("&Add Limit Information to Chart", false, "Limits and methods below the chart");
  AddFileModificationsAction = NewViewCheck("Add File &Modifications to Chart", false,
                                            "The active data rules below the chart");
  ChartInformationAction = new QAction(QStringLiteral("Chart &Information"), this);
  ChartInformationAction->setToolTip(QStringLiteral("The analysis and point information"));
  connect(ChartInformationAction, &QAction::triggered, this,
          [this] { ShowChartInfo(this, QStringLiteral("Variables Chart")); });

  // Each insertion goes before the menu's first existing action. These commands therefore come
  // first, in the order listed, followed by the decimals submenu, the two chart-text checks, Chart
  // Information and a separator.
  QAction* first = ViewMenu->actions().value(0);
  for (QAction* a :
       {RecalculateAction, DisplayViolationsAction, DisplayCodesAction, ControlTestsAction,
        DisplayZonesAction, WarningLimitsAction, ShowAllPointsAction, Show3SigmaAction,
        ShowSpecificationsAction, RemoveLocationAction, ConnectPointsAction, ShowBreaksAction,
        ClearPointTextAction})
    ViewMenu->insertAction(first, a);
  ViewMenu->insertMenu(first, AxisDecimalsMenu);
  ViewMenu->insertAction(first, AddLimitInformationAction);
  ViewMenu->insertAction(first, AddFileModificationsAction);
  ViewMenu->insertAction(first, ChartInformationAction);
  ViewMenu->insertSeparator(first);

  TrackBar_Split = new QSlider(Qt::Horizontal, this);
  TrackBar_Split->setObjectName(QStringLiteral("TrackBar_Split"));
  // The value becomes ViewOptions' Split, which PointClicked passes to LocationDrawn; it starts at
  // 60 within the range 10 to 90.
  TrackBar_Split->setRange(10, 90);
  TrackBar_Split->setValue(60);
  TrackBar_Split->setFixedWidth(100);
  TrackBar_Split->setToolTip(QString::fromStdString(SplitHint(60)));
  ToolBar->addSeparator();
  ToolBar->addAction(RecalculateAction);
  AddPointStyleControls();
  ToolBar->addWidget(new QLabel(QStringLiteral(" Split "), this));
  ToolBar->addWidget(TrackBar_Split);
  connect(TrackBar_Split, &QSlider::valueChanged, this, [this](int p) {
    TrackBar_Split->setToolTip(QString::fromStdString(SplitHint(p)));
    Redraw();
  });
  UpdateCommands();
}

// Each check that UpdateCommands may disable counts only while it is also enabled, so a tick left
// on a disabled command reaches neither the build nor the drawing. Codes also need violations to
// be shown.
TChartViewOptions TVARchart_Form::ViewOptions() const {
  TChartViewOptions v;
  v.DisplayViolations = DisplayViolationsAction->isChecked();
  v.DisplayCodes = v.DisplayViolations && DisplayCodesAction->isChecked();
  v.DisplayZones = DisplayZonesAction->isChecked() && DisplayZonesAction->isEnabled();
  v.WarningLimits = WarningLimitsAction->isChecked() && WarningLimitsAction->isEnabled();
  v.ShowAllPoints = ShowAllPointsAction->isChecked() && ShowAllPointsAction->isEnabled();
  v.Show3Sigma = Show3SigmaAction->isChecked() && Show3SigmaAction->isEnabled();
  v.ShowSpecifications =
      ShowSpecificationsAction->isChecked() && ShowSpecificationsAction->isEnabled();
  v.RemoveLocation = RemoveLocationAction->isChecked() && RemoveLocationAction->isEnabled();
  v.ConnectPoints = ConnectPointsAction->isChecked();
  v.ShowBreaks = ShowBreaksAction->isChecked();
  v.AddLimitInformation = AddLimitInformationAction->isChecked();
  v.AddFileModifications = AddFileModificationsAction->isChecked();
  v.Split = TrackBar_Split->value();
  FillStyleOptions(v);
  return v;
}

std::int64_t TVARchart_Form::ChangeStamp() const {
  // The new-data count fills the high 32 bits and the data-change count the low 32, cast to
  // unsigned so its sign does not spread: 3 and 7 give 0x0000000300000007. Stale compares only the
  // high halves, while Rebuild compares the whole stamp.
  return (static_cast<std::int64_t>(NewDataCount) << 32) ^
         static_cast<std::uint32_t>(DataChangeCount);
}

bool TVARchart_Form::Stale() const {
  // Another data set (a file opened, New): the setup must run again. Edits and new rules
  // of the same data set reach the chart through Recalculate.
  return builder_ && (&DataList() != dataUsed_ || (ChangeStamp() >> 32) != (stamp_ >> 32));
}

void TVARchart_Form::Open(const TVarChartRequest& request, const TOptions& setupOptions) {
  request_ = request;
  setupOptions_ = setupOptions;
  // The stamp and the data set are recorded before building, so later checks compare against the
  // state this builder read.
  stamp_ = ChangeStamp();
  dataUsed_ = &DataList();
  const QString file = QString::fromStdString(DataEditor.DataFilename);
  setWindowTitle(file.isEmpty()
                     ? QStringLiteral("Variables Chart")
                     : QStringLiteral("Variables Chart - ") + QFileInfo(file).fileName());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  builder_ = std::make_unique<TVarChartBuilder>(DataList(), CurrentDataRules(), request_);
  // Reset with each new builder so its transformation error, if any, is shown once, after the wait
  // cursor is restored.
  transformErrorShown_ = false;
  positions_ = builder_->Positions();
  QApplication::restoreOverrideCursor();
  ShowTransformError();
  texts_.Clear();
  current_ = -1;
  {
    // Blocks currentRowChanged so filling the list does not select rows one by one.
    const QSignalBlocker block(ListBox_Selection);
    ListBox_Selection->clear();
    for (const auto& p : positions_) ListBox_Selection->addItem(QString::fromStdString(p.Name));
  }
  if (positions_.empty()) {
    // ClearChart also drops the builder, so the window shows no chart and the chart commands are
    // disabled.
    ClearChart();
    return;
  }
  Select(0);
}

void TVARchart_Form::Select(int index) {
  if (!builder_ || index < 0 || index >= static_cast<int>(positions_.size())) return;
  // Point texts belong to one chart: picking another chart clears them, while picking the same one
  // again keeps them.
  if (index != current_) texts_.Clear();
  current_ = index;
  {
    const QSignalBlocker block(ListBox_Selection);
    ListBox_Selection->setCurrentRow(index);
  }
  Rebuild();
}

void TVARchart_Form::Recalculate() {
  if (current_ < 0) return;
  texts_.Clear();
  Rebuild();
}

void TVARchart_Form::Rebuild() {
  // After ClearChart the builder is gone, so the next check returns.
  if (Stale()) ClearChart();  // the builder reads a data set that is gone
  if (!builder_ || current_ < 0) return;
  // Only the low half can differ here, since a changed high half made the window stale above. Open
  // selects and builds the first position, and the one shown before is selected again if it still
  // exists: with current_ at 2, Open builds position 0, then Select(2) builds position 2. The keep
  // != current_ test avoids building position 0 twice.
  if (ChangeStamp() != stamp_) {
    // Edited data or new rules: read again, the chart shown staying the one selected.
    const int keep = current_;
    Open(request_, setupOptions_);
    if (keep < static_cast<int>(positions_.size()) && keep != current_) Select(keep);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TVarChartPosition& at = positions_[static_cast<std::size_t>(current_)];
  UpdateCommands();  // the enabling that decides what is built
  const TChartViewOptions v = ViewOptions();
  // The tests are taken at build time, and ChartOptions reports these. Later changes in the tests
  // dialog reach the chart only with the next build.
  testsUsed_ = ControlTestSettings();
  builder_->Build(at.Column, at.Run, {v.ShowBreaks, v.ShowAllPoints}, testsUsed_, points_);
  ++buildCount_;
  QApplication::restoreOverrideCursor();
  ShowTransformError();
  // The zoom is reset because the points are new.
  ChartView->ZoomOut();
  Redraw();
}

void TVARchart_Form::ShowTransformError() {
  if (!builder_ || transformErrorShown_ || builder_->TransformError().empty()) return;
  transformErrorShown_ = true;
  EditorTransformFailed(builder_->TransformError());
}

void TVARchart_Form::UpdateCommands() {
  const TVariablesChartSettings& s = request_.Settings;
  // A method gives limits unless it is MethodNone or MethodCentreOnly; zones and warning lines
  // need limits on either chart.
  auto limits = [](int method) { return method != MethodNone && method != MethodCentreOnly; };
  const bool chart = current_ >= 0;
  DisplayZonesAction->setEnabled(chart && (limits(s.LocationMethod) || limits(s.DispersionMethod)));
  WarningLimitsAction->setEnabled(DisplayZonesAction->isEnabled());
  ShowAllPointsAction->setEnabled(chart && !Individuals(request_.Layout));
  const bool all = ShowAllPointsAction->isEnabled() && ShowAllPointsAction->isChecked();
  // 3 sigma and specifications are offered on a ChartX location chart, or on any chart once all
  // points are shown.
  Show3SigmaAction->setEnabled(chart && (s.LocationChart == ChartX || all));
  ShowSpecificationsAction->setEnabled(chart && (s.LocationChart == ChartX || all));
  RemoveLocationAction->setEnabled(chart && all);
  // Codes belong to the violation display.
  if (!DisplayViolationsAction->isChecked()) DisplayCodesAction->setChecked(false);
  DisplayCodesAction->setEnabled(DisplayViolationsAction->isChecked());
  ClearPointTextAction->setEnabled(texts_.Any());
  for (QAction* a : {RecalculateAction, SaveAsAction, PrintAction, CopyChartAction,
                     EditTitlesAction, ChartInformationAction})
    a->setEnabled(chart);
  Button_ChartInformation->setEnabled(chart);
}

void TVARchart_Form::DrawChart() {
  if (Stale()) ClearChart();
  if (!builder_ || current_ < 0) {
    ChartView->SetChart(TChart{});
    return;
  }
  ChartView->SetChart(VariablesChartModel(ModelInput()));
  UpdateCommands();
}

TVarChartModelInput TVARchart_Form::ModelInput() const {
  // The pointers lead into this form's members and builder. They hold only until the next Open or
  // ClearChart replaces the builder, or until the form is deleted.
  TVarChartModelInput in;
  if (!builder_ || current_ < 0) return in;
  const TVarChartPosition& at = positions_[static_cast<std::size_t>(current_)];
  in.Builder = builder_.get();
  in.Data = &DataList();
  in.Points = &points_;
  in.Column = at.Column;
  in.Run = at.Run;
  in.View = ViewOptions();
  in.PointTexts = &texts_;
  return in;
}

TOptions TVARchart_Form::ChartOptions() const {
  if (!builder_ || current_ < 0) return {};
  TOptions o = setupOptions_;
  // Test settings replace setup options of the same name.
  for (auto& [name, value] : ControlTestSettingsToOptions(testsUsed_)) o[name] = value;
  // Numbered from 1: the first chart (current_ 0) gives "1".
  o["select"] = std::to_string(current_ + 1);
  // Added only when breaks are shown; otherwise the setup's own value, if any, stands.
  if (ShowBreaksAction->isChecked()) o["show-breaks"] = "1";
  return o;
}

void TVARchart_Form::LoadPointValues(TVarPointTable& out) {
  if (!builder_ || current_ < 0) return;
  const TVarChartPosition& at = positions_[static_cast<std::size_t>(current_)];
  // Read with the current Show Breaks state, the same one Rebuild builds with.
  builder_->LoadValues(at.Column, at.Run, ShowBreaksAction->isChecked(), out);
}

void TVARchart_Form::PointClicked(int series, int point, QPoint globalPos) {
  const TChartSeries& s = ChartView->Chart().Series[static_cast<std::size_t>(series)];
  if (s.Kind != TSeriesKind::Points || s.Role != TSeriesRole::Statistic) return;
  // The top panel holds the location statistic unless only the dispersion chart is drawn.
  const TVarChartModelInput in = ModelInput();
  const bool loc = in.Builder && LocationDrawn(in.Builder->Request().Settings, in.View.Split);
  // Text list 0 is for the location panel and list 1 for the dispersion panel. With only the
  // dispersion chart drawn, a point on panel 0 still goes to list 1.
  const int k = s.Panel == 0 && loc ? 0 : 1;
  const auto p = static_cast<std::size_t>(point) + 1;  // one entry per point
  auto& list = texts_.Texts[k];
  std::string text = p < list.size() ? list[p] : std::string();
  // A false return leaves the texts unchanged.
  if (!TGraphModule::Instance().PointLabel(text, globalPos, this)) return;
  // The list grows only when a label is kept: point 4 uses entry 5, so the list grows to six
  // entries.
  if (list.size() <= p) list.resize(p + 1);
  list[p] = text;
  UpdateCommands();
  Redraw();
}

void TVARchart_Form::ClearChart() {
  // Advanced here too, so anything watching BuildCount sees that the chart went away.
  ++buildCount_;
  builder_.reset();
  dataUsed_ = nullptr;
  positions_.clear();
  current_ = -1;
  texts_.Clear();
  ListBox_Selection->clear();
  ChartView->SetChart(TChart{});
  UpdateCommands();
}

bool TVARchart_Form::event(QEvent* e) {
  // Charts of another data set are not shown: the setup must run again.
  if (e->type() == QEvent::WindowActivate && Stale()) {
    ClearChart();
    // Queued so the close runs after this event has been handled, not inside event().
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
  return TControlChartForm::event(e);
}

void ShowVariablesChart(const TVarChartRequest& request, QWidget* caller, const QString& callerName,
                        const TOptions& setupOptions) {
  QPointer<TVARchart_Form>& form = Instance();
  if (!form) form = new TVARchart_Form(nullptr);
  // The return target is set again on every call, so it names the latest caller.
  form->SetReturnTarget(caller, callerName);
  form->Open(request, setupOptions);
  RestoreAndShow(form);
}

// Null until the window is first made, and again after it is deleted.
TVARchart_Form* VariablesChartForm() { return Instance(); }

}  // namespace sorvel
