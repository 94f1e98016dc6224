/*
 * The Plots window: a side panel holds the plot list, a width scroll bar and a thickness spin box,
 * and the View menu holds check items and an axis-decimals submenu; changing any of them calls
 * Redraw. StartPlots copies the caller's run, records the column and data change counters, counts
 * the groups and draws. Activated compares those counters when the window is activated: it clears
 * the chart when the columns changed, recounts and redraws when the data changed, and redraws when
 * the shared confidence level or report title differs from the last drawing. DrawChart and
 * CurrentOptions both read the controls.
 */
#include "explore/forms/plot_form.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "explore/forms/graph_options.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "ui/option_binders.h"

namespace sorvel {

TPlot_Form::TPlot_Form(QWidget* owner)
    : TChartForm(owner, QStringLiteral("Plots"), QStringLiteral("Plots"), 4200) {
  setObjectName(QStringLiteral("TPlot_Form"));
  QWidget* panel = AddOptionPanel(160);
  auto* col = static_cast<QVBoxLayout*>(panel->layout());
  // The rows follow TPlotKind order, so row i is kind i; Options() relies on this when it casts
  // currentRow back to a kind.
  ListBox_Plots = new QListWidget(panel);
  ListBox_Plots->setObjectName(QStringLiteral("ListBox_Plots"));
  for (int i = 0; i < PlotKindCount; ++i)
    ListBox_Plots->addItem(QString::fromUtf8(PlotListEntry(static_cast<TPlotKind>(i))));
  col->addWidget(ListBox_Plots, 1);
  Label_Y = new QLabel(panel);
  Label_Y->setObjectName(QStringLiteral("Label_Y"));
  col->addWidget(Label_Y);
  col->addWidget(new QLabel(QStringLiteral("Plot Width"), panel));
  ScrollBar_PlotWidth = new QScrollBar(Qt::Horizontal, panel);
  // The width is a percentage from 1 to 100 and starts at 50; the valueChanged handler keeps the
  // tooltip showing the current value.
  ScrollBar_PlotWidth->setRange(1, 100);
  ScrollBar_PlotWidth->setValue(50);
  ScrollBar_PlotWidth->setToolTip(QStringLiteral("Plot Width = 50%"));
  col->addWidget(ScrollBar_PlotWidth);
  col->addWidget(new QLabel(QStringLiteral("Line Thickness"), panel));
  UpDown_LineThickness = new QSpinBox(panel);
  UpDown_LineThickness->setRange(1, 10);
  UpDown_LineThickness->setValue(2);
  UpDown_LineThickness->setToolTip(QStringLiteral("Line Thickness = 2"));
  col->addWidget(UpDown_LineThickness);
  // The readout is "Y=" below the plot list.
  disconnect(ChartView, &TChartView::ReadoutChanged, Label_Readout, nullptr);
  Label_Readout->hide();
  // The filter takes the place of the hidden readout: eventFilter writes the value under the mouse
  // into Label_Y.
  ChartView->installEventFilter(this);
  ChartView->setMouseTracking(true);

  GridLinesAction = AddCheckItem(ViewMenu, QStringLiteral("Display &Grid Lines"), false);
  AxisDecimalsMenu = ViewMenu->addMenu(QStringLiteral("Axis Decimal &Places (Floating)"));
  AxisDecimalsGroup = new QActionGroup(this);
  // The items run from -1 to 9: -1 is "Floating" and any k of 0 or more means k places. Each
  // item's data holds k, and only -1 starts checked, so the exclusive group begins with one
  // checked item.
  for (int k = -1; k <= 9; ++k) {
    QAction* a = AxisDecimalsMenu->addAction(k < 0 ? QStringLiteral("&Floating")
                                                   : QStringLiteral("&%1").arg(k));
    a->setCheckable(true);
    a->setChecked(k < 0);
    a->setData(k);
    AxisDecimalsGroup->addAction(a);
  }
  FileModsAction =
      AddCheckItem(ViewMenu, QStringLiteral("Add File &Modifications to Chart"), false);
  PooledAction = AddCheckItem(ViewMenu, QStringLiteral("&Use &Pooled Variances"), false);
  SampleSizeAction = AddCheckItem(ViewMenu, QStringLiteral("&Display Sample Size"), false);
  SpecificationsAction = AddCheckItem(ViewMenu, QStringLiteral("Display &Specifications"), true);

  auto redraw = [this] { Redraw(); };
  for (QAction* a :
       {GridLinesAction, FileModsAction, PooledAction, SampleSizeAction, SpecificationsAction})
    connect(a, &QAction::triggered, this, redraw);
  connect(AxisDecimalsGroup, &QActionGroup::triggered, this, [this](QAction* a) {
    const int k = a->data().toInt();
    // The submenu title shows the choice, for example "(3)" after item 3 is picked, so the setting
    // can be read without opening the menu.
    AxisDecimalsMenu->setTitle(k < 0 ? QStringLiteral("Axis Decimal &Places (Floating)")
                                     : QStringLiteral("Axis Decimal &Places (%1)").arg(k));
    Redraw();
  });
  connect(ScrollBar_PlotWidth, &QScrollBar::valueChanged, this, [this](int v) {
    ScrollBar_PlotWidth->setToolTip(QStringLiteral("Plot Width = %1%").arg(v));
    Redraw();
  });
  connect(UpDown_LineThickness, &QSpinBox::valueChanged, this, [this](int v) {
    UpDown_LineThickness->setToolTip(QStringLiteral("Line Thickness = %1").arg(v));
    Redraw();
  });
  // Only the plots on the values' own axis draw the specifications.
  connect(ListBox_Plots, &QListWidget::currentRowChanged, this, [this](int row) {
    // currentRow is -1 when no row is selected; max(0, row) treats that as the first kind, the
    // same way Options() does.
    SpecificationsAction->setEnabled(
        PlotShowsSpecifications(static_cast<TPlotKind>(std::max(0, row))));
  });
  connect(ListBox_Plots, &QListWidget::currentRowChanged, this, redraw);
  // Activating an item redraws even when the row does not change, for example a double-click on
  // the plot already selected.
  connect(ListBox_Plots, &QListWidget::itemActivated, this, redraw);

  // These bindings feed BoundOptions() in CurrentOptions(). The plot kind, axis decimals and
  // confidence level have no binding here; CurrentOptions writes them itself.
  BindCheckAction(*this, PooledAction, "use-pooled-variances");
  BindCheckAction(*this, SampleSizeAction, "display-sample-size");
  BindCheckAction(*this, SpecificationsAction, "no-display-specifications");
  BindCheckAction(*this, GridLinesAction, "display-grid-lines");
  BindCheckAction(*this, FileModsAction, "add-file-modifications-to-chart");
  BindControl(*this, ScrollBar_PlotWidth, "plot-width");
  BindControl(*this, UpDown_LineThickness, "line-thickness");
}

TPlotOptions TPlot_Form::Options() const {
  TPlotOptions o;
  o.Kind = static_cast<TPlotKind>(std::max(0, ListBox_Plots->currentRow()));
  o.PooledVariances = PooledAction->isChecked();
  o.DisplaySampleSize = SampleSizeAction->isChecked();
  o.Specifications = SpecificationsAction->isChecked();
  o.GridLines = GridLinesAction->isChecked();
  o.FileModifications = FileModsAction->isChecked();
  o.PlotWidth = ScrollBar_PlotWidth->value();
  o.LineThickness = UpDown_LineThickness->value();
  // When no item in the group is checked, -1 (floating) is used.
  o.AxisDecimals =
      AxisDecimalsGroup->checkedAction() ? AxisDecimalsGroup->checkedAction()->data().toInt() : -1;
  // The confidence level is the shared setting, not a control of this window; DrawChart stores it
  // in drawnConf_ so Activated can see when it changes.
  o.Conf = SharedConfI().conf;
  return o;
}

std::string TPlot_Form::CommandLine() const {
  return GraphWindowCommandLine(PlotsCommand, OptionsReplayWindow(), CurrentOptions());
}

TOptions TPlot_Form::CurrentOptions() const {
  TOptions o = BoundOptions();
  // The selection options are merged over the bound controls. After that, the plot, the axis
  // decimals and the confidence level are assigned last.
  TOptions selection = GraphWindowOptions(selection_);
  o.merge(selection);
  const TPlotOptions p = Options();
  o["plot"] = ChoiceText(PlotsCommand, "plot", static_cast<int>(p.Kind));
  o["axis-decimal-places"] = ChoiceText(PlotsCommand, "axis-decimal-places", p.AxisDecimals);
  // Conf is kept as a fraction and written as a percent: 0.95 becomes 100 * 0.95 = 95 before it is
  // formatted.
  o["conf"] = FormatGeneral(100 * p.Conf);
  return o;
}

void TPlot_Form::StartPlots(const TRunInfo& ri, std::optional<TOptions> selection) {
  ri_ = ri;
  selection_ = std::move(selection);
  started_ = true;
  columnsChange_ = ColumnsChangeCount;
  dataChange_ = DataChangeCount;
  newData_ = NewDataCount;
  // The groups are counted on the stored copy ri_, the same run that DrawChart and Activated use
  // later.
  DataList().GetGroupCount(ri_);
  if (ListBox_Plots->currentRow() < 0) {
    // The row is set with signals blocked, so the currentRowChanged handlers do not redraw; the
    // single Redraw below draws once.
    const QSignalBlocker block(ListBox_Plots);
    ListBox_Plots->setCurrentRow(0);
  }
  Redraw();
}

void TPlot_Form::Activated() {
  if (!started_) return;
  if (columnsChange_ != ColumnsChangeCount) {
    // With started_ false, DrawChart shows an empty chart until StartPlots is called again with a
    // run that matches the new columns.
    started_ = false;
    Redraw();
    return;
  }
  if (dataChange_ != DataChangeCount || newData_ != NewDataCount) {
    // The counters are refreshed before redrawing, so the next activation redraws only if the data
    // changes again.
    dataChange_ = DataChangeCount;
    newData_ = NewDataCount;
    DataList().GetGroupCount(ri_);
    Redraw();
  } else if (drawnConf_ != SharedConfI().conf || drawnTitle_ != SharedReportTitle()) {
    Redraw();  // Explore's confidence level or report title changed meanwhile
  }
}

bool TPlot_Form::event(QEvent* e) {
  // Activated runs before the base class handles the activation.
  if (e->type() == QEvent::WindowActivate) Activated();
  return TChartForm::event(e);
}

bool TPlot_Form::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ChartView && e->type() == QEvent::MouseMove) {
    const TChartHit hit = ChartView->HitAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    // Label_Y is cleared when the mouse is over no series (Series below 0). Every event still goes
    // on to the base filter.
    Label_Y->setText(hit.Series >= 0
                         ? QStringLiteral("Y=") + QString::fromStdString(FormatGeneral(hit.Value))
                         : QString());
  }
  return TChartForm::eventFilter(watched, e);
}

void TPlot_Form::DrawChart() {
  // Any zoom is undone before the chart is replaced.
  if (ChartView->Zoomed()) ChartView->ZoomOut();
  // The result is reset first, so Result() is empty while the window is not started.
  result_ = TPlotResult();
  TChart empty;
  empty.BlackWhite = ChartBlackWhite();
  if (!started_) {
    ChartView->Chart() = empty;
    return;
  }
  const TPlotOptions o = Options();
  // The level and title are recorded here, before computing, because Activated compares against
  // these values.
  drawnConf_ = o.Conf;
  drawnTitle_ = SharedReportTitle();
  const std::vector<TExploreSet> sets = LoadExploreSets(DataList(), ri_);
  result_ = ComputePlots(sets, o, &DataList());
  ChartView->Chart() =
      PlotsChart(result_, o, PlotLabelsFor(ri_, SharedReportTitle(), o, ChartBlackWhite()));
}

}  // namespace sorvel
