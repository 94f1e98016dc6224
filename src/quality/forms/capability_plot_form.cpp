/*
 * Runs the capability/performance distribution window. Start takes the setup's options, validates
 * them, loads the samples and fills the set combo and selection list. After that, each control
 * change refreshes the visible controls and redraws, and DrawChart validates again, computes the
 * selected sample and draws the histogram or probability plot with its statistics grid.
 * CurrentOptions merges the bound controls with the setup and adds the choices that are not bound,
 * such as mode, distribution, fixed parameters, selection, set and page, so validation and the
 * command line see the same state. One window lives behind a guarded static pointer, and CheckData
 * on activation drops the samples when the data counters moved since Start.
 */
#include "quality/forms/capability_plot_form.h"
#include "data/process_if_foot.h"

#include <algorithm>
#include <stdexcept>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "quality/forms/dist_calc_form.h"
#include "quality/forms/fixed_dist_param_form.h"
#include "shell/analysis_registry.h"
#include "ui/graph_module.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/result_grid.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }
std::string Flag(bool on) { return on ? "1" : "0"; }

// The QPointer nulls itself when the window is destroyed, so ShowCapabilityPlot builds a fresh one
// next time.
QPointer<TForm_CapabilityPlot>& Instance() {
  static QPointer<TForm_CapabilityPlot> form;
  return form;
}

// The option list is built once and kept; an unknown name throws logic_error, so a misspelled
// option in the constructor stops construction.
const TOptionSpec& Spec(const std::string& option) {
  static const std::vector<TOptionSpec> specs = CapabilityAnalysisOptions();
  for (const TOptionSpec& spec : specs)
    if (spec.Name == option) return spec;
  throw std::logic_error("the capability analysis has no option '" + option + "'");
}

// Maps a control's index to the choice's Value by matching Code. The list is rebuilt on each call,
// and an empty string comes back when no option or code matches, e.g. index -1 of an empty combo.
std::string ChoiceValue(const std::string& option, int code) {
  for (const TOptionSpec& spec : CapabilityAnalysisOptions())
    if (spec.Name == option)
      for (const TChoice& c : spec.Choices)
        if (c.Code == code) return c.Value;
  return {};
}

}  // namespace

