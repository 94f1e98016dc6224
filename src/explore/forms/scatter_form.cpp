/*
 * The Scatter Plot window: a side panel holds the X and Y column lists, the curve fit, the
 * equation decimals, the point size and the line thickness, and the File menu and toolbar gain the
 * data editor's commands. Most changes call Redraw, which runs DrawChart: it computes the plot
 * from the data list and current data rules using Options(), and resets the fit to none when the
 * computation drops it. Two changes skip the computation: equation decimals rebuild only the foot
 * lines, and thickness restyles only the line series. On activation or show, a change stamp
 * compared with the last drawing decides whether to refill the lists and redraw.
 */
#include "explore/forms/scatter_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "data/loads.h"
#include "data/rules.h"
#include "data/start_columns.h"
#include "explore/forms/graph_options.h"
#include "numerics/format.h"
#include "shell/analysis_registry.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/option_binders.h"

namespace sorvel {

namespace {

// The caller name passed to the data editor hooks when this window opens a file or the editor.
const QString CallerName = QStringLiteral("Scatter Plot Form");

// Looks up the option spec registered for the scatter plot command, so ranges and defaults of the
// controls match the command's options.
const TOptionSpec& Spec(const char* option) { return RegisteredOption(ScatterPlotCommand, option); }

}  // namespace

TForm_ScatterPlot::TForm_ScatterPlot(QWidget* owner)
    : TChartForm(owner, QStringLiteral("Scatter Plot"), QStringLiteral("Scatter Plot Form"), 1460) {
  setObjectName(QStringLiteral("TForm_ScatterPlot"));
  QWidget* panel = AddOptionPanel(170);
  panel->setObjectName(QStringLiteral("Panel_Options"));
  auto* col = static_cast<QVBoxLayout*>(panel->layout());
  // Adds a label with its buddy control below it. The label is returned so the equation-decimals
  // label can be hidden later.
  auto label = [&](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, panel);
    l->setBuddy(buddy);
    col->addWidget(l);
    col->addWidget(buddy);
    return l;
  };
  ComboBox_X = new QComboBox(panel);
  ComboBox_X->setObjectName(QStringLiteral("ComboBox_X"));
  label(QStringLiteral("&X:"), ComboBox_X);
  ComboBox_Y = new QComboBox(panel);
  ComboBox_Y->setObjectName(QStringLiteral("ComboBox_Y"));
  label(QStringLiteral("&Y:"), ComboBox_Y);
  CheckBox_Line = new QCheckBox(QStringLiteral("(y = x) &Line"), panel);
  col->addWidget(CheckBox_Line);
  ComboBox_Fit = new QComboBox(panel);
  ComboBox_Fit->setObjectName(QStringLiteral("ComboBox_Fit"));
  BindOption(*this, ComboBox_Fit, Spec("curve-fit"));
  label(QStringLiteral("&Curve Fit"), ComboBox_Fit);
  ComboBox_EqnDec = new QComboBox(panel);
  ComboBox_EqnDec->setObjectName(QStringLiteral("ComboBox_EqnDec"));
  BindOption(*this, ComboBox_EqnDec, Spec("eqn-dec"));
  Label_EqnDec = label(QStringLiteral("Eqn. &Dec:"), ComboBox_EqnDec);
  // The equation decimals stay hidden until FitChanged sees a fit other than FitNone.
  Label_EqnDec->setVisible(false);
  ComboBox_EqnDec->setVisible(false);

  const TOptionSpec& size = Spec("point-size");
  ScrollBar_PointSize = new QScrollBar(Qt::Horizontal, panel);
  ScrollBar_PointSize->setObjectName(QStringLiteral("ScrollBar_PointSize"));
  // The range and default come from the "point-size" spec. Its Default is text, and std::stoi
  // throws if that text is not a number.
  ScrollBar_PointSize->setRange(size.Min, size.Max);
  ScrollBar_PointSize->setValue(std::stoi(size.Default));
  // A page step of 1 makes a click in the trough move one size at a time.
  ScrollBar_PointSize->setPageStep(1);
  label(QStringLiteral("Point Size"), ScrollBar_PointSize);
  UpDown_Thickness = new QSpinBox(panel);
  UpDown_Thickness->setObjectName(QStringLiteral("UpDown_Thickness"));
  BindOption(*this, UpDown_Thickness, Spec("line-thickness"));
  label(QStringLiteral("Line Thickness"), UpDown_Thickness);
  col->addSpacing(12);
  Label_YValue = new QLabel(panel);
  Label_XValue = new QLabel(panel);
  Label_YValue->setObjectName(QStringLiteral("Label_YValue"));
  Label_XValue->setObjectName(QStringLiteral("Label_XValue"));
  col->addWidget(Label_YValue);
  col->addWidget(Label_XValue);
  col->addStretch(1);
  // The tooltips show the current point size and thickness. They are set once now and again on
  // each change.
  auto hints = [this] {
    ScrollBar_PointSize->setToolTip(
        QStringLiteral("Set Point Size = %1").arg(ScrollBar_PointSize->value()));
    UpDown_Thickness->setToolTip(
        QStringLiteral("Line Thickness = %1").arg(UpDown_Thickness->value()));
  };
  hints();
  // The readout line gives way to the two value labels.
  Label_Readout->setVisible(false);
  ChartView->installEventFilter(this);
  ChartView->CrossOverPoints = true;

