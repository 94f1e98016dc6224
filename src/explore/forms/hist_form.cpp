/*
 * Builds the "Histograms" chart window. Its option panel holds the list of sets, the interval size
 * and first midpoint boxes with their edits and labels for the values used, the constant X axis
 * and normal curve boxes, and a histogram/polygon type group; the View menu gains four check
 * items. StartHistogram copies the run, fills the list from HistogramSetList together with its set
 * indexes, and finds the grand range. Every option control, menu item and list change calls
 * Redraw, and DrawChart draws the current list item with DrawHistogramItem. When the data set's
 * columns change, activation empties the list and the chart until the window is started again.
 */
#include "explore/forms/hist_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "data/data_state.h"
#include "explore/forms/graph_options.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"

namespace sorvel {

THistForm::THistForm(QWidget* owner)
    : TChartForm(owner, QStringLiteral("Histogram"), QStringLiteral("Histograms"), 4400) {
  setObjectName(QStringLiteral("THistForm"));
  QWidget* panel = AddOptionPanel(180);
  panel->setObjectName(QStringLiteral("Panel_Options"));
  auto* col = static_cast<QVBoxLayout*>(panel->layout());
  ListBox_Sets = new QListWidget(panel);
  ListBox_Sets->setObjectName(QStringLiteral("ListBox_Sets"));
  col->addWidget(ListBox_Sets, 1);

  CheckBox_IntervalSize = new QCheckBox(QStringLiteral("&Interval Size"), panel);
  Edit_IntervalSize = new QLineEdit(QStringLiteral("0"), panel);
  SetKeyFilter(Edit_IntervalSize, PosRealKeyFilter);
  CheckBox_FirstMidpoint = new QCheckBox(QStringLiteral("First Midpoint"), panel);
  Edit_FirstMidpoint = new QLineEdit(QStringLiteral("0"), panel);
  SetKeyFilter(Edit_FirstMidpoint, RealKeyFilter);
  Label_SizeUsed = new QLabel(panel);
  Label_FirstUsed = new QLabel(panel);
  CheckBox_ConstantX = new QCheckBox(QStringLiteral("Constant &X Axis"), panel);
  CheckBox_NormalCurve = new QCheckBox(QStringLiteral("&Normal Curve"), panel);
  for (QWidget* w :
       {static_cast<QWidget*>(CheckBox_IntervalSize), static_cast<QWidget*>(Edit_IntervalSize),
        static_cast<QWidget*>(Label_SizeUsed), static_cast<QWidget*>(CheckBox_FirstMidpoint),
        static_cast<QWidget*>(Edit_FirstMidpoint), static_cast<QWidget*>(Label_FirstUsed),
        static_cast<QWidget*>(CheckBox_ConstantX), static_cast<QWidget*>(CheckBox_NormalCurve)})
    col->addWidget(w);
  auto* typeBox = new QGroupBox(QStringLiteral("&Type"), panel);
  auto* typeLayout = new QVBoxLayout(typeBox);
  RadioButton_Histograms = new QRadioButton(QStringLiteral("Histograms"), typeBox);
  RadioButton_Polygons = new QRadioButton(QStringLiteral("Frequency Polygons"), typeBox);
  RadioButton_Histograms->setChecked(true);
  typeLayout->addWidget(RadioButton_Histograms);
  typeLayout->addWidget(RadioButton_Polygons);
  auto* typeGroup = new QButtonGroup(typeBox);
  // The group's ids are the THistogramType codes, which the "type" option binding below uses.
  typeGroup->addButton(RadioButton_Histograms, static_cast<int>(THistogramType::Histograms));
  typeGroup->addButton(RadioButton_Polygons, static_cast<int>(THistogramType::FrequencyPolygons));
  col->addWidget(typeBox);

  RelativeAction = AddCheckItem(ViewMenu, QStringLiteral("&Relative Frequencies"), false);
  ProcessLimitsAction = AddCheckItem(ViewMenu, QStringLiteral("Display Process &Limits"), false);
  // Display Specifications is the only View item that starts ticked.
  SpecificationsAction = AddCheckItem(ViewMenu, QStringLiteral("&Display Specifications"), true);
  FileModsAction =
      AddCheckItem(ViewMenu, QStringLiteral("Add File &Modifications to Chart"), false);

  // One lambda serves every control that changes the chart.
  auto redraw = [this] { Redraw(); };
  for (QAction* a : {RelativeAction, ProcessLimitsAction, SpecificationsAction, FileModsAction})
    connect(a, &QAction::triggered, this, redraw);
  // Unlike Frequency Plots, ticking any of these boxes redraws at once, as well as showing or
  // hiding its edit.
  for (QCheckBox* b :
       {CheckBox_IntervalSize, CheckBox_FirstMidpoint, CheckBox_ConstantX, CheckBox_NormalCurve})
    connect(b, &QCheckBox::toggled, this, redraw);
  connect(CheckBox_IntervalSize, &QCheckBox::toggled, Edit_IntervalSize, &QWidget::setVisible);
  connect(CheckBox_FirstMidpoint, &QCheckBox::toggled, Edit_FirstMidpoint, &QWidget::setVisible);
  Edit_IntervalSize->setVisible(false);
  Edit_FirstMidpoint->setVisible(false);
  connect(Edit_IntervalSize, &QLineEdit::returnPressed, this, redraw);
  connect(Edit_FirstMidpoint, &QLineEdit::returnPressed, this, redraw);
  // Only Polygons is connected. In a two-button group every switch toggles it, so each switch
  // redraws once.
  connect(RadioButton_Polygons, &QRadioButton::toggled, this, redraw);
  // A change of row redraws, and so does activating the current row again.
  connect(ListBox_Sets, &QListWidget::currentRowChanged, this, redraw);
  connect(ListBox_Sets, &QListWidget::itemActivated, this, redraw);

  BindTickedText(*this, CheckBox_IntervalSize, Edit_IntervalSize, "interval-size");
  BindTickedText(*this, CheckBox_FirstMidpoint, Edit_FirstMidpoint, "first-midpoint");
  BindControl(*this, CheckBox_ConstantX, "constant-x-axis");
  BindControl(*this, CheckBox_NormalCurve, "normal-curve");
  BindOption(*this, typeGroup, RegisteredOption(HistogramCommand, "type"));
  BindCheckAction(*this, RelativeAction, "relative-frequencies");
  BindCheckAction(*this, ProcessLimitsAction, "display-process-limits");
  BindCheckAction(*this, SpecificationsAction, "no-display-specifications");
  BindCheckAction(*this, FileModsAction, "add-file-modifications-to-chart");
}

THistogramOptions THistForm::Options() const {
  THistogramOptions o;
  o.IntervalSizeOn = CheckBox_IntervalSize->isChecked();
  o.IntervalSizeText = Edit_IntervalSize->text().trimmed().toStdString();
  o.FirstMidpointOn = CheckBox_FirstMidpoint->isChecked();
  o.FirstMidpointText = Edit_FirstMidpoint->text().trimmed().toStdString();
  o.ConstantXAxis = CheckBox_ConstantX->isChecked();
  o.NormalCurve = CheckBox_NormalCurve->isChecked();
  o.Type = RadioButton_Polygons->isChecked() ? THistogramType::FrequencyPolygons
                                             : THistogramType::Histograms;
  o.RelativeFrequencies = RelativeAction->isChecked();
  o.ProcessLimits = ProcessLimitsAction->isChecked();
  o.Specifications = SpecificationsAction->isChecked();
  o.FileModifications = FileModsAction->isChecked();
  return o;
}

TOptions THistForm::CurrentOptions() const {
  TOptions o = BoundOptions();
  TOptions selection = GraphWindowOptions(selection_);
  o.merge(selection);
  // Item k of a list with "(All)" first is the k-th set; a single set's list is that set.
  const int item = ListBox_Sets->currentRow();
  o["set"] = item <= 0 ? "all" : std::to_string(item);
  return o;
}

std::string THistForm::CommandLine() const {
  // Empty unless the window was started with the caller's selection.
  return GraphWindowCommandLine(HistogramCommand, OptionsReplayWindow(), CurrentOptions());
}

void THistForm::StartHistogram(const TRunInfo& ri, std::optional<TOptions> selection) {
  ri_ = ri;
  selection_ = std::move(selection);
  columnsChange_ = ColumnsChangeCount;
  TDataList& dataList = DataList();
  // indexes_ receives the set indexes that DrawChart passes to DrawHistogramItem for the chosen
  // row.
  const std::vector<std::string> names = HistogramSetList(dataList, ri_, &indexes_);
  // grandLow_ and grandHigh_ are computed once per start and passed with every drawing.
  HistogramGrandRange(dataList, ri_, grandLow_, grandHigh_);
  {
    // Signals are blocked so that clearing, filling and selecting row 0 do not each redraw a
    // half-built list; a single Redraw follows. With no names there is no current row, and
    // DrawChart shows an empty chart.
    const QSignalBlocker block(ListBox_Sets);
    ListBox_Sets->clear();
    for (const auto& n : names) ListBox_Sets->addItem(QString::fromStdString(n));
    if (!names.empty()) ListBox_Sets->setCurrentRow(0);
  }
  Redraw();
}

void THistForm::CheckColumns() {
  if (columnsChange_ < 0 || columnsChange_ == ColumnsChangeCount) return;
  // Setting the count to -1 marks the window as not started, so nothing is drawn again until
  // StartHistogram runs.
  columnsChange_ = -1;
  indexes_.clear();
  {
    const QSignalBlocker block(ListBox_Sets);
    ListBox_Sets->clear();
  }
  Redraw();
}

bool THistForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) CheckColumns();
  return TChartForm::event(e);
}