TForm_CapabilityPlot::TForm_CapabilityPlot(QWidget* owner)
    : TChartForm(owner, QString::fromLatin1(CapabilityPlotCaption),
                 QStringLiteral("Capability/Performance & Distribution Analysis"),
                 CapabilityPlotHelpTopic) {
  setObjectName(QStringLiteral("TForm_CapabilityPlot"));
  QWidget* panel = AddOptionPanel(340);
  panel->setObjectName(QStringLiteral("Panel_Options"));
  // The cast presumes AddOptionPanel gives the panel a QVBoxLayout.
  auto* col = static_cast<QVBoxLayout*>(panel->layout());

  TabControl_Pages = new QTabBar(panel);
  TabControl_Pages->setObjectName(QStringLiteral("TabControl_Pages"));
  // Tab index 0 is the histogram; ShowControls, the page option and DrawChart all rely on this
  // order.
  TabControl_Pages->addTab(QStringLiteral("Histogram"));
  TabControl_Pages->addTab(QStringLiteral("Probability Plot"));
  col->addWidget(TabControl_Pages);

  ListBox_Selection = new QListWidget(panel);
  ListBox_Selection->setObjectName(QStringLiteral("ListBox_Selection"));
  ListBox_Selection->setMaximumHeight(80);
  col->addWidget(ListBox_Selection);
  ComboBox_Set = new QComboBox(panel);
  ComboBox_Set->setObjectName(QStringLiteral("ComboBox_Set"));
  // Stays hidden until Start finds sets to list.
  ComboBox_Set->setVisible(false);
  col->addWidget(ComboBox_Set);

  auto* modes = new QHBoxLayout;
  RadioButton_Capability = new QRadioButton(QStringLiteral("Capability"), panel);
  RadioButton_Performance = new QRadioButton(QStringLiteral("Performance"), panel);
  RadioButton_Capability->setChecked(true);
  // The group makes the two radios exclusive; only Performance's toggled is connected, which fires
  // on every mode change.
  auto* modeGroup = new QButtonGroup(panel);
  modeGroup->addButton(RadioButton_Capability);
  modeGroup->addButton(RadioButton_Performance);
  modes->addWidget(RadioButton_Capability);
  modes->addWidget(RadioButton_Performance);
  col->addLayout(modes);

  auto* distRow = new QHBoxLayout;
  Label_Dist = new QLabel(QStringLiteral("Distribution:"), panel);
  ComboBox_Dist = new QComboBox(panel);
  ComboBox_Dist->setObjectName(QStringLiteral("ComboBox_Dist"));
  for (const char* item : DistributionItems()) ComboBox_Dist->addItem(QString::fromUtf8(item));
  // DistNormal is also remembered_'s default, so returning from Performance before any change
  // restores Normal.
  ComboBox_Dist->setCurrentIndex(DistNormal);
  distRow->addWidget(Label_Dist);
  distRow->addWidget(ComboBox_Dist, 1);
  col->addLayout(distRow);
  Button_SetParameters = new QPushButton(QStringLiteral("Set Distribution Parameters"), panel);
  Button_SetParameters->setObjectName(QStringLiteral("Button_SetParameters"));
  col->addWidget(Button_SetParameters);
  Button_DistCalc = new QPushButton(QStringLiteral("Distribution Calculations"), panel);
  Button_DistCalc->setObjectName(QStringLiteral("Button_DistCalc"));
  col->addWidget(Button_DistCalc);

  auto* boxes = new QGridLayout;
  CheckBox_Stats = new QCheckBox(QStringLiteral("Stats"), panel);
  CheckBox_Parameters = new QCheckBox(QStringLiteral("Parameters"), panel);
  CheckBox_Fit = new QCheckBox(QStringLiteral("Fit"), panel);
  CheckBox_Capability = new QCheckBox(QStringLiteral("Capability"), panel);
  for (QCheckBox* b : {CheckBox_Stats, CheckBox_Parameters, CheckBox_Fit, CheckBox_Capability})
    b->setChecked(true);
  CheckBox_Interpolate = new QCheckBox(QStringLiteral("Interpolate"), panel);
  CheckBox_LinearPlot = new QCheckBox(QStringLiteral("Linear Plot"), panel);
  SpinEdit_Decimals = new QSpinBox(panel);
  SpinEdit_Decimals->setObjectName(QStringLiteral("SpinEdit_Decimals"));
  // Decimals run from 1 to 9 and start at 4.
  SpinEdit_Decimals->setRange(1, 9);
  SpinEdit_Decimals->setValue(4);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), panel);
  decimalsLabel->setBuddy(SpinEdit_Decimals);
  boxes->addWidget(CheckBox_Stats, 0, 0);
  boxes->addWidget(CheckBox_Parameters, 0, 1);
  boxes->addWidget(CheckBox_Fit, 1, 0);
  boxes->addWidget(CheckBox_Capability, 1, 1);
  boxes->addWidget(CheckBox_Interpolate, 2, 0);
  boxes->addWidget(CheckBox_LinearPlot, 2, 1);
  boxes->addWidget(decimalsLabel, 3, 0);
  boxes->addWidget(SpinEdit_Decimals, 3, 1);
  col->addLayout(boxes);

  auto* intervals = new QGridLayout;
  CheckBox_IntervalSize = new QCheckBox(QStringLiteral("&Interval Size"), panel);
  Edit_IntervalSize = new QLineEdit(QStringLiteral("0"), panel);
  SetKeyFilter(Edit_IntervalSize, PosRealKeyFilter);
  CheckBox_FirstMidpoint = new QCheckBox(QStringLiteral("First Midpoint"), panel);
  Edit_FirstMidpoint = new QLineEdit(QStringLiteral("0"), panel);
  SetKeyFilter(Edit_FirstMidpoint, RealKeyFilter);
  Label_SizeUsed = new QLabel(panel);
  Label_FirstUsed = new QLabel(panel);
  CheckBox_ConstantX = new QCheckBox(QStringLiteral("Constant &X Axis"), panel);
  intervals->addWidget(CheckBox_IntervalSize, 0, 0);
  intervals->addWidget(Edit_IntervalSize, 0, 1);
  intervals->addWidget(Label_SizeUsed, 1, 0, 1, 2);
  intervals->addWidget(CheckBox_FirstMidpoint, 2, 0);
  intervals->addWidget(Edit_FirstMidpoint, 2, 1);
  intervals->addWidget(Label_FirstUsed, 3, 0, 1, 2);
  intervals->addWidget(CheckBox_ConstantX, 4, 0, 1, 2);
  col->addLayout(intervals);
  // The edits stay hidden until their box is ticked on the histogram page.
  Edit_IntervalSize->setVisible(false);
  Edit_FirstMidpoint->setVisible(false);

  Label_Analysis = new QLabel(panel);
  Label_Analysis->setObjectName(QStringLiteral("Label_Analysis"));
  Label_Analysis->setWordWrap(true);
  col->addWidget(Label_Analysis);
  StringGrid_Param = new TResultGrid(panel);
  StringGrid_Param->setObjectName(QStringLiteral("StringGrid_Param"));
  col->addWidget(StringGrid_Param, 1);

  RelativeAction = AddCheckItem(ViewMenu, QStringLiteral("&Relative Frequencies"), false);
  ProcessLimitsAction = AddCheckItem(ViewMenu, QStringLiteral("Display Process &Limits"), false);
  SpecificationsAction = AddCheckItem(ViewMenu, QStringLiteral("&Display Specifications"), true);
  FileModsAction =
      AddCheckItem(ViewMenu, QStringLiteral("Add File &Modifications to Chart"), false);
  IntervalsAction = AddCheckItem(ViewMenu, QStringLiteral("Confidence &Intervals"), false);

  // Visibility is updated before redrawing because the linear-plot flag in CurrentOptions reads
  // whether its box is visible.
  auto redraw = [this] {
    ShowControls();
    Redraw();
  };
  for (QAction* a :
       {RelativeAction, ProcessLimitsAction, SpecificationsAction, FileModsAction, IntervalsAction})
    connect(a, &QAction::triggered, this, redraw);
  for (QCheckBox* b : {CheckBox_Stats, CheckBox_Parameters, CheckBox_Fit, CheckBox_Capability,
                       CheckBox_Interpolate, CheckBox_LinearPlot, CheckBox_IntervalSize,
                       CheckBox_FirstMidpoint, CheckBox_ConstantX})
    connect(b, &QCheckBox::toggled, this, redraw);
  // The edits redraw only on Return, not on every keystroke.
  connect(Edit_IntervalSize, &QLineEdit::returnPressed, this, redraw);
  connect(Edit_FirstMidpoint, &QLineEdit::returnPressed, this, redraw);
  connect(SpinEdit_Decimals, &QSpinBox::valueChanged, this, redraw);
  connect(ComboBox_Dist, &QComboBox::currentIndexChanged, this, redraw);
  connect(TabControl_Pages, &QTabBar::currentChanged, this, redraw);
  connect(ListBox_Selection, &QListWidget::currentRowChanged, this, redraw);
  connect(ListBox_Selection, &QListWidget::itemActivated, this, redraw);
  // Changing the set reloads the samples rather than only redrawing.
  connect(ComboBox_Set, &QComboBox::currentIndexChanged, this, &TForm_CapabilityPlot::SetChosen);
  // The dialog is created once and shown and raised on each click.
  connect(Button_SetParameters, &QPushButton::clicked, this, [this] {
    TForm_FixedDistParam* dialog = FixedDialog();
    dialog->show();
    dialog->raise();
  });
  connect(Button_DistCalc, &QPushButton::clicked, this, &TForm_CapabilityPlot::OpenDistCalc);
  connect(RadioButton_Performance, &QRadioButton::toggled, this, &TForm_CapabilityPlot::ModeChosen);

  BindOption(*this, CheckBox_Stats, Spec("no-stats"));
  BindOption(*this, CheckBox_Parameters, Spec("no-parameters"));
  BindOption(*this, CheckBox_Fit, Spec("no-fit"));
  BindOption(*this, CheckBox_Capability, Spec("no-capability"));
  BindOption(*this, CheckBox_Interpolate, Spec("interpolate"));
  BindOption(*this, CheckBox_ConstantX, Spec("constant-x-axis"), QChar('X'));
  BindControl(*this, SpinEdit_Decimals, "decimals");
  BindTickedText(*this, CheckBox_IntervalSize, Edit_IntervalSize, "interval-size");
  BindTickedText(*this, CheckBox_FirstMidpoint, Edit_FirstMidpoint, "first-midpoint");
  BindCheckAction(*this, RelativeAction, "relative-frequencies");
  BindCheckAction(*this, ProcessLimitsAction, "display-process-limits");
  BindCheckAction(*this, SpecificationsAction, "no-display-specifications");
  BindCheckAction(*this, FileModsAction, "add-file-modifications-to-chart");
  BindCheckAction(*this, IntervalsAction, "confidence-intervals");
  // Run once every widget exists, so the first layout matches Capability mode on the histogram
  // page.
  ShowControls();
  resize(1100, 700);
}