  // File: the data file commands before "Return".
  TDataEditorHooks& hooks = DataEditorHooks();
  OpenDataAction = new QAction(QStringLiteral("&Open Data File"), this);
  OpenDataAction->setToolTip(QStringLiteral("Open Data File"));
  OpenDataAction->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  // Opening a data file first sets the fit list back to its first entry. Each hook may be unset,
  // so it is called only when present.
  connect(OpenDataAction, &QAction::triggered, this, [this] {
    ComboBox_Fit->setCurrentIndex(0);
    if (DataEditorHooks().OpenDialogFor) DataEditorHooks().OpenDialogFor(this, CallerName);
  });
  DataEditorAction = new QAction(QStringLiteral("&Data Editor"), this);
  DataEditorAction->setToolTip(QStringLiteral("Data Editor"));
  DataEditorAction->setShortcut(QKeySequence(Qt::Key_F4));
  DataEditorAction->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  connect(DataEditorAction, &QAction::triggered, this, [this] {
    if (DataEditorHooks().ShowEditorFor) DataEditorHooks().ShowEditorFor(this, CallerName);
  });
  ProcessIfAction = new QAction(QStringLiteral("Process &If"), this);
  ProcessIfAction->setShortcut(QKeySequence(Qt::Key_F8));
  connect(ProcessIfAction, &QAction::triggered, this, [this] {
    if (DataEditorHooks().ProcessIf) DataEditorHooks().ProcessIf();
    // The chart is redrawn after Process If so the rules it sets are applied.
    Redraw();
  });
  // The three commands go before the first existing File item, followed by a separator. If the
  // menu has no items, value(0) gives null and insertAction appends instead.
  QAction* first = FileMenu->actions().value(0);
  for (QAction* a : {OpenDataAction, DataEditorAction, ProcessIfAction})
    FileMenu->insertAction(first, a);
  FileMenu->insertSeparator(first);
  // The two toolbar actions are inserted before the toolbar's second action, so they sit just
  // after its first.
  QAction* afterReturn = ToolBar->actions().value(1);
  ToolBar->insertAction(afterReturn, OpenDataAction);
  ToolBar->insertAction(afterReturn, DataEditorAction);
  // These states are set again in event() on each activation or show, because the hooks can change
  // while the window exists.
  OpenDataAction->setEnabled(hooks.Available());
  DataEditorAction->setEnabled(hooks.Available());
  ProcessIfAction->setEnabled(static_cast<bool>(hooks.ProcessIf));

  CopyEquationAction = new QAction(QStringLiteral("Copy &Equation"), this);
  CopyEquationAction->setObjectName(QStringLiteral("CopyEquation1"));
  connect(CopyEquationAction, &QAction::triggered, this, &TForm_ScatterPlot::CopyEquation);
  EditMenu->insertAction(CopyCommandLineAction, CopyEquationAction);
  // Copy Equation is enabled only while a fit is chosen. This is checked each time the Edit menu
  // opens.
  connect(EditMenu, &QMenu::aboutToShow, this,
          [this] { CopyEquationAction->setEnabled(ComboBox_Fit->currentIndex() != FitNone); });

  FileModsAction =
      AddCheckItem(ViewMenu, QStringLiteral("Add File &Modifications to Chart"), false);
  EquationAction =
      AddCheckItem(ViewMenu, QStringLiteral("Add &Regression Equation to Chart"), true);

