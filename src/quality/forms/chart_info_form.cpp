/*
 * Shows the analysis report and the point information grid for one variables chart window. The
 * window is destroyed on close, while its decimals, font sizes and geometry live on in
 * function-local statics that each new window starts from. ShowChartInfo fetches the window
 * through FormFor, sets its return target and chart, and shows it. SetChart and window activation
 * call Refresh, which recomputes only when the chart's build counter has moved since the last
 * rebuild, unless Recompute forces it. Refresh gathers the chart's points, builds inputs, computes
 * the result, writes the report and fills the grid that TPointInfoDelegate paints.
 */
#include "quality/forms/chart_info_form.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "numerics/format.h"
#include "numerics/intervals.h"
#include "output/report_writer.h"
#include "quality/forms/var_chart_form.h"
#include "ui/grid_printing.h"
#include "ui/result_grid.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// Where the window was when it was last closed (it is destroyed on closing).
QRect& LastGeometry() {
  // The rect stays invalid until the first close, so the first window falls back to the default
  // size.
  static QRect geometry;
  return geometry;
}

}  // namespace

TChartInfoSettings& ChartInfoSettings() {
  // One instance per program run; ResetChartInfoSettings overwrites it with a default-built value.
  static TChartInfoSettings settings;
  return settings;
}

void ResetChartInfoSettings() { ChartInfoSettings() = TChartInfoSettings{}; }

void TPointInfoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const QRect r = option.rect;
  const QString text = index.data(Qt::DisplayRole).toString();
  QColor ink = Qt::black;
  painter->save();
  // Row 0 and column 0 are the heading cells; they always get the gradient, even when selected.
  if (index.row() == 0 || index.column() == 0) {
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
    painter->fillRect(r, shade);
  } else if (option.state & QStyle::State_Selected) {
    painter->fillRect(r, QColor(0x00, 0x00, 0x80));
    ink = Qt::white;
  } else {
    // When the view is not a TResultGrid, PointCellShade is not asked and the cell paints plain
    // white.
    const auto* grid = qobject_cast<const TResultGrid*>(option.widget);
    const TPointCellShade shade =
        grid ? PointCellShade(grid->Grid(), index.column(), index.row()) : TPointCellShade::Plain;
    // Violation cells are yellow, in-control cells lime, and everything else white.
    painter->fillRect(r, shade == TPointCellShade::Violation   ? QColor(Qt::yellow)
                         : shade == TPointCellShade::InControl ? QColor(0x00, 0xFF, 0x00)
                                                               : QColor(Qt::white));
  }
  painter->setPen(ink);
  painter->setFont(option.font);
  // The text is right-aligned with a 2-pixel inset on both sides.
  painter->drawText(r.adjusted(2, 0, -2, 0), static_cast<int>(Qt::AlignRight | Qt::AlignVCenter),
                    text);
  painter->restore();
}