TForm_FixedDistParam* TForm_CapabilityPlot::FixedDialog() {
  // The dialog is parented to this window and created only once; its change callback keeps a copy
  // of the parameters in fixed_.
  if (!fixedDialog_) {
    fixedDialog_ = new TForm_FixedDistParam(this);
    fixedDialog_->SetOnChange([this](const TFixedDistParams& fixed) {
      fixed_ = fixed;
      // Parameters set choose their model in the distribution list.
      if (fixed_.Active()) {
        // The blocker stops the combo's own redraw, so a change causes exactly one Redraw below.
        const QSignalBlocker block(ComboBox_Dist);
        ComboBox_Dist->setCurrentIndex(FixedDistModelCode(fixed_));
      }
      ShowControls();
      Redraw();
    });
  }
  return fixedDialog_;
}

void TForm_CapabilityPlot::ModeChosen() {
  // The blocker keeps the index changes below from redrawing twice. For example, with index 3
  // chosen, Performance stores 3 and shows DistNone, and Capability puts 3 back.
  const QSignalBlocker block(ComboBox_Dist);
  if (RadioButton_Performance->isChecked()) {
    // Performance is judged on the normal model: the distribution waits for Capability.
    remembered_ = ComboBox_Dist->currentIndex();
    ComboBox_Dist->setCurrentIndex(DistNone);
  } else {
    ComboBox_Dist->setCurrentIndex(remembered_);
  }
  ShowControls();
  Redraw();
}