  auto redraw = [this] { Redraw(); };
  for (QAction* a : {FileModsAction, EquationAction}) connect(a, &QAction::triggered, this, redraw);
  connect(ComboBox_X, &QComboBox::currentIndexChanged, this, redraw);
  connect(ComboBox_Y, &QComboBox::currentIndexChanged, this, redraw);
  connect(CheckBox_Line, &QCheckBox::toggled, this, redraw);
  // A fit change goes through FitChanged so the equation-decimals controls can be shown or hidden.
  // The decimals and thickness have their own handlers that skip a full computation.
  connect(ComboBox_Fit, &QComboBox::currentIndexChanged, this, &TForm_ScatterPlot::FitChanged);
  connect(ComboBox_EqnDec, &QComboBox::currentIndexChanged, this,
          &TForm_ScatterPlot::EqnDecChanged);
  connect(ScrollBar_PointSize, &QScrollBar::valueChanged, this, [this, hints] {
    hints();
    Redraw();
  });
  connect(UpDown_Thickness, &QSpinBox::valueChanged, this, [this, hints] {
    hints();
    ThicknessChanged();
  });
  // Columns by number: a name may look like another column's number.
  BindColumnOption(*this, ComboBox_X, "x");
  BindColumnOption(*this, ComboBox_Y, "y");
  // The x and y bindings take a predicate that is true only while the list holds columns.
  BindWhen("x", [this] { return ComboBox_X->count() > 0; });
  BindWhen("y", [this] { return ComboBox_Y->count() > 0; });
  BindControl(*this, CheckBox_Line, "y-x-line");
  BindControl(*this, ScrollBar_PointSize, "point-size");
  BindCheckAction(*this, FileModsAction, "add-file-modifications-to-chart");
  BindCheckAction(*this, EquationAction, "no-add-regression-equation-to-chart");
  // Forced, so the lists are filled whatever columnsChange_ holds.
  FillLists(true);
}

TScatterOptions TForm_ScatterPlot::Options() const {
  TScatterOptions o;
  // Column numbers start at 1, so index 0 is column 1. An empty list gives 0, but DrawChart
  // returns before computing in that case.
  o.XColumn = ComboBox_X->currentIndex() + 1;
  o.YColumn = ComboBox_Y->currentIndex() + 1;
  o.Fit = ComboBox_Fit->currentIndex();
  // For example, index 0 ("Float") gives -1 and index 3 gives 2 places.
  o.EqnDecimals = ComboBox_EqnDec->currentIndex() - 1;  // "Float" first
  o.YXLine = CheckBox_Line->isChecked();
  o.FileModifications = FileModsAction->isChecked();
  o.RegressionEquation = EquationAction->isChecked();
  o.BlackWhite = ChartBlackWhite();
  o.PointSize = ScrollBar_PointSize->value();
  o.LineThickness = UpDown_Thickness->value();
  return o;
}

TOptions TForm_ScatterPlot::CurrentOptions() const {
  TOptions o = BoundOptions();
  o["black-white"] = FlagText(ChartBlackWhite());  // the program's setting, not a control
  return o;
}

std::string TForm_ScatterPlot::CommandLine() const {
  const TAnalysis* analysis = AnalysisRegistry().Find(ScatterPlotCommand);
  // The command line is empty when the command is not registered or when there are no columns.
  if (!analysis || ComboBox_X->count() == 0) return {};
  return WindowCommandLine(*analysis, CurrentOptions(), true);
}

void TForm_ScatterPlot::FillLists(bool force) {
  // Unless forced, nothing happens when the columns are unchanged since the last fill.
  if (!force && columnsChange_ == ColumnsChangeCount) return;
  // Signals are blocked so clearing and refilling the lists does not start a redraw on each
  // change.
  const QSignalBlocker bx(ComboBox_X), by(ComboBox_Y);
  ComboBox_X->clear();
  ComboBox_Y->clear();
  const TDataList& list = DataList();
  // Without data the lists stay empty and columnsChange_ is not updated, so the next unforced call
  // tries again.
  if (!list.HaveData()) return;
  for (int c = 1; c <= list.MaxCol(); ++c) {
    const QString name = QString::fromStdString(list.ColumnName(c));
    ComboBox_X->addItem(name, c);
    ComboBox_Y->addItem(name, c);
  }
  // Two different columns, not one against itself: the first measurement up the side,
  // against the next column of its kind (or a count, a case number) along the bottom.
  const int y = MeasureColumnFirst(list);
  // The list index is one less than the column number: column 3 is at index 2.
  ComboBox_Y->setCurrentIndex(y - 1);
  ComboBox_X->setCurrentIndex(SecondMeasureColumn(list, y) - 1);
  columnsChange_ = ColumnsChangeCount;
}