TForm_CChart_Info::TForm_CChart_Info(QWidget* owner)
    : TAnalysisForm(owner, QString::fromLatin1(ChartInfoCaption),
                    QStringLiteral("Chart Information"), ChartInfoHelpTopic) {
  setObjectName(QStringLiteral("Form_CChart_Info"));
  // Each close destroys the window, which is why the settings and the geometry are kept in statics
  // outside it.
  setAttribute(Qt::WA_DeleteOnClose);
  CopyGraphAction->setVisible(false);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  DecimalSpinEdit = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"));
  // A new window starts from the kept decimals and sizes, so a change made before a close carries
  // over.
  const TChartInfoSettings& kept = ChartInfoSettings();
  DecimalSpinEdit->setValue(kept.Decimals);
  HeadingSize = kept.HeadingSize;
  TitleSize = kept.TitleSize;
  BodySize = kept.BodySize;
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit);
  top->addWidget(decimalsLabel);
  top->addWidget(DecimalSpinEdit);
  top->addStretch(1);
  layout->addLayout(top);
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  RichEdit = new TReportView(PageControl);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  StringGrid_Info = new TResultGrid(PageControl);
  StringGrid_Info->setObjectName(QStringLiteral("StringGrid_Info"));
  StringGrid_Info->setItemDelegate(new TPointInfoDelegate(StringGrid_Info));
  PageControl->addTab(RichEdit, QStringLiteral("&Analysis"));
  PageControl->addTab(StringGrid_Info, QStringLiteral("Point Information"));
  layout->addWidget(PageControl, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);
  StatusPanel = new QLabel(this);
  statusBar()->addWidget(StatusPanel, 1);

  // File: the report's print, the grid's print, Close Form; Return shows the chart.
  PrintTextAction = PrintAction;
  PrintTextAction->setText(QStringLiteral("&Print Text"));
  PrintGridAction = new QAction(QStringLiteral("Print &Grid"), this);
  PrintGridAction->setToolTip(QStringLiteral("Print the point information grid"));
  connect(PrintGridAction, &QAction::triggered, this, &TForm_CChart_Info::PrintGridClick);
  const QList<QAction*> fileItems = FileMenu->actions();
  const auto printAt = fileItems.indexOf(PrintAction);
  // Print Grid goes right after Print. If Print is missing or is the last item, value() yields
  // nullptr and insertAction appends it instead.
  FileMenu->insertAction(printAt >= 0 ? fileItems.value(printAt + 1) : nullptr, PrintGridAction);
  ReturnAction->setText(QStringLiteral("&Return to Control Chart"));
  CloseFormAction = new QAction(QStringLiteral("&Close Form"), this);
  connect(CloseFormAction, &QAction::triggered, this, [this] {
    // The chart pointer is copied before close(), because closing starts this window's deletion
    // and chart_ must not be read afterwards.
    QWidget* chart = chart_;
    close();
    if (chart) RestoreAndShow(chart);
  });
  FileMenu->addAction(CloseFormAction);
  const TDataFileCommands dataCommands =
      AddDataFileCommands(QStringLiteral("Control Chart Point Information Form"),
                          {QString(), QString(), QStringLiteral("&Data Editor")});
  DataEditorAction = dataCommands.Editor;

  // Edit: Copy and Select All take the grid on its page, the report on the other.
  CopyAction->setText(QStringLiteral("&Copy"));
  // Drops this form's earlier handlers on the action so that only the tab-aware handler below runs
  // on Copy.
  disconnect(CopyAction, &QAction::triggered, this, nullptr);
  connect(CopyAction, &QAction::triggered, this, [this] {
    if (PageControl->currentIndex() == PagePoints)
      StringGrid_Info->CopyToClipboard();
    else
      EditCommand(TEditCommand::Copy);
  });
  SelectAllAction->setText(QStringLiteral("Select &All"));
  disconnect(SelectAllAction, &QAction::triggered, this, nullptr);
  connect(SelectAllAction, &QAction::triggered, this, [this] {
    if (PageControl->currentIndex() == PagePoints)
      StringGrid_Info->SelectBody();
    else
      EditCommand(TEditCommand::SelectAll);
  });
  const auto fonts = AddFontCommands([this] { StepFonts(1); }, [this] { StepFonts(-1); }, RichEdit);
  IncreaseFontAction = fonts.first;
  DecreaseFontAction = fonts.second;
  // Undo, Cut, Paste and the font steps act on the report, so they are enabled only while the
  // Analysis tab is shown.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
    const bool report = page == PageAnalysis;
    for (QAction* a : {UndoAction, CutAction, PasteAction, IncreaseFontAction, DecreaseFontAction})
      a->setEnabled(report);
  });
  if (LastGeometry().isValid())
    setGeometry(LastGeometry());
  else
    resize(760, 560);
}

TOptions TForm_CChart_Info::CurrentOptions() const {
  // Starts from the chart's own options, so the command can rebuild the chart, then adds this
  // window's keys. Example: conf 0.95 gives FormatGeneral(95).
  TOptions o = chart_ ? chart_->ChartOptions() : TOptions{};
  o["page"] = PageControl->currentIndex() == PagePoints ? "point-information" : "analysis";
  o["conf"] = FormatGeneral(SharedConfI().conf * 100);
  o["decimals"] = std::to_string(DecimalSpinEdit->value());
  return o;
}

void TForm_CChart_Info::SetChart(TVARchart_Form* chart) {
  // Resetting to -1 forces a rebuild for a different chart, even when its build count happens to
  // equal the previous chart's.
  if (chart != chart_) seenBuild_ = -1;
  chart_ = chart;
  Refresh();
}