// Visibility depends on three states only: mode, distribution index and page.
void TForm_CapabilityPlot::ShowControls() {
  const bool performance = RadioButton_Performance->isChecked();
  CheckBox_Capability->setText(performance ? QStringLiteral("Performance")
                                           : QStringLiteral("Capability"));
  for (QWidget* w :
       {static_cast<QWidget*>(ComboBox_Dist), static_cast<QWidget*>(Label_Dist),
        static_cast<QWidget*>(CheckBox_Fit), static_cast<QWidget*>(CheckBox_Parameters),
        static_cast<QWidget*>(Button_SetParameters)})
    w->setVisible(!performance);
  // The calculator answers from a fitted model: capability mode with a distribution.
  Button_DistCalc->setVisible(!performance && ComboBox_Dist->currentIndex() != DistNone);
  const bool histogram = TabControl_Pages->currentIndex() == 0;
  // Linear Plot appears only on the probability page with a model chosen.
  CheckBox_LinearPlot->setVisible(!histogram && ComboBox_Dist->currentIndex() != DistNone);
  for (QWidget* w :
       {static_cast<QWidget*>(CheckBox_IntervalSize), static_cast<QWidget*>(CheckBox_FirstMidpoint),
        static_cast<QWidget*>(Label_SizeUsed), static_cast<QWidget*>(Label_FirstUsed),
        static_cast<QWidget*>(CheckBox_ConstantX)})
    w->setVisible(histogram);
  Edit_IntervalSize->setVisible(histogram && CheckBox_IntervalSize->isChecked());
  Edit_FirstMidpoint->setVisible(histogram && CheckBox_FirstMidpoint->isChecked());
}

