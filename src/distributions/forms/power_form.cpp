/*
 * Builds the power-curve window: typed boxes and a decimals spin box bound to the power-curves
 * command's options, an Action button, and a splitter holding a text report and a chart view. A
 * run passes no report view. On success the form appends the report itself, at the window's zoom
 * and font offset, and hands the chart to the chart view. That chart then serves Copy Graph,
 * printing and double-click copying. Recompute and the font commands both go through this window's
 * own CalcButtonClick and size fields.
 */
#include "distributions/forms/power_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "distributions/forms/typed_boxes.h"
#include "ui/chart_painter.h"
#include "ui/option_binders.h"

namespace sorvel {

TPowerForm::TPowerForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Power Curves"), QStringLiteral("Power Curves"), 2100) {
  setObjectName(QStringLiteral("PowerForm"));
  const char* command = PowerCurvesCommand;
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  auto* boxes = new QGridLayout;
  // Rows 0 to 3 take the four typed boxes; only the standard error and the interval refuse a minus
  // sign.
  Edit_Mean = AddTypedBox(*this, boxes, 0, central, command, "mean", "Edit_Mean",
                          QStringLiteral("&Mean:"), QStringLiteral("Mean"), RealKeyFilter);
  Edit_StdErr = AddTypedBox(*this, boxes, 1, central, command, "std-err", "Edit_StdErr",
                            QStringLiteral("&Std Err:"),
                            QStringLiteral("Standard Error (sigama/sqrt(n))"), PosRealKeyFilter);
  Edit_Limit = AddTypedBox(*this, boxes, 2, central, command, "critical-value", "Edit_Limit",
                           QStringLiteral("&Critical Value:"), QStringLiteral("Rejection Limit"),
                           RealKeyFilter);
  Edit_Interval = AddTypedBox(
      *this, boxes, 3, central, command, "interval", "Edit_Interval", QStringLiteral("&Interval:"),
      QStringLiteral("Display Intervals (0 for Default)"), PosRealKeyFilter);
  DecimalSpinEdit1 = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit1"));
  {
    // Signals are blocked while binding sets the stored decimals, so loading the option fires none
    // of the spin box's change handlers.
    const QSignalBlocker quiet(DecimalSpinEdit1);
    BindOption(*this, DecimalSpinEdit1, RegisteredOption(command, "decimals"));
  }
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit1);
  // Decimals take row 4, under the four typed boxes.
  boxes->addWidget(decimalsLabel, 4, 0, Qt::AlignRight);
  boxes->addWidget(DecimalSpinEdit1, 4, 1, Qt::AlignLeft);
  top->addLayout(boxes);
  auto* buttons = new QVBoxLayout;
  CalcButton = MakeActionButton(central);
  CalcButton->setObjectName(QStringLiteral("CalcButton"));
  buttons->addWidget(CalcButton);
  buttons->addStretch(1);
  top->addLayout(buttons);
  top->addStretch(1);
  outer->addLayout(top);

  // The text chart at the left, the drawn curve beside it taking what width is left.
  Splitter_Output = new QSplitter(Qt::Horizontal, central);
  Splitter_Output->setObjectName(QStringLiteral("Splitter_Output"));
  // Neither pane can be dragged to nothing; with the minimum widths below, the panes together keep
  // at least 300 + 240 pixels.
  Splitter_Output->setChildrenCollapsible(false);
  RichEdit = new TReportView(Splitter_Output);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  // The chart's rows are read across: never wrapped.
  RichEdit->setLineWrapMode(QTextEdit::NoWrap);
  RichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit->setMinimumWidth(300);
  ChartView = new TChartView(Splitter_Output);
  ChartView->setObjectName(QStringLiteral("ChartView"));
  ChartView->setMinimumWidth(240);
  Splitter_Output->addWidget(RichEdit);
  Splitter_Output->addWidget(ChartView);
  // Stretch factors 0 and 1 send any width gained on resizing to the curve, so the text chart
  // keeps its width.
  Splitter_Output->setStretchFactor(0, 0);
  Splitter_Output->setStretchFactor(1, 1);
  outer->addWidget(Splitter_Output, 1);
  setCentralWidget(central);
  // Double-clicking the drawn curve copies it as Copy Graph does.
  connect(ChartView, &TChartView::ChartDoubleClicked, this, [this] { CopyGraph(); });
  SetCurrentReport(RichEdit);
  connect(CalcButton, &QPushButton::clicked, this, &TPowerForm::CalcButtonClick);

  // The two actions come back as a pair, and their handlers step this window's TitleSize and
  // BodySize.
  std::tie(IncreaseFontAction, DecreaseFontAction) =
      AddFontCommands([this] { IncreaseFont(); }, [this] { DecreaseFont(); }, RichEdit);
  Edit_Mean->setFocus();
  // Wide enough for a row of the text chart at the body size and the curve beside it; at
  // the narrowest the curve keeps what the splitter's least width gives it.
  MinFormWidth = 720;
  setMinimumWidth(MinFormWidth);
  resize(1240, 620);
  // The first split gives 600 pixels to the text and 640 to the curve, filling the 1240-wide
  // window.
  Splitter_Output->setSizes({600, 640});
}

void TPowerForm::CalcButtonClick() {
  // A refusal leaves the last curve in place; a curve replaces it at the window's sizes.
  const TOutcome outcome = RunAnalysis(PowerCurvesCommand, CurrentOptions(), nullptr);
  // Any status but Ok returns before either the report or the chart changes.
  if (outcome.Status != TOutcome::TStatus::Ok) return;
  SetCurrentReport(RichEdit);
  // The body offset is BodySize minus PowerCurveBodySize: at start it is 0, and after two Increase
  // Font steps the appended runs are 2 points larger.
  AppendReportRun(RichEdit, outcome.Report, true, Size, BodySize - PowerCurveBodySize);
  // The view returns to the top of the appended text.
  RichEdit->moveCursor(QTextCursor::Start);
  // Drawn in black and white by the program's setting, which the run's snapshot carries.
  ChartView->SetChart(outcome.Chart ? *outcome.Chart : TChart{});
}

// A graphic exists exactly when the shown chart has at least one series.
bool TPowerForm::HasGraphic() const { return !ChartView->Chart().Series.empty(); }

void TPowerForm::PaintGraphic(QPainter& painter, const QRectF& target) const {
  // Paints the same chart the view shows into the target rectangle, for Copy Graph and printing.
  PaintChart(painter, ChartView->Chart(), target, false);
}

void TPowerForm::IncreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, 1); }

void TPowerForm::DecreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, -1); }

bool TPowerForm::event(QEvent* e) {
  // Activation makes this window's report current for the shared report commands before the event
  // goes on.
  if (e->type() == QEvent::WindowActivate) SetCurrentReport(RichEdit);
  return TAnalysisForm::event(e);
}

}  // namespace sorvel