const TTextGrid& TForm_CChart_Info::Grid() const { return StringGrid_Info->Grid(); }

void TForm_CChart_Info::Refresh(bool force) {
  // chart_ is a QPointer, so it reads null once the chart window is destroyed, and nothing is
  // rebuilt.
  if (!chart_) return;
  if (!force && chart_->BuildCount() == seenBuild_) return;
  seenBuild_ = chart_->BuildCount();
  const TVarChartModelInput model = chart_->ModelInput();
  // seenBuild_ is already updated at this point, so an empty chart is not retried until its build
  // counter moves again.
  if (!model.Builder) {
    RichEdit->ClearReport();
    StringGrid_Info->ClearGrid();
    StatusPanel->setText(QStringLiteral("Point Count: 0"));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  points_ = chart_->Points();
  // The point values are loaded into points_ before ChartInfoInputsOf reads them.
  chart_->LoadPointValues(points_);
  inputs_ = ChartInfoInputsOf(*model.Builder, *model.Data, points_, model.Column, model.Run,
                              model.View.Title, chart_->TestsUsed(), SharedConfI().alpha);
  result_ = ComputeChartInfo(inputs_);
  title_ = ChartInfoTitle(inputs_.Settings, inputs_.Subject);
  const int decimals = DecimalSpinEdit->value();
  // The first visible line stays where it was.
  const int scroll = RichEdit->verticalScrollBar()->value();
  WriteReport();
  // The old scroll position is restored only on forced rebuilds; otherwise the report stays at the
  // top where WriteReport's cursor move leaves it.
  if (force) RichEdit->verticalScrollBar()->setValue(scroll);
  StringGrid_Info->SetGrid(PointInfoGrid(inputs_, decimals), 40);
  StatusPanel->setText(QStringLiteral("Point Count: %1").arg(points_.Count));
  QApplication::restoreOverrideCursor();
}

void TForm_CChart_Info::WriteReport() {
  TReport report;
  {
    // The scope ends at the closing brace, before SetReport reads the report.
    TReportScope scope(report);
    WriteChartInfoReport(inputs_, result_, DecimalSpinEdit->value(), HeadingSize, TitleSize,
                         BodySize);
  }
  RichEdit->SetReport(report);
  RichEdit->moveCursor(QTextCursor::Start);
}

void TForm_CChart_Info::Recompute() {
  // Stores the decimals for later windows, then forces a rebuild even though the chart's counter
  // has not moved.
  ChartInfoSettings().Decimals = DecimalSpinEdit->value();
  Refresh(true);
}

void TForm_CChart_Info::StepFonts(int delta) {
  if (PageControl->currentIndex() != PageAnalysis) return;
  // Sizes move together with limits: with HeadingSize 72, increase does nothing; with BodySize 6,
  // decrease does nothing.
  if (delta > 0 && HeadingSize >= 72) return;
  if (delta < 0 && BodySize <= 6) return;
  HeadingSize += delta;
  TitleSize += delta;
  BodySize += delta;
  // Overwrites all four kept settings, including the current decimals.
  ChartInfoSettings() = {DecimalSpinEdit->value(), HeadingSize, TitleSize, BodySize};
  const int scroll = RichEdit->verticalScrollBar()->value();
  WriteReport();
  RichEdit->verticalScrollBar()->setValue(scroll);
}

void TForm_CChart_Info::PrintGridClick() {
  PrintGrid(StringGrid_Info->Grid(), StringGrid_Info->MultiSelection(), U(title_), title_, this);
}

bool TForm_CChart_Info::event(QEvent* e) {
  // Each activation calls Refresh, which returns early unless the chart was rebuilt since.
  if (e->type() == QEvent::WindowActivate) Refresh();
  // The geometry is saved on every close event, so the next window opens in the same place.
  if (e->type() == QEvent::Close) LastGeometry() = geometry();
  return TAnalysisForm::event(e);
}

void ShowChartInfo(TVARchart_Form* chart, const QString& callerName) {
  // When the registered window is not a TForm_CChart_Info, nothing is shown.
  auto* form = dynamic_cast<TForm_CChart_Info*>(FormFor(VariablesChartAnalysisCommand));
  if (!form) return;
  form->SetReturnTarget(chart, callerName);
  form->SetChart(chart);
  RestoreAndShow(form);
}

}  // namespace sorvel