TOptions TForm_CapabilityPlot::CurrentOptions() const {
  TOptions o = BoundOptions();
  // setup_ is copied because merge needs a mutable source and this method is const.
  TOptions setup = setup_;
  o.merge(setup);
  const bool performance = RadioButton_Performance->isChecked();
  o["mode"] = ChoiceValue("mode", performance ? 1 : 0);
  o["distribution"] = ChoiceValue("distribution", ComboBox_Dist->currentIndex());
  // Fixed parameters count while the list shows a model of their family.
  if (fixed_.Active() && FixedAppliesTo(fixed_, ComboBox_Dist->currentIndex())) {
    o["fixed-distribution-type"] =
        ChoiceValue("fixed-distribution-type", static_cast<int>(fixed_.Type));
    std::string values;
    const std::size_t fields = FixedDistFieldLabels(fixed_.Type).size();
    for (std::size_t i = 0; i < fields && i < fixed_.Values.size(); ++i)
      values += (i ? "," : "") + FormatGeneral(fixed_.Values[i], 15);
    o["fixed-parameters"] = values;
  }
  const int item = ListBox_Selection->currentRow();
  // The selection is 1-based: row 0 sends "1", and no current row sends an empty string.
  o["select"] = item < 0 ? std::string() : std::to_string(item + 1);
  const int set = ComboBox_Set->currentIndex();
  // Combo index 0 means all, and index n picks SetTexts[n-1]; index 2, for example, sends
  // SetTexts[1]. Any index out of range falls back to "all".
  o["set"] = set >= 1 && set <= static_cast<int>(data_.SetTexts.size())
                 ? data_.SetTexts[static_cast<std::size_t>(set - 1)]
                 : std::string("all");
  o["page"] = ChoiceValue("page", TabControl_Pages->currentIndex());
  // Requiring visibility keeps a tick left from the probability page out of histogram options.
  o["linear-plot"] = Flag(CheckBox_LinearPlot->isVisible() && CheckBox_LinearPlot->isChecked());
  o["black-white"] = Flag(ChartBlackWhite());  // the program's setting, not a control
  return o;
}

std::string TForm_CapabilityPlot::CommandLine() const {
  const TAnalysis* analysis = AnalysisRegistry().Find(CapabilityAnalysisCommand);
  // The command line stays empty until samples are loaded.
  if (!analysis || data_.Sets.empty()) return {};
  return WindowCommandLine(*analysis, CurrentOptions(), true);
}

void TForm_CapabilityPlot::Start(const TOptions& setupOptions) {
  setup_ = setupOptions;
  // The counters are recorded first so CheckData compares against this load, even when loading
  // fails below.
  seenChanges_ = DataChangeCount;
  seenNewData_ = NewDataCount;
  // data_ is emptied before CurrentOptions runs, so the set option falls back to "all" during
  // validation.
  data_ = TCapabilityData{};
  const TAnalysis* analysis = AnalysisRegistry().Find(CapabilityAnalysisCommand);
  const TValidation v =
      analysis ? ValidateOptions(*analysis, CurrentOptions(), &DataList()) : TValidation{};
  TCapabilitySetup setup;
  TCapabilityRequest rq;
  TCapabilityChartOptions chart;
  std::string selection, error;
  if (!v.Ok || !CapabilityOptionsFrom(v.Values, setup, rq, chart, selection, error)) {
    ShowInfo(U(v.Ok ? error : v.Message));
    Clear();
    return;
  }
  // loaded_ keeps the setup so SetChosen can reload with it.
  loaded_ = setup;
  data_ = LoadCapabilityData(DataList(), CurrentDataRules(), setup);
  if (!data_.TransformError.empty()) EditorTransformFailed(data_.TransformError);
  {
    // Filling under the blocker keeps SetChosen from reloading mid-fill; the first entry is
    // selected, and the combo is hidden when there are no sets.
    const QSignalBlocker block(ComboBox_Set);
    ComboBox_Set->clear();
    for (const auto& name : data_.SetList()) ComboBox_Set->addItem(U(name));
    ComboBox_Set->setCurrentIndex(ComboBox_Set->count() > 0 ? 0 : -1);
    ComboBox_Set->setVisible(ComboBox_Set->count() > 0);
  }
  FillSelection(0);
  ShowControls();
  Redraw();
}