void TForm_ScatterPlot::DrawChart() {
  plot_ = TScatterPlot();
  // The stamp is taken before computing, so event() does not redraw the same state again even if
  // this drawing shows a message.
  drawnStamp_ = CurrentChangeStamp();
  TChart empty;
  empty.BlackWhite = ChartBlackWhite();
  empty.Title = {ScatterPlotTitle};
  // With no columns or no data, the chart shows only its title.
  if (ComboBox_X->count() == 0 || !DataList().HaveData()) {
    ChartView->Chart() = empty;
    return;
  }
  TScatterOptions o = Options();
  plot_ = ComputeScatterPlot(DataList(), CurrentDataRules(), o,
                             [](const std::string& w) { ShowInfo(QString::fromStdString(w)); });
  if (!plot_.TransformError.empty()) EditorTransformFailed(plot_.TransformError);
  if (plot_.FitDropped) {
    // The user's choice is not restored afterwards.
    const QSignalBlocker block(ComboBox_Fit);
    ComboBox_Fit->setCurrentIndex(FitNone);
    Label_EqnDec->setVisible(false);
    ComboBox_EqnDec->setVisible(false);
    o.Fit = FitNone;
  }
  // Any zoom is undone before the new chart replaces the old one.
  if (ChartView->Zoomed()) ChartView->ZoomOut();
  ChartView->Chart() = ScatterPlotChart(plot_, o);
}

void TForm_ScatterPlot::FitChanged() {
  // The equation decimals matter only with a fit, so they are shown only then.
  const bool fit = ComboBox_Fit->currentIndex() != FitNone;
  Label_EqnDec->setVisible(fit);
  ComboBox_EqnDec->setVisible(fit);
  Redraw();
}

void TForm_ScatterPlot::EqnDecChanged() {
  // Only the two foot lines change: no new drawing.
  if (plot_.Fit == FitNone || plot_.RegressionError) return;
  ChartView->Chart().Foot = ScatterFoot(plot_, Options());
  ChartView->Redraw();
}

void TForm_ScatterPlot::ThicknessChanged() {
  // Only line series change width; points keep their size and nothing is recomputed.
  for (TChartSeries& s : ChartView->Chart().Series)
    if (s.Kind == TSeriesKind::Line) s.Width = UpDown_Thickness->value();
  ChartView->Redraw();
}

void TForm_ScatterPlot::CopyEquation() {
  if (ComboBox_Fit->currentIndex() == FitNone) return;
  // The equation copied is that of the last computed plot_, not a new computation.
  QGuiApplication::clipboard()->setText(QString::fromStdString(ScatterCopyEquation(plot_)));
}

bool TForm_ScatterPlot::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) {
    const TDataEditorHooks& hooks = DataEditorHooks();
    OpenDataAction->setEnabled(hooks.Available());
    DataEditorAction->setEnabled(hooks.Available());
    ProcessIfAction->setEnabled(static_cast<bool>(hooks.ProcessIf));
    // Only what changed since the last drawing draws again: a message box that a drawing
    // shows ("Regression Error") would otherwise reopen each time it closes.
    const TChangeStamp now = CurrentChangeStamp();
    if (now != drawnStamp_) {
      // The lists are forced to refill only when new data arrived. An unforced FillLists still
      // refills when the column counter changed.
      FillLists(now.NewData != drawnStamp_.NewData);
      Redraw();
    }
  }
  return TChartForm::event(e);
}

bool TForm_ScatterPlot::eventFilter(QObject* watched, QEvent* e) {
  // The mouse readout updates only while this window is active. Both labels are cleared first, so
  // moving off a point blanks them.
  if (watched == ChartView && e->type() == QEvent::MouseMove && isActiveWindow()) {
    Label_YValue->clear();
    Label_XValue->clear();
    const auto* me = static_cast<QMouseEvent*>(e);
    const TChartHit hit = ChartView->HitAt(me->position().toPoint());
    if (hit.Series >= 0) {
      const TChartSeries& s = ChartView->Chart().Series[static_cast<std::size_t>(hit.Series)];
      // The point index is checked against both X and Y before either is read.
      if (hit.Point < s.X.size() && hit.Point < s.Y.size()) {
        Label_YValue->setText(QString::fromStdString("Y = " + FormatGeneral(s.Y[hit.Point])));
        Label_XValue->setText(QString::fromStdString("X = " + FormatGeneral(s.X[hit.Point])));
      }
    }
  }
  return TChartForm::eventFilter(watched, e);
}

}  // namespace sorvel