void THistForm::DrawChart() {
  // A zoomed view is reset before a new chart replaces it.
  if (ChartView->Zoomed()) ChartView->ZoomOut();
  // drawing_ is cleared first, so an empty list leaves no earlier histogram's values behind.
  drawing_ = THistogramDrawing();
  const int item = ListBox_Sets->currentRow();
  TChart empty;
  empty.BlackWhite = ChartBlackWhite();
  // No list, no current row or no set indexes gives an empty chart with the current colour setting
  // and blank "used" labels.
  if (ListBox_Sets->count() == 0 || item < 0 || indexes_.empty()) {
    ChartView->Chart() = empty;
    Label_SizeUsed->clear();
    Label_FirstUsed->clear();
    return;
  }
  drawing_ = DrawHistogramItem(DataList(), ri_, indexes_, item, ListBox_Sets->count(), Options(),
                               grandLow_, grandHigh_, SharedReportTitle(), ChartBlackWhite(),
                               [](const std::string& w) { ShowInfo(QString::fromStdString(w)); });
  // The chart is moved into the view, and drawing_ keeps only the histogram values, whose interval
  // size and first midpoint used fill the labels.
  ChartView->Chart() = std::move(drawing_.Chart);
  drawing_.Chart = TChart();
  Label_SizeUsed->setText(QString::fromStdString(drawing_.Histogram.SizeUsed));
  Label_FirstUsed->setText(QString::fromStdString(drawing_.Histogram.FirstUsed));
}

}  // namespace sorvel