void TForm_CapabilityPlot::FillSelection(int row) {
  // The blocker prevents a redraw per item. An out-of-range row falls back to 0, and an empty list
  // leaves no current row, so DrawChart draws an empty chart.
  const QSignalBlocker block(ListBox_Selection);
  ListBox_Selection->clear();
  for (const auto& name : data_.SelectionList()) ListBox_Selection->addItem(U(name));
  if (ListBox_Selection->count() > 0)
    ListBox_Selection->setCurrentRow(row >= 0 && row < ListBox_Selection->count() ? row : 0);
}

void TForm_CapabilityPlot::SetChosen() {
  // Nothing happens without set values.
  if (data_.SetValues.empty()) return;
  // Only the chosen set's cases are analysed: the samples are loaded again, keeping the
  // selection's item where the set has it.
  const QListWidgetItem* current = ListBox_Selection->currentItem();
  const QString name = current ? current->text() : QString();
  data_ = LoadCapabilityData(DataList(), CurrentDataRules(), loaded_,
                             std::max(0, ComboBox_Set->currentIndex()));
  if (!data_.TransformError.empty()) EditorTransformFailed(data_.TransformError);
  int row = 0;
  const auto list = data_.SelectionList();
  // The previous item's row is found by text, and the last match wins; without a match the first
  // row is used.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (U(list[i]) == name) row = static_cast<int>(i);
  FillSelection(row);
  Redraw();
}

// The blockers keep the list and combo from redrawing or reloading while they are emptied.
void TForm_CapabilityPlot::Clear() {
  data_ = TCapabilityData{};
  result_ = TCapabilityResult{};
  {
    const QSignalBlocker block(ListBox_Selection);
    ListBox_Selection->clear();
  }
  {
    const QSignalBlocker block(ComboBox_Set);
    ComboBox_Set->clear();
    ComboBox_Set->setVisible(false);
  }
  StringGrid_Param->ClearGrid();
  Label_Analysis->clear();
  Label_SizeUsed->clear();
  Label_FirstUsed->clear();
  ChartView->SetChart(TChart{});
}

bool TForm_CapabilityPlot::CheckData() {
  // A value of -1 means there is no live load, either before Start or after an earlier clear.
  // Equal counters mean the data is unchanged, so the function returns false without clearing.
  if (seenChanges_ < 0 || (seenChanges_ == DataChangeCount && seenNewData_ == NewDataCount))
    return false;
  // The samples no longer stand for the data: the setup is asked again.
  seenChanges_ = -1;
  Clear();
  if (QWidget* setup = FormFor(CapabilityAnalysisCommand)) RestoreAndShow(setup);
  return true;
}

void TForm_CapabilityPlot::OpenDistCalc() {
  // The cast leaves null when the form found is not a calculator; the QPointer also nulls itself
  // if the calculator is destroyed later.
  distCalc_ = qobject_cast<TForm_DistCalc*>(FormFor(DistributionCalculationsCommand));
  if (!distCalc_) return;
  distCalc_->SetAnalysis(CurrentOptions());
  distCalc_->Button_ActionClick();
  RestoreAndShow(distCalc_);
}

void TForm_CapabilityPlot::UpdateDistCalc() {
  // Only a calculator already opened from here follows; none is created.
  if (!distCalc_ || data_.Sets.empty() || ListBox_Selection->currentRow() < 0) return;
  distCalc_->SetAnalysis(CurrentOptions());
  distCalc_->Button_ActionClick();
}

bool TForm_CapabilityPlot::event(QEvent* e) {
  // Every activation checks the data before the base class handles the event.
  if (e->type() == QEvent::WindowActivate) CheckData();
  return TChartForm::event(e);
}

void TForm_CapabilityPlot::DrawChart() {
  if (ChartView->Zoomed()) ChartView->ZoomOut();
  // The result is reset first, so Result() is empty after any early return; the empty chart still
  // carries the black-and-white setting.
  result_ = TCapabilityResult{};
  TChart empty;
  empty.BlackWhite = ChartBlackWhite();
  const int item = ListBox_Selection->currentRow();
  const TAnalysis* analysis = AnalysisRegistry().Find(CapabilityAnalysisCommand);
  if (data_.Sets.empty() || item < 0 || !analysis) {
    ChartView->Chart() = empty;
    return;
  }
  // The options are validated on every draw because the controls may have changed since Start.
  const TValidation v = ValidateOptions(*analysis, CurrentOptions(), &DataList());
  TCapabilitySetup setup;
  TCapabilityRequest rq;
  TCapabilityChartOptions chart;
  std::string selection, error;
  if (!v.Ok || !CapabilityOptionsFrom(v.Values, setup, rq, chart, selection, error)) {
    ChartView->Chart() = empty;
    ShowInfo(U(v.Ok ? error : v.Message));
    return;
  }
  // The list row overrides whatever item the options named.
  rq.Item = item;
  result_ = ComputeCapability(data_, rq);
  for (const auto& w : result_.Warnings) ShowInfo(U(w));
  chart.ReportTitle = SharedReportTitle();
  // The footer is the modification line when file modifications are charted, otherwise the
  // process-if line.
  chart.Foot =
      chart.Histogram.FileModifications ? ReportSource().ModificationLine : ProcessIfFootLine();
  chart.BlackWhite = ChartBlackWhite();

  Label_Analysis->setText(U(result_.Label));
  // Three columns, with row 0 left free and each result row i written at row i+1.
  TTextGrid grid(3, static_cast<int>(result_.Grid.size()) + 1);
  for (std::size_t i = 0; i < result_.Grid.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    grid.SetCell(0, r, result_.Grid[i].Label);
    grid.SetCell(1, r, result_.Grid[i].Value);
    grid.SetCell(2, r, result_.Grid[i].Extra);
  }
  // With fewer than two rows, the grid is cleared and hidden.
  if (result_.Grid.size() >= 2)
    StringGrid_Param->SetGrid(grid, 60);
  else
    StringGrid_Param->ClearGrid();
  StringGrid_Param->setVisible(result_.Grid.size() >= 2);

  if (TabControl_Pages->currentIndex() == 0) {
    THistogram h;
    ChartView->Chart() = CapabilityHistogram(result_, chart, &h);
    // The labels report the interval size and first midpoint the histogram actually used.
    Label_SizeUsed->setText(U(h.SizeUsed));
    Label_FirstUsed->setText(U(h.FirstUsed));
  } else {
    ChartView->Chart() = CapabilityProbabilityPlot(result_, chart);
  }
  // After each draw, any calculator opened from here follows the new sample.
  UpdateDistCalc();
}

void ShowCapabilityPlot(const TOptions& setupOptions, QWidget* caller, const QString& callerName) {
  QPointer<TForm_CapabilityPlot>& form = Instance();
  // The window is created once, with the main form as its parent; the caller is updated on every
  // call.
  if (!form) form = new TForm_CapabilityPlot(MainForm());
  form->SetReturnTarget(caller, callerName);
  RestoreAndShow(form);
  form->Start(setupOptions);
}

// Returns null when no window exists.
TForm_CapabilityPlot* CapabilityPlotForm() { return Instance(); }

}  // namespace sorvel
